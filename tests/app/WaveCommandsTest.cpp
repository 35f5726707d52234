// The wave editing and display commands through the frame's command layer, on the
// program's own document and files written by the test writer.
#include "AppFixture.h"

#include "app/ModelDocument.h"
#include "dialogs/AverageDlg.h"
#include "dialogs/WaveletDlg.h"
#include "model/Wavelet.h"
#include "model/ZYN_KAPDoc.h"
#include "platform/WindowMessages.h"
#include "res/resource.h"
#include "tools/lib/TestDataFiles.h"
#include "views/AverageView.h"
#include "views/SingleAnalysisView.h"
#include "views/SingleWaveView.h"
#include "views/ZYN_KAPView.h"

#include <QComboBox>
#include <QFile>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {


class WaveCommandsTest : public AppTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(StartWithModelDocument([this](QDialog& dlg) { return modal ? modal(dlg) : 0; }));
        frame()->SetControlKeyQuery([this] { return ctrl; });
        SetPanelHost(&panel);
    }
    void TearDown() override {
        SetPanelHost(nullptr);
        AppTest::TearDown();
    }
    // Writes a file of the version and opens it; the record list becomes the active view.
    void Open(const QString& name, int records = 3, int samples = 1024, int version = 1505) {
        TestData::FileSpec spec = TestData::MakeFileSpec(version, records, samples);
        ASSERT_TRUE(TestData::WriteFile(dir.file(name), spec));
        ASSERT_TRUE(app->OpenDocumentFile(dir.file(name)));
        ASSERT_TRUE(Doc().m_bLoaded);
        frame()->SetActiveView(frame()->GetRecordListView());
        frame()->OnRefreshViews(RefreshCode::All);
    }
    CZYN_KAPDoc& Doc() const { return *app->Document()->ModelDocument(); }
    CPileData& Data() const { return Doc().m_PileData; }
    CPileWave& Rec(int i) const { return *Data().m_Records[size_t(i)]; }
    CBaseView* Active() const { return frame()->ActiveView(); }
    // The record list shows record i as the current one.
    void Current(int i) {
        Data().m_CurrentRecord = i;
        frame()->OnRefreshViews(RefreshCode::All);
    }
    void Run(int id) { frame()->OnCommand(id); }

    CountingPanel panel;
    bool ctrl = false;
    std::function<int(QDialog&)> modal;
};

// 'E' enabled, 'M' enabled and marked, 'd' disabled, 'm' disabled and marked.
char StateOf(const CCmdUI& ui) {
    const bool marked = ui.m_bMarkSet && ui.m_nCheck;
    return ui.m_bEnabled ? (marked ? 'M' : 'E') : (marked ? 'm' : 'd');
}

