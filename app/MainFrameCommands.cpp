// The command layer of the main frame: actions with their ids, the menus, toolbar,
// status bar and accelerators built from the resources, the road of every command,
// the update rules, and the language hooks.
#include "app/FrameDocument.h"
#include "app/LanguageModule.h"
#include "app/MainFrame.h"
#include "app/ViewBar.h"
#include "model/ZYN_KAPDoc.h"
#include "app/ZYN_KAPApp.h"
#include "platform/FileException.h"
#include "platform/PromptService.h"
#include "platform/WindowMessages.h"
#include "res/ResourceTables.h"
#include "res/resource.h"
#include "views/AverageView.h"
#include "views/BaseView.h"
#include "views/SingleAnalysisView.h"
#include "views/SingleWaveView.h"
#include "views/ZYN_KAPView.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>
#include <cstdio>

namespace {
// Both ends count as language items. FillMenu, RouteCommand and QueryCommand all branch on this
// test, so language ids stay out of the action and handler maps.
bool IsLanguageItem(int id) { return id >= ID_LANGUAGE_DEFAULT && id <= ID_LANGUAGE_LAST; }
}  // namespace

// Keeps one action per command id: a second request returns the first action and ignores its text
// argument. A menu item and a toolbar button thus share enabled state, check mark and icon, and
// the text comes from whichever was built first.
QAction* CMainFrame::MakeAction(int id, const CString& text) {
    if (auto it = m_Actions.find(id); it != m_Actions.end()) return it->second;
    auto* action = new QAction(text, this);
    // The id travels in the action's data; UpdateMenu reads it back through ActionId to find the
    // command's state.
    action->setData(id);
    action->setIconVisibleInMenu(false);   // menus show texts only; icons belong to the toolbar
    const CString prompt = GetMessageString(id);
    if (!prompt.isNull()) action->setStatusTip(prompt);
    const CString tip = OnToolTipText(id);
    action->setToolTip(tip.isNull() ? CString() : tip);
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    // The prompt is looked up each time it shows, so a language chosen in the menu
    // gives its prompts at once.
    connect(action, &QAction::hovered, this, [this, action, id] {
        const CString text = GetMessageString(id);
        action->setStatusTip(text.isNull() ? CString() : text);
    });
    m_Actions[id] = action;
    return action;
}

QAction* CMainFrame::CommandAction(int id) const {
    const auto it = m_Actions.find(id);
    return it == m_Actions.end() ? nullptr : it->second;
}

// Recurses through the resource tree, one call per popup, so nested menus get the same treatment
// as top-level ones.
void CMainFrame::FillMenu(QMenu* menu, const MenuResItem& popup) {
    for (const MenuResItem& item : popup.children) {
        switch (item.kind) {
        case MenuResItem::Separator:
            menu->addSeparator();
            break;
        case MenuResItem::Popup: {
            QMenu* sub = menu->addMenu(item.text);
            FillMenu(sub, item);
            bool language = false;
            // Only direct children are inspected: the popup that itself holds the default language
            // item is taken as the language menu.
            for (const MenuResItem& c : item.children) language |= c.id == ID_LANGUAGE_DEFAULT;
            if (language) {
                m_pLanguageMenu = sub;
                // Language items have no triggered connection of their own, so the popup's signal
                // carries them. The id test keeps an ordinary command in the same popup from
                // running twice, since MakeAction has already connected it.
                connect(sub, &QMenu::triggered, this, [this](QAction* a) {
                    if (IsLanguageItem(ActionId(a))) OnCommand(ActionId(a));
                });
            }
            break;
        }
        case MenuResItem::Command:
            if (IsLanguageItem(item.id)) {
                // Language items are the language module's: no command action of their own.
                QAction* a = menu->addAction(item.text);
                a->setData(item.id);
                const CString prompt = GetMessageString(item.id);
                if (!prompt.isNull()) a->setStatusTip(prompt);
            } else {
                menu->addAction(MakeAction(item.id, item.text));
            }
            break;
        }
    }
    // Connected at every level of the recursion, which is why UpdateMenu can skip submenus: each
    // brings its own state up to date when it opens.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
}

