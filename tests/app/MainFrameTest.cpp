/*
 * Drives the main frame of a started application through commands, shortcuts, mouse clicks, file
 * drops and closing, and checks which view becomes active, which actions are enabled and what the
 * user is shown. AppTest supplies the application, the frame, a document whose fields the tests
 * set and whose counters they read, and a record of the message boxes with answers prepared
 * beforehand. Most tests call OnCommand directly, while those about keys and clicks send real
 * events to a shown window. The panel host is global, so tests that install a counting panel take
 * it out again at the end.
 */
#include "AppFixture.h"

#include "app/ViewBar.h"
#include "platform/DialogUnits.h"
#include "platform/IniFile.h"
#include "platform/WindowMessages.h"
#include "res/ResourceTables.h"
#include "res/resource.h"
#include "views/AverageView.h"
#include "views/FrameViewMode.h"
#include "views/PanelHost.h"
#include "views/SingleAnalysisView.h"
#include "views/SingleWaveView.h"
#include "views/ZYN_KAPView.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include "views/FixedSplitterWnd.h"
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QHelpEvent>
#include <QTest>
#include <QToolBar>
#include <QToolTip>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Starts the application for each test and adds helpers that tell the active view by its class.
// With no active view, or one of another class, the casts give null and the helpers answer false.
class FrameTest : public AppTest {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the bodies can use the frame
    // without checking that the start succeeded.
    void SetUp() override { ASSERT_TRUE(Start()); }
    CBaseView* Active() const { return frame()->ActiveView(); }
    bool ActiveIsAverage() const { return qobject_cast<CAverageView*>(Active()) != nullptr; }
    bool ActiveIsAnalysis() const { return qobject_cast<CSingleAnalysisView*>(Active()) != nullptr; }
    bool ActiveIsList() const { return qobject_cast<CZYN_KAPView*>(Active()) != nullptr; }
    // The order is list, average, wave, analysis. The effect strings of the refresh test are
    // indexed in the same order, so the two must change together.
    std::vector<CBaseView*> Views() const {
        return {frame()->GetRecordListView(), frame()->GetAverageView(), frame()->GetSingleWaveView(),
                frame()->GetAnalysisView()};
    }
};

TEST_F(FrameTest, StartsWithTheMainSetAndTheAverageViewActive) {
    EXPECT_FALSE(frame()->windowIcon().isNull());   // the application icon
    EXPECT_TRUE(frame()->IsMainSetShown());
    EXPECT_TRUE(ActiveIsAverage());
    EXPECT_FALSE(frame()->TopPaneRequest());
    EXPECT_EQ(FrameViewMode().current, 0);
    // isVisibleTo tells whether the view would be visible if the frame were, so the pane set can
    // be checked without a window on the screen.
    EXPECT_TRUE(frame()->GetAverageView()->isVisibleTo(frame()));
    EXPECT_FALSE(frame()->GetAnalysisView()->isVisibleTo(frame()));
    EXPECT_EQ(frame()->GetAnalysisMode(), 0);
    // The kind is taken from the view active at the moment of the call: 2 for the average view, 1
    // for the record list.
    frame()->RememberActiveViewKind();
    EXPECT_EQ(frame()->ActiveViewKind(), 2);
    frame()->SetActiveView(frame()->GetRecordListView());
    frame()->RememberActiveViewKind();
    EXPECT_EQ(frame()->ActiveViewKind(), 1);
    frame()->SetActiveView(frame()->GetAverageView());
    // The splitter gives the top pane a quarter of the height.
    frame()->resize(800, 800);
    // The layout reacts to the new size only when events are handled.
    QApplication::processEvents();
    const int h = frame()->MainSplitter()->height();
    // Both heights are rounded down. A splitter 702 pixels high gives 702 / 4 = 175 for the top
    // pane and 702 * 3 / 4 = 526 for the list.
    EXPECT_EQ(frame()->GetAverageView()->height(), h / 4);
    EXPECT_EQ(frame()->GetRecordListView()->height(), h * 3 / 4);
}

