// Records drawn for reports: the print layout's bands, the curves cut at the half-height
// band, marker and defect lines, the time zoom, the L/D label, and that the drawing
// leaves the record as it was.
#include "DrawingFixture.h"

#include "model/ReportPaint.h"

#include <QFontMetrics>
#include <QImage>

using namespace drawtest;

namespace {

class ReportDrawingTest : public StyledTest {
protected:
    // Params with the test's curve styles and no sketch band.
    static ReportPaintParams Params(const CRect& cell) {
        ReportPaintParams p;
        for (int i = 0; i < kCurveFormatCount; ++i) p.curveStyles[size_t(i)] = CurveFormatTable[i];
        p.cell = cell;
        p.showPileSingle = false;
        p.showPileProject = false;
        return p;
    }
    static int CountColour(const QImage& image, const CRect& r, COLORREF c) {
        int n = 0;
        for (int y = std::max(0, r.top); y < std::min(r.bottom, image.height()); ++y)
            for (int x = std::max(0, r.left); x < std::min(r.right, image.width()); ++x)
                if (image.pixel(x, y) == Px(c)) ++n;
        return n;
    }
};

}  // namespace

TEST_F(ReportDrawingTest, LayoutGivesTheCurvesTheirShareOfTheHeight) {
    CPileWave w;
    Fill(w, 1024, 0.0f, 0.0f, 100);
    QImage image = CDC::CreateCompatibleBitmap(800, 600);
    CDC dc(&image, 96, 96);
    const CRect cell(10, 20, 790, 580);
    const QFontMetrics fm(CDC::MakeQFont(dc.CurrentFont()));
    const int d = int(float(fm.height() + 2 * fm.leading()) * 1.7f);
    struct Case { bool travelling; bool sketch; float fraction; int reserve; };
    const Case cases[] = {
        {false, false, 1.0f, 1}, {false, true, 0.85f, 2}, {true, false, 0.5f, 2}, {true, true, 0.425f, 3},
    };
    for (const Case& c : cases) {
        ReportPaintParams p = Params(cell);
        p.travellingWave = c.travelling;
        w.m_CurveMode = 2;
        const ReportLayout l = CPileWave::LayoutPrintPage(cell, w, dc, c.sketch, p);
        const int H = cell.bottom - (w.m_MarginTop + w.m_MarginBottom + c.reserve) - cell.top - d;
        EXPECT_EQ(l.plot, CRect(cell.left, cell.top + w.m_MarginTop, cell.right - w.m_MarginRight, int(float(H) * c.fraction + float(cell.top))))
            << c.travelling << c.sketch;
        EXPECT_EQ(l.upgoing, c.travelling);
        if (c.travelling && c.sketch) {
            EXPECT_EQ(l.upgoingBand.Height(), int(float(H) * 0.425f + float(1 + d + l.plot.bottom)) - (1 + d + l.plot.bottom));
        }
        if (c.sketch) {
            EXPECT_EQ(l.sketch.bottom, cell.bottom - w.m_MarginBottom);
            EXPECT_GT(l.sketch.Height(), 0);
        } else {
            EXPECT_TRUE(l.sketch.IsRectNull());
        }
    }
    // One curve: no band for the up-going wave even when the settings ask for it.
    ReportPaintParams p = Params(cell);
    p.travellingWave = true;
    p.curveMode = 0;
    EXPECT_FALSE(CPileWave::LayoutPrintPage(cell, w, dc, false, p).upgoing);
}

TEST_F(ReportDrawingTest, LengthDiameterLabel) {
    CPileWave w;
    w.m_LengthFromMarkers = 12.0f;
    w.m_Diameter = 800.0f;
    EXPECT_EQ(w.FormatLengthDiameterRatio(true), " L/D=15");
    EXPECT_EQ(w.FormatLengthDiameterRatio(false), "");
    w.m_Diameter = 0.0f;
    EXPECT_EQ(w.FormatLengthDiameterRatio(true), " L/D= ");
}

TEST_F(ReportDrawingTest, CurvesAreCutAtTheHalfHeightBand) {
    CPileWave w;
    std::vector<float> v1(1024), v2(1024, 0.0f);
    for (int i = 0; i < 1024; ++i) v1[size_t(i)] = std::sin(float(i) * 0.05f);
    w.SetCurves(1024, v1.data(), v2.data());
    w.m_CurveMode = 0;
    w.m_AmpFactor = 3.0f;  // three times the band: most of each lobe is cut
    QImage image = CDC::CreateCompatibleBitmap(700, 400);
    CDC dc(&image, 96, 96);
    const CRect cell(0, 0, 700, 400);
    const ReportPaintParams p = Params(cell);
    w.DrawForSingleReport(dc, p);
    const ReportLayout l = CPileWave::LayoutPrintPage(cell, w, dc, false, p);
    const int mid = (l.plot.top + l.plot.bottom) / 2, h = l.plot.Height() / 2;
    EXPECT_GT(CountColour(image, CRect(l.plot.left, mid - h, l.plot.right, mid + h + 1), kV1), 500);
    EXPECT_EQ(CountColour(image, CRect(0, 0, 700, mid - h - 1), kV1), 0);
    EXPECT_EQ(CountColour(image, CRect(0, mid + h + 2, 700, 400), kV1), 0);
    // Every cut lobe reaches the band edge (about 16 lobes of 1024 samples at 0.05 rad).
    EXPECT_GT(CountColour(image, CRect(l.plot.left, mid - h - 1, l.plot.right, mid - h + 2), kV1), 10);
}

