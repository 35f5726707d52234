// The wave drawing of the panes: layout numbers, amplitude scale, lobe polygons and
// pixel probes of rendered records at computed positions.
#include "DrawingFixture.h"
#include "support/ScriptedRecordHost.h"

#include <QElapsedTimer>
#include <cmath>
#include <cstdio>
#include <limits>

using namespace drawtest;

TEST(PileWaveLayout, RectanglesOfThePane) {
    struct Case {
        CRect pane, plot, sketch, record, readout, gain1, gain2;
    };
    const Case cases[] = {
        // 250 high: the sketch band would be 57 high and is cut to 50, which lowers the plot.
        {{0, 0, 1500, 250}, {1, 2, 1380, 175}, {1, 198, 1380, 248}, {1, 1, 40, 20}, {1380, 2, 1498, 248},
         {1035, 155, 1085, 175}, {1207, 155, 1257, 175}},
        // A pane below another one.
        {{0, 100, 800, 400}, {1, 102, 680, 325}, {1, 348, 680, 398}, {1, 101, 40, 120}, {680, 102, 798, 398},
         {510, 305, 560, 325}, {594, 305, 644, 325}},
        // 75 high: the band is no higher than 50 (here it has no height at all).
        {{0, 0, 400, 75}, {1, 2, 280, 52}, {1, 75, 280, 73}, {1, 1, 40, 20}, {280, 2, 398, 73},
         {210, 32, 260, 52}, {244, 32, 294, 52}},
    };
    for (const Case& c : cases) {
        CPileWave w;
        EXPECT_EQ(w.LayoutWave(c.pane.left, c.pane.top, c.pane.right, c.pane.bottom), 1);
        EXPECT_EQ(w.m_ViewRect, c.pane);
        EXPECT_EQ(w.m_PlotRect, c.plot) << c.pane.bottom;
        EXPECT_EQ(w.m_PlotBox, c.plot);
        EXPECT_EQ(w.m_Sketch.m_Rect, c.sketch) << c.pane.bottom;
        EXPECT_LE(w.m_Sketch.m_Rect.Height(), 50);
        EXPECT_EQ(w.m_RecordBox, c.record);
        EXPECT_EQ(w.m_Readout1.m_Rect, c.readout);
        EXPECT_EQ(w.m_GainBox1, c.gain1);
        EXPECT_EQ(w.m_GainBox2, c.gain2);
    }
}

TEST(PileWaveAmplitudeScale, ByModeFixedAndSigned) {
    CPileWave w;
    const float v1[] = {-9.0f, 1.0f, 3.0f, -2.0f};
    const float v2[] = {0.5f, -7.0f, 2.0f, 1.0f};
    w.SetCurves(4, v1, v2);
    struct Case { int mode; int ignoreFixed; int byMode; float fixed; float expected; };
    const Case cases[] = {
        {0, 0, 1, -1.0f, 3.0f},  // V1 samples 1..n-1 after the signed first sample
        {1, 0, 1, -1.0f, 7.0f},  // V2 from its first sample
        {2, 0, 1, -1.0f, 9.0f},  // every sample of both curves
        {0, 0, 0, -1.0f, 9.0f},  // not by mode: both curves
        {2, 0, 1, 5.0f, 5.0f},   // a fixed scale wins
        {2, 1, 1, 5.0f, 9.0f},   // unless it is ignored
        {2, 0, 1, 0.0f, 9.0f},   // 0 is no fixed scale
    };
    for (const Case& c : cases) {
        w.m_CurveMode = c.mode;
        w.m_FixedScale = c.fixed;
        EXPECT_FLOAT_EQ(w.AmplitudeScale(c.ignoreFixed, c.byMode), c.expected) << c.mode << " " << c.fixed;
    }
    CPileWave empty;
    EXPECT_FLOAT_EQ(empty.AmplitudeScale(0, 1), 0.0f);
}

