// The analysis diagram: layout numbers, depth levels of the worked example, gradient
// bars, arrowheads, and probes of the rendered diagram.
#include "DrawingFixture.h"

#include <cmath>
#include <limits>

using namespace drawtest;

TEST(AnalysisLayout, RectanglesOfTheDiagram) {
    struct Case { CRect pane, upper, diagram, sketch, readout; };
    const Case cases[] = {
        {{0, 0, 1500, 300}, {1, 0, 1380, 200}, {1, 205, 1380, 281}, {1, 281, 1380, 300}, {1380, 205, 1500, 281}},
        {{0, 0, 800, 151}, {1, 0, 1380, 100}, {1, 102, 1380, 142}, {1, 142, 1380, 151}, {1380, 102, 800, 142}},
    };
    for (const Case& c : cases) {
        CPileWave w;
        w.LayoutWave(0, 0, 1500, 250);  // the wave pane above gives the plot box 1..1380
        QImage scratch = CDC::CreateCompatibleBitmap(4, 4);
        CDC dc(&scratch);
        EXPECT_EQ(w.LayoutAnalysis(c.pane, dc), 1);
        EXPECT_EQ(w.m_AnalysisRect, c.pane);
        EXPECT_EQ(w.m_AnalysisUpperRect, c.upper) << c.pane.bottom;
        EXPECT_EQ(w.m_DiagramRect, c.diagram) << c.pane.bottom;
        EXPECT_EQ(w.m_AnalysisSketchRect, c.sketch) << c.pane.bottom;
        EXPECT_EQ(w.m_Sketch.m_Rect, c.sketch);
        EXPECT_EQ(w.m_Readout2.m_Rect, c.readout) << c.pane.bottom;
    }
}

TEST(ArrowHead, BaseCornersEightBackFourAside) {
    CPoint a, b;
    CPileWave::DrawArrowHead(0, 0, 100, 0, a, b);
    EXPECT_EQ(a, CPoint(92, 4));
    EXPECT_EQ(b, CPoint(92, -4));
    // Other directions go through sine and cosine: within a pixel of the exact corners.
    struct Case { int tx, ty, x, y; CPoint a, b; };
    const Case cases[] = {
        {0, 0, 0, 100, {-4, 92}, {4, 92}},
        {100, 0, 0, 0, {8, -4}, {8, 4}},
        {0, 0, 30, 40, {22, 36}, {28, 31}},
        {5, 5, 5, 5, {-3, 9}, {-3, 1}},  // no direction: angle 0
    };
    for (const Case& c : cases) {
        CPileWave::DrawArrowHead(c.tx, c.ty, c.x, c.y, a, b);
        EXPECT_LE(std::abs(a.x - c.a.x) + std::abs(a.y - c.a.y), 1) << c.x << "," << c.y;
        EXPECT_LE(std::abs(b.x - c.b.x) + std::abs(b.y - c.b.y), 1) << c.x << "," << c.y;
    }
}

