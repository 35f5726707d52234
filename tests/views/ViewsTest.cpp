// The waveform panes on a real data file: marking head, toe and defects by clicks
// (with the defect dialog answered by a script), the gain boxes, the record list's rows
// and scrolling, and marker dragging in the single-record pane.
#include "model/PileData.h"
#include "model/PileWave.h"
#include "model/ZYN_KAPDoc.h"
#include "platform/WindowMessages.h"
#include "support/ScriptedMessageService.h"
#include "support/MainViewPanes.h"
#include "support/TempDir.h"
#include "tools/lib/TestDataFiles.h"
#include "views/AverageView.h"
#include "views/FixedSplitterWnd.h"
#include "views/PanelHost.h"
#include "views/SingleWaveView.h"
#include "views/ViewHost.h"
#include "views/ViewPrompts.h"
#include "views/ZYN_KAPView.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Command ids of the undo commands (32886 one, 32885 all) and accelerators 104 to 109.
class RecordingHost : public ViewHost {
public:
    std::vector<int> codes;
    int mode = 1;
    bool position = false, zero = false;
    int analysisCalls = 0, mainCalls = 0;
    void RefreshViews(int code) override { codes.push_back(code); }
    int AnalysisModeToEnter() const override { return mode; }
    void SetAnalysisModeToEnter(int m) override { mode = m; }
    bool PositionClickMode() const override { return position; }
    bool ZeroRotationClickMode() const override { return zero; }
    void OnViewAnalysis() override { ++analysisCalls; }
    void OnViewMain() override { ++mainCalls; }
    CBaseView* ActiveView() const override { return nullptr; }
};

class RecordingPanel : public PanelHost {
public:
    int factor = 1;
    std::vector<int> steps;
    int conclusions = 0, reloads = 0, applied = 0, speed = 0, length = 0, highlight = 0;
    std::vector<int> startSteps;
    int AmplificationFactor() const override { return factor; }
    void SetAmplificationFactor(int f) override { factor = f; }
    void SetFilterAndGain(int, int, int) override {}
    void StepAmplification(int d) override { steps.push_back(d); }
    void StepStartPosition(int d) override { startSteps.push_back(d); }
    void ApplyAmplification() override { ++applied; }
    void ApplySpeedChange() override { ++speed; }
    void ApplyLengthChange() override { ++length; }
    void UpdateConclusionText() override { ++conclusions; }
    void UpdateFormData(BOOL) override { ++reloads; }
    void HighlightLengthField() override { ++highlight; }
};

class ScriptedViewPrompts : public ViewPrompts {
public:
    std::deque<DefectChoice> answers;  // an empty queue cancels
    std::vector<DefectChoice> asked;
    int AskDefect(DefectChoice& choice) override {
        asked.push_back(choice);
        if (answers.empty()) return IDCANCEL;
        const DefectChoice a = answers.front();
        answers.pop_front();
        choice.defectType = a.defectType;
        choice.degree = a.degree;
        choice.toeType = a.toeType;
        choice.typeChosen = a.typeChosen;
        choice.degreeChosen = a.degreeChosen;
        choice.headChosen = a.headChosen;
        choice.toeChosen = a.toeChosen;
        return IDOK;
    }
};

void Move(QWidget* w, QPoint p, Qt::MouseButtons buttons) {
    QMouseEvent move(QEvent::MouseMove, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::NoButton, buttons, {});
    QApplication::sendEvent(w, &move);
}

DefectChoice DefectAnswer(int type, int degree) {
    DefectChoice c;
    c.defectType = type;
    c.degree = degree;
    c.typeChosen = c.degreeChosen = 1;
    return c;
}

// The first x in the record's plot whose sample is at least s.
int XForSample(const CPileWave& record, int s) {
    for (int x = record.m_PlotRect.left; x < record.m_PlotRect.right; ++x)
        if (record.SampleIndexAtX(true, x) >= s) return x;
    return record.m_PlotRect.right - 1;
}

// Writes an analysed six-record 1505 file into dir and loads it into doc.
::testing::AssertionResult LoadSampleFile(const TempDir& dir, const QString& name, CZYN_KAPDoc& doc) {
    const QString path = dir.file(name);
    if (!TestData::WriteFile(path, TestData::MakeFileSpec(1505, 6, 1024, 0, true)))
        return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
    if (!doc.m_PileData.LoadFile(path)) return ::testing::AssertionFailure() << "cannot load " << path.toStdString();
    return ::testing::AssertionSuccess();
}

struct ViewsFixture : ::testing::Test {
    TempDir dir;
    CZYN_KAPDoc doc{QString()};
    RecordingHost host;
    RecordingPanel panel;
    ScriptedViewPrompts prompts;
    MainViewPanes panes;
    CFixedSplitterWnd& splitter = panes.splitter;
    CAverageView* average = nullptr;
    CZYN_KAPView* list = nullptr;