// The modes are 0 for the main set, 1 for regular and 2 for spectrum analysis. Giving the command
// of the mode already shown goes back to the previous one: regular twice goes 0, 1, 0, and
// spectrum twice from regular goes 1, 2, 1.
TEST_F(FrameTest, ViewModeTransitions) {
    // Regular analysis twice returns to the main set.
    frame()->OnCommand(ID_VIEW_REGULAR_ANALYSIS);
    EXPECT_FALSE(frame()->IsMainSetShown());
    EXPECT_EQ(FrameViewMode().current, 1);
    EXPECT_EQ(FrameViewMode().previous, 0);
    // Changing to the other set uses up the request for the top pane, which makes the wave view
    // active. A change of mode inside the analysis set uses nothing up, so there the request waits
    // for the next change of set.
    EXPECT_TRUE(qobject_cast<CSingleWaveView*>(Active()));   // the top pane, by the request
    EXPECT_EQ(frame()->GetAnalysisMode(), 1);
    frame()->OnCommand(ID_VIEW_REGULAR_ANALYSIS);
    EXPECT_TRUE(frame()->IsMainSetShown());
    EXPECT_EQ(FrameViewMode().current, 0);
    // Coming back to the main set applies the curve choice to the document once.
    EXPECT_EQ(doc->curveReapplied, 1);

    // Regular, spectrum, spectrum again: back to regular analysis.
    frame()->OnCommand(ID_VIEW_REGULAR_ANALYSIS);
    frame()->OnCommand(ID_VIEW_SPECTRUM_ANALYSIS);
    EXPECT_EQ(FrameViewMode().current, 2);
    EXPECT_EQ(FrameViewMode().previous, 1);
    EXPECT_TRUE(frame()->TopPaneRequest());   // the set was already shown: still pending
    EXPECT_EQ(frame()->GetAnalysisMode(), 2);
    frame()->OnCommand(ID_VIEW_SPECTRUM_ANALYSIS);
    EXPECT_EQ(FrameViewMode().current, 1);
    EXPECT_EQ(frame()->AnalysisModeToEnter(), 1);
    EXPECT_FALSE(frame()->IsMainSetShown());

    // Regular to spectrum, then the main view: the pending request makes the average view active.
    frame()->OnCommand(ID_VIEW_SPECTRUM_ANALYSIS);
    EXPECT_TRUE(frame()->TopPaneRequest());
    frame()->OnCommand(ID_VIEW_MAIN);
    EXPECT_TRUE(frame()->IsMainSetShown());
    EXPECT_TRUE(ActiveIsAverage());
    EXPECT_FALSE(frame()->TopPaneRequest());
}

// The records ask the frame for the click mode and the active view: the frame answers
// for as long as it lives.

TEST_F(FrameTest, SpectrumAnalysisAppliesThePanelsLengthAndReloadsIt) {
    // The counts add up over both commands. Regular analysis reloads the panel and leaves the
    // length alone; spectrum analysis changes the length once and reloads again, which makes two
    // reloads in all.
    CountingPanel panel;
    SetPanelHost(&panel);
    frame()->OnCommand(ID_VIEW_REGULAR_ANALYSIS);
    EXPECT_EQ(panel.lengthChanges, 0);
    EXPECT_EQ(panel.reloads, 1);
    frame()->OnCommand(ID_VIEW_SPECTRUM_ANALYSIS);
    EXPECT_EQ(panel.lengthChanges, 1);
    EXPECT_EQ(panel.reloads, 2);
    // The panel is a local variable and the host pointer is global, so the pointer is withdrawn
    // before the panel goes out of scope.
    SetPanelHost(nullptr);
}

// The six view keys go the whole road of a key: the frame's shortcut, the update rule,
// the command routed to the active view, the view's handler, the panel.
TEST_F(FrameTest, ViewKeysReachTheActiveViewThroughTheCommandLayer) {
    CountingPanel panel;
    panel.factor = 99;
    SetPanelHost(&panel);
    doc->loaded = true;
    frame()->show();
    // Shortcuts of a window fire only while that window is the active one.
    QApplication::setActiveWindow(frame());
    auto press = [this](Qt::Key key) { QTest::keySequence(frame(), QKeySequence(Qt::ALT | key)); };
    // The keys are tried in both sets, because a command goes to the active view and each set has
    // views of its own that must pass it on to the panel.
    for (bool analysisSet : {false, true}) {
        SCOPED_TRACE(analysisSet ? "analysis set" : "main set");
        if (analysisSet) {
            frame()->OnCommand(ID_VIEW_REGULAR_ANALYSIS);
            frame()->SetActiveView(frame()->GetAnalysisView());
        }
        // Assigning a new object clears the counters for this round. The registered pointer stays
        // valid, since the object keeps its address.
        panel = CountingPanel();
        panel.factor = 99;
        press(Qt::Key_Equal);
        EXPECT_EQ(panel.factor, 100);
        press(Qt::Key_Equal);
        EXPECT_EQ(panel.factor, 100);   // stops at 100
        press(Qt::Key_Minus);
        EXPECT_EQ(panel.factor, 99);
        // The three presses take the factor from 99 to 100, leave it at 100 and bring it back to
        // 99. The press at the limit is counted too: it still applies the amplification and
        // reloads the panel.
        EXPECT_EQ(panel.amplifications, 3);
        EXPECT_EQ(panel.reloads, 3);
        press(Qt::Key_0);
        press(Qt::Key_9);
        press(Qt::Key_0);
        // Alt+0 steps the start forward by 1 and Alt+9 back by 1.
        EXPECT_EQ(panel.startSteps, (std::vector<int>{1, -1, 1}));
        press(Qt::Key_C);
        EXPECT_EQ(panel.speedChanges, 1);
        press(Qt::Key_L);
        EXPECT_EQ(panel.lengthChanges, 1);
    }
    // Starting from 2, the first press gives 1 and the other two leave it there, so the factor
    // cannot reach 0.
    panel.factor = 2;
    for (int i = 0; i < 3; ++i) press(Qt::Key_Minus);
    EXPECT_EQ(panel.factor, 1);   // stops at 1
    SetPanelHost(nullptr);
}