TEST(BuildLobePolygon, InsertsCrossingsAndFlattensTheOtherSide) {
    struct Case {
        std::vector<CPoint> in;
        int sign;
        std::vector<CPoint> out;
    };
    const Case cases[] = {
        {{{0, -10}, {10, 10}}, 1, {{0, -10}, {5, 0}, {10, 0}}},
        {{{0, -10}, {10, 10}}, 0, {{0, 0}, {5, 0}, {10, 10}}},
        // A point on the zero line is no crossing.
        {{{0, -10}, {5, 0}, {10, 10}}, 1, {{0, -10}, {5, 0}, {10, 0}}},
        // The fraction is float: 10 - (10 / 7) x 4 = 4.29.
        {{{0, -3}, {10, 4}}, 0, {{0, 0}, {4, 0}, {10, 4}}},
        // Two crossings.
        {{{0, 4}, {4, -4}, {8, 4}}, 1, {{0, 0}, {2, 0}, {4, -4}, {6, 0}, {8, 0}}},
        {{}, 1, {}},
    };
    for (const Case& c : cases) {
        std::vector<CPoint> out;
        const int n = CPileWave::BuildLobePolygon(out, c.in.data(), int(c.in.size()), c.sign);
        EXPECT_EQ(n, int(c.out.size()));
        EXPECT_EQ(out, c.out);
    }
}

class PileWaveRender : public StyledTest {};

// The curve's y for a value at the zero line mid, with amplitude scale A.
static int CurveY(const CPileWave& w, float value, float A) {
    const int mid = (w.m_PlotRect.top + w.m_PlotRect.bottom) / 2;
    const float f = float(w.m_PlotRect.Height()) * 0.5f / A * w.m_AmpFactor;
    return mid + int(-value * f);
}

static int SampleX(const CPileWave& w, int s) {
    const int v = int(float(w.m_nSamples) / w.m_TimeZoom);
    const float step = float(w.m_PlotRect.Width()) / float(v - 1);
    return w.m_PlotRect.left + int(float(s) * step);
}

TEST_F(PileWaveRender, BackgroundByRecordParity) {
    struct Case { int recordNo; bool average; COLORREF expected; };
    const Case cases[] = {{2, false, kWhite}, {3, false, kGrey}, {3, true, kWhite}, {1, false, kGrey}};
    for (const Case& c : cases) {
        CPileWave w;
        Fill(w, 1024, 0.5f, -0.25f, 600);
        w.m_RecordNo = c.recordNo;
        w.m_bAverage = c.average ? 1 : 0;
        const QImage pane = RenderPane(w, 1500, 250);
        // Inside the plot, between the curves and away from every line.
        const int x = SampleX(w, 700) + 1;
        const int y = w.m_PlotRect.top + 3;
        EXPECT_EQ(pane.pixel(x, y), Px(c.expected)) << c.recordNo;
    }
}

TEST_F(PileWaveRender, ZeroLineCurvesAndMarkerColumns) {
    CPileWave w;
    Fill(w, 1024, 0.5f, -0.25f, 600);
    w.m_RecordNo = 2;
    w.m_Head = 100;
    w.m_End = 800;
    w.m_Defects.push_back(PileDefect{300, 2, 0, 1});
    const QImage pane = RenderPane(w, 1500, 250);
    const int mid = (w.m_PlotRect.top + w.m_PlotRect.bottom) / 2;

    // The zero line: the unset centre-line colour is drawn in a visible grey, not white.
    EXPECT_EQ(pane.pixel(w.m_PlotRect.left + 3, mid), Px(CPileWave::kCentreLineDefault));

    // Curve samples at their y: V1 at 0.5, V2 at -0.25 of the half height.
    const int x = SampleX(w, 200);
    EXPECT_EQ(pane.pixel(x, CurveY(w, 0.5f, 1.0f)), Px(kV1));
    EXPECT_EQ(pane.pixel(x, CurveY(w, -0.25f, 1.0f)), Px(kV2));

    // Head, toe and defect columns.
    const int boxW = w.m_PlotBox.Width();
    const int headX = w.m_PlotRect.left + boxW * 100 / 1023;
    const int toeX = w.m_PlotRect.left + boxW * 800 / 1023;
    const int y = w.m_PlotRect.top + 5;
    EXPECT_EQ(pane.pixel(headX, y), Px(kHead));
    EXPECT_EQ(pane.pixel(toeX, y), Px(kToe));
    EXPECT_EQ(pane.pixel(SampleX(w, 300), y), Px(kDefect));
    EXPECT_EQ(w.m_DefectX[0], SampleX(w, 300) - w.m_PlotRect.left);
    // The lines stay inside the plot.
    EXPECT_NE(pane.pixel(headX, w.m_PlotRect.bottom + 2), Px(kHead));
}