    void SetUp() override {
        SetViewHost(&host);
        SetPanelHost(&panel);
        SetViewPrompts(&prompts);
        ASSERT_TRUE(LoadSampleFile(dir, "P1.KDQ", doc));
        doc.m_bLoaded = 1;
        doc.m_PileData.m_TimeDiffMode = 0;
        panes.Show(doc, 800, 800);
        average = panes.average;
        list = panes.list;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&splitter));
        doc.m_PileData.m_CurrentRecord = 0;
        Paint(list);
        Paint(average);
        QCoreApplication::processEvents();  // the list scrolls its current row into view after its first paint
        ASSERT_EQ(list->GetScrollPosition(), CPoint(0, 0));
    }
    void TearDown() override {
        SetViewHost(nullptr);
        SetPanelHost(nullptr);
        SetViewPrompts(nullptr);
    }
    static void Paint(CBaseView* v) { v->viewport()->repaint(); }
    CPileWave& Rec(int i) { return *doc.m_PileData.m_Records[size_t(i)]; }
    // Shows a single-record pane of width x height on the document, its first record current.
    ::testing::AssertionResult ShowSingle(CSingleWaveView& single, int width, int height) {
        single.SetDocument(&doc);
        single.OnInitialUpdate();
        single.SetCurrentIndex(0);
        single.resize(width, height);
        single.show();
        if (!QTest::qWaitForWindowExposed(&single)) return ::testing::AssertionFailure() << "the pane is not exposed";
        return ::testing::AssertionSuccess();
    }
    // A client point of the list view for a logical point.
    QPoint ListPoint(CPoint logical) const {
        const CPoint c = logical - list->GetScrollPosition();
        return QPoint(c.x, c.y);
    }
    void ClickList(CPoint logical, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(list->viewport(), button, {}, ListPoint(logical));
    }
};

}  // namespace

TEST(BaseViewDefects, InsertKeepsSampleOrderAndRefusesAFifth) {
    std::vector<PileDefect> defects;
    auto add = [&](int sample, int seq) {
        PileDefect d;
        d.Sample = sample;
        d.Sequence = seq;
        return CBaseView::InsertDefectSorted(defects, d);
    };
    EXPECT_TRUE(add(300, 1));
    EXPECT_TRUE(add(100, 2));
    EXPECT_TRUE(add(300, 3));  // equal samples keep the older one first
    EXPECT_TRUE(add(200, 4));
    EXPECT_FALSE(add(50, 5));
    ASSERT_EQ(defects.size(), 4u);
    const int samples[] = {100, 200, 300, 300};
    const int sequences[] = {2, 4, 1, 3};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(defects[size_t(i)].Sample, samples[i]);
        EXPECT_EQ(defects[size_t(i)].Sequence, sequences[i]);
    }
    EXPECT_TRUE(CBaseView::UndoLastDefect(defects));  // the one with sequence 4
    ASSERT_EQ(defects.size(), 3u);
    EXPECT_EQ(defects[1].Sample, 300);
    EXPECT_TRUE(CBaseView::UndoLastDefect(defects));  // sequence 3
    ASSERT_EQ(defects.size(), 2u);
    // Sequences 1 and 2 left; deleting 1 by other means leaves no sequence equal to the
    // count: nothing goes.
    defects.erase(std::find_if(defects.begin(), defects.end(), [](const PileDefect& d) { return d.Sequence == 1; }));
    PileDefect third;
    third.Sample = 400;
    third.Sequence = 3;
    ASSERT_TRUE(CBaseView::InsertDefectSorted(defects, third));  // sequences 2 and 3, count 2
    EXPECT_TRUE(CBaseView::UndoLastDefect(defects));             // removes sequence 2
    EXPECT_FALSE(CBaseView::UndoLastDefect(defects));            // sequence 3, count 1: nothing
    EXPECT_EQ(defects.size(), 1u);
}

TEST(RecordListScroll, CurrentRowComesIntoView) {
    struct Case {
        int y, h, current, expected;
    } cases[] = {
        {0, 100, 0, 0},       // already the top row
        {50, 100, 0, 0},      // the current row cut at the top
        {250, 100, 2, 200},   // cut at the top further down
        {150, 100, 4, 200},   // the row cut at the bottom, just below the three visible ones
        {100, 100, 4, 100},   // further below: unchanged
        {100, 100, 2, 100},   // visible: unchanged
        {100, 0, 2, 100},     // no row height: unchanged, no division
        {100, 100, -1, 100},  // no current row
    };
    for (const Case& c : cases)
        EXPECT_EQ(CZYN_KAPView::ScrollForCurrentRow(c.y, c.h, c.current * c.h, c.current), c.expected) << c.y;
}