TEST_F(FrameTest, AClickThatMakesAPaneActiveUpdatesTheCommandsAtOnce) {
    // The rule depends on which view is active, so the state of the action shows whether the
    // update rules ran after the click.
    frame()->AddCommand(ID_WAVE_INVERT, [] {}, [this](CCmdUI& ui) { ui.Enable(ActiveIsAnalysis()); });
    frame()->resize(1000, 800);
    frame()->show();
    frame()->OnCommand(ID_VIEW_REGULAR_ANALYSIS);
    QApplication::processEvents();
    ASSERT_FALSE(ActiveIsAnalysis());   // the top pane, by the request
    EXPECT_FALSE(frame()->CommandAction(ID_WAVE_INVERT)->isEnabled());
    // The view is a scroll area, and its mouse events arrive at the viewport, not at the view
    // itself.
    QWidget* pane = frame()->GetAnalysisView()->viewport();
    QTest::mousePress(pane, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(pane, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(ActiveIsAnalysis());
    // No events are processed and UpdateCommandUI is not called between the click and this check,
    // so an update left for idle time would come too late.
    EXPECT_TRUE(frame()->CommandAction(ID_WAVE_INVERT)->isEnabled());
}

// A set has two panes, so next and previous both lead to the other one and wrap around at the
// ends. In the analysis set the wave view is active first, hence one step reaches the analysis
// view.
TEST_F(FrameTest, NextAndPreviousPaneMoveWithinTheSetShown) {
    ASSERT_TRUE(ActiveIsAverage());
    frame()->OnCommand(ID_NEXT_PANE);
    EXPECT_TRUE(ActiveIsList());
    frame()->OnCommand(ID_NEXT_PANE);
    EXPECT_TRUE(ActiveIsAverage());
    frame()->OnCommand(ID_PREV_PANE);
    EXPECT_TRUE(ActiveIsList());
    frame()->OnCommand(ID_VIEW_REGULAR_ANALYSIS);
    frame()->OnCommand(ID_NEXT_PANE);
    EXPECT_TRUE(ActiveIsAnalysis());
    EXPECT_FALSE(frame()->IsMainSetShown());
}

TEST_F(FrameTest, RecordsAskTheFrameAsTheirHost) {
    // The cast matters for the comparison: the frame has several bases, and the address of its
    // PileWaveHost part may differ from that of the frame.
    ASSERT_EQ(GetPileWaveHost(), static_cast<PileWaveHost*>(frame()));
    EXPECT_FALSE(GetPileWaveHost()->AnalysisViewActive());
    frame()->OnCommand(ID_VIEW_REGULAR_ANALYSIS);
    frame()->SetActiveView(frame()->GetAnalysisView());
    EXPECT_TRUE(GetPileWaveHost()->AnalysisViewActive());
    EXPECT_TRUE(GetPileWaveHost()->LengthDrives());  // no model document: the default
}

// Which view the main set activates depends on the record that the analysis view was showing. The
// last index, records - 1, is the average record; index 1 is a record of the list.
TEST_F(FrameTest, MainViewFromTheAverageRecordActivatesTheAverageView) {
    doc->loaded = true;
    frame()->OnCommand(ID_VIEW_REGULAR_ANALYSIS);
    frame()->SetActiveView(frame()->GetAnalysisView());
    // A record of the list: the record list view becomes active.
    frame()->GetAnalysisView()->SetCurrentIndex(1);
    // Called directly and not through OnCommand, which first refreshes the views. That refresh
    // gives the analysis view the document's current record and would overwrite the index set
    // above.
    frame()->OnViewMain();
    EXPECT_TRUE(ActiveIsList());
    // The average record (the last): the average view.
    frame()->OnCommand(ID_VIEW_REGULAR_ANALYSIS);
    frame()->SetActiveView(frame()->GetAnalysisView());
    frame()->GetAnalysisView()->SetCurrentIndex(doc->records - 1);
    frame()->OnViewMain();
    EXPECT_TRUE(ActiveIsAverage());
}

TEST_F(FrameTest, RefreshCodesNameTheViewsToLayOutOrRepaint) {
    // list, average, wave, analysis: 'N' new layout with index, 'A' new layout index kept,
    // 'R' repaint with index, '-' untouched.
    struct Case { int code; const char* effect; } cases[] = {
        {1, "N---"}, {2, "-A--"}, {3, "---N"}, {4, "NANN"}, {5, "--N-"}, {6, "---R"}, {7, "--R-"}, {10, "----"},
    };
    doc->current = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const auto views = Views();
        std::vector<int> before;
        // Gives the views a starting state in which an effect can be seen. The layout starts valid
        // except where a repaint has to make it valid, and -7 is an index that no refresh
        // produces, so finding it afterwards means that the index was not touched.
        for (size_t i = 0; i < views.size(); ++i) {
            views[i]->SetLayoutValid(c.effect[i] != 'R');   // repaint-only must set it
            views[i]->SetCurrentIndex(-7);
            before.push_back(views[i]->InvalidateCount());
        }
        frame()->OnRefreshViews(c.code);
        for (size_t i = 0; i < views.size(); ++i) {
            const char e = c.effect[i];
            // For code 4, "NANN", the four layouts end up invalid, the indexes are 2, -7, 2 and 2,
            // and each view has been invalidated once more. For code 10 the state stays as
            // prepared, with the same invalidate counts.
            EXPECT_EQ(views[i]->IsLayoutValid(), e != 'N' && e != 'A') << i;
            EXPECT_EQ(views[i]->CurrentIndex(), (e == 'N' || e == 'R') ? 2 : -7) << i;
            EXPECT_EQ(views[i]->InvalidateCount(), before[i] + (e == '-' ? 0 : 1)) << i;
        }
    }
    // A negative current record gives index 0.
    doc->current = -1;
    frame()->OnRefreshViews(RefreshCode::RecordList);
    // The list would otherwise be given an index before its first record.
    EXPECT_EQ(frame()->GetRecordListView()->CurrentIndex(), 0);
}

TEST_F(FrameTest, EveryCommandFirstRefreshesAllViews) {
    // The layouts are marked valid beforehand, so an invalid one afterwards can only come from the
    // refresh that goes with the command. The cut command shows that this happens even when there
    // is no handler to run.
    for (CBaseView* v : Views()) v->SetLayoutValid(true);
    frame()->OnCommand(ID_VIEW_TOOLBAR);   // changes nothing in the views
    for (CBaseView* v : Views()) EXPECT_FALSE(v->IsLayoutValid());
    for (CBaseView* v : Views()) v->SetLayoutValid(true);
    frame()->OnCommand(ID_EDIT_CUT);   // no handler in the program
    for (CBaseView* v : Views()) EXPECT_FALSE(v->IsLayoutValid());
    // A size change too.
    for (CBaseView* v : Views()) v->SetLayoutValid(true);
    frame()->resize(frame()->width() + 10, frame()->height());
    // The frame is not shown in this test, and Qt holds back the resize event of a hidden window.
    // The event is therefore sent by hand.
    QResizeEvent ev(frame()->size(), frame()->size());
    QApplication::sendEvent(frame(), &ev);
    EXPECT_FALSE(frame()->GetAnalysisView()->IsLayoutValid());
}

// With a file loaded, its path follows the title after four spaces. The caption goes by the loaded
// state and not by the path, which is still set when the last check expects the bare title.
TEST_F(FrameTest, CaptionWithAndWithoutAFile) {
    const QString title = QString::fromUtf8("双速度低应变分析系统 1.0.40528");
    EXPECT_EQ(frame()->windowTitle(), title);
    doc->loaded = true;
    doc->path = "/data/piles/P1.KDQ";
    frame()->OnRefreshViews(RefreshCode::All);
    EXPECT_EQ(frame()->windowTitle(), title + "    /data/piles/P1.KDQ");
    doc->loaded = false;
    frame()->OnUpdateCaption();
    EXPECT_EQ(frame()->windowTitle(), title);
}

TEST_F(FrameTest, CommandsWithoutHandlerAreDisabledAndRulesFollowTheDocument) {
    // A command without a handler is greyed out but stays visible in the menu and on the toolbar.
    QAction* shift = frame()->CommandAction(ID_WAVE_SHIFT_LEFT);
    ASSERT_NE(shift, nullptr);
    EXPECT_FALSE(shift->isEnabled());
    EXPECT_TRUE(shift->isVisible());
    EXPECT_TRUE(frame()->CommandAction(ID_VIEW_MAIN)->isEnabled());
    EXPECT_TRUE(frame()->CommandAction(ID_VIEW_MAIN)->isChecked());
    // The analysis commands need a loaded file in V1+V2 display.
    EXPECT_FALSE(frame()->IsCommandEnabled(ID_VIEW_REGULAR_ANALYSIS));
    doc->loaded = true;
    // A loaded file alone is not enough: curve mode 0 keeps the analysis commands disabled, and
    // mode 2 enables them.
    doc->curveMode = 0;
    EXPECT_FALSE(frame()->IsCommandEnabled(ID_VIEW_SPECTRUM_ANALYSIS));
    doc->curveMode = 2;
    EXPECT_TRUE(frame()->IsCommandEnabled(ID_VIEW_SPECTRUM_ANALYSIS));
    frame()->OnCommand(ID_VIEW_SPECTRUM_ANALYSIS);   // the rules run again after the command
    EXPECT_TRUE(frame()->CommandAction(ID_VIEW_SPECTRUM_ANALYSIS)->isChecked());
    EXPECT_FALSE(frame()->CommandAction(ID_VIEW_REGULAR_ANALYSIS)->isChecked());
    EXPECT_FALSE(frame()->CommandAction(ID_VIEW_MAIN)->isChecked());
    // The menus carry the toolbar's actions; the toolbar holds its 24 buttons.
    int buttons = 0;
    // Separators are actions of the toolbar as well, so they are left out of the count.
    for (QAction* a : frame()->ToolBar()->actions()) buttons += a->isSeparator() ? 0 : 1;
    EXPECT_EQ(buttons, 24);
    // The two texts are the halves of one string, the tooltip after its line break and the status
    // text before it.
    EXPECT_EQ(frame()->CommandAction(ID_CURVE_SELECT_TOGGLE)->toolTip(), QString::fromUtf8("V1、V2间切换曲线选择"));
    EXPECT_EQ(frame()->CommandAction(ID_CURVE_SELECT_TOGGLE)->statusTip(), QString::fromUtf8("设置V1、V2曲线选择"));
    EXPECT_FALSE(frame()->CommandAction(ID_FILE_OPEN)->icon().isNull());
}

// Whatever a handler throws is caught inside OnCommand and turned into a message box, so that it
// does not travel on through the event loop. A file error shows its own message, another exception
// its what() text.
TEST_F(FrameTest, FileErrorsOfACommandAreShownAndStopThere) {
    frame()->AddCommand(ID_WAVE_INVERT, [] { CFileException::Throw(CFileException::badSeek, -1, "/x/a.KDQ"); });
    prompts.clear();
    frame()->OnCommand(ID_WAVE_INVERT);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().caption, "ZYN-TOVAK");
    // The expected text is built from an exception with the same arguments, which keeps the test
    // independent of the wording.
    EXPECT_EQ(prompts.last().text, CFileException(CFileException::badSeek, -1, "/x/a.KDQ").GetErrorMessage(false));
    // Adding a command under an id already in use replaces its handler.
    frame()->AddCommand(ID_WAVE_INVERT, [] { throw std::runtime_error("bad"); });
    frame()->OnCommand(ID_WAVE_INVERT);
    EXPECT_EQ(prompts.last().text, "bad");
}