void CMainFrame::BuildMenus() {
    for (const MenuResItem& top : MainMenuResource()) {
        QMenu* menu = menuBar()->addMenu(top.text);
        FillMenu(menu, top);
        for (const MenuResItem& c : top.children)
            if (c.id == ID_FILE_MRU_FILE1) m_pFileMenu = menu;
    }
    // The recent files take the place of the placeholder item.
    if (m_pFileMenu) {
        // Slots run in the order they were connected, so FillMenu's UpdateMenu comes first and the
        // recent entries are rebuilt after it.
        connect(m_pFileMenu, &QMenu::aboutToShow, this, [this] { RebuildRecentFileMenu(); });
        RebuildRecentFileMenu();
    }
}

// Drops the old entries and builds new ones from the application's list. The placeholder is never
// removed, because it marks the position at which the entries are inserted.
void CMainFrame::RebuildRecentFileMenu() {
    QAction* placeholder = CommandAction(ID_FILE_MRU_FILE1);
    if (!m_pFileMenu || !placeholder) return;
    for (QAction* a : m_RecentActions) {
        m_pFileMenu->removeAction(a);
        delete a;
    }
    m_RecentActions.clear();
    const CStringArray& files = m_pApp->RecentFiles().Files();
    // With an empty list the disabled placeholder is what the user sees; with one file or more it
    // is hidden behind the real entries.
    placeholder->setVisible(files.isEmpty());
    placeholder->setEnabled(false);
    for (int i = 0; i < files.size() && i < ID_FILE_MRU_COUNT; ++i) {
        // Made directly rather than through MakeAction, which would return the placeholder for the
        // first id. For i = 0 the text is "&1 " and the path, with the digit as mnemonic, and the
        // id is ID_FILE_MRU_FILE1 itself.
        auto* a = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(files[i]), this);
        a->setData(ID_FILE_MRU_FILE1 + i);
        a->setStatusTip(GetMessageString(ID_FILE_MRU_FILE1 + i));
        const int id = ID_FILE_MRU_FILE1 + i;
        connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
        // Inserting each entry before the placeholder keeps list order: entry 1, then 2, then 3,
        // then the placeholder.
        m_pFileMenu->insertAction(placeholder, a);
        m_RecentActions.push_back(a);
    }
}

void CMainFrame::BuildToolBar() {
    m_pToolBar = addToolBar(QString());
    m_pToolBar->setObjectName("ToolBar128");
    m_pToolBar->setIconSize(QSize(32, 32));
    m_pToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_pToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    for (int id : MainToolbarButtons()) {
        // A zero in the button table stands for a separator, not a command.
        if (id == 0) {
            m_pToolBar->addSeparator();
            continue;
        }
        // Takes the part after the last newline of the resource string, so "Open a file\nOpen"
        // would give "Open"; a string without a newline is used whole. The text counts only if no
        // menu has created the action already.
        QAction* action = MakeAction(id, LoadResString(id).section(u'\n', -1));
        m_pToolBar->addAction(action);
        if (QWidget* button = m_pToolBar->widgetForAction(action)) {
            button->setProperty("commandId", id);
            button->installEventFilter(this);
        }
    }
    // The member starts at 1, which is also the selection used without a document. Unless it is
    // reset to a value that is no selection, ApplyToolbarImages would return early and the buttons
    // would have no icons.
    m_nToolbarCurve = -1;
    // The images follow the document's curve selection from the start (the V2 set without
    // a document), so that the first press of the curve button switches the selection.
    const CZYN_KAPDoc* doc = ModelDoc();
    ApplyToolbarImages(doc ? doc->m_CurveSelection : 1);
}

// Does nothing when the requested set is already shown. Selection 0 takes the V1 images and any
// other value the V2 images. The actions must exist beforehand, as ids without one are skipped.
void CMainFrame::ApplyToolbarImages(int curveSelection) {
    if (!m_pToolBar || curveSelection == m_nToolbarCurve) return;
    m_nToolbarCurve = curveSelection;
    const bool v1 = curveSelection == 0;
    const int normal = v1 ? IDB_TOOLBAR_V1 : IDB_TOOLBAR_V2;
    const int hot = v1 ? IDB_TOOLBAR_V1_HOT : IDB_TOOLBAR_V2_HOT;
    const int disabled = v1 ? IDB_TOOLBAR_V1_DISABLED : IDB_TOOLBAR_V2_DISABLED;
    for (int id : MainToolbarButtons()) {
        QAction* a = CommandAction(id);
        if (!a) continue;
        a->setIcon(ToolbarIcon(normal, hot, disabled, id));
    }
}

