// View sets and view modes of the main frame.
#include "app/FrameDocument.h"
#include "app/MainFrame.h"
#include "app/ZYN_KAPApp.h"
#include "platform/WindowMessages.h"
#include "views/AverageView.h"
#include "views/FixedSplitterWnd.h"
#include "views/FrameViewMode.h"
#include "views/PanelHost.h"
#include "views/SingleAnalysisView.h"
#include "views/SingleWaveView.h"
#include "views/ZYN_KAPView.h"

#include <QCoreApplication>
#include <QLayout>
#include <QResizeEvent>

namespace {
// Switches the frame between two sets of views, each a template with a top and a bottom pane
// inside its own splitter. SwitchView hides the shown set, shows the requested one and chooses the
// active pane; the OnView handlers set the mode fields first and then call it. FrameViewMode keeps
// the current and the previous mode, which lets a repeated analysis command go back.
// m_bTopPaneRequest is a one-time wish, set before a switch, to activate the top pane instead of
// the bottom one.
bool IsMainSetClass(const QMetaObject* cls) {
    return cls == &CZYN_KAPView::staticMetaObject || cls == &CAverageView::staticMetaObject ||
           (cls && (cls->inherits(&CZYN_KAPView::staticMetaObject) || cls->inherits(&CAverageView::staticMetaObject)));
}
}  // namespace

// Gives null for a null view and for a view that is a pane of neither template; callers read that
// as no set being shown.
CSDIDocTemplate* CMainFrame::TemplateOfView(const CBaseView* view) const {
    if (!view) return nullptr;
    for (int i = 0; i < 2; ++i) {
        CSDIDocTemplate* t = m_pApp->Template(i);
        if (t && (t->m_pBottomPane == view || t->m_pTopPane == view)) return t;
    }
    return nullptr;
}

// The template must not be null, as its view class is read without a check.
CFixedSplitterWnd* CMainFrame::SplitterOf(const CSDIDocTemplate* tmpl) const {
    return IsMainSetClass(tmpl->m_pViewClass) ? m_pMainSplitter : m_pAnalysisSplitter;
}

void CMainFrame::SwitchView(const QMetaObject* viewClass) {
    CSDIDocTemplate* target = m_pApp->FindTemplateByClass(viewClass);
    CSDIDocTemplate* shown = TemplateOfView(m_pActiveView);
    // The comparison is by template, not by class: asking for a class whose template is already
    // shown does nothing, and the active view and a pending top pane request stay as they are.
    if (!target || target == shown) return;
    if (shown) {
        if (shown->m_pTopPane) shown->m_pTopPane->hide();
        if (shown->m_pBottomPane) shown->m_pBottomPane->hide();
        SplitterOf(shown)->hide();
    }
    CFixedSplitterWnd* splitter = IsMainSetClass(viewClass) ? m_pMainSplitter : m_pAnalysisSplitter;
    // The panes and the splitter are shown before SetActiveView, which gives the focus only to a
    // visible view.
    target->m_pTopPane->show();
    target->m_pBottomPane->show();
    splitter->show();
    SetActiveView(target->m_pBottomPane);
    // The request is honoured only for these two exact classes and cleared once used. A switch to
    // another class, such as the single wave view, leaves it pending for a later one.
    if (m_bTopPaneRequest &&
        (viewClass == &CZYN_KAPView::staticMetaObject || viewClass == &CSingleAnalysisView::staticMetaObject)) {
        SetActiveView(target->m_pTopPane);
        m_bTopPaneRequest = false;
    }
    // Applies the layout at once, so that code running right after the switch sees the final pane
    // sizes.
    if (centralWidget() && centralWidget()->layout()) centralWidget()->layout()->activate();
}

// Null is accepted and leaves the frame without an active view. A hidden view becomes active but
// does not get the focus.
void CMainFrame::SetActiveView(CBaseView* view) {
    m_pActiveView = view;
    if (view && view->isVisible()) view->setFocus(Qt::OtherFocusReason);
}

// Matches derived classes too, and is false when there is no active view.
bool CMainFrame::ActiveIs(const QMetaObject* cls) const {
    return m_pActiveView && m_pActiveView->metaObject()->inherits(cls);
}

bool CMainFrame::IsMainSetShown() const {
    const CSDIDocTemplate* t = TemplateOfView(m_pActiveView);
    return t && IsMainSetClass(t->m_pViewClass);
}

// Template 0 holds the average view on top and the record list below; template 1 holds the single
// wave view on top and the analysis view below. These getters return null while the template or
// the pane does not exist.
CAverageView* CMainFrame::GetAverageView() const {
    return m_pApp->Template(0) ? qobject_cast<CAverageView*>(m_pApp->Template(0)->m_pTopPane) : nullptr;
}
CZYN_KAPView* CMainFrame::GetRecordListView() const {
    return m_pApp->Template(0) ? qobject_cast<CZYN_KAPView*>(m_pApp->Template(0)->m_pBottomPane) : nullptr;
}
CSingleWaveView* CMainFrame::GetSingleWaveView() const {
    return m_pApp->Template(1) ? qobject_cast<CSingleWaveView*>(m_pApp->Template(1)->m_pTopPane) : nullptr;
}
CSingleAnalysisView* CMainFrame::GetAnalysisView() const {
    return m_pApp->Template(1) ? qobject_cast<CSingleAnalysisView*>(m_pApp->Template(1)->m_pBottomPane) : nullptr;
}