// Each answer is prepared before close is called, because the message box is answered at once from
// the prepared value. close returns false if the window refused to close.
TEST_F(FrameTest, CloseAsksToSaveAChangedFileNoDiscardsAndCancelStays) {
    doc->loaded = true;
    doc->modified = true;
    doc->path = "/data/P7.KDQ";
    frame()->show();
    // Cancel: the window stays with the change.
    prompts.Answer(IDCANCEL);
    EXPECT_FALSE(frame()->close());
    EXPECT_TRUE(frame()->isVisible());
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_FALSE(prompts.last().own);
    // The low four bits of the flags hold the set of buttons; the bits above them, such as the
    // icon, are masked out.
    EXPECT_EQ(prompts.last().flags & 0xFu, MB_YESNOCANCEL);
    // The question names the file without its folder, P7.KDQ for /data/P7.KDQ.
    EXPECT_EQ(prompts.last().text, QString::fromUtf8("是否将改动保存到P7.KDQ?"));
    EXPECT_EQ(prompts.last().caption, QString::fromUtf8("提示"));
    EXPECT_EQ(doc->saves, 0);
    EXPECT_TRUE(doc->modified);
    // No: closed without saving.
    prompts.Answer(IDNO);
    EXPECT_TRUE(frame()->close());
    EXPECT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(doc->saves, 0);
    // No drops the change as well as the question: the document no longer counts as modified,
    // although nothing was saved.
    EXPECT_FALSE(doc->modified);

    // In English, Yes saves with the time zoom reset first.
    UiLanguage::SetEnglish(true);
    doc->modified = true;
    // The close before this one hid the window, so it is shown again for the next case.
    frame()->show();
    prompts.Answer(IDYES);
    EXPECT_TRUE(frame()->close());
    EXPECT_EQ(prompts.last().text, "Save ToP7.KDQ?");
    EXPECT_EQ(prompts.last().caption, "ZYN-TOVAK");
    EXPECT_EQ(doc->timeZoomResets, 1);
    EXPECT_EQ(doc->saves, 1);
}