TEST_F(WaveCommandsTest, UpdateRulesFollowTheFileTheModesAndTheViewSet) {
    Open("P1.KDQ");
    const int ids[] = {ID_AXIS_TIME,        ID_AXIS_LENGTH,    ID_FILL_POSITIVE,      ID_FILL_NONE,
                       ID_TIMEDIFF_FIXED,   ID_TIMEDIFF_VARIABLE, ID_HEAD_PEAK,       ID_CURVE_SHOW_V1,
                       ID_CURVE_SHOW_V1V2,  ID_CURVE_SELECT_V1, ID_CURVE_SELECT_V2,    ID_VIEW_REGULAR_ANALYSIS,
                       ID_ROTATE_POSITION,  ID_ROTATE_ZERO,    ID_ROTATE_UP,          ID_WAVE_SHIFT_LEFT,
                       ID_ZOOM_100,         ID_CURVE_SELECT_TOGGLE};
    enum View { List, Average, Wave, Analysis };
    struct Case {
        bool loaded;
        int curveMode, axis;
        View view;
        int timeDiff;
        int clickMode;   // 0 none, 1 position, 2 zero rotation
        const char* expected;
    } cases[] = {
        //                                       time len +fill nofill fix var peak V1 V12 sV1 sV2 reg pos zero rot shift 100 tog
        {false, 2, 1, List, 0, 0,                "d"  "d" "d"   "m"    "m" "d" "m"  "d" "m" "m" "d" "d" "d" "d" "d" "d" "d" "E"},
        {true, 2, 1, List, 0, 0,                 "M"  "d" "d"   "M"    "M" "d" "m"  "E" "M" "M" "E" "E" "E" "E" "d" "E" "M" "E"},
        {true, 0, 2, List, 1, 0,                 "E"  "M" "E"   "M"    "E" "M" "M"  "M" "E" "M" "d" "d" "E" "E" "d" "E" "M" "E"},
        {true, 1, 1, List, 1, 1,                 "M"  "E" "E"   "M"    "E" "M" "M"  "E" "E" "m" "E" "d" "M" "E" "E" "E" "M" "E"},
        {true, 2, 1, Average, 0, 1,              "M"  "d" "d"   "M"    "M" "d" "m"  "E" "M" "M" "E" "E" "M" "E" "E" "E" "M" "E"},
        {true, 2, 1, Average, 0, 2,              "M"  "d" "d"   "M"    "M" "d" "m"  "E" "M" "M" "E" "E" "E" "M" "d" "E" "M" "E"},
        {true, 2, 1, Analysis, 0, 1,             "M"  "d" "d"   "M"    "M" "d" "m"  "d" "M" "M" "E" "M" "M" "E" "E" "E" "M" "E"},
        {true, 0, 1, Analysis, 1, 0,             "M"  "E" "E"   "M"    "E" "M" "M"  "d" "E" "M" "d" "d" "E" "E" "d" "E" "M" "E"},
        // The single-record wave view decides nothing for the rotation items.
        {true, 2, 1, Wave, 0, 0,                 "M"  "d" "d"   "M"    "M" "d" "m"  "d" "M" "M" "E" "M" "E" "E" "E" "E" "M" "E"},
    };
    std::set<int> everEnabled;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.expected);
        // The click modes off, then the view set and the modes of the case.
        Doc().m_bLoaded = 1;
        if (frame()->PositionClickMode()) Run(ID_ROTATE_POSITION);
        if (frame()->ZeroRotationClickMode()) Run(ID_ROTATE_ZERO);
        if (c.view == List || c.view == Average) frame()->SwitchView(&CZYN_KAPView::staticMetaObject);
        else frame()->SwitchView(&CSingleAnalysisView::staticMetaObject);
        CBaseView* views[] = {frame()->GetRecordListView(), frame()->GetAverageView(), frame()->GetSingleWaveView(),
                              frame()->GetAnalysisView()};
        frame()->SetActiveView(views[c.view]);
        frame()->OnRefreshViews(RefreshCode::All);
        if (c.clickMode == 1) Run(ID_ROTATE_POSITION);
        if (c.clickMode == 2) Run(ID_ROTATE_ZERO);
        ASSERT_EQ(frame()->PositionClickMode(), c.clickMode == 1);
        ASSERT_EQ(frame()->ZeroRotationClickMode(), c.clickMode == 2);
        Doc().m_CurveMode = c.curveMode;
        Data().SetCurveMode(c.curveMode);
        Data().SetAxisMode(c.axis);
        Data().m_TimeDiffMode = c.timeDiff;
        Data().m_HeadLocateMode = 1;   // head at the peak
        Doc().m_bLoaded = c.loaded ? 1 : 0;
        std::string got;
        for (int id : ids) {
            const CCmdUI ui = frame()->QueryCommand(id);
            got += StateOf(ui);
            if (ui.m_bEnabled) everEnabled.insert(id);
        }
        EXPECT_EQ(got, c.expected);
        // The menu items and buttons show the same after every command.
        frame()->UpdateCommandUI();
        EXPECT_EQ(frame()->CommandAction(ID_CURVE_SHOW_V1V2)->isEnabled(), c.loaded);
        EXPECT_EQ(frame()->CommandAction(ID_CURVE_SHOW_V1V2)->isChecked(), c.curveMode == 2);
    }
    Doc().m_bLoaded = 1;

    // Every command of the family is enabled in some state: none was left without a handler.
    const int family[] = {ID_RESTORE_RECORD, ID_RESTORE_FILE, ID_EDIT_COPY, ID_EDIT_PASTE, ID_WAVE_SHIFT_RIGHT,
                          ID_WAVE_MOVE_UP, ID_WAVE_MOVE_DOWN, ID_WAVE_INVERT, ID_WAVE_STRETCH, ID_WAVE_COMPRESS,
                          ID_ZOOM_20, ID_ZOOM_50, ID_ZOOM_70, ID_ZOOM_150, ID_ZOOM_200, ID_ZOOM_300, ID_ZOOM_CUSTOM,
                          ID_FILL_NEGATIVE, ID_FILL_BOTH, ID_SET_AVERAGE, ID_VIEW_SAME_SCALE, ID_HEAD_START_POINT,
                          ID_CURVE_SHOW_V2, ID_INTEGRATE, ID_DIFFERENTIATE, ID_DIGITAL_FILTER, ID_EXP_AMPLIFICATION,
                          ID_ROTATE_DOWN, ID_WAVELET_TOOL, ID_SELECT_RECORD_FIRST, ID_SELECT_AVERAGE};
    frame()->SwitchView(&CZYN_KAPView::staticMetaObject);
    Doc().m_CurveMode = 0;
    Data().SetCurveMode(0);
    Data().m_TimeDiffMode = 1;
    Run(ID_ROTATE_POSITION);
    for (int id : family) EXPECT_TRUE(frame()->IsCommandEnabled(id)) << id;
    for (int id : ids) EXPECT_TRUE(everEnabled.count(id)) << id;
}

