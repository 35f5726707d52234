#include "app/MainFrame.h"

#include "app/AboutDlg.h"
#include "app/FrameDocument.h"
#include "app/LanguageModule.h"
#include "app/ViewBar.h"
#include "model/Spectrum.h"
#include "model/ZYN_KAPDoc.h"
#include "platform/NumericCast.h"
#include "app/ZYN_KAPApp.h"
#include "dialogs/FormMain.h"
#include "dialogs/ResId.h"
#include "platform/DialogUnits.h"
#include "platform/FileException.h"
#include "print/ReportHost.h"
#include "print/pages/ReportPageHost.h"
#include "platform/PromptService.h"
#include "platform/UiLanguage.h"
#include "platform/WindowMessages.h"
#include "res/resource.h"
#include "views/AverageView.h"
#include "views/PanelHost.h"
#include "views/FixedSplitterWnd.h"
#include "views/FrameViewMode.h"
#include "views/SingleAnalysisView.h"
#include "views/SingleWaveView.h"
#include "views/ZYN_KAPView.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QHelpEvent>
#include <QResizeEvent>
#include <QToolTip>
#include <QVBoxLayout>

CMainFrame::CMainFrame(CZYN_KAPApp* app) : m_pApp(app) {}

// A host pointer is cleared if it still names this frame, so a host installed since by someone
// else stays in place. The panes and the panel are Qt children and are deleted after this body,
// which is why Panel() and GetAnalysisView() still work here.
CMainFrame::~CMainFrame() {
    if (CFormMain* panel = Panel(); panel && GetPanelHost() == panel) SetPanelHost(nullptr);
    if (GetViewHost() == this) SetViewHost(nullptr);
    if (GetPileWaveHost() == this) SetPileWaveHost(nullptr);
    if (CSingleAnalysisView* view = GetAnalysisView()) view->PrintHost().SetReportHost(nullptr);
    if (m_pDocument && m_pDocument->ModelDocument() && m_pDocument->ModelDocument()->Host() == this)
        m_pDocument->ModelDocument()->SetHost(nullptr);
    delete m_pSingleReport;
    delete m_pProjectReport;
}

// The hosts are installed before OnCreate because that call builds the views and the panel and
// runs their first update, and code reached from there must already find the frame. On false the
// hosts stay set until the destructor clears them.
bool CMainFrame::Create(FrameDocument* document) {
    m_pDocument = document;
    // PreCreateWindow: the caption is ours alone (the framework never adds a title).
    setWindowTitle(m_pApp->m_strTitle);
    setWindowIcon(ApplicationIcon());   // icon 128, as the About box shows it
    SetViewHost(this);
    SetPileWaveHost(this);
    if (m_pDocument && m_pDocument->ModelDocument()) m_pDocument->ModelDocument()->SetHost(this);
    return OnCreate();
}

bool CMainFrame::AnalysisViewActive() const {
    return qobject_cast<const CSingleAnalysisView*>(m_pActiveView) != nullptr;
}

CZYN_KAPDoc* CMainFrame::ModelDoc() const { return m_pDocument ? m_pDocument->ModelDocument() : nullptr; }

// Without a document the answer is true, so a record can ask before anything is attached.
bool CMainFrame::LengthDrives() const {
    const CZYN_KAPDoc* doc = ModelDoc();
    return doc ? doc->m_PileData.m_LengthDrives != 0 : true;
}

bool CMainFrame::OnCreate() {
    if (!OnCreateClient()) return false;
    BuildMenus();
    BuildToolBar();
    BuildStatusBar();
    RegisterFrameCommands();
    BuildAccelerators();

    // The panel bar on the left with the main panel; its width follows the panel's dialog font.
    auto* panel = new CFormMain;
    panel->SetDocument(ModelDoc());
    panel->SetFrame(this);
    SetPanelHost(panel);
    m_pPanelBar = new CViewBar(this);
    if (!m_pPanelBar->Create(panel, QString(), AFX_IDW_PANE_FIRST)) return false;
    addDockWidget(Qt::LeftDockWidgetArea, m_pPanelBar);
    if (QAction* panel = CommandAction(ID_VIEW_MAIN_PANEL)) {
        panel->setCheckable(true);
        panel->setChecked(true);
    }

    // The language submenu; a chosen language file translates the menu.
    if (m_pLanguageMenu) {
        const bool translate = BuildLanguageMenu(m_pLanguageMenu) != ID_LANGUAGE_DEFAULT;
        for (QAction* a : m_pLanguageMenu->actions())
            if (!a->isSeparator()) a->setStatusTip(GetMessageString(ActionId(a)));
        if (translate) TranslateMenu(menuBar());
    }
    ShowAcceleratorKeys();
    setAcceptDrops(true);

    // The framework's initial update of every view, now that the document is attached.
    InitialUpdateViews();
    FitPanelBarWidth();
    UpdateCommandUI();
    return true;
}