// While the preview is active a close request belongs to the preview. It is refused for the frame,
// no question is asked about the changed document, and the change is still there afterwards.
TEST_F(FrameTest, CloseDuringPrintPreviewOnlyEndsThePreview) {
    QWidget report;
    frame()->SetReportWindows(&report, nullptr);
    frame()->show();
    frame()->SetPrintPreviewActive(true);
    doc->loaded = doc->modified = true;
    EXPECT_FALSE(frame()->close());
    EXPECT_FALSE(frame()->isVisible());
    EXPECT_FALSE(frame()->IsPrintPreviewActive());
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_TRUE(doc->modified);
    // The report widget is a local variable, so the frame gives up its pointer before the widget
    // is destroyed.
    frame()->SetReportWindows(nullptr, nullptr);
}

TEST_F(FrameTest, LanguageCommandsShowTheRestartMessage) {
    // Two language files beside the program; the frame's menu lists them.
    ResetLanguageModule();
    dir.write("A.lng", "[Language]\r\nLanguage=1033\r\n");
    dir.write("B.lng", "[Language]\r\nLanguage=1031\r\n");
    // SetUp has already started an application in a folder without these files. The language menu
    // is filled during the start, so the application is thrown away and started again to list
    // them.
    app.reset();
    ASSERT_TRUE(Start());
    QMenu* lang = frame()->LanguageMenu();
    ASSERT_NE(lang, nullptr);
    // The four entries are the default item, a separator, A.lng and B.lng, so A.lng is action 2
    // with the id ID_LANGUAGE_FIRST.
    ASSERT_EQ(lang->actions().size(), 4);
    EXPECT_EQ(frame()->menuBar()->actions()[2]->menu()->actions()[7]->menu(), lang);
    prompts.clear();
    frame()->OnCommand(ID_LANGUAGE_DEFAULT);   // already marked: nothing
    EXPECT_TRUE(prompts.shown().empty());
    frame()->OnCommand(ID_LANGUAGE_FIRST);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QString::fromUtf8("切换语言必须重启应用程序!"));
    EXPECT_EQ(prompts.last().caption, "ZYN-TOVAK");
    EXPECT_FALSE(prompts.last().own);
    EXPECT_EQ(prompts.last().flags, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_TRUE(UiLanguage::IsEnglish());   // at once
    EXPECT_EQ(GetPrivateProfileInt("Main", "Language", -1, dir.file("cfg/Config.ini")), 1033);
    EXPECT_TRUE(lang->actions()[2]->isChecked());
    EXPECT_EQ(frame()->windowTitle(), QString::fromUtf8("双速度低应变分析系统 1.0.40528"));   // title kept
    frame()->OnCommand(ID_LANGUAGE_DEFAULT);
    EXPECT_EQ(prompts.last().text, "Need to reboot application for Swith Language!");
    EXPECT_FALSE(UiLanguage::IsEnglish());
    frame()->OnCommand(ID_LANGUAGE_FIRST + 1);
    EXPECT_EQ(prompts.last().text, "Need to reboot application for Swith Language!");
    EXPECT_EQ(prompts.shown().size(), 3u);
    EXPECT_TRUE(frame()->IsCommandEnabled(ID_LANGUAGE_FIRST + 1));
    // Through the menu item itself: one message, and the marked item does nothing.
    lang->actions()[2]->trigger();
    // B.lng was marked before this, so choosing A.lng is a change and brings the fourth message.
    // Exactly one more shows that the item's own signal and the command do not both report it.
    EXPECT_EQ(prompts.shown().size(), 4u);
    EXPECT_EQ(MarkedLanguageItem(), ID_LANGUAGE_FIRST);
    lang->actions()[2]->trigger();
    EXPECT_EQ(prompts.shown().size(), 4u);
    // Triggering a checkable action flips its check mark. The mark must still be there after the
    // second trigger, although that command changed nothing.
    EXPECT_TRUE(lang->actions()[2]->isChecked());
    EXPECT_FALSE(lang->actions()[0]->isChecked());
}