TEST(GradientBar, BandsAndLevels) {
    struct Case { int width; int firstLevel; int secondLevel; };
    const Case cases[] = {{100, 192, 176}, {400, 255, 239}};
    for (const Case& c : cases) {
        QImage img = CDC::CreateCompatibleBitmap(c.width + 20, 30);
        {
            CDC dc(&img);
            CPileWave::GradientBar(0, CRect(10, 5, 10 + c.width, 25), dc, 0);
        }
        EXPECT_EQ(qRed(img.pixel(10, 15)), c.firstLevel) << c.width;
        EXPECT_EQ(qRed(img.pixel(11, 15)), c.secondLevel) << c.width;  // the second band
        int lowest = 255;
        for (int x = 10; x < 10 + c.width; ++x) {
            const QRgb p = img.pixel(x, 15);
            EXPECT_EQ(qRed(p), qGreen(p));
            EXPECT_EQ(qRed(p), qBlue(p));
            lowest = std::min(lowest, qRed(p));
        }
        EXPECT_EQ(lowest, 128) << c.width;
        // Nothing outside the bar.
        EXPECT_EQ(img.pixel(9, 15), ToRgb32(RGB(255, 255, 255)));
        EXPECT_EQ(img.pixel(10 + c.width, 15), ToRgb32(RGB(255, 255, 255)));
    }
    // Channels and the mirrored bar: light at both ends, dark in the middle.
    QImage img = CDC::CreateCompatibleBitmap(60, 10);
    {
        CDC dc(&img);
        CPileWave::GradientBar(1, CRect(0, 0, 20, 10), dc, 0);
        CPileWave::GradientBarMirrored(CRect(20, 0, 60, 10), dc, 3);
    }
    EXPECT_EQ(img.pixel(0, 5), ToRgb32(RGB(192, 0, 0)));
    EXPECT_EQ(img.pixel(20, 5), ToRgb32(RGB(0, 0, 192)));
    EXPECT_EQ(img.pixel(59, 5), ToRgb32(RGB(0, 0, 192)));
    EXPECT_LT(qBlue(img.pixel(39, 5)), 192);
    // No width, nothing filled.
    QImage empty = CDC::CreateCompatibleBitmap(10, 10);
    {
        CDC dc(&empty);
        CPileWave::GradientBar(0, CRect(5, 0, 5, 10), dc, 0);
    }
    EXPECT_EQ(empty.pixel(5, 5), ToRgb32(RGB(255, 255, 255)));
}

class AnalysisRender : public StyledTest {
protected:
    // The worked example: sensors at 0.5 and 1.0 m of a 10 m pile in a 200-pixel-high
    // upper rectangle, marker lines at the given offsets in the plot box.
    void Prepare(CPileWave& w) {
        Fill(w, 1024, 0.5f, 0.5f, 600);
        w.m_bOverview = 0;
        w.m_bNoAnalysis = 0;
        w.m_H1 = 0.5f;
        w.m_H2 = 1.0f;
        w.m_Spacing = 0.5f;
        w.m_LengthFromMarkers = 10.0f;
        w.LayoutWave(0, 0, 1500, 250);
        const float left = float(w.m_PlotBox.left);
        w.m_MarkX = {left + 100.0f, left + 120.0f, left + 800.0f, left + 820.0f};
        QImage scratch = CDC::CreateCompatibleBitmap(4, 4);
        CDC dc(&scratch);
        w.LayoutAnalysis(CRect(0, 0, 1500, 300), dc);
    }
    static QImage Diagram(CPileWave& w) {
        QImage scratch = CDC::CreateCompatibleBitmap(4, 4);
        CDC dc(&scratch);
        EXPECT_EQ(w.RenderAnalysisDiagram(dc), 1);
        return w.m_AnalysisBitmap;
    }
};

TEST_F(AnalysisRender, LevelsOfTheWorkedExample) {
    CPileWave w;
    Prepare(w);
    const QImage img = Diagram(w);
    EXPECT_EQ(w.m_BandRect2, CRect(0, 20, 1380, 29));
    EXPECT_EQ(w.m_BandRect3, CRect(20, 29, 1380, 38));
    EXPECT_EQ(w.m_BandRect4, CRect(20, 38, 1380, 200));
    // The levels, drawn from lx = 20 in coordinates from the upper rectangle's corner (1, 0).
    const unsigned black = Px(RGB(0, 0, 0));
    for (int y : {20, 29, 38}) EXPECT_EQ(img.pixel(1 + 400, y), black) << y;
    // The toe level at h = 200 is the upper rectangle's bottom edge.
    EXPECT_EQ(img.pixel(1 + 400, 200), black);
    // The pile bar: light at its edges, darker in its middle.
    EXPECT_GT(qRed(img.pixel(1, 100)), qRed(img.pixel(1 + 9, 100)));
}