TEST_F(WaveCommandsTest, ShiftsMoveTheCurveAndItsDefectsAndDropThoseThatLeave) {
    Open("P1.KDQ", 2, 1024);
    const int n = 1024;
    struct Case {
        int command;
        float amount;
        std::vector<int> before, after;
    } cases[] = {
        {ID_WAVE_SHIFT_RIGHT, 10.0f, {20, n - 11, n - 10, n - 5}, {30, n - 1}},   // n - 10 would land on n
        {ID_WAVE_SHIFT_LEFT, 10.0f, {0, 5, 10, 400}, {0, 390}},
        {ID_WAVE_SHIFT_RIGHT, 2.5f, {100, n - 3}, {102, n - 1}},                   // 2.5 moves the curve by 2
        {ID_WAVE_SHIFT_LEFT, 2.5f, {100}, {97}},                                   // 100 - 2.5 truncates to 97
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before.front());
        Current(0);
        CPileWave& r = Rec(0);
        r.m_Defects.clear();
        for (int s : c.before) r.m_Defects.push_back(PileDefect{s, 1, 0, int(r.m_Defects.size()) + 1});
        Doc().MovePoint1 = c.amount;
        Doc().MovePoint2 = 99.0f;   // the V2 value is not used while V1 is selected
        const std::vector<float> v1 = r.m_pV1, v2 = r.m_pV2;
        Doc().SetModifiedFlag(false);
        const int exchanges = panel.exchangesToPanel;
        Run(c.command);
        std::vector<int> after;
        for (const PileDefect& d : r.m_Defects) after.push_back(d.Sample);
        EXPECT_EQ(after, c.after);
        const int k = int(c.amount);
        if (c.command == ID_WAVE_SHIFT_RIGHT) EXPECT_EQ(r.m_pV1[size_t(k + 50)], v1[50]);
        else EXPECT_EQ(r.m_pV1[50], v1[size_t(k + 50)]);
        EXPECT_EQ(r.m_pV2, v2);
        EXPECT_TRUE(Doc().IsModified());
        EXPECT_EQ(panel.exchangesToPanel, exchanges + 1);
        EXPECT_FALSE(frame()->GetRecordListView()->IsLayoutValid());
    }
    // With V2 selected the V2 curve moves by the V2 amount; the average record is the
    // target while it is current in the record list.
    Doc().m_CurveSelection = 1;
    Doc().MovePoint2 = 4.0f;
    Current(2);
    const std::vector<float> avg1 = Rec(2).m_pV1, avg2 = Rec(2).m_pV2;
    Run(ID_WAVE_SHIFT_LEFT);
    EXPECT_EQ(Rec(2).m_pV1, avg1);
    EXPECT_EQ(Rec(2).m_pV2[10], avg2[14]);
    // Up and down by the per-cent step of the selected curve's peak fraction.
    Doc().MoveScale2 = 50.0f;
    const std::vector<float> before = Rec(2).m_pV2;
    const float step = 0.5f * Rec(2).GetMaxAmplitude();
    Run(ID_WAVE_MOVE_UP);
    EXPECT_FLOAT_EQ(Rec(2).m_pV2[7], before[7] + step);
    Run(ID_WAVE_MOVE_DOWN);
    EXPECT_NEAR(Rec(2).m_pV2[7], before[7], 1e-6);
}