void CMainFrame::BuildStatusBar() {
    m_pStatusBar = statusBar();
    // Only the text before the first newline is the idle message; the stretch of 1 lets the label
    // take the width left by the indicator panes.
    m_pIdleLabel = new QLabel(LoadLangString(AFX_IDS_IDLEMESSAGE).section(u'\n', 0, 0));
    m_pStatusBar->addWidget(m_pIdleLabel, 1);
    // The caps, num and scroll indicator panes.
    for (int id : {ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL}) {
        auto* pane = new QLabel;
        // The id as object name lets a pane be found again by its indicator id.
        pane->setObjectName(QString::number(id));
        // The panes are created empty; measuring the indicator text plus 8 pixels reserves its
        // width, so a pane need not grow when the text appears.
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(LoadResString(id)) + 8);
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        m_pStatusBar->addPermanentWidget(pane);
    }
}

void CMainFrame::BuildAccelerators() {
    for (const AcceleratorRes& accel : MainAccelerators()) {
        auto* shortcut = new QShortcut(accel.key, this);
        shortcut->setContext(Qt::WindowShortcut);
        const int id = accel.id;
        // A key whose command is disabled does nothing, as its menu item would.
        connect(shortcut, &QShortcut::activated, this, [this, id] {
            // The state is queried at the moment of the key press. The test is needed here because
            // OnCommand and RouteCommand run a handler without consulting its update rule.
            if (IsCommandEnabled(id)) OnCommand(id);
        });
    }
}

// Works on the finished actions, so it has to run after the menus are built. A text "Save\tCtrl+S"
// whose command has only F2 among the accelerators becomes "Save\tF2".
void CMainFrame::ShowAcceleratorKeys() {
    // A menu text names its key after a tab; where the accelerators give the command other
    // keys than the one named, the menu shows the first key that works.
    for (const auto& [id, action] : m_Actions) {
        const CString text = action->text();
        const int tab = text.indexOf(QLatin1Char('\t'));
        if (tab < 0) continue;
        const QKeySequence shown(text.mid(tab + 1), QKeySequence::PortableText);
        std::vector<QKeySequence> keys;
        for (const AcceleratorRes& accel : MainAccelerators())
            if (accel.id == id) keys.push_back(accel.key);
        // The text stays as it is when the command has no accelerator at all, or when the key
        // named is one of several that work.
        if (keys.empty() || std::find(keys.begin(), keys.end(), shown) != keys.end()) continue;
        action->setText(text.left(tab + 1) + keys.front().toString(QKeySequence::PortableText));
    }
}

// Registering an id again replaces its handler. The old rule is erased when no new one is given,
// so it cannot go on governing the new handler.
void CMainFrame::AddCommand(int id, Handler handler, UpdateRule rule) {
    m_Handlers[id] = std::move(handler);
    if (rule) m_UpdateRules[id] = std::move(rule);
    else m_UpdateRules.erase(id);
}