TEST_F(PileWaveRender, AllZeroRecordStillDrawsItsDefectLines) {
    // The defect lines need only the horizontal scale: a record without amplitude keeps them.
    CPileWave w;
    Fill(w, 1024, 0.0f, 0.0f);
    w.m_RecordNo = 2;
    w.m_Defects.push_back(PileDefect{300, 2, 0, 1});
    w.m_DefectX[0] = -7;
    const QImage pane = RenderPane(w, 1500, 250);
    EXPECT_EQ(pane.pixel(SampleX(w, 300), w.m_PlotRect.top + 5), Px(kDefect));
    EXPECT_EQ(w.m_DefectX[0], SampleX(w, 300) - w.m_PlotRect.left);
}

TEST_F(PileWaveRender, ChosenCentreLineColour) {
    CPileWave w;
    Fill(w, 1024, 0.5f, -0.25f, 600);
    CPileWave::s_CentreLineColour = RGB(0, 200, 0);
    const QImage pane = RenderPane(w, 1500, 250);
    const int mid = (w.m_PlotRect.top + w.m_PlotRect.bottom) / 2;
    EXPECT_EQ(pane.pixel(w.m_PlotRect.left + 3, mid), Px(RGB(0, 200, 0)));
}

TEST_F(PileWaveRender, TimeZoomShowsHalfTheSamplesAndMovesTheMarkers) {
    CPileWave w;
    Fill(w, 1024, 0.5f, -0.25f, 600);
    w.m_TimeZoom = 2.0f;
    w.m_Head = 100;
    w.m_End = 400;
    w.m_Defects.push_back(PileDefect{700, 2, 0, 1});
    w.m_DefectX[0] = -7;
    const QImage pane = RenderPane(w, 1500, 250);
    const int boxW = w.m_PlotBox.Width();
    const int y = w.m_PlotRect.top + 5;
    EXPECT_EQ(pane.pixel(w.m_PlotRect.left + int(float(boxW * 100 / 1023) * 2.0f), y), Px(kHead));
    EXPECT_EQ(pane.pixel(w.m_PlotRect.left + int(float(boxW * 400 / 1023) * 2.0f), y), Px(kToe));
    // Sample 511 is the last one drawn, at the plot's right end.
    const float step = float(w.m_PlotRect.Width()) / 511.0f;
    EXPECT_EQ(pane.pixel(w.m_PlotRect.left + int(300 * step), CurveY(w, 0.5f, 1.0f)), Px(kV1));
    // The defect beyond the visible samples is neither drawn nor its x updated.
    EXPECT_EQ(w.m_DefectX[0], -7);
}

TEST_F(PileWaveRender, FixedScaleAndAmplitudeFactor) {
    CPileWave w;
    Fill(w, 1024, 5.0f, 0.0f);
    w.m_CurveMode = 0;
    w.m_FixedScale = 5.0f;
    w.m_AmpFactor = 0.5f;
    const QImage pane = RenderPane(w, 1500, 250);
    const int mid = (w.m_PlotRect.top + w.m_PlotRect.bottom) / 2;
    const int quarter = w.m_PlotRect.Height() / 4;
    EXPECT_EQ(pane.pixel(SampleX(w, 500), mid - quarter), Px(kV1));
}