TEST_F(WaveCommandsTest, InvertAndTimeZoomActOnEveryRecordWhileCtrlIsHeld) {
    Open("P1.KDQ", 3, 1024);
    Current(1);
    auto snapshot = [this] {
        std::vector<std::vector<float>> v;
        for (const auto& r : Data().m_Records) v.push_back(r->m_pV1);
        return v;
    };
    const auto original = snapshot();
    Run(ID_WAVE_INVERT);
    auto now = snapshot();
    for (size_t i = 0; i < now.size(); ++i) EXPECT_EQ(now[i][300] == -original[i][300], i == 1) << i;
    ctrl = true;
    Run(ID_WAVE_INVERT);
    now = snapshot();
    for (size_t i = 0; i < now.size(); ++i) EXPECT_EQ(now[i][300], i == 1 ? original[i][300] : -original[i][300]) << i;

    Doc().m_StretchRatio = 2.0f;
    for (const auto& r : Data().m_Records) r->m_TimeZoom = 1.0f;
    ctrl = false;
    Run(ID_WAVE_STRETCH);
    EXPECT_EQ(Rec(1).m_TimeZoom, 2.0f);
    EXPECT_EQ(Rec(0).m_TimeZoom, 1.0f);
    EXPECT_EQ(Data().m_TimeZoom, 2.0f);
    ctrl = true;
    Run(ID_WAVE_STRETCH);
    for (const auto& r : Data().m_Records) EXPECT_EQ(r->m_TimeZoom, r.get() == &Rec(1) ? 4.0f : 2.0f);
    Run(ID_WAVE_COMPRESS);
    EXPECT_EQ(Rec(1).m_TimeZoom, 2.0f);
    EXPECT_EQ(Data().m_TimeZoom, 2.0f);
}