// Returns 0 for the main set, otherwise 2 or 1. With no active view the answer is not 0 but
// follows the mode to enter.
int CMainFrame::GetAnalysisMode() const {
    if (ActiveIs(&CZYN_KAPView::staticMetaObject) || ActiveIs(&CAverageView::staticMetaObject)) return 0;
    return m_nAnalysisModeToEnter == 2 ? 2 : 1;
}

// Call before switching views, as OpenReportPage does. If the active view is none of the four
// kinds, the earlier value stays.
void CMainFrame::RememberActiveViewKind() {
    if (ActiveIs(&CZYN_KAPView::staticMetaObject)) m_nActiveViewKind = 1;
    else if (ActiveIs(&CAverageView::staticMetaObject)) m_nActiveViewKind = 2;
    else if (ActiveIs(&CSingleWaveView::staticMetaObject)) m_nActiveViewKind = 3;
    else if (ActiveIs(&CSingleAnalysisView::staticMetaObject)) m_nActiveViewKind = 4;
}

// WM_SIZE (0, 0) to a view: it drops its layout and takes its own size again.
void CMainFrame::SendSizeToView(CBaseView* view) {
    if (!view) return;
    // Old and new size are equal: the event is sent for its handler's sake, and sendEvent runs
    // that handler before returning.
    QResizeEvent event(view->size(), view->size());
    QCoreApplication::sendEvent(view, &event);
}

void CMainFrame::OnViewMain() {
    m_bZeroRotationMode = false;
    FrameViewMode().previous = FrameViewMode().current;
    FrameViewMode().current = 0;
    // Goes through the single wave view's set first, so the test below reads the current index of
    // a view from that set.
    SwitchView(&CSingleWaveView::staticMetaObject);
    const int last = m_pDocument ? m_pDocument->RecordCount() - 1 : -1;
    // Leaving on the last record, index 9 of 10, asks for the top pane, so the switch to the
    // record list's class below activates the average view instead. Without a document or records
    // last is -1 and the test fails.
    if (last >= 0 && m_pActiveView && m_pActiveView->CurrentIndex() == last &&
        (ActiveIs(&CSingleAnalysisView::staticMetaObject) || ActiveIs(&CSingleWaveView::staticMetaObject)))
        m_bTopPaneRequest = true;
    if (m_pDocument) m_pDocument->ReapplyCurveModeFromPileData();
    SwitchView(&CZYN_KAPView::staticMetaObject);
    SendSizeToView(m_pActiveView);
    SwitchView(&CAverageView::staticMetaObject);
    SendSizeToView(m_pApp->Template(0) ? m_pApp->Template(0)->m_pTopPane : nullptr);
    OnRefreshViews(RefreshCode::All);
}

void CMainFrame::OnViewAnalysis() {
    // Example: with current 2, previous 1 and 2 to enter, case 1 sets the mode to 1 and calls
    // again. Now 2 differs from 1, so the call goes past this block and leaves previous 2 and
    // current 1.
    if (FrameViewMode().current == m_nAnalysisModeToEnter) {
        // The same analysis again goes back to the mode before it.
        switch (FrameViewMode().previous) {
        case 0:
            OnViewMain();
            break;
        case 1:
            m_nAnalysisModeToEnter = 1;
            OnViewAnalysis();
            ReloadPanel();
            break;
        case 2:
            OnViewSpectrumAnalysis();
            break;
        default:
            break;
        }
        return;
    }
    m_bZeroRotationMode = false;
    FrameViewMode().previous = FrameViewMode().current;
    FrameViewMode().current = m_nAnalysisModeToEnter;
    // Must be set before SwitchView, which reads it to activate the single wave pane above the
    // analysis view.
    m_bTopPaneRequest = true;
    SwitchView(&CSingleAnalysisView::staticMetaObject);
    OnRefreshViews(RefreshCode::All);
}

void CMainFrame::OnViewRegularAnalysis() {
    // The mode is set first because OnViewAnalysis compares it with the current one; if regular
    // analysis is already shown, the call goes back to the previous mode.
    m_nAnalysisModeToEnter = 1;
    OnViewAnalysis();
    ReloadPanel();
}

void CMainFrame::OnViewSpectrumAnalysis() {
    m_nAnalysisModeToEnter = 2;
    OnViewAnalysis();
    // The spectrum works on the length the panel holds.
    if (PanelHost* panel = GetPanelHost()) panel->ApplyLengthChange();
    ReloadPanel();
}

void CMainFrame::OnViewSingleWave() {
    if (!m_pDocument || !m_pDocument->IsLoaded()) return;
    // The wave view gets the document's current record before it is shown. This path leaves
    // FrameViewMode alone, so it does not count as a mode change.
    if (CSingleWaveView* wave = GetSingleWaveView()) wave->SetCurrentIndex(m_pDocument->CurrentRecord());
    SwitchView(&CSingleWaveView::staticMetaObject);
    SendSizeToView(m_pActiveView);
}