TEST_F(FrameTest, AcceleratorsAndMenuItemsTakeTheCommandRoad) {
    int opens = 0;
    // The replaced file dialog only counts its calls, so the test never waits for a real one. Both
    // the key and the menu item have to arrive here.
    app->SetOpenDialog([&](const CString&) { ++opens; return CString(); });
    frame()->show();
    QApplication::setActiveWindow(frame());
    QTest::keySequence(frame(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(opens, 1);
    frame()->CommandAction(ID_FILE_OPEN)->trigger();
    EXPECT_EQ(opens, 2);
    // The key of a disabled command does nothing.
    int shifts = 0;
    // The handler is present and the rule disables it, so a count of 0 shows that the rule stops
    // the key. Added again without a rule, the same command is enabled and runs once.
    frame()->AddCommand(ID_ROTATE_POSITION, [&] { ++shifts; }, [](CCmdUI& ui) { ui.Enable(false); });
    QTest::keySequence(frame(), QKeySequence(Qt::ALT | Qt::Key_5));
    EXPECT_EQ(shifts, 0);
    frame()->AddCommand(ID_ROTATE_POSITION, [&] { ++shifts; });
    QTest::keySequence(frame(), QKeySequence(Qt::ALT | Qt::Key_5));
    EXPECT_EQ(shifts, 1);
}

TEST_F(FrameTest, TheCurveToggleIsAlwaysEnabledAndSwitchesTheToolbarImages) {
    ASSERT_FALSE(doc->loaded);
    frame()->show();
    frame()->UpdateCommandUI();
    QAction* toggle = frame()->CommandAction(ID_CURVE_SELECT_TOGGLE);
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isEnabled());
    // Compares pixels, with both images in the same format first, because images of different
    // formats do not compare equal even if they look the same.
    auto shows = [&](int bitmap) {
        const QImage want = ToolbarImage(bitmap, ID_CURVE_SELECT_TOGGLE).convertToFormat(QImage::Format_ARGB32);
        return toggle->icon().pixmap(want.size()).toImage().convertToFormat(QImage::Format_ARGB32) == want;
    };
    // The two sets must have different pictures for this button; otherwise the checks below could
    // not tell them apart.
    ASSERT_NE(ToolbarImage(IDB_TOOLBAR_V1, ID_CURVE_SELECT_TOGGLE), ToolbarImage(IDB_TOOLBAR_V2, ID_CURVE_SELECT_TOGGLE));
    EXPECT_TRUE(shows(IDB_TOOLBAR_V2));
    // The click goes to the toolbar's own widget for the action, so the way from the button to the
    // command is covered as well. Two clicks lead from the V2 set to V1 and back.
    QWidget* button = frame()->ToolBar()->widgetForAction(toggle);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(shows(IDB_TOOLBAR_V1));
    EXPECT_TRUE(toggle->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(shows(IDB_TOOLBAR_V2));
}

// A button's icon draws the picture of its mode when it is first asked for: each mode
// shows the image of its own set, and a smaller size is the picture scaled down.
TEST(ToolbarIcons, EachModeShowsTheImageOfItsSetAndSmallerSizesScaleDown) {
    // The icon is built from three sets, and the mode decides which one is drawn. Selected has no
    // set of its own and shows the normal picture.
    const QIcon icon = ToolbarIcon(IDB_TOOLBAR_V1, IDB_TOOLBAR_V1_HOT, IDB_TOOLBAR_V1_DISABLED, ID_WAVE_STRETCH);
    ASSERT_FALSE(icon.isNull());
    auto image = [](const QPixmap& p) { return p.toImage().convertToFormat(QImage::Format_ARGB32); };
    const struct {
        QIcon::Mode mode;
        int set;
    } modes[] = {{QIcon::Normal, IDB_TOOLBAR_V1}, {QIcon::Active, IDB_TOOLBAR_V1_HOT},
                 {QIcon::Disabled, IDB_TOOLBAR_V1_DISABLED}, {QIcon::Selected, IDB_TOOLBAR_V1}};
    for (const auto& m : modes) {
        const QImage want = ToolbarImage(m.set, ID_WAVE_STRETCH).convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(image(icon.pixmap(QSize(32, 32), m.mode)), want) << m.mode;
        // A request larger than the picture gives the picture in its own size, so buttons never
        // show a blurred enlargement.
        EXPECT_EQ(image(icon.pixmap(QSize(48, 48), m.mode)), want) << m.mode;   // never scaled up
    }
    const QImage hot = ToolbarImage(IDB_TOOLBAR_V1_HOT, ID_WAVE_STRETCH);
    EXPECT_EQ(icon.pixmap(QSize(16, 16), QIcon::Active).size(), QSize(16, 16));
    // The smaller size must equal a smooth scaling of the picture from the hot set, not of the
    // normal one.
    EXPECT_EQ(image(icon.pixmap(QSize(16, 16), QIcon::Active)),
              hot.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32));
    // The picture is square, so a box of 20 by 10 leaves room for 10 by 10.
    EXPECT_EQ(icon.actualSize(QSize(20, 10)), QSize(10, 10));
}

TEST_F(FrameTest, ToolbarTooltipsAreThePartAfterTheLineBreak) {
    QWidget* button = frame()->ToolBar()->widgetForAction(frame()->CommandAction(ID_WAVE_STRETCH));
    ASSERT_NE(button, nullptr);
    frame()->show();
    // The help event is sent straight to the button, so the test does not have to wait for the
    // pointer to rest on it.
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(button, &help);
    EXPECT_EQ(QToolTip::text(), QString::fromUtf8("波形拉伸"));
    // The tooltip is shared by the whole application and would otherwise stay open for the next
    // test.
    QToolTip::hideText();
}

TEST_F(FrameTest, PanelBarWidthFollowsTheDialogFont) {
    frame()->resize(1200, 800);
    frame()->show();
    QApplication::processEvents();
    CViewBar* bar = frame()->PanelBar();
    // The width is 169 horizontal dialog units in the font of the hosted view, plus 20 pixels. A
    // unit is a quarter of the average character width, so with characters 8 pixels wide this
    // gives 169 * 8 / 4 + 20 = 358. The comparison allows 2 pixels either way.
    const int expected = DialogUnits::ForFont(bar->HostedView()->font()).X(169) + 20;
    EXPECT_NEAR(bar->width(), expected, 2);
    EXPECT_TRUE(frame()->CommandAction(ID_VIEW_MAIN_PANEL)->isChecked());
    // The same command shows and hides the bar, and the check mark of its action follows.
    frame()->OnCommand(ID_VIEW_MAIN_PANEL);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(frame()->CommandAction(ID_VIEW_MAIN_PANEL)->isChecked());
}

// The docked panel opens wide enough for its widest row: nothing of it needs a horizontal
// scroll.
TEST_F(FrameTest, ThePanelOpensWideEnoughForItsWidestRow) {
    // The frame is much wider than the panel needs, so the panel's width is not squeezed by a lack
    // of room.
    frame()->resize(1600, 1000);
    frame()->show();
    QApplication::processEvents();
    EXPECT_NE(ExpectPanelNeedsNoHorizontalScroll(frame()), nullptr);
}

TEST_F(FrameTest, DroppedLocalFilesOpenAndOthersAreRefused) {
    EXPECT_TRUE(frame()->acceptDrops());
    const QList<QUrl> web{QUrl("https://example.com/a.KDQ"), QUrl("ftp://example.com/b.KDQ")};
    EXPECT_FALSE(CMainFrame::AcceptsDrop(web));
    EXPECT_FALSE(frame()->OnDropFiles(web));
    EXPECT_TRUE(doc->opened.isEmpty());

    // One local file among the addresses is enough for the drop to be accepted. The first local
    // file is the one opened: the web address before it is skipped, and P3.KDQ is ignored.
    const QList<QUrl> mixed{QUrl("https://example.com/b.KDQ"), QUrl::fromLocalFile(dir.file("P2.KDQ")),
                            QUrl::fromLocalFile(dir.file("P3.KDQ"))};
    EXPECT_TRUE(CMainFrame::AcceptsDrop(mixed));
    EXPECT_TRUE(frame()->OnDropFiles(mixed));
    EXPECT_EQ(doc->opened, QStringList{dir.file("P2.KDQ")});
    EXPECT_TRUE(frame()->windowTitle().endsWith("    " + dir.file("P2.KDQ")));
    EXPECT_EQ(app->RecentFiles().Files(), QStringList{dir.file("P2.KDQ")});

    // A failure of another kind while a dropped file opens is shown; the program goes on.
    doc->throwOther = true;
    prompts.clear();
    // The drop still counts as taken, although opening failed. The document keeps its path, and
    // P4.KDQ does not enter the recent files, which list a file only once it has opened.
    EXPECT_TRUE(frame()->OnDropFiles({QUrl::fromLocalFile(dir.file("P4.KDQ"))}));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, "out of memory");
    EXPECT_EQ(doc->path, dir.file("P2.KDQ"));
    EXPECT_EQ(app->RecentFiles().Files(), QStringList{dir.file("P2.KDQ")});
}

}  // namespace