TEST_F(WaveCommandsTest, CopyAndPasteAcrossRecordsAndFiles) {
    Open("P1.KDQ", 3, 1024);
    // Pasting before anything was copied leaves the record alone and says nothing.
    Current(2);
    const std::vector<float> untouched = Rec(2).m_pV1;
    Run(ID_EDIT_PASTE);
    EXPECT_EQ(Rec(2).m_pV1, untouched);
    EXPECT_TRUE(prompts.shown().empty());

    Current(0);
    Run(ID_EDIT_COPY);
    EXPECT_EQ(frame()->WaveClipCount(), 1024);
    const std::vector<float> v1 = Rec(0).m_pV1, v2 = Rec(0).m_pV2;
    Current(2);
    Run(ID_EDIT_PASTE);
    EXPECT_EQ(Rec(2).m_pV1, v1);
    EXPECT_EQ(Rec(2).m_pV2, v2);
    EXPECT_EQ(Rec(2).m_nSamples, 1024);
    // The paste is an edit of the file (not saved here).
    EXPECT_TRUE(Doc().IsModified());
    Doc().SetModifiedFlag(false);

    // Another file with the same sample count takes the wave.
    Open("P2.KDQ", 2, 1024);
    Current(1);
    Run(ID_EDIT_PASTE);
    EXPECT_EQ(Rec(1).m_pV1, v1);
    Doc().SetModifiedFlag(false);
    // One with another count refuses it with a message and keeps its curves.
    Open("P3.KDQ", 2, 512);
    Current(0);
    const std::vector<float> own = Rec(0).m_pV1;
    Run(ID_EDIT_PASTE);
    EXPECT_EQ(Rec(0).m_pV1, own);
    EXPECT_EQ(Rec(0).m_nSamples, 512);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.last().own);
    EXPECT_EQ(prompts.last().caption, QString::fromUtf8("提示"));
    // A copy of that file's record then pastes within it.
    Run(ID_EDIT_COPY);
    EXPECT_EQ(frame()->WaveClipCount(), 512);
    Current(1);
    Run(ID_EDIT_PASTE);
    EXPECT_EQ(Rec(1).m_pV1, own);
}

TEST_F(WaveCommandsTest, RecordKeysSelectMeasuredRecordsAndTheAverage) {
    Open("P1.KDQ", 3, 256);   // three measured records and the average
    CZYN_KAPView* list = frame()->GetRecordListView();
    Run(ID_SELECT_RECORD_FIRST + 2);   // Alt+F3
    EXPECT_EQ(Data().m_CurrentRecord, 2);
    EXPECT_EQ(list->CurrentIndex(), 2);
    Run(ID_SELECT_RECORD_FIRST + 3);   // Alt+F4: no fourth measured record
    EXPECT_EQ(Data().m_CurrentRecord, 2);
    Run(ID_SELECT_AVERAGE);            // Alt+`
    EXPECT_EQ(Data().m_CurrentRecord, 3);
    EXPECT_EQ(frame()->GetAverageView()->CurrentIndex(), 3);

    // In the analysis set the active view and the pile data take the index.
    frame()->SwitchView(&CSingleAnalysisView::staticMetaObject);
    Run(ID_SELECT_RECORD_FIRST);
    EXPECT_EQ(Data().m_CurrentRecord, 0);
    EXPECT_EQ(Active()->CurrentIndex(), 0);
    EXPECT_EQ(Rec(0).m_bSelected, 1);
    EXPECT_EQ(Rec(3).m_bSelected, 0);
    Run(ID_SELECT_AVERAGE);
    EXPECT_EQ(Active()->CurrentIndex(), 3);
    EXPECT_EQ(Rec(0).m_bSelected, 0);
}