TEST_F(AnalysisRender, MarkerLinesFollowTheMeasuredOffsets) {
    CPileWave w;
    Prepare(w);
    const QImage img = Diagram(w);
    const int ox = w.m_AnalysisUpperRect.left;
    // t1 (V1 colour) runs down to sensor 1, t2 (V2 colour) to sensor 2, from below their
    // labels (which end 10 above the head level at 20).
    EXPECT_EQ(img.pixel(ox + 100, 15), Px(kV1));
    EXPECT_EQ(img.pixel(ox + 120, 15), Px(kV2));
    EXPECT_EQ(img.pixel(ox + 100, 27), Px(kV1));
    EXPECT_EQ(img.pixel(ox + 800, 35), Px(kV2));
    EXPECT_EQ(img.pixel(ox + 820, 27), Px(kV1));
    // Moving t2 moves its line after the next render.
    w.m_MarkX[1] = float(w.m_PlotBox.left) + 300.0f;
    const QImage moved = Diagram(w);
    EXPECT_EQ(moved.pixel(ox + 300, 15), Px(kV2));
    EXPECT_NE(moved.pixel(ox + 120, 15), Px(kV2));
}

TEST_F(AnalysisRender, WithoutAMeasuredLengthOnlyTheBackground) {
    CPileWave w;
    Prepare(w);
    w.m_LengthFromMarkers = 0.0f;
    const QImage img = Diagram(w);
    for (int y = 0; y < 200; y += 5)
        for (int x = 0; x < img.width(); x += 9) ASSERT_EQ(img.pixel(x, y), Px(kWhite));
}

TEST_F(AnalysisRender, DefectsWithCoincidentMarkersAreLeftOut) {
    for (float t3 : {800.0f, 120.0f}) {
        CPileWave w;
        Prepare(w);
        w.m_MarkX[2] = float(w.m_PlotBox.left) + t3;  // 120 is t2's offset: no path length
        w.m_Defects = {PileDefect{300, 2, 0, 1}};
        w.m_DefectX[0] = 400;
        const QImage img = Diagram(w);
        // The defect ray from ((x + t1) / 2, its depth) up to (x, sensor 1): depth
        // 1 + 9 x 280 / 680 = 4.7 m at y 104, so it passes (325, 66).
        bool drawn = false;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                drawn = drawn || img.pixel(w.m_AnalysisUpperRect.left + 325 + dx, 66 + dy) != Px(kWhite);
        EXPECT_EQ(drawn, t3 == 800.0f) << t3;
    }
}

TEST_F(AnalysisRender, PaintComposesSketchReadoutAndCursor) {
    CPileWave w;
    Prepare(w);
    w.m_Head = 100;
    w.m_End = 700;
    w.m_CursorX = 600;
    w.m_CursorY = w.m_DiagramRect.top + 5;
    QImage pane = CDC::CreateCompatibleBitmap(1500, 300);
    CDC dc(&pane);
    w.RenderAnalysisDiagram(dc);
    EXPECT_EQ(w.PaintAnalysis(dc), 1);
    // The cursor line runs over the diagram's height with the context's pen.
    EXPECT_EQ(pane.pixel(600, w.m_DiagramRect.top + 1), Px(RGB(0, 0, 0)));
    EXPECT_EQ(pane.pixel(600, w.m_DiagramRect.bottom - 2), Px(RGB(0, 0, 0)));
    // The sketch below it: the pile's top edge.
    const CRect& s = w.m_AnalysisSketchRect;
    EXPECT_EQ(s.Height(), 19);
    // While a marker follows the mouse there is no cursor line.
    w.m_MarkerStep = 2;
    QImage again = CDC::CreateCompatibleBitmap(1500, 300);
    CDC dc2(&again);
    w.RenderAnalysisDiagram(dc2);
    w.PaintAnalysis(dc2);
    EXPECT_EQ(again.pixel(600, w.m_DiagramRect.top + 1), Px(kWhite));
}

TEST_F(AnalysisRender, MarkerAndDefectOffsetsAtTheLimitsDrawWithoutOverflow) {
    CPileWave w;
    Prepare(w);
    w.m_MarkX = {std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                 std::numeric_limits<float>::quiet_NaN(), 1e30f};
    w.m_Defects = {PileDefect{1, 2, 0, 1}, PileDefect{2, 2, 0, 2}};
    w.m_DefectX = {INT32_MIN, INT32_MAX, 0, 0};
    const QImage img = Diagram(w);
    EXPECT_FALSE(img.isNull());
}