TEST(SingleWaveMarkers, GrabbedWithinFivePixels) {
    const int lines[4] = {100, 140, 300, 310};
    EXPECT_EQ(CSingleWaveView::MarkerAt(100, lines), 1);
    EXPECT_EQ(CSingleWaveView::MarkerAt(104, lines), 1);
    EXPECT_EQ(CSingleWaveView::MarkerAt(105, lines), 0);
    EXPECT_EQ(CSingleWaveView::MarkerAt(137, lines), 2);
    EXPECT_EQ(CSingleWaveView::MarkerAt(303, lines), 3);
    EXPECT_EQ(CSingleWaveView::MarkerAt(306, lines), 4);
    EXPECT_EQ(CSingleWaveView::MarkerAt(309, lines), 4);
}

TEST_F(ViewsFixture, RecordListShowsOneRowPerRecordButTheAverage) {
    const int n = int(doc.m_PileData.m_Records.size());
    ASSERT_EQ(n, 7);  // six records and the average
    const int rowHeight = list->viewport()->height() / 3;
    for (int i = 0; i < n - 1; ++i) {
        EXPECT_EQ(Rec(i).GetViewRect().top, i * list->viewport()->height() / 3) << i;
        EXPECT_NEAR(Rec(i).GetViewRect().Height(), rowHeight, 1);
        EXPECT_EQ(list->HitTestPile(Rec(i).GetViewRect().CenterPoint()), i);
    }
    EXPECT_EQ(list->TotalSize().cy, int(6 * (float(list->viewport()->height()) / 3.0f)));
    // The average is shown by the average pane over its whole client area.
    EXPECT_EQ(Rec(n - 1).GetViewRect().Height(), average->viewport()->height());
    EXPECT_EQ(list->HitTestPile(CPoint(5, 100000)), -1);
}

TEST_F(ViewsFixture, RecordListSelectsRowsAndScrolls) {
    QScrollBar* bar = list->verticalScrollBar();
    ClickList(Rec(1).GetViewRect().CenterPoint());
    EXPECT_EQ(list->CurrentIndex(), 1);
    EXPECT_EQ(doc.m_PileData.m_CurrentRecord, 1);
    EXPECT_TRUE(Rec(1).m_bSelected);
    EXPECT_FALSE(Rec(0).m_bSelected);

    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_GT(bar->value(), 0);
    QTest::keyClick(list, Qt::Key_Home);
    EXPECT_EQ(bar->value(), 0);

    // The frame's selection command, and refusals outside the list.
    list->SelectPile(4);
    EXPECT_EQ(doc.m_PileData.m_CurrentRecord, 4);
    EXPECT_TRUE(Rec(4).m_bSelected);
    EXPECT_FALSE(Rec(1).m_bSelected);
    list->SelectPile(-1);
    list->SelectPile(99);
    EXPECT_EQ(doc.m_PileData.m_CurrentRecord, 4);

    // After a resize the current record is the first highlighted one.
    list->SetCurrentIndex(0);
    splitter.resize(800, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->CurrentIndex(), 4);
}

TEST_F(ViewsFixture, RecordListRendersRowsWhenTheyComeIntoView) {
    // Three of six rows are in view: only they have pictures.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(list->IsRowRendered(i), i < 3) << i;
        EXPECT_EQ(Rec(i).m_WaveBitmap.isNull(), i >= 3) << i;
    }
    // Scrolled to the end, the rows that came into view are rendered and shown: the
    // column left of the plot shows each row's background (odd record numbers grey).
    QTest::keyClick(list, Qt::Key_End);
    const QImage shown = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int scroll = list->GetScrollPosition().y;
    for (int i = 3; i < 6; ++i) {
        EXPECT_TRUE(list->IsRowRendered(i)) << i;
        const CRect row = Rec(i).GetViewRect();
        const unsigned expected = (Rec(i).m_RecordNo % 2) ? ToRgb32(RGB(0xDE, 0xDE, 0xDE)) : ToRgb32(RGB(255, 255, 255));
        EXPECT_EQ(shown.pixel(0, row.top + row.Height() / 2 - scroll), expected) << i;
    }
    // A new layout forgets the pictures' rows: rendered again when next in view.
    list->SetLayoutValid(false);
    QTest::keyClick(list, Qt::Key_Home);
    Paint(list);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(list->IsRowRendered(i), i < 3) << i;
}

TEST_F(ViewsFixture, ClickBeforeTheHeadMovesItWithoutADialog) {
    CPileWave& r = Rec(0);
    int head = 0, end = 0;
    ASSERT_TRUE(r.GetHeadAndEnd(head, end));
    ASSERT_GT(head, 10);
    const int target = head / 2;
    const CPoint p(XForSample(r, target), r.m_PlotRect.top + r.m_PlotRect.Height() / 2);
    ClickList(p);
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(r.m_Head, r.SampleIndexAtX(true, p.x));
    EXPECT_LT(r.m_Head, head);
    ASSERT_FALSE(host.codes.empty());
    EXPECT_EQ(host.codes.back(), RefreshCode::All);
}