TEST_F(WaveCommandsTest, CurveDisplayCascadeAndSelection) {
    Open("P1.KDQ");
    // The toolbar shows the document's selection from the start: the first press switches.
    EXPECT_EQ(frame()->ToolbarCurve(), Doc().m_CurveSelection);
    const int selection = Doc().m_CurveSelection;
    Run(ID_CURVE_SELECT_TOGGLE);
    EXPECT_EQ(Doc().m_CurveSelection, 1 - selection);
    EXPECT_EQ(frame()->ToolbarCurve(), 1 - selection);
    Run(ID_CURVE_SELECT_V1);
    EXPECT_EQ(Doc().m_CurveSelection, 0);

    // V2 display moves the selection to V2; the panel is laid out for the mode.
    Run(ID_CURVE_SHOW_V2);
    EXPECT_EQ(Doc().m_CurveMode, 1);
    EXPECT_EQ(Data().m_CurveMode, 1);
    EXPECT_EQ(Rec(0).m_CurveMode, 1);
    EXPECT_EQ(Doc().m_CurveSelection, 1);
    EXPECT_EQ(Doc().m_HeadLocateMode, 1);
    EXPECT_FALSE(frame()->IsCommandEnabled(ID_VIEW_SPECTRUM_ANALYSIS));
    // Length axis and variable time difference, then V1+V2: back to time and fixed.
    Run(ID_AXIS_LENGTH);
    EXPECT_EQ(Data().m_AxisMode, 2);
    EXPECT_EQ(Doc().ShowStyle, 2);
    Run(ID_TIMEDIFF_VARIABLE);
    EXPECT_EQ(Data().m_TimeDiffMode, 1);
    Run(ID_HEAD_START_POINT);
    EXPECT_EQ(Data().m_HeadLocateMode, 0);
    EXPECT_EQ(frame()->QueryCommand(ID_HEAD_START_POINT).m_nCheck, 1);
    Run(ID_CURVE_SHOW_V1V2);
    EXPECT_EQ(Doc().m_CurveMode, 2);
    EXPECT_EQ(Data().m_AxisMode, 1);
    EXPECT_EQ(Rec(1).m_AxisMode, 1);
    EXPECT_EQ(Doc().ShowStyle, 1);
    EXPECT_EQ(Data().m_TimeDiffMode, 0);
    EXPECT_FALSE(frame()->IsCommandEnabled(ID_AXIS_LENGTH));
    EXPECT_FALSE(frame()->IsCommandEnabled(ID_FILL_POSITIVE));
    EXPECT_TRUE(frame()->IsCommandEnabled(ID_FILL_NONE));
    EXPECT_TRUE(frame()->IsCommandEnabled(ID_VIEW_SPECTRUM_ANALYSIS));
}

TEST_F(WaveCommandsTest, DisplayChoicesScaleFillAndAmplitudeFactor) {
    Open("P1.KDQ");
    Current(1);
    Run(ID_ZOOM_50);
    EXPECT_FLOAT_EQ(Rec(1).m_AmpFactor, 0.5f);
    EXPECT_EQ(frame()->QueryCommand(ID_ZOOM_50).m_nCheck, 1);
    EXPECT_EQ(frame()->QueryCommand(ID_ZOOM_100).m_nCheck, 0);
    EXPECT_FALSE(Doc().IsModified());
    Doc().ZoomRateDefine1 = 250.0f;
    Run(ID_ZOOM_CUSTOM);
    EXPECT_FLOAT_EQ(Rec(1).m_AmpFactor, 2.5f);
    EXPECT_EQ(Rec(1).m_bAmpCustom, 1);
    EXPECT_EQ(frame()->QueryCommand(ID_ZOOM_CUSTOM).m_nCheck, 1);
    EXPECT_EQ(frame()->QueryCommand(ID_ZOOM_50).m_nCheck, 0);

    Run(ID_CURVE_SHOW_V1);
    Run(ID_FILL_BOTH);
    EXPECT_EQ(Doc().m_Project.FillWave, 3);
    EXPECT_EQ(Doc().FillWave, 3);
    EXPECT_EQ(frame()->QueryCommand(ID_FILL_BOTH).m_nCheck, 1);
    EXPECT_EQ(frame()->QueryCommand(ID_FILL_NONE).m_nCheck, 0);

    // The common scale is the largest peak of all records; off again, each its own.
    Run(ID_VIEW_SAME_SCALE);
    EXPECT_EQ(Doc().m_bSameScale, 1);
    float peak = 0;
    for (const auto& r : Data().m_Records)
        for (const auto* c : {&r->m_pDisplayV1, &r->m_pDisplayV2})
            for (float v : *c) peak = std::max(peak, std::fabs(v));
    for (const auto& r : Data().m_Records) EXPECT_EQ(r->m_FixedScale, peak);
    EXPECT_EQ(frame()->QueryCommand(ID_VIEW_SAME_SCALE).m_nCheck, 1);
    Run(ID_VIEW_SAME_SCALE);
    for (const auto& r : Data().m_Records) EXPECT_EQ(r->m_FixedScale, -1.0f);

    // The panel's processing dialogs are the panel's.
    Run(ID_DIGITAL_FILTER);
    Run(ID_EXP_AMPLIFICATION);
    EXPECT_EQ(panel.filterDialogs, 1);
    EXPECT_EQ(panel.amplificationDialogs, 1);
}