namespace {

// Every command item of a menu bar whose text names a key after its tab and whose command
// has keys of its own (the frame's "保存" names the key of the framework's save).
void CollectKeyedItems(const QList<QAction*>& actions, std::vector<QAction*>& out) {
    // Tells whether the accelerator table has an entry for the command. Items that fail this are
    // left out, as pressing the key they name would not reach their command through the table.
    auto hasKeys = [](int id) {
        for (const AcceleratorRes& accel : MainAccelerators())
            if (accel.id == id) return true;
        return false;
    };
    for (QAction* a : actions) {
        if (a->menu()) CollectKeyedItems(a->menu()->actions(), out);
        else if (a->text().contains(QLatin1Char('\t')) && hasKeys(a->data().toInt())) out.push_back(a);
    }
}

// Presses the key each keyed menu item names and counts the commands that ran.
void ExpectEveryNamedKeyWorks(CMainFrame* frame) {
    // Replaces the handlers of the keyed commands and then clears them, so the frame can no longer
    // carry out those commands afterwards. Call it as the last step of a test.
    frame->show();
    QApplication::setActiveWindow(frame);
    std::vector<QAction*> items;
    CollectKeyedItems(frame->menuBar()->actions(), items);
    // Keeps the loop below from passing on an empty list. A failure here leaves only this helper,
    // not the test that called it.
    ASSERT_GE(items.size(), 3u);
    for (QAction* item : items) {
        const int id = item->data().toInt();
        const QString key = item->text().section(QLatin1Char('\t'), 1);
        int runs = 0;
        // The counter stands in for the real handler, so no dialog opens, and the rule keeps the
        // command enabled whatever the state of the document.
        frame->AddCommand(id, [&runs] { ++runs; }, [](CCmdUI& ui) { ui.Enable(true); });
        QTest::keySequence(frame, QKeySequence(key, QKeySequence::PortableText));
        // A count of 0 means that the key named in the menu does not reach the command, and more
        // than 1 that one press runs it repeatedly.
        EXPECT_EQ(runs, 1) << item->text().toStdString();
        // The handler holds a reference to runs, which ends with this pass of the loop, so it is
        // removed here.
        frame->AddCommand(id, {}, {});
    }
}

}  // namespace