void CMainFrame::FitPanelBarWidth() {
    // The dialog font's width, or more when the panel's texts (translated by now) make
    // a row wider: none of its rows then needs a horizontal scroll.
    int width = DialogUnits::ForFont(m_pPanelBar->HostedView()->font()).X(169) + 20;
    if (CFormMain* panel = Panel()) width = std::max(width, panel->WidestRowWidth());
    resizeDocks({m_pPanelBar}, {width}, Qt::Horizontal);
}

// Panes of the hidden set are updated as well, so they are ready when the sets are switched. A
// template without panes is skipped, and the panel comes last.
void CMainFrame::InitialUpdateViews() {
    for (int i = 0; i < 2; ++i)
        if (CSDIDocTemplate* t = m_pApp->Template(i))
            for (CBaseView* v : {t->m_pTopPane, t->m_pBottomPane})
                if (v) v->OnInitialUpdate();
    if (CFormMain* panel = Panel()) panel->OnInitialUpdate();
}

// Null before the bar exists and also when the bar hosts some other kind of widget, so callers
// test the result.
CFormMain* CMainFrame::Panel() const {
    return m_pPanelBar ? qobject_cast<CFormMain*>(m_pPanelBar->HostedView()) : nullptr;
}

bool CMainFrame::OpenDocumentFile(const CString& path) { return m_pApp->OpenDocumentFile(path); }

void CMainFrame::UpdatePileTypeControls() {
    if (CFormMain* panel = Panel()) panel->UpdatePileTypeControls();
}
void CMainFrame::UpdateFormData(BOOL saveAndValidate) {
    if (CFormMain* panel = Panel()) panel->ExchangeFormData(saveAndValidate);
}
void CMainFrame::ExchangeRecordParams(BOOL toPanel) {
    if (CFormMain* panel = Panel()) panel->ExchangeRecordParams(toPanel);
}
void CMainFrame::ApplyLengthChange() {
    if (CFormMain* panel = Panel()) panel->ApplyLengthChange();
}
void CMainFrame::ApplySpeedChange() {
    if (CFormMain* panel = Panel()) panel->ApplySpeedChange();
}

// A call from the document stops once the panel has its mode. Otherwise head location mode 1 is
// written to both the document and the pile data before the heads are placed. The conclusion text
// comes last, so that it is made after the defects outside the pile are gone.
void CMainFrame::SyncPanelWithCurveMode(BOOL fromDocument) {
    CZYN_KAPDoc* doc = ModelDoc();
    CFormMain* panel = Panel();
    if (!doc) return;
    if (panel) panel->SetCurveMode(doc->m_CurveMode);
    if (fromDocument) return;
    doc->m_HeadLocateMode = 1;
    doc->m_PileData.m_HeadLocateMode = 1;
    doc->m_PileData.AutoPlaceHeadsAndEnds();
    if (m_pActiveView)
        if (CPileWave* record = doc->m_PileData.Record(m_pActiveView->CurrentIndex())) record->DropDefectsOutsidePile();
    if (panel) panel->UpdateConclusionText();
}