TEST_F(WaveCommandsTest, ClickModesExcludeEachOtherAndRotationUsesThePivot) {
    Open("P1.KDQ");
    Current(0);
    Run(ID_ROTATE_POSITION);
    EXPECT_TRUE(frame()->PositionClickMode());
    Run(ID_ROTATE_ZERO);
    EXPECT_TRUE(frame()->ZeroRotationClickMode());
    EXPECT_FALSE(frame()->PositionClickMode());
    Run(ID_ROTATE_ZERO);
    EXPECT_FALSE(frame()->ZeroRotationClickMode());
    EXPECT_FALSE(frame()->PositionClickMode());
    Run(ID_POSITION_MODE_ALIAS);   // the alias of "定位"
    EXPECT_TRUE(frame()->PositionClickMode());
    const std::vector<float> before = Rec(0).m_pV1;
    Run(ID_ROTATE_UP);
    EXPECT_GT(Rec(0).m_pV1[1000], before[1000]);
    Run(ID_ROTATE_DOWN);
    EXPECT_NEAR(Rec(0).m_pV1[1000], before[1000], 1e-6);
}

TEST_F(WaveCommandsTest, IntegrateDifferentiateAndRestore) {
    Open("P1.KDQ");
    Current(0);
    const int level = Rec(0).m_IntegrationLevel;
    const std::vector<float> original = Rec(0).m_pV1;
    CBaseView* list = frame()->GetRecordListView();
    list->SetLayoutValid(true);
    const int invalidations = list->InvalidateCount();
    frame()->OnRefreshViews(RefreshCode::All);   // (the command's own refresh comes first)
    Run(level > 0 ? ID_DIFFERENTIATE : ID_INTEGRATE);
    EXPECT_EQ(Rec(0).m_IntegrationLevel, level > 0 ? level - 1 : level + 1);
    EXPECT_GT(list->InvalidateCount(), invalidations);
    EXPECT_NE(Rec(0).m_pV1, original);

    // Restore: Cancel keeps the edit, OK gives the record back as stored in the file.
    Doc().SetModifiedFlag(false);
    prompts.Answer(IDCANCEL);
    Run(ID_RESTORE_RECORD);
    EXPECT_NE(Rec(0).m_pV1, original);
    EXPECT_EQ(prompts.last().text, QString::fromUtf8("确定恢复当前通道么?"));
    EXPECT_EQ(prompts.last().caption, QString::fromUtf8("警告"));
    Run(ID_RESTORE_RECORD);
    EXPECT_EQ(Rec(0).m_pV1, original);
    EXPECT_TRUE(Doc().IsModified());

    // The whole file: every record back, the tree item unmarked, the main set shown.
    const std::vector<float> second = Rec(1).m_pV1;
    Run(ID_WAVE_INVERT);
    Current(1);
    Run(ID_WAVE_INVERT);
    frame()->SwitchView(&CSingleAnalysisView::staticMetaObject);
    prompts.Answer(IDCANCEL);
    Run(ID_RESTORE_FILE);
    EXPECT_NE(Rec(1).m_pV1, second);
    Run(ID_RESTORE_FILE);
    EXPECT_EQ(prompts.last().text, QString::fromUtf8("确定恢复所有通道么?"));
    EXPECT_EQ(Rec(0).m_pV1, original);
    EXPECT_EQ(Rec(1).m_pV1, second);
    EXPECT_EQ(panel.unmarked, 1);
    EXPECT_EQ(panel.lastCurveMode, Doc().m_CurveMode);
    EXPECT_TRUE(frame()->IsMainSetShown());
}