TEST_F(FrameTest, TheMenuNamesTheKeysThatWorkForCopyAndPaste) {
    // The part after the tab has to agree with the accelerator table; the call below proves it by
    // pressing the keys.
    EXPECT_TRUE(frame()->CommandAction(ID_EDIT_COPY)->text().endsWith("\tCtrl+Shift+C"));
    EXPECT_TRUE(frame()->CommandAction(ID_EDIT_PASTE)->text().endsWith("\tCtrl+Shift+V"));
    ExpectEveryNamedKeyWorks(frame());
}

// Does not start the application in SetUp, unlike FrameTest, so a test can put a language file in
// place before the start reads it.
class EnglishMenuTest : public AppTest {};

TEST_F(EnglishMenuTest, ALanguageFileNamingOtherKeysStillShowsTheKeysThatWork) {
    // The file names Ctrl+C and Ctrl+V, which are not the keys of these two commands. The wording
    // before the tab must be taken from the file and the key after it from the accelerators, so
    // "&Copy Wave\tCtrl+C" is shown as "&Copy Wave\tCtrl+Shift+C". For 57601 the two agree, and
    // the text stays as written.
    ASSERT_TRUE(dir.write("English.lng", "[Language]\r\nLanguage=1033\r\n[128]\r\n"
                                         "57634=&Copy Wave\tCtrl+C\r\n57637=&Paste Wave\tCtrl+V\r\n"
                                         "57601=&Open...\tCtrl+O\r\n"));
    ASSERT_TRUE(Start({}, 1033));
    EXPECT_EQ(frame()->CommandAction(ID_EDIT_COPY)->text(), "&Copy Wave\tCtrl+Shift+C");
    EXPECT_EQ(frame()->CommandAction(ID_EDIT_PASTE)->text(), "&Paste Wave\tCtrl+Shift+V");
    EXPECT_EQ(frame()->CommandAction(ID_FILE_OPEN)->text(), "&Open...\tCtrl+O");
    ExpectEveryNamedKeyWorks(frame());
}