TEST_F(ViewsFixture, DefectAddedThroughTheDialogAndUndone) {
    CPileWave& r = Rec(0);
    int head = 0, end = 0;
    ASSERT_TRUE(r.GetHeadAndEnd(head, end));
    const int inside = head + (end - head) / 2;
    const CPoint p(XForSample(r, inside), r.m_PlotRect.top + r.m_PlotRect.Height() / 2);
    r.m_Defects.clear();

    prompts.answers.push_back(DefectAnswer(2, 1));
    ClickList(p);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].mode, 1);
    EXPECT_EQ(prompts.asked[0].anchor.Width(), 10);
    if (r.IsSampleInPile(p.x)) {
        ASSERT_EQ(r.m_Defects.size(), 1u);
        EXPECT_EQ(r.m_Defects[0].Type, 2);
        EXPECT_EQ(r.m_Defects[0].Degree, 1);
        EXPECT_EQ(r.m_Defects[0].Sequence, 1);
        EXPECT_EQ(r.m_Defects[0].Sample, r.SampleIndexAtX(true, p.x));
        bool enabled = false;
        EXPECT_TRUE(list->OnUpdateCommand(32886, enabled));
        EXPECT_TRUE(enabled);
        EXPECT_TRUE(list->OnCommand(32886));
        EXPECT_TRUE(r.m_Defects.empty());
        EXPECT_TRUE(list->OnUpdateCommand(32885, enabled));
        EXPECT_FALSE(enabled);
    }
    // Cancel changes nothing.
    ClickList(p);
    EXPECT_TRUE(r.m_Defects.empty());
}

TEST_F(ViewsFixture, AFifthDefectIsRefused) {
    ScriptedMessageService messages;
    CPileWave& r = Rec(0);
    int head = 0, end = 0;
    ASSERT_TRUE(r.GetHeadAndEnd(head, end));
    r.m_Defects.clear();
    for (int i = 0; i < 4; ++i) {
        PileDefect d;
        d.Sample = head + 1 + i;
        d.Sequence = i + 1;
        r.m_Defects.push_back(d);
    }
    const CPoint p(XForSample(r, head + (end - head) / 2), r.m_PlotRect.top + r.m_PlotRect.Height() / 2);
    ASSERT_TRUE(r.IsSampleInPile(p.x));
    prompts.answers.push_back(DefectAnswer(0, 0));
    ClickList(p);
    EXPECT_EQ(r.m_Defects.size(), 4u);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.last().text, "缺陷数量不能超过4个!");
    EXPECT_TRUE(list->OnCommand(32885));
    EXPECT_TRUE(r.m_Defects.empty());
}

TEST_F(ViewsFixture, RightClickOpensTheToeDialog) {
    CPileWave& r = Rec(0);
    int head = 0, end = 0;
    ASSERT_TRUE(r.GetHeadAndEnd(head, end));
    const int target = head + (end - head) * 3 / 4;
    const CPoint p(XForSample(r, target), r.m_PlotRect.top + 5);
    DefectChoice toe;
    toe.toeType = 1;
    toe.toeChosen = 1;
    prompts.answers.push_back(toe);
    ClickList(p, Qt::RightButton);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].mode, 0);
    EXPECT_EQ(r.m_End, r.SampleIndexAtX(true, p.x));
    EXPECT_EQ(r.m_Sketch.m_ToeShape, 1);
    EXPECT_EQ(doc.m_PileData.m_CurrentRecord, 0);
}

TEST_F(ViewsFixture, ClicksThatMarkNothing) {
    CPileWave& r = Rec(0);
    r.m_End = std::min(r.m_End, 300);  // the toe inside the visible samples (the file's time zoom is 2)
    const int head = r.m_Head, end = r.m_End;
    // Outside the plot.
    ClickList(CPoint(r.m_PlotRect.left - 1 < 0 ? 0 : r.m_PlotRect.left - 1, r.m_PlotRect.top - 1));
    EXPECT_TRUE(prompts.asked.empty()) << "outside";
    // Beyond the toe.
    if (end < r.m_nSamples - 2) ClickList(CPoint(XForSample(r, end + 2), r.m_PlotRect.top + 5));
    EXPECT_TRUE(prompts.asked.empty()) << "beyond the toe";
    // Variable time difference.
    doc.m_PileData.m_TimeDiffMode = 1;
    ClickList(CPoint(XForSample(r, head / 2), r.m_PlotRect.top + 5));
    ClickList(CPoint(XForSample(r, head + 3), r.m_PlotRect.top + 5), Qt::RightButton);
    doc.m_PileData.m_TimeDiffMode = 0;
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(r.m_Head, head);
    EXPECT_EQ(r.m_End, end);
    // Head and toe both unset: a click anywhere in the plot marks nothing.
    r.m_Head = r.m_HeadCopy = 0;
    r.m_End = 1;
    ClickList(CPoint(XForSample(r, 50), r.m_PlotRect.top + 5));
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(r.m_Head, 0);
}