TEST_F(ReportDrawingTest, MarkersDefectsAndTheTimeZoom) {
    CPileWave w;
    Fill(w, 1024, 0.0f, 0.0f, 511);
    w.m_CurveMode = 0;
    w.m_TimeZoom = 2.0f;      // 1024 / 2 = 512 samples across the plot
    w.m_Head = 100;
    w.m_End = 700;            // beyond the drawn samples: no toe line
    w.m_Defects = {PileDefect{200, 0, 0, 1}, PileDefect{900, 0, 0, 2}};  // the second lies off the plot
    QImage image = CDC::CreateCompatibleBitmap(611, 300);
    CDC dc(&image, 96, 96);
    const CRect cell(0, 0, 611, 300);
    ReportPaintParams p = Params(cell);
    w.DrawForSingleReport(dc, p);
    const ReportLayout l = CPileWave::LayoutPrintPage(cell, w, dc, false, p);
    const float unit = float(l.plot.Width()) / 511.0f;
    const int headX = int(100 * unit) + l.plot.left;
    const int defectX = int(200 * unit) + l.plot.left;
    const int spikeX = int(511 * unit) + l.plot.left;
    const CRect column(0, l.plot.top, 0, l.plot.bottom);
    auto at = [&](int x) { return CRect(x, column.top, x + 1, column.bottom); };
    EXPECT_GT(CountColour(image, at(headX), kHead), l.plot.Height() / 2);
    EXPECT_GT(CountColour(image, at(defectX), kDefect), l.plot.Height() / 2);
    EXPECT_EQ(CountColour(image, cell, kToe), 0);
    EXPECT_EQ(CountColour(image, CRect(l.plot.right + 1, 0, 611, 300), kDefect), 0);
    // The spike at sample 511 is the last drawn sample, at the plot's right end.
    EXPECT_GT(CountColour(image, CRect(spikeX - 3, l.plot.top, spikeX + 1, (l.plot.top + l.plot.bottom) / 2 - 5), kV1), 5);

    // A head left of the first drawn sample gives no head line.
    image.fill(Qt::white);
    p.firstSample = 150;
    CDC dc2(&image, 96, 96);
    w.DrawForSingleReport(dc2, p);
    EXPECT_EQ(CountColour(image, cell, kHead), 0);
}

TEST_F(ReportDrawingTest, TheDrawingLeavesTheRecordAsItWas) {
    CPileWave w;
    Fill(w, 1024, 0.1f, -0.1f, 300);
    w.m_Head = 50;
    w.m_End = 800;
    w.LayoutWave(0, 0, 400, 200);
    const CRect plot = w.m_PlotRect, sketch = w.m_Sketch.m_Rect, printPlot = w.m_PrintPlotRect;
    const COLORREF text = w.m_TextColour, v1 = w.m_V1Colour;
    QImage image = CDC::CreateCompatibleBitmap(900, 500);
    CDC dc(&image, 96, 96, true);
    ReportPaintParams p = Params(CRect(0, 0, 900, 500));
    p.showPileSingle = true;
    p.travellingWave = true;
    p.fillMode = 3;
    w.DrawForSingleReport(dc, p);
    w.DrawForProjectReport(dc, p);
    EXPECT_EQ(w.m_PlotRect, plot);
    EXPECT_EQ(w.m_Sketch.m_Rect, sketch);
    EXPECT_EQ(w.m_PrintPlotRect, printPlot);
    EXPECT_EQ(w.m_pPrintSketch, nullptr);
    EXPECT_TRUE(w.m_WaveBitmap.isNull());
    EXPECT_TRUE(w.m_Sketch.m_Bitmap.isNull());
    EXPECT_EQ(w.m_TextColour, text);
    EXPECT_EQ(w.m_V1Colour, v1);
    EXPECT_EQ(w.m_FillMode, 0);
    // ... and it drew: both curves and the sketch.
    EXPECT_GT(CountColour(image, CRect(0, 0, 900, 500), kV1), 100);
}