void CMainFrame::RegisterFrameCommands() {
    // The document is tested on each call, not at registration, so the rules follow files being
    // opened and closed.
    auto loaded = [this] { return m_pDocument && m_pDocument->IsLoaded(); };
    auto inAnalysisSet = [this] { return m_pActiveView && !IsMainSetShown(); };

    AddCommand(ID_VIEW_MAIN, [this] { OnViewMain(); }, [this](CCmdUI& ui) { ui.SetCheck(IsMainSetShown()); });
    AddCommand(ID_VIEW_ANALYSIS_VIEW, [this] { OnViewAnalysis(); },
               [this](CCmdUI& ui) { ui.SetCheck(ActiveIs(&CSingleAnalysisView::staticMetaObject)); });
    AddCommand(ID_VIEW_SINGLE_WAVE, [this] { OnViewSingleWave(); },
               [this](CCmdUI& ui) { ui.SetCheck(ActiveIs(&CSingleWaveView::staticMetaObject)); });
    // Builds one rule per analysis mode. Both items are enabled only with a loaded file in curve
    // mode 2, and the check mark further needs the analysis set shown and the mode to enter equal
    // to the item's: with mode 2, only the spectrum item is marked.
    auto analysisRule = [this, loaded, inAnalysisSet](int mode) {
        return [this, loaded, inAnalysisSet, mode](CCmdUI& ui) {
            const bool on = loaded() && m_pDocument->CurveMode() == 2;
            ui.Enable(on);
            ui.SetCheck(on && inAnalysisSet() && m_nAnalysisModeToEnter == mode);
        };
    };
    AddCommand(ID_VIEW_REGULAR_ANALYSIS, [this] { OnViewRegularAnalysis(); }, analysisRule(1));
    AddCommand(ID_VIEW_SPECTRUM_ANALYSIS, [this] { OnViewSpectrumAnalysis(); }, analysisRule(2));

    AddCommand(ID_VIEW_MAIN_PANEL, [this] {
        QAction* a = CommandAction(ID_VIEW_MAIN_PANEL);
        const bool show = !m_pPanelBar->isVisible();
        m_pPanelBar->setVisible(show);
        if (a) a->setChecked(show);
    }, [this](CCmdUI& ui) { ui.SetCheck(m_pPanelBar && m_pPanelBar->isVisibleTo(this)); });
    AddCommand(ID_VIEW_TOOLBAR, [this] { m_pToolBar->setVisible(!m_pToolBar->isVisibleTo(this)); },
               [this](CCmdUI& ui) { ui.SetCheck(m_pToolBar->isVisibleTo(this)); });
    AddCommand(ID_VIEW_STATUS_BAR, [this] { m_pStatusBar->setVisible(!m_pStatusBar->isVisibleTo(this)); },
               [this](CCmdUI& ui) { ui.SetCheck(m_pStatusBar->isVisibleTo(this)); });

    // F6 and Shift+F6: the splitter's next and previous pane; with two panes both move
    // to the other pane of the set shown.
    auto otherPane = [this] {
        // If the active view belongs to no set, the key does nothing. From the top pane it goes to
        // the bottom one, from the bottom pane to the top.
        if (CSDIDocTemplate* t = TemplateOfView(m_pActiveView))
            SetActiveView(m_pActiveView == t->m_pTopPane ? t->m_pBottomPane : t->m_pTopPane);
    };
    AddCommand(ID_NEXT_PANE, otherPane);
    AddCommand(ID_PREV_PANE, otherPane);

    // The V1/V2 toggle of the toolbar works with or without a file: always enabled.
    AddCommand(ID_CURVE_SELECT_TOGGLE, [this] { SetCurveSelection(m_nToolbarCurve == 0 ? 1 : 0); });
    AddCommand(ID_FILE_OPEN, [this] { m_pApp->OnFileOpen(); });
    auto loadedRule = [loaded](CCmdUI& ui) { ui.Enable(loaded()); };
    AddCommand(ID_FRAME_FILE_SAVE, [this] { OnFileSave(); }, loadedRule);
    AddCommand(ID_FILE_SAVE, [this] { OnFileSave(); }, loadedRule);
    // Decided once, at registration: the document must already be attached to the frame, otherwise
    // the command has no handler and QueryCommand reports it disabled.
    if (m_pDocument && m_pDocument->ModelDocument())
        AddCommand(ID_FILE_SAVE_AS, [this] { m_pDocument->ModelDocument()->OnFileSaveAs(); }, loadedRule);
    AddCommand(ID_APP_ABOUT, [this] { m_pApp->OnAppAbout(); });
    AddCommand(ID_APP_EXIT, [this] { close(); });
    // Each slot captures its own index. With two recent files, slots 0 and 1 are enabled and the
    // later ones disabled.
    for (int i = 0; i < ID_FILE_MRU_COUNT; ++i)
        AddCommand(ID_FILE_MRU_FILE1 + i, [this, i] { m_pApp->OnOpenRecentFile(i); },
                   [this, i](CCmdUI& ui) { ui.Enable(i < m_pApp->RecentFiles().Files().size()); });
    // These run last, so a family that registers an id used above replaces the frame's handler and
    // rule.
    RegisterWaveCommands();
    RegisterFileCommands();
    RegisterReportCommands();
}

void CMainFrame::OnCommand(int id) {
    try {
        // Taken only when a print handler is set and the analysis view exists; otherwise the id
        // goes the normal way. This branch prints without the refresh that precedes other
        // commands.
        if (id == AFX_ID_PREVIEW_PRINT && m_PreviewPrint && GetAnalysisView()) {
            m_PreviewPrint();
            UpdateCommandUI();
            return;
        }
        if (id == AFX_ID_PREVIEW_CLOSE) {
            // Reports are previewed in the main window while their page is hidden.
            hide();
            if (m_pSingleReport) m_pSingleReport->setFocus();
            if (m_pProjectReport) m_pProjectReport->setFocus();
            m_bPrintPreview = false;
        }
        OnRefreshViews(RefreshCode::All);
        RouteCommand(id);
    } catch (const CFileException& e) {
        ReportFileError(e);
    } catch (const std::exception& e) {
        // Nothing may cross the event loop; the command is abandoned with its reason.
        ReportUnexpectedError(e);
    }
    // Also reached after a caught exception, so actions show the true state even when a command
    // was abandoned halfway.
    UpdateCommandUI();
}