TEST_F(ViewsFixture, GainBoxesAndAccelerators) {
    CPileWave& r = Rec(0);
    CRect box1, box2;
    r.GetGainBoxRects(box1, box2);
    ASSERT_FALSE(box1.IsRectEmpty());
    ClickList(box1.CenterPoint());
    ClickList(box2.CenterPoint());
    ClickList(box1.CenterPoint(), Qt::RightButton);
    ClickList(box2.CenterPoint(), Qt::RightButton);
    EXPECT_EQ(panel.steps, (std::vector<int>{1, 5, -1, -5}));
    EXPECT_TRUE(prompts.asked.empty());

    panel.factor = 99;
    list->OnCommand(104);
    list->OnCommand(104);
    EXPECT_EQ(panel.factor, 100);
    panel.factor = 2;
    list->OnCommand(105);
    list->OnCommand(105);
    EXPECT_EQ(panel.factor, 1);
    EXPECT_EQ(panel.applied, 4);
    list->OnCommand(106);
    list->OnCommand(107);
    EXPECT_EQ(panel.startSteps, (std::vector<int>{1, -1}));
    list->OnCommand(108);
    list->OnCommand(109);
    EXPECT_EQ(panel.speed, 1);
    EXPECT_EQ(panel.length, 1);
}

TEST_F(ViewsFixture, AverageClickSelectsTheAverage) {
    CPileWave& avg = Rec(6);
    list->SelectPile(2);
    const CPoint c = avg.GetViewRect().CenterPoint();
    QTest::mouseClick(average->viewport(), Qt::LeftButton, {}, QPoint(c.x, c.y));
    EXPECT_TRUE(avg.m_bSelected);
    EXPECT_FALSE(Rec(2).m_bSelected);
    EXPECT_EQ(doc.m_PileData.m_CurrentRecord, 6);
}

TEST_F(ViewsFixture, MarkerDraggingMovesT1AndMeasures) {
    doc.m_PileData.m_CurrentRecord = 0;
    CSingleWaveView single;
    ASSERT_TRUE(ShowSingle(single, 800, 300));
    host.mode = 1;
    CPileWave& r = Rec(0);
    r.SetPileEnd(300, 2);  // the toe well inside the view, so that t1 can move freely
    single.viewport()->repaint();
    const int t1 = r.m_T1;
    const int lineX = int(r.m_MarkX[0]);
    const int y = r.m_PlotRect.top + r.m_PlotRect.Height() / 2;
    host.codes.clear();
    QTest::mousePress(single.viewport(), Qt::LeftButton, {}, QPoint(lineX, y));
    EXPECT_EQ(single.DragState(), 1);
    EXPECT_EQ(r.m_MarkerStep, 1);
    const int newX = lineX - 15 > r.m_PlotBox.left ? lineX - 15 : lineX + 15;
    Move(single.viewport(), QPoint(newX, y), Qt::LeftButton);
    single.viewport()->repaint();
    ASSERT_FALSE(host.codes.empty());
    EXPECT_EQ(host.codes.back(), RefreshCode::Analysis);
    EXPECT_NE(r.m_T1, t1);
    // The speed between the sensors from the new t1 and the length from head and toe,
    // with the pile data's sensor spacing and depth copied into the record.
    const float travel = float(std::abs(r.m_T2 - r.m_T1)) * r.m_Dt;
    const int speed = int(doc.m_PileData.m_Spacing * 1000000.0f / travel);
    EXPECT_EQ(r.m_C1, speed);
    EXPECT_FLOAT_EQ(doc.m_PileData.m_Cv, float(speed));
    const float length = float(r.m_End - r.m_Head) * r.m_Dt * float(speed) * 0.5f / 1000000.0f + doc.m_PileData.m_H2;
    EXPECT_FLOAT_EQ(doc.m_PileData.m_Length, length);
    if (length >= 0.1f) {
        EXPECT_FLOAT_EQ(r.m_Length, length);
    }
    QTest::mouseRelease(single.viewport(), Qt::LeftButton, {}, QPoint(newX, y));
    EXPECT_EQ(single.DragState(), 0);
    EXPECT_EQ(r.m_MarkerStep, 0);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(host.codes.back(), RefreshCode::Analysis);
    // A plain move only repaints the analysis view; the panel hears once the paint is done.
    Move(single.viewport(), QPoint(newX + 3, y), Qt::NoButton);
    EXPECT_EQ(host.codes.back(), RefreshCode::AnalysisRepaint);
    const int reloads = panel.reloads;
    QCoreApplication::processEvents();
    EXPECT_GE(panel.reloads, reloads);
    // Right clicks never move the toe here.
    const int end = r.m_End;
    QTest::mouseClick(single.viewport(), Qt::RightButton, {}, QPoint(newX, y));
    EXPECT_EQ(r.m_End, end);
}