TEST_F(PileWaveRender, AnalysisDisplayDrawsNoHeadOrToeLine) {
    CPileWave w;
    Fill(w, 1024, 0.5f, -0.25f, 600);
    w.m_bOverview = 0;
    w.m_bNoAnalysis = 0;
    w.m_Head = 100;
    w.m_End = 800;
    w.m_T1 = 90;
    w.m_T2 = 100;
    QImage pane = CDC::CreateCompatibleBitmap(1500, 250);
    CDC dc(&pane);
    w.LayoutWave(0, 0, 1500, 250);
    w.RenderWave(dc, 0);
    const int headX = w.m_PlotRect.left + w.m_PlotBox.Width() * 800 / 1023;
    EXPECT_NE(w.m_WaveBitmap.pixel(headX, w.m_PlotRect.top + 5), Px(kToe));
}

TEST_F(PileWaveRender, SelectedRecordBoxAndCursorLine) {
    for (int selected : {0, 1}) {
        CPileWave w;
        Fill(w, 1024, 0.5f, -0.25f, 600);
        w.m_RecordNo = 2;
        w.m_bSelected = std::uint8_t(selected);
        w.m_CursorX = 500;
        w.m_CursorY = 50;
        const QImage pane = RenderPane(w, 1500, 250);
        const CRect& box = w.m_RecordBox;
        EXPECT_EQ(pane.pixel(box.left + 2, box.top + 2), Px(selected ? RGB(0xF4, 0x64, 0x64) : kWhite));
        EXPECT_EQ(pane.pixel(box.left, box.top + 5), Px(RGB(0, 0, 0)));  // its frame
        // The cursor line runs over the plot height with the context's pen (black).
        EXPECT_EQ(pane.pixel(500, w.m_PlotRect.top + 3), Px(RGB(0, 0, 0)));
        EXPECT_EQ(pane.pixel(500, w.m_PlotRect.bottom - 2), Px(RGB(0, 0, 0)));
    }
}

TEST_F(PileWaveRender, LobeFillColoursThePositiveLobe) {
    CPileWave w;
    std::vector<float> v1(1024), v2(1024, 0.0f);
    for (int i = 0; i < 1024; ++i) v1[size_t(i)] = std::sin(float(i) * 6.2831853f / 256.0f);
    w.SetCurves(1024, v1.data(), v2.data());
    w.m_CurveMode = 0;
    w.SetFillMode(1);
    w.m_RecordNo = 2;
    const QImage pane = RenderPane(w, 1500, 250);
    const int mid = (w.m_PlotRect.top + w.m_PlotRect.bottom) / 2;
    // Inside the first positive lobe (sample 64 is its crest), and below the negative one.
    EXPECT_EQ(pane.pixel(SampleX(w, 64), mid - 10), Px(0xB46E42));
    EXPECT_EQ(pane.pixel(SampleX(w, 192), mid + 10), Px(kWhite));

    // A print rendering fills black, and the negative lobes with bit 1.
    w.SetFillMode(2);
    QImage printed = CDC::CreateCompatibleBitmap(1500, 250);
    CDC dc(&printed);
    w.RenderWave(dc, 1);
    EXPECT_EQ(w.m_FillColour, 0u);
    EXPECT_EQ(w.m_WaveBitmap.pixel(SampleX(w, 192), mid + 10), Px(RGB(0, 0, 0)));
    EXPECT_EQ(w.m_WaveBitmap.pixel(SampleX(w, 64), mid - 10), Px(kWhite));
}