// Returns whether someone consumed the command. Enabled state is not tested here; callers that
// bypass the actions, such as the accelerators, must check it first.
bool CMainFrame::RouteCommand(int id) {
    if (IsLanguageItem(id)) {
        // A marked language item does nothing; both are consumed.
        if (id != MarkedLanguageItem()) OnLanguageCommand(id);
        return true;
    }
    // The active view first (defect undo, the view keys), then the frame and the application.
    if (m_pActiveView && m_pActiveView->OnCommand(id)) return true;
    const auto it = m_Handlers.find(id);
    // An empty handler counts as none, since calling an empty std::function would throw.
    if (it == m_Handlers.end() || !it->second) return false;
    it->second();
    return true;
}

// Asks in the same order as RouteCommand (language, active view, frame), so the state shown
// belongs to whoever would carry out the command.
CCmdUI CMainFrame::QueryCommand(int id) const {
    CCmdUI ui(id);
    if (IsLanguageItem(id)) {
        ui.Enable(true);
        ui.SetRadio(id == MarkedLanguageItem());
        return ui;
    }
    bool viewEnabled = false;
    if (m_pActiveView && m_pActiveView->OnUpdateCommand(id, viewEnabled)) {
        // The view's answer is final and covers enabling only: no check mark is set and the
        // frame's rule is not asked.
        ui.Enable(viewEnabled);
        return ui;
    }
    const auto handler = m_Handlers.find(id);
    if (handler == m_Handlers.end() || !handler->second) {
        ui.Enable(false);
        return ui;
    }
    // A handler without a rule leaves the command in the initial state of CCmdUI.
    if (const auto rule = m_UpdateRules.find(id); rule != m_UpdateRules.end()) rule->second(ui);
    return ui;
}

void CMainFrame::ApplyCmdUI(QAction* action, const CCmdUI& ui) const {
    action->setEnabled(ui.m_bEnabled);
    // An action becomes checkable the first time a rule marks it and stays so. Qt flips a
    // checkable action by itself when it is clicked; the update after each command sets it back to
    // what the rule says.
    if (ui.m_bMarkSet) {
        action->setCheckable(true);
        action->setChecked(ui.m_nCheck != 0);
    } else if (action->isCheckable()) {
        action->setChecked(false);
    }
}

void CMainFrame::UpdateMenu(QMenu* menu) {
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || a->menu()) continue;
        const int id = ActionId(a);
        // The first recent file carries the same id as the placeholder, so the id alone cannot
        // tell them apart; comparing pointers skips the placeholder and still updates the real
        // entry. Actions without an id are left alone.
        if (id == 0 || (id == ID_FILE_MRU_FILE1 && a == CommandAction(ID_FILE_MRU_FILE1))) continue;
        ApplyCmdUI(a, QueryCommand(id));
    }
}

void CMainFrame::UpdateCommandUI() {
    for (const auto& [id, action] : m_Actions) {
        if (id == ID_FILE_MRU_FILE1) continue;   // the placeholder stays disabled
        ApplyCmdUI(action, QueryCommand(id));
    }
    // Recent files and language items are not in m_Actions, so each group needs its own pass.
    for (QAction* a : m_RecentActions) ApplyCmdUI(a, QueryCommand(ActionId(a)));
    if (m_pLanguageMenu) UpdateMenu(m_pLanguageMenu);
}

// The notice is shown before the choice is applied, in Chinese for ID_LANGUAGE_FIRST and in
// English for every other item.
void CMainFrame::OnLanguageCommand(int item) {
    const CString text = item == ID_LANGUAGE_FIRST ? QString::fromUtf8("切换语言必须重启应用程序!")
                                                   : CString("Need to reboot application for Swith Language!");
    // A framework box: an OK box without an icon of its own gets the exclamation mark.
    Prompts().PlainMessageBox(text, AppMessageCaption(), MB_OK | MB_ICONEXCLAMATION);
    SelectLanguage(item, m_pLanguageMenu);
}

CString CMainFrame::GetMessageString(int id) const { return GetPromptText(unsigned(id), m_pLanguageMenu); }

CString CMainFrame::OnToolTipText(int id) const { return GetToolTipText(unsigned(id), m_pLanguageMenu); }