// Builds one splitter for each template whose view class is known, and that class names the bottom
// pane. A template for CZYN_KAPView, for example, gets CAverageView above it, and one for
// CSingleAnalysisView gets CSingleWaveView.
bool CMainFrame::OnCreateClient() {
    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(client);

    for (int i = 0; i < 2; ++i) {
        CSDIDocTemplate* t = m_pApp->Template(i);
        if (!t || !t->m_pViewClass) continue;
        // Classes are compared by the address of their meta object, so a class derived from the
        // expected one would not match and its template would be skipped.
        const bool mainSet = t->m_pViewClass == &CZYN_KAPView::staticMetaObject;
        const bool analysisSet = t->m_pViewClass == &CSingleAnalysisView::staticMetaObject;
        if (!mainSet && !analysisSet) continue;
        auto* splitter = new CFixedSplitterWnd(client);
        CBaseView* top = mainSet ? static_cast<CBaseView*>(new CAverageView) : new CSingleWaveView;
        CBaseView* bottom = mainSet ? static_cast<CBaseView*>(new CZYN_KAPView) : new CSingleAnalysisView;
        splitter->SetPane(0, top);
        splitter->SetPane(1, bottom);
        for (CBaseView* v : {top, bottom}) {
            if (m_pDocument) v->SetDocument(m_pDocument->ModelDocument());
            v->installEventFilter(this);
            // The viewport needs the filter too: mouse presses in a scrolling view arrive there,
            // while the focus goes to the view itself. With one of the two missing, eventFilter
            // would miss half of the activations.
            v->viewport()->installEventFilter(this);
            v->hide();
        }
        splitter->hide();
        layout->addWidget(splitter);
        t->m_pTopPane = top;
        t->m_pBottomPane = bottom;
        (mainSet ? m_pMainSplitter : m_pAnalysisSplitter) = splitter;
    }
    // Both sets are required. Two templates of the same class would leave the other splitter null
    // and make creation fail here.
    if (!m_pMainSplitter || !m_pAnalysisSplitter) return false;

    // The main set shown, its top pane (the average view) active.
    m_pActiveView = nullptr;
    // Each set is switched to once, the main set last so that it is the one left showing. The top
    // pane request is raised between the two calls, so it applies to the second.
    SwitchView(&CSingleAnalysisView::staticMetaObject);
    m_bTopPaneRequest = true;
    SwitchView(&CZYN_KAPView::staticMetaObject);
    // The value left by the switches above is kept as previous before current is reset; in the
    // other order both would end as 0.
    FrameViewMode().previous = FrameViewMode().current;
    FrameViewMode().current = 0;
    return true;
}

// The views pull nothing by themselves here: they get the record index, a layout flag and a
// repaint request. An unknown code changes no pane but still renews the caption.
void CMainFrame::OnRefreshViews(int code) {
    if (!m_pDocument) return;
    // A current record of -1, meaning none chosen, becomes 0, so the panes do not receive a
    // negative index.
    const int index = std::max(0, m_pDocument->CurrentRecord());
    CZYN_KAPView* list = GetRecordListView();
    CAverageView* average = GetAverageView();
    CSingleWaveView* wave = GetSingleWaveView();
    CSingleAnalysisView* analysis = GetAnalysisView();
    // Marks the layout invalid, for changes that move or resize what is drawn. The average view is
    // called with storeIndex false and so keeps its own index instead of taking the list's current
    // record.
    auto newLayout = [&](CBaseView* v, bool storeIndex) {
        if (!v) return;
        if (storeIndex) v->SetCurrentIndex(index);
        v->SetLayoutValid(false);
        v->Invalidate(true);
    };
    // Keeps the layout marked valid and asks for a repaint, for changes that leave positions
    // alone.
    auto repaint = [&](CBaseView* v) {
        if (!v) return;
        v->SetCurrentIndex(index);
        v->SetLayoutValid(true);
        v->Invalidate(true);
    };
    switch (code) {
    case RefreshCode::RecordList: newLayout(list, true); break;
    case RefreshCode::Average: newLayout(average, false); break;
    case RefreshCode::Analysis: newLayout(analysis, true); break;
    case RefreshCode::All:
        newLayout(list, true);
        newLayout(average, false);
        newLayout(wave, true);
        newLayout(analysis, true);
        break;
    case RefreshCode::SingleWave: newLayout(wave, true); break;
    case RefreshCode::AnalysisRepaint: repaint(analysis); break;
    case RefreshCode::SingleWaveRepaint: repaint(wave); break;
    case RefreshCode::PanelAndCaption: ReloadPanel(); break;
    default: break;
    }
    OnUpdateCaption();
}

void CMainFrame::ReloadPanel() {
    // Goes through the registered panel host rather than Panel(), and does nothing when none is
    // set. The 0 asks for the direction from data to controls.
    if (PanelHost* panel = GetPanelHost()) panel->UpdateFormData(0);
}

void CMainFrame::OnUpdateCaption() {
    CString caption = m_pApp->m_strTitle;
    if (m_pDocument && m_pDocument->IsLoaded()) caption += "    " + m_pDocument->GetPathName();
    setWindowTitle(caption);
}