TEST_F(PileWaveRender, RecordsWithoutAScaleStillRender) {
    // Each would divide by zero: no samples shown, an all-zero record, dt 0, speed 0,
    // a broken time zoom, a single sample. The drawing leaves the element out.
    struct Case { const char* what; int n; float value; float dt; int speed; float zoom; };
    const Case cases[] = {
        {"all zero", 1024, 0.0f, 10.0f, 4000, 1.0f},
        {"dt 0", 1024, 0.5f, 0.0f, 4000, 1.0f},
        {"speed 0", 1024, 0.5f, 10.0f, 0, 1.0f},
        {"zoom 0", 1024, 0.5f, 10.0f, 4000, 0.0f},
        {"zoom NaN", 1024, 0.5f, 10.0f, 4000, std::numeric_limits<float>::quiet_NaN()},
        {"zoom below 1", 64, 0.5f, 10.0f, 4000, 0.25f},
        {"one sample", 1, 0.5f, 10.0f, 4000, 1.0f},
        {"no samples", 0, 0.5f, 10.0f, 4000, 1.0f},
    };
    for (const Case& c : cases) {
        for (int axis : {1, 2}) {
            CPileWave w;
            Fill(w, c.n, c.value, c.value);
            w.m_Dt = c.dt;
            w.m_C = w.m_C1 = c.speed;
            w.m_TimeZoom = c.zoom;
            w.m_AxisMode = axis;
            w.m_Defects.push_back(PileDefect{3, 2, 0, 1});
            w.m_Gain = 3;
            w.m_End = 10;
            const QImage pane = RenderPane(w, 600, 200);
            EXPECT_FALSE(pane.isNull()) << c.what;
        }
    }
}

TEST_F(PileWaveRender, EmptyPaneRendersNothing) {
    CPileWave w;
    Fill(w, 16, 0.5f, 0.5f);
    QImage pane = CDC::CreateCompatibleBitmap(10, 10);
    CDC dc(&pane);
    w.LayoutWave(0, 0, 0, 0);
    EXPECT_EQ(w.RenderWave(dc, 0), 0);
    EXPECT_EQ(w.PaintWave(dc), 1);
}

namespace {

int CountInRow(const QImage& img, int y, int x0, int x1, unsigned colour) {
    int count = 0;
    for (int x = x0; x < x1; ++x) count += img.pixel(x, y) == colour ? 1 : 0;
    return count;
}

}  // namespace

TEST_F(PileWaveRender, PivotLineOnlyWhileSetAndInThePositionMode) {
    const unsigned red = Px(RGB(255, 0, 0));
    struct Case { bool clickMode; int pivot; bool drawn; };
    const Case cases[] = {{true, 1000000, false}, {true, 500, true}, {false, 500, false}};
    for (const Case& c : cases) {
        ScriptedRecordHost host;
        host.positionMode = c.clickMode;
        CPileWave w;
        Fill(w, 1024, 0.5f, -0.25f, 600);
        w.m_RecordNo = 2;
        w.m_Pivot = c.pivot;
        const QImage pane = RenderPane(w, 1500, 250);
        const int y = w.m_PlotRect.top + 4;
        const int x = w.m_PlotBox.left + w.m_PlotBox.Width() * 500 / 1023;
        EXPECT_EQ(pane.pixel(x, y) == red, c.drawn) << c.clickMode << " " << c.pivot;
        EXPECT_EQ(CountInRow(pane, y, 0, pane.width(), red), c.drawn ? 2 : 0);  // 2 pixels wide
    }
}