TEST_F(ViewsFixture, SplitterRowsAndDoubleClicksIntoTheAnalysis) {
    EXPECT_EQ(average->geometry(), QRect(0, 0, 800, 200));
    EXPECT_EQ(list->geometry(), QRect(0, 200, 800, 600));
    splitter.resize(640, 403);
    EXPECT_EQ(average->height(), 403 / 4);
    EXPECT_EQ(list->height(), 403 * 3 / 4);
    Paint(list);
    Paint(average);

    host.mode = 2;
    const CPoint avgBox = Rec(6).m_RecordBox.CenterPoint();
    QTest::mouseDClick(average->viewport(), Qt::LeftButton, {}, QPoint(avgBox.x, avgBox.y));
    EXPECT_EQ(host.mode, 1);
    EXPECT_EQ(host.analysisCalls, 1);
    EXPECT_EQ(panel.length, 1);  // the average pane applies the length
    EXPECT_EQ(doc.m_PileData.m_CurrentRecord, 6);

    list->SelectPile(1);
    const CPoint box = Rec(1).m_RecordBox.CenterPoint() - list->GetScrollPosition();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(box.x, box.y));
    EXPECT_EQ(host.analysisCalls, 2);
    EXPECT_EQ(panel.highlight, 1);
    EXPECT_EQ(panel.length, 1);  // the record list does not
    EXPECT_EQ(doc.m_PileData.m_CurrentRecord, 1);
}

TEST(ViewsWithoutAFile, PaintAndClicksDoNothing) {
    CZYN_KAPDoc doc{QString()};
    RecordingPanel panel;
    SetPanelHost(&panel);
    CZYN_KAPView list;
    list.SetDocument(&doc);
    list.OnInitialUpdate();
    list.resize(300, 300);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.viewport()->repaint();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseClick(list.viewport(), Qt::RightButton, {}, QPoint(50, 50));
    list.SelectPile(0);
    EXPECT_TRUE(list.OnCommand(32886));
    bool enabled = true;
    EXPECT_TRUE(list.OnUpdateCommand(32886, enabled));
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(panel.steps.empty());
    EXPECT_EQ(doc.m_PileData.m_CurrentRecord, 0);
    SetPanelHost(nullptr);
}

TEST_F(ViewsFixture, MarksNeverLandOnePastTheLastSample) {
    CPileWave& r = Rec(0);
    r.m_TimeZoom = 1.0f;  // every sample visible: the right edge is the last sample
    DefectChoice toe;
    toe.toeChosen = 1;
    prompts.answers.push_back(toe);
    ClickList(CPoint(r.m_PlotRect.right - 1, r.m_PlotRect.top + 5), Qt::RightButton);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_LE(r.m_End, r.m_nSamples - 1);
    EXPECT_EQ(r.SampleIndexAtX(true, r.m_PlotRect.right + 50), r.m_nSamples - 1);
    EXPECT_EQ(r.SampleIndexAtX(true, r.m_PlotRect.left), 1);      // the left edge is sample 1
    EXPECT_EQ(r.SampleIndexAtX(true, r.m_PlotRect.left - 1), 0);  // left of the plot: 0
}

TEST(ViewsBeforeLayout, RowsOfNoHeightAndBadIndicesAreIgnored) {
    TempDir dir;
    CZYN_KAPDoc doc{QString()};
    ASSERT_TRUE(LoadSampleFile(dir, "P2.KDQ", doc));
    doc.m_bLoaded = 1;
    CZYN_KAPView list;
    list.SetDocument(&doc);
    list.resize(400, 0);  // no room for a row
    list.SetCurrentIndex(-3);
    EXPECT_EQ(list.CurrentRecord(), nullptr);
    list.ScrollToCurrentPile();
    list.OnUndoDefect();
    list.OnRButtonDown(CPoint(10, 10));
    list.SetCurrentIndex(2);
    list.ScrollToCurrentPile();  // every row still 0 high
    list.SelectPileAt(CPoint(10, 10));
    EXPECT_EQ(doc.m_PileData.m_CurrentRecord, 0);  // a click outside every row selects record 0
    doc.m_PileData.m_CurrentRecord = -5;
    list.OnUpdate();
    EXPECT_EQ(list.GetScrollPosition(), CPoint(0, 0));
}

TEST_F(ViewsFixture, WheelScrollsTheRecordListByPagesOrLines) {
    QScrollBar* bar = list->verticalScrollBar();
    const int page = bar->pageStep();
    ASSERT_EQ(page, list->viewport()->height() / 3);  // one row
    auto wheel = [&](int delta, Qt::KeyboardModifiers mods) {
        QWheelEvent e(QPointF(10, 10), list->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list->viewport(), &e);
    };
    wheel(-120, Qt::ControlModifier);  // towards the user with Ctrl: one line down, nothing more
    EXPECT_EQ(bar->value(), bar->singleStep());
    wheel(120, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), 0);
    wheel(-120, Qt::NoModifier);  // one page, and the framework's own scrolling on top
    const int afterPage = bar->value();
    EXPECT_GE(afterPage, page);
    wheel(120, Qt::ShiftModifier);  // away with Shift: one page up only
    EXPECT_EQ(bar->value(), afterPage - page);
}