// The pane layouts depend on the window size, so they are marked stale before the base class deals
// with the new size. Without a document the refresh does nothing.
void CMainFrame::resizeEvent(QResizeEvent* event) {
    OnRefreshViews(RefreshCode::All);
    QMainWindow::resizeEvent(event);
}

// The frame becomes the owner: its destructor deletes the two windows stored last, so they must
// come from new or be null.
void CMainFrame::SetReportWindows(QWidget* singleReport, QWidget* projectReport) {
    m_pSingleReport = singleReport;
    m_pProjectReport = projectReport;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (m_bPrintPreview) {
        // Closing during the print preview only ends the preview.
        OnCommand(AFX_ID_PREVIEW_CLOSE);
        event->ignore();
        return;
    }
    try {
        if (m_pDocument && m_pDocument->IsLoaded() && m_pDocument->IsModified()) {
            // Cancel keeps the window and the changes.
            if (!PromptSaveChanges()) {
                event->ignore();
                return;
            }
            m_pDocument->SetModifiedFlag(false);
        }
    } catch (const CFileException& e) {
        ReportFileError(e);
        if (m_pDocument) m_pDocument->SetModifiedFlag(false);
    } catch (const std::exception& e) {
        ReportUnexpectedError(e);
        if (m_pDocument) m_pDocument->SetModifiedFlag(false);
    }
    event->accept();
    if (m_pApp) m_pApp->OnMainWindowClosed();
}