TEST_F(PileWaveRender, AnalysisDisplayDrawsTheFourMarkerLinesSolid) {
    CurveFormatTable[CurveV1].LineStyle = 1;  // dashed curve, solid marker lines
    CPileWave w;
    Fill(w, 1024, 0.5f, -0.25f, 600);
    w.m_bOverview = 0;
    w.m_bNoAnalysis = 0;
    w.m_CurveMode = 2;
    w.m_T1 = 90;
    w.m_T2 = w.m_Head = w.m_HeadCopy = 100;
    w.m_End = 700;
    w.m_Spacing = 0.5f;
    w.m_H2 = 1.0f;
    w.m_RecordNo = 2;
    const QImage pane = RenderPane(w, 1500, 250);
    // The measurement put the lines at the markers' x and derived the second end.
    EXPECT_EQ(w.m_SecondEnd, 710);
    const int xs[4] = {int(w.m_LineXT1), int(w.m_LineXT2), int(w.m_MarkX[2]), int(w.m_MarkX[3])};
    const COLORREF colours[4] = {kV1, kV2, kV2, kV1};
    EXPECT_EQ(xs[0], w.m_PlotBox.left + w.m_PlotBox.Width() * 90 / 1023);
    for (int i = 0; i < 4; ++i) {
        for (int y = w.m_PlotBox.top + 2; y < w.m_PlotBox.bottom - 2; y += 3) {
            const unsigned p = pane.pixel(xs[i], y);
            if (i == 1 && p == Px(kV1)) continue;  // t1 and t2 are one sample apart
            ASSERT_EQ(p, Px(colours[i])) << "line " << i << " y " << y;
        }
    }
    // The read-out panel beside the plot shows its lines.
    const CRect& r = w.m_Readout1.m_Rect;
    int dark = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) dark += qGray(pane.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(dark, 50);
}

TEST_F(PileWaveRender, MarkersFarOutsideTheRecordDrawWithoutOverflow) {
    for (int axis : {1, 2}) {
        CPileWave w;
        Fill(w, 1024, 0.5f, -0.25f, 600);
        w.m_AxisMode = axis;
        w.m_Head = w.m_HeadCopy = INT32_MIN;
        w.m_End = INT32_MAX;
        w.m_Pivot = INT32_MAX;
        w.m_C = INT32_MAX;
        w.m_Defects = {PileDefect{INT32_MIN, 2, 0, 1}, PileDefect{INT32_MAX - 1, 2, 0, 2}};
        // The rendering only: the read-out texts of the paint are the measurement's.
        QImage pane = CDC::CreateCompatibleBitmap(1500, 250);
        CDC dc(&pane);
        w.LayoutWave(0, 0, 1500, 250);
        EXPECT_EQ(w.RenderWave(dc, 0), 1);
    }
}

TEST_F(PileWaveRender, FourRecordsRenderWithinAFrameAndAPaintIsCheap) {
    // The main view set lays out and renders four 1024-sample records in 1500 x 250 panes;
    // a mouse move only paints from the cached bitmap. The best of a few rounds is taken,
    // so that a busy machine does not decide the figure.
    std::vector<CPileWave> records(4);
    for (size_t i = 0; i < records.size(); ++i) {
        CPileWave& w = records[i];
        std::vector<float> v1(1024), v2(1024);
        for (int s = 0; s < 1024; ++s) {
            v1[size_t(s)] = std::sin(float(s) * 0.05f) * std::exp(-float(s) / 400.0f);
            v2[size_t(s)] = 0.8f * v1[size_t(s)];
        }
        w.SetCurves(1024, v1.data(), v2.data());
        w.m_RecordNo = int(i) + 1;
        w.m_AxisMode = 1;
        w.m_Head = 100;
        w.m_End = 800;
        w.m_Gain = 3;
        w.m_Defects.push_back(PileDefect{400, 2, 0, 1});
        w.SetFillMode(1);
        w.m_CurveMode = 0;
    }
    QImage pane = CDC::CreateCompatibleBitmap(1500, 250);
    CDC dc(&pane);
    qint64 bestRender = std::numeric_limits<qint64>::max(), bestPaint = bestRender;
    // The best of many rounds: other tests run beside this one, and a busy moment must
    // not count as the drawing's cost.
    for (int round = 0; round < 20; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (CPileWave& w : records) {
            w.LayoutWave(0, 0, 1500, 250);
            ASSERT_EQ(w.RenderWave(dc, 0), 1);
        }
        bestRender = std::min(bestRender, timer.nsecsElapsed());
        timer.restart();
        records[0].m_CursorX = 700;
        records[0].m_CursorY = 80;
        records[0].PaintWave(dc);
        bestPaint = std::min(bestPaint, timer.nsecsElapsed());
    }
    std::printf("render of four records %.2f ms, one paint %.3f ms\n", bestRender / 1e6, bestPaint / 1e6);
    // A frame is 16 ms: the render keeps a quarter of it spare, a paint stays well under
    // 2 ms. The sanitizers of the test build slow every drawing down up to eightfold.
#if defined(__SANITIZE_ADDRESS__)
    constexpr double kSlowdown = 8.0;
#else
    constexpr double kSlowdown = 1.0;
#endif
    EXPECT_LT(double(bestRender), 12e6 * kSlowdown);
    EXPECT_LT(double(bestPaint), 1.5e6 * kSlowdown);
}