// A panel whose reload repaints the views (as a careless one might) must not keep the
// single-record pane painting.
TEST_F(ViewsFixture, PanelUpdatesAfterAPaintDoNotLoop) {
    CSingleWaveView single;
    ASSERT_TRUE(ShowSingle(single, 600, 250));
    struct RepaintingPanel : RecordingPanel {
        CBaseView* view = nullptr;
        void UpdateFormData(BOOL b) override {
            RecordingPanel::UpdateFormData(b);
            view->Invalidate(true);
        }
    } repainting;
    repainting.view = &single;
    SetPanelHost(&repainting);
    single.viewport()->repaint();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_GE(repainting.reloads, 1);
    EXPECT_LE(repainting.reloads, 2);
    SetPanelHost(&panel);
}

TEST_F(ViewsFixture, SameScaleSharesTheLargestAmplitudeIncludingTheAverage) {
    const int n = int(doc.m_PileData.m_Records.size());
    // Make the average the loudest record, so that it must take part.
    CPileWave& avg = Rec(n - 1);
    for (int i = 0; i < avg.m_nSamples; ++i) avg.m_pDisplayV1[size_t(i)] *= 10.0f;
    for (int i = 0; i < avg.m_nSamples; ++i) avg.m_pDisplayV2[size_t(i)] *= 10.0f;
    float largest = 0.0f;
    for (int i = 0; i < n; ++i) largest = std::max(largest, Rec(i).AmplitudeScale(1, 0));
    ASSERT_GT(largest, Rec(0).AmplitudeScale(1, 0));

    doc.m_bSameScale = 1;
    list->SetLayoutValid(false);
    Paint(list);
    for (int i = 0; i < n; ++i) EXPECT_FLOAT_EQ(Rec(i).m_FixedScale, largest) << i;

    doc.m_bSameScale = 0;
    list->SetLayoutValid(false);
    Paint(list);
    for (int i = 0; i < n; ++i) EXPECT_FLOAT_EQ(Rec(i).m_FixedScale, -1.0f) << i;
}

TEST_F(ViewsFixture, FirstPaintScrollsTheCurrentRowToTheTop) {
    CZYN_KAPView second;
    second.SetDocument(&doc);
    second.OnInitialUpdate();
    second.resize(600, 300);
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    doc.m_PileData.m_CurrentRecord = 3;
    second.SetCurrentIndex(3);
    second.viewport()->repaint();
    QCoreApplication::processEvents();
    const int page = second.verticalScrollBar()->pageStep();
    EXPECT_EQ(page, second.viewport()->height() / 3);
    EXPECT_EQ(second.GetScrollPosition().y, std::min(3 * page, second.verticalScrollBar()->maximum()));
    // Only once: a later paint leaves the scroll position alone.
    second.ScrollToPosition(CPoint(0, 0));
    second.viewport()->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(second.GetScrollPosition().y, 0);
    // The average as current record keeps the top.
    doc.m_PileData.m_CurrentRecord = int(doc.m_PileData.m_Records.size()) - 1;
    second.OnUpdate();
    EXPECT_EQ(second.GetScrollPosition().y, 0);
}

TEST_F(ViewsFixture, TheFramesClickToolsMarkNothing) {
    CPileWave& r = Rec(0);
    int head = 0, end = 0;
    ASSERT_TRUE(r.GetHeadAndEnd(head, end));
    const CPoint inside(XForSample(r, head + (end - head) / 2), r.m_PlotRect.top + r.m_PlotRect.Height() / 2);
    const CPoint before(XForSample(r, head / 2), inside.y);

    host.position = true;
    r.m_Pivot = 1000000;
    ClickList(inside);
    EXPECT_NE(r.m_Pivot, 1000000);
    ClickList(before);
    EXPECT_EQ(r.m_Head, head);  // the pivot click never moves the head
    host.position = false;

    host.zero = true;
    host.codes.clear();
    ClickList(inside);
    ASSERT_FALSE(host.codes.empty());
    EXPECT_EQ(host.codes.back(), RefreshCode::All);
    ClickList(before);
    EXPECT_EQ(r.m_Head, head);
    host.zero = false;
    EXPECT_TRUE(prompts.asked.empty());
}