bool CMainFrame::PromptSaveChanges() {
    if (!m_pDocument) return true;
    const CString name = QFileInfo(m_pDocument->GetPathName()).fileName();
    // Three answers, so that the one that leaves the work alone is never the one that
    // throws it away.
    const bool english = UiLanguage::IsEnglish();
    const int answer = Prompts().PlainMessageBox(
        english ? "Save To" + name + "?" : QString::fromUtf8("是否将改动保存到") + name + "?",
        english ? CString("ZYN-TOVAK") : QString::fromUtf8("提示"), MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return false;
    if (answer != IDYES) return true;
    m_pDocument->ResetRecordsTimeZoom();
    OnFileSave();
    return true;
}

void CMainFrame::OnFileSave() {
    if (!m_pDocument) return;
    m_pDocument->SaveAnalysis();
}

void CMainFrame::SaveFromFrame() {
    // The panel's values go into the current record, the analysis of the loaded file is
    // rewritten in place and the file's tree item is marked analysed the first time.
    CZYN_KAPDoc* doc = ModelDoc();
    if (!doc || !doc->m_bLoaded) return;
    if (doc->m_PileData.m_CurrentRecord == -1) doc->m_PileData.m_CurrentRecord = 0;
    // Read before the rewrite, so the first analysis of a file can still be told from a later one
    // when its tree item is marked below.
    const bool wasAnalysed = doc->m_PileData.m_HasAnalysis != 0;
    CFormMain* panel = Panel();
    // FALSE takes the values from the panel into the record. This has to come before the panel
    // reload further down, which fills the controls again.
    if (panel) panel->ExchangeRecordParams(FALSE);
    // A file saved before its spectrum was ever shown gets the spectrum's span and Fmax
    // of the current record, once.
    auto& spectrumValues = doc->m_PileData.m_Spectrum;
    // Two zeros stand for a spectrum not yet worked out. Once either value is set, later saves
    // leave both alone.
    if (spectrumValues[0] == 0 && spectrumValues[1] == 0) {
        if (CPileWave* record = doc->m_PileData.Record(doc->m_PileData.m_CurrentRecord)) {
            CSpectrum spectrum(record);
            // The refine factor is set before the readouts are computed, so the span and Fmax are
            // worked out with the document's own setting.
            spectrum.SetRefineFactor(doc->RefineIndex);
            spectrum.UpdateReadouts();
            spectrumValues[0] = SaturatingTrunc(spectrum.m_Span);
            spectrumValues[1] = SaturatingTrunc(spectrum.m_Fmax);
            OnRefreshViews(RefreshCode::PanelAndCaption);
        }
    }
    // A rewrite that fails raises its file error here: the tree item, the analysed count
    // and the modified flag stay as they were.
    doc->m_PileData.UpdateAnalysisInPlace();
    if (panel && !wasAnalysed) panel->MarkTreeItemAnalysed(TRUE);
    doc->SetModifiedFlag(false);
}

// The menu is rebuilt last because it reads the list that Add has just changed.
void CMainFrame::AddToRecentFiles(const CString& path) {
    m_pApp->RecentFiles().Add(path);
    m_pApp->SaveRecentFiles();
    RebuildRecentFileMenu();
}

void CMainFrame::SetCurveSelection(int selection) {
    // ApplyToolbarImages stores the selection in m_nToolbarCurve, so this test sees the previous
    // one. Without a document the images still change and nothing else is stored.
    if (selection == m_nToolbarCurve) return;
    ApplyToolbarImages(selection);
    if (m_pDocument && m_pDocument->ModelDocument()) m_pDocument->ModelDocument()->m_CurveSelection = selection;
}

CString CMainFrame::AskSaveAsPath(const CString& folder, const CString& proposedName, const CString& defaultExtension,
                                  const CString& filter) {
    // The document gives the filter in the Windows form; the dialog lists files by the
    // desktop's, and starts in the open file's folder (or the last one used).
    const CString start = folder.isEmpty() ? m_pApp->DialogFolder() : folder;
    QFileDialog dialog(this, QString(), QDir(start).filePath(proposedName), DesktopFileFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A leading dot is dropped, so ".abc" becomes "abc"; the dialog adds the dot itself when the
    // user types a name without an extension.
    dialog.setDefaultSuffix(defaultExtension.startsWith('.') ? defaultExtension.mid(1) : defaultExtension);
    // A cancelled dialog returns a null string and leaves the remembered dialog folder unchanged.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return CString();
    m_pApp->NoteDialogPath(dialog.selectedFiles().constFirst());
    return dialog.selectedFiles().constFirst();
}

void CMainFrame::ReportFileError(const CFileException& e) {
    Prompts().PlainMessageBox(e.GetErrorMessage(UiLanguage::IsEnglish()), AppMessageCaption(),
                              MB_OK | MB_ICONEXCLAMATION);
}

void CMainFrame::ReportUnexpectedError(const std::exception& e) {
    Prompts().PlainMessageBox(QString::fromLocal8Bit(e.what()), AppMessageCaption(), MB_OK | MB_ICONSTOP);
}

// One local file among the links is enough. OnDropFiles uses the same test, so a drag accepted on
// entering also finds a file to open when dropped.
bool CMainFrame::AcceptsDrop(const QList<QUrl>& urls) {
    for (const QUrl& url : urls)
        if (url.isLocalFile()) return true;
    return false;
}

bool CMainFrame::OnDropFiles(const QList<QUrl>& urls) {
    // A single-document program: the first local file dropped is opened, as File Open.
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) continue;
        activateWindow();
        m_pApp->OpenDocumentFile(url.toLocalFile());
        // True means that the drop was consumed, not that the file opened; the result of opening
        // is not looked at.
        return true;
    }
    return false;
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (AcceptsDrop(event->mimeData()->urls())) event->acceptProposedAction();
    else event->ignore();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    if (OnDropFiles(event->mimeData()->urls())) event->acceptProposedAction();
    else event->ignore();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    // A toolbar button's tooltip is the part of its text after the first line break;
    // a text without one gives no tooltip.
    if (event->type() == QEvent::ToolTip && watched->property("commandId").isValid()) {
        // The commandId property is put on the toolbar buttons by BuildToolBar, and it is what
        // tells them from other filtered widgets.
        const CString tip = OnToolTipText(watched->property("commandId").toInt());
        auto* help = static_cast<QHelpEvent*>(event);
        if (tip.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(help->globalPos(), tip, static_cast<QWidget*>(watched));
        // Consuming the event keeps Qt from showing a tooltip of its own, which would fall back to
        // the action's text.
        return true;
    }
    // A click or the focus in a pane makes it the active view.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::FocusIn) {
        // The event may have landed on the viewport, so the parents are climbed until a view is
        // found. The event itself is not consumed and still reaches the pane.
        for (QObject* o = watched; o; o = o->parent()) {
            if (auto* view = qobject_cast<CBaseView*>(o)) {
                if (view != m_pActiveView && view->isVisible()) {
                    SetActiveView(view);
                    // Menu items and toolbar buttons that follow the active view show it at once.
                    UpdateCommandUI();
                }
                break;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