TEST_F(PileWaveRender, APictureIsReusedWhileItsSizeHoldsAndRemadeWhenItChanges) {
    CPileWave w;
    Fill(w, 1024, 0.5f, -0.25f, 600);
    w.m_RecordNo = 1;  // grey background
    QImage pane = CDC::CreateCompatibleBitmap(800, 240);
    CDC dc(&pane);
    w.LayoutWave(0, 0, 800, 240);
    ASSERT_EQ(w.RenderWave(dc, 0), 1);
    const uchar* memory = w.m_WaveBitmap.constBits();
    const int x = SampleX(w, 700) + 1, y = w.m_PlotRect.top + 3;
    ASSERT_EQ(w.m_WaveBitmap.pixel(x, y), Px(kGrey));

    // The same size: the same memory, drawn over completely (the new background shows).
    w.m_RecordNo = 2;
    ASSERT_EQ(w.RenderWave(dc, 0), 1);
    EXPECT_EQ(w.m_WaveBitmap.constBits(), memory);
    EXPECT_EQ(w.m_WaveBitmap.pixel(x, y), Px(kWhite));

    // Another size: a picture of the new size, drawn to its last row and column.
    w.m_RecordNo = 3;
    w.LayoutWave(0, 0, 500, 300);
    ASSERT_EQ(w.RenderWave(dc, 0), 1);
    ASSERT_EQ(w.m_WaveBitmap.size(), QSize(500, 300));
    EXPECT_EQ(w.m_WaveBitmap.pixel(499, w.m_PlotRect.top + 3), Px(kGrey));
    EXPECT_EQ(w.m_WaveBitmap.pixel(0, 299), Px(kGrey));
    // The sketch and the read-out panel follow the layout too.
    EXPECT_EQ(w.m_Sketch.m_Bitmap.size(), QSize(w.m_Sketch.m_Rect.Width(), w.m_Sketch.m_Rect.Height()));
    ASSERT_EQ(w.PaintWave(dc), 1);
    EXPECT_EQ(w.m_Readout1.m_Bitmap.size(), QSize(w.m_Readout1.m_Rect.Width(), w.m_Readout1.m_Rect.Height()));
}