// The single-record pane steps the panel's factor itself in the first gain box (clamped
// to 1..100, reloaded and applied) and asks the panel for +-5 in the second.
TEST_F(ViewsFixture, SingleWaveGainBoxes) {
    CSingleWaveView single;
    ASSERT_TRUE(ShowSingle(single, 800, 300));
    single.viewport()->repaint();
    CPileWave& r = Rec(0);
    CRect box1, box2;
    r.GetGainBoxRects(box1, box2);
    ASSERT_FALSE(box1.IsRectEmpty());
    auto click = [&](const CRect& box, Qt::MouseButton button) {
        const CPoint c = box.CenterPoint();
        QTest::mouseClick(single.viewport(), button, {}, QPoint(c.x, c.y));
    };
    panel.factor = 100;
    panel.steps.clear();
    const int applied = panel.applied, reloads = panel.reloads;
    click(box1, Qt::LeftButton);
    EXPECT_EQ(panel.factor, 100);
    click(box1, Qt::RightButton);
    EXPECT_EQ(panel.factor, 99);
    panel.factor = 1;
    click(box1, Qt::RightButton);
    EXPECT_EQ(panel.factor, 1);
    EXPECT_EQ(panel.applied, applied + 3);
    EXPECT_GE(panel.reloads, reloads + 3);
    click(box2, Qt::LeftButton);
    click(box2, Qt::RightButton);
    EXPECT_EQ(panel.steps, (std::vector<int>{5, -5}));
    EXPECT_EQ(single.DragState(), 0);

    // A plain click away from the markers and the boxes, with no click tool on, marks
    // nothing and leaves the toe alone.
    const int head = r.m_Head, end = r.m_End;
    const int before = single.InvalidateCount();
    QTest::mousePress(single.viewport(), Qt::LeftButton, {}, QPoint(r.m_PlotBox.left + 2, r.m_PlotBox.bottom - 3));
    EXPECT_EQ(single.InvalidateCount(), before);
    QTest::mouseRelease(single.viewport(), Qt::LeftButton, {}, QPoint(r.m_PlotBox.left + 2, r.m_PlotBox.bottom - 3));
    EXPECT_EQ(r.m_Head, head);
    EXPECT_EQ(r.m_End, end);
    EXPECT_TRUE(prompts.asked.empty());
}

// Records read but no file loaded (the document not yet marked loaded): the undo
// commands change nothing.
TEST(ViewsWithoutAFile, UndoBeforeLoadingKeepsTheDefects) {
    TempDir dir;
    CZYN_KAPDoc doc{QString()};
    ASSERT_TRUE(LoadSampleFile(dir, "P3.KDQ", doc));
    doc.m_bLoaded = 0;
    CZYN_KAPView list;
    list.SetDocument(&doc);
    list.SetCurrentIndex(0);
    CPileWave& r = *doc.m_PileData.m_Records[0];
    r.m_Defects.clear();
    PileDefect d;
    d.Sample = r.m_Head + 1;
    d.Sequence = 1;
    r.m_Defects.push_back(d);
    EXPECT_TRUE(list.OnCommand(32886));
    EXPECT_TRUE(list.OnCommand(32885));
    EXPECT_EQ(r.m_Defects.size(), 1u);
}

// Every mark set with the mouse is the user's work: it marks the document modified, so
// that closing or opening another file offers to save it. A click that marks nothing
// leaves the document as it was.
TEST_F(ViewsFixture, MouseMarksMarkTheDocumentModified) {
    CPileWave& r = Rec(0);
    int head = 0, end = 0;
    ASSERT_TRUE(r.GetHeadAndEnd(head, end));
    const CPoint inside(XForSample(r, head + (end - head) / 2), r.m_PlotRect.top + r.m_PlotRect.Height() / 2);
    const CPoint before(XForSample(r, head / 2), inside.y);
    const CPoint toeAt(XForSample(r, head + (end - head) * 3 / 4), r.m_PlotRect.top + 5);
    ASSERT_TRUE(r.IsSampleInPile(inside.x));
    DefectChoice toe;
    toe.toeType = 2;
    toe.toeChosen = 1;
    auto withDefect = [&] {
        if (r.m_Defects.empty()) r.m_Defects.push_back(PileDefect{head + 1, 0, 0, 1});
    };
    struct Case {
        const char* name;
        std::function<void()> act;
        bool modifies;
    };
    const Case cases[] = {
        {"head", [&] { ClickList(before); }, true},
        {"defect", [&] { prompts.answers.push_back(DefectAnswer(1, 2)); ClickList(inside); }, true},
        {"defect dialog cancelled", [&] { ClickList(inside); }, false},
        {"toe", [&] { prompts.answers.push_back(toe); ClickList(toeAt, Qt::RightButton); }, true},
        {"undo defect", [&] { withDefect(); list->OnCommand(32886); }, true},
        {"undo all defects", [&] { withDefect(); list->OnCommand(32885); }, true},
        {"undo with no defect", [&] { r.m_Defects.clear(); list->OnCommand(32886); }, false},
        {"pivot", [&] { host.position = true; ClickList(inside); host.position = false; }, true},
        {"levelling", [&] { host.zero = true; ClickList(inside); host.zero = false; }, true},
        {"outside the plot", [&] { ClickList(CPoint(r.m_PlotRect.left, r.m_PlotRect.top - 1)); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.SetModifiedFlag(false);
        c.act();
        EXPECT_EQ(doc.IsModified(), c.modifies);
    }
}