TEST_F(WaveCommandsTest, WaveletApplyChangesOnlyV1OfTheRecord) {
    Open("P1.KDQ", 3, 1001);
    Current(1);
    // A save first, so that the file is in the form the program writes.
    Run(ID_FRAME_FILE_SAVE);
    QFile file(dir.file("P1.KDQ"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    const std::vector<float> oldV1 = Rec(1).m_pV1;

    std::vector<float> applied;
    modal = [&](QDialog& d) {
        auto* dlg = qobject_cast<CWaveletDlg*>(&d);
        if (!dlg) return 0;
        dlg->BankList()->setCurrentIndex(CWavelet::Db6);
        dlg->ThresholdList()->setCurrentIndex(CWavelet::Clear);
        dlg->LevelList()->setCurrentIndex(3);
        dlg->OnStartTransform();
        applied = dlg->Result();
        prompts.Answer(IDCANCEL);
        dlg->OnApply();   // Cancel: the dialog stays and nothing is written
        EXPECT_EQ(Rec(1).m_pV1, oldV1);
        dlg->OnApply();
        return dlg->result();
    };
    Run(ID_WAVELET_TOOL);
    ASSERT_EQ(applied.size(), 1001u);
    EXPECT_EQ(Rec(1).m_pV1, applied);
    EXPECT_EQ(prompts.last().text, QString::fromUtf8("你确定要覆盖原有数据，这是不可恢复的?"));
    EXPECT_FALSE(frame()->GetRecordListView()->IsLayoutValid());

    Run(ID_FRAME_FILE_SAVE);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray after = file.readAll();
    ASSERT_EQ(after.size(), before.size());
    const QByteArray oldBytes(reinterpret_cast<const char*>(oldV1.data()), qsizetype(oldV1.size() * 4));
    const qsizetype at = before.indexOf(oldBytes);
    ASSERT_GE(at, 0);
    const QByteArray newBytes(reinterpret_cast<const char*>(applied.data()), qsizetype(applied.size() * 4));
    EXPECT_EQ(after.mid(at, oldBytes.size()), newBytes);
    EXPECT_EQ(after.left(at), before.left(at));
    EXPECT_EQ(after.mid(at + oldBytes.size()), before.mid(at + oldBytes.size()));
}

}  // namespace

namespace {

// Every command that changes a record's samples leaves the document modified, so that
// the save prompt offers to keep the change before another file is opened or the
// program closes.
TEST_F(WaveCommandsTest, CurveEditsMarkTheDocumentModified) {
    Open("P1.KDQ");
    Current(0);
    Run(ID_EDIT_COPY);
    struct Step {
        const char* name;
        std::function<void()> run;
    } steps[] = {
        {"paste", [&] { Current(1); Run(ID_EDIT_PASTE); }},
        {"integrate", [&] { Run(ID_INTEGRATE); }},
        {"differentiate", [&] { Run(ID_DIFFERENTIATE); }},
        {"rotate up", [&] { Run(ID_ROTATE_POSITION); Run(ID_ROTATE_UP); }},
        {"rotate down", [&] { Run(ID_ROTATE_DOWN); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        Rec(1).m_pV1[500] += 1.0f;   // the paste must have something to replace
        const std::vector<float> before = Rec(1).m_pV1;
        Doc().SetModifiedFlag(false);
        s.run();
        ASSERT_NE(Rec(1).m_pV1, before);
        EXPECT_TRUE(Doc().IsModified());
    }
}

// The records chosen for the average are kept in the file: a new choice is offered for
// saving like any other change.
TEST_F(WaveCommandsTest, ANewAverageChoiceMarksTheDocumentModified) {
    Open("P1.KDQ", 3);
    const std::vector<float> average = Data().m_Records.back()->m_pV1;
    Doc().SetModifiedFlag(false);
    modal = [&](QDialog& d) {
        if (!qobject_cast<CAverageDlg*>(&d)) return 0;
        Data().m_Selected[0] = 0;   // as the dialog's OK writes its check boxes
        return IDOK;
    };
    Run(ID_SET_AVERAGE);
    EXPECT_NE(Data().m_Records.back()->m_pV1, average);
    EXPECT_TRUE(Doc().IsModified());
}

}  // namespace