TEST_F(PileWaveRender, APictureDrawsEveryPixelWhateverItHeldBefore) {
    // Panes at the origin, below another one, right of the picture's left edge (where the
    // background leaves a column to the white fill), on screen and printed: a picture that
    // held other pixels renders as a new one, with nothing of what it held left.
    struct Case { CRect pane; bool printing; } cases[] = {
        {{0, 0, 800, 240}, false}, {{0, 100, 800, 340}, false}, {{5, 0, 805, 240}, false},
        {{0, 0, 800, 240}, true}, {{0, 100, 800, 340}, true},
    };
    constexpr unsigned kScribble = 0xFFFF00FFu;  // a colour no drawing uses
    for (const Case& c : cases) {
        QImage pane = CDC::CreateCompatibleBitmap(900, 400);
        CDC dc(&pane, 96, 96, c.printing);
        CPileWave fresh, reused;
        for (CPileWave* w : {&fresh, &reused}) {
            Fill(*w, 1024, 0.5f, -0.25f, 600);
            w->m_RecordNo = 1;
            w->LayoutWave(c.pane.left, c.pane.top, c.pane.right, c.pane.bottom);
        }
        reused.m_WaveBitmap = QImage(c.pane.Width(), c.pane.Height(), QImage::Format_RGB32);
        reused.m_WaveBitmap.fill(kScribble);
        ASSERT_EQ(fresh.RenderWave(dc, c.printing), 1);
        ASSERT_EQ(reused.RenderWave(dc, c.printing), 1);
        ASSERT_EQ(reused.m_WaveBitmap.size(), fresh.m_WaveBitmap.size());
        int differ = 0, scribbled = 0;
        for (int y = 0; y < fresh.m_WaveBitmap.height(); ++y)
            for (int x = 0; x < fresh.m_WaveBitmap.width(); ++x) {
                differ += reused.m_WaveBitmap.pixel(x, y) != fresh.m_WaveBitmap.pixel(x, y);
                scribbled += reused.m_WaveBitmap.pixel(x, y) == kScribble;
            }
        EXPECT_EQ(differ, 0) << c.pane.left << "," << c.pane.top << " printing " << c.printing;
        EXPECT_EQ(scribbled, 0) << c.pane.left << "," << c.pane.top << " printing " << c.printing;
    }
}

TEST_F(PileWaveRender, EveryPaintShowsTheCurrentSketchAndReadouts) {
    CPileWave w;
    Fill(w, 1024, 0.5f, -0.25f, 600);
    w.m_Head = 100;
    w.m_End = 700;
    QImage pane = CDC::CreateCompatibleBitmap(1200, 240);
    CDC dc(&pane);
    w.LayoutWave(0, 0, 1200, 240);
    // The pane shows, where the sketch and the panel sit, exactly their pictures.
    auto showsPicture = [&](const QImage& picture, const CRect& at) {
        for (int py = 0; py < picture.height(); ++py)
            for (int px = 0; px < picture.width(); ++px)
                if (pane.pixel(at.left + px, at.top + py) != picture.pixel(px, py)) return false;
        return true;
    };
    const CRect sketchAt(w.m_ViewRect.left, w.m_PlotRect.Height() + w.m_SketchGap, 0, 0);
    for (int round = 0; round < 3; ++round) {
        // A new rendering (head moved: another sketch), then two paints with the cursor
        // at two samples (other read-outs, the same pictures otherwise).
        w.m_Head = 100 + 50 * round;
        ASSERT_EQ(w.RenderWave(dc, 0), 1);
        for (int cursor : {200, 500}) {
            pane.fill(Qt::black);
            w.m_CursorX = w.m_PlotRect.left + cursor;
            w.m_CursorY = w.m_PlotRect.top + 5;
            ASSERT_EQ(w.PaintWave(dc), 1);
            EXPECT_TRUE(showsPicture(w.m_Sketch.m_Bitmap, sketchAt)) << round << " " << cursor;
            EXPECT_TRUE(showsPicture(w.m_Readout1.m_Bitmap, w.m_Readout1.m_Rect)) << round << " " << cursor;
        }
    }
    // A read-out panel whose lines did not change keeps its picture; new lines redraw it.
    const qint64 key = w.m_Readout1.m_Bitmap.cacheKey();
    ASSERT_EQ(w.PaintWave(dc), 1);
    EXPECT_EQ(w.m_Readout1.m_Bitmap.cacheKey(), key);
    w.m_CursorX = w.m_PlotRect.left + 300;
    ASSERT_EQ(w.PaintWave(dc), 1);
    EXPECT_NE(w.m_Readout1.m_Bitmap.cacheKey(), key);
}
