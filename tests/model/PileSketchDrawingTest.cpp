// The pile sketch: outline per toe shape, the gain band, the toe text, background and
// defect marks, probed in the sketch's own bitmap.
#include "DrawingFixture.h"

#include <QFileInfo>
#include <QPdfWriter>
#include <QTemporaryDir>

using namespace drawtest;

namespace {

struct SketchGeometry {
    int X, G, H, F, T, B, W;
};

// The record laid out in a 1500 x 250 pane: its sketch band is 1379 x 50.
SketchGeometry Layout(CPileWave& w) {
    w.LayoutWave(0, 0, 1500, 250);
    const CRect& r = w.m_Sketch.m_Rect;
    const int W = r.Width(), Hh = r.Height();
    const int v = int(float(w.m_nSamples) / w.m_TimeZoom);
    SketchGeometry g;
    g.T = 0;
    g.B = Hh;
    g.W = W;
    g.X = int(float(W) * float(w.m_Head) / float(v - 1));
    g.H = std::min(int(float(W) * float(w.m_End) / float(v - 1)), W - 1);
    g.G = w.m_Gain != 1 ? Hh / 2 : Hh / 4;
    g.F = Hh - 2;
    return g;
}

QImage Render(CPileWave& w) {
    QImage scratch = CDC::CreateCompatibleBitmap(4, 4);
    CDC dc(&scratch);
    EXPECT_EQ(PileSketch::RenderPileSchematic(w.m_Sketch, dc), 1);
    return w.m_Sketch.m_Bitmap;
}

bool AnyDarkIn(const QImage& img, int x0, int y0, int x1, int y1) {
    for (int y = std::max(0, y0); y < std::min(img.height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width(), x1); ++x)
            if (qGray(img.pixel(x, y)) < 100) return true;
    return false;
}

}  // namespace

class PileSketchRender : public StyledTest {
protected:
    void Prepare(CPileWave& w, int gain, int shape) {
        Fill(w, 1024, 0.5f, 0.5f, 600);
        w.m_Head = 100;
        w.m_End = 700;
        w.m_Gain = gain;
        w.m_RecordNo = 2;
        w.m_Sketch.m_ToeShape = shape;
    }
};

TEST_F(PileSketchRender, OutlinePerToeShape) {
    const unsigned black = Px(kSketch);
    for (int shape : {0, 1, 2, 3}) {
        CPileWave w;
        Prepare(w, 1, shape);
        const SketchGeometry g = Layout(w);
        const QImage img = Render(w);
        const int middle = (g.X + g.H) / 2;
        // Gain 1: the outline takes the lower three quarters.
        EXPECT_EQ(g.G, 12);
        EXPECT_EQ(img.pixel(middle, g.G) == black, shape != 3) << shape;
        EXPECT_EQ(img.pixel(middle, g.F) == black, shape != 3) << shape;
        EXPECT_EQ(img.pixel(g.X, (g.G + g.F) / 2) == black, shape != 3) << shape;
        // The toe: flat has its end line at H, pointed its tip at mid-height and no
        // corner, the enlarged base reaches 2 above the top edge.
        const int k8 = 8;
        switch (shape) {
        case 0:
            EXPECT_EQ(img.pixel(g.H, g.G + 2), black);
            EXPECT_NE(img.pixel(g.H, g.G - 2), black);
            break;
        case 1:
            EXPECT_EQ(img.pixel(g.H, g.G + (g.F - g.G) / 2), black);
            EXPECT_NE(img.pixel(g.H, g.G + 1), black);
            EXPECT_NE(img.pixel(g.H - 2, g.G), black);
            break;
        case 2:
            EXPECT_EQ(img.pixel(g.H, g.G), black);
            EXPECT_EQ(img.pixel(g.H - 4, g.G - 2), black);
            EXPECT_EQ(img.pixel(g.H - 4, g.F + 1), black);
            EXPECT_EQ(img.pixel(g.H - k8, g.G - 1), black);
            break;
        default:
            EXPECT_FALSE(AnyDarkIn(img, g.X, g.G, g.H + 1, g.F + 1));
            break;
        }
    }
}

TEST_F(PileSketchRender, GainTakesTheUpperHalfAndShowsItsFactor) {
    CPileWave w;
    Prepare(w, 3, 0);
    const SketchGeometry g = Layout(w);
    const QImage img = Render(w);
    EXPECT_EQ(g.G, 25);
    EXPECT_EQ(img.pixel((g.X + g.H) / 2, g.G), Px(kSketch));
    // The gain curve climbs to 2 below the top at the toe: the vertical line at H.
    EXPECT_EQ(img.pixel(g.H, 4), Px(kSketch));
    // The text right of the toe.
    EXPECT_TRUE(AnyDarkIn(img, g.H + 10, 0, g.H + 60, g.B));

    CPileWave plain;
    Prepare(plain, 1, 0);
    const SketchGeometry p = Layout(plain);
    const QImage none = Render(plain);
    EXPECT_FALSE(AnyDarkIn(none, p.X + 5, 0, p.H - 5, p.G - 1));  // no gain curve
}

TEST_F(PileSketchRender, TextTallerThanTheLowSketchKeepsItsMeasuredBox) {
    // A sketch 20 high: the text (about 18 high) is not less high than 3 x 20 / 4 - 2, so it
    // is centred in its measured box from T + 5 and not squeezed into the box down to F.
    CPileWave w;
    Prepare(w, 1, 0);
    w.m_Sketch.m_Rect = CRect(0, 0, 600, 20);
    const int v = 1024;
    const int H = int(600.0f * float(w.m_End) / float(v - 1));
    const QImage img = Render(w);
    ASSERT_EQ(img.height(), 20);
    // The same text set from the top of that box, with nothing to centre it in.
    QImage reference = CDC::CreateCompatibleBitmap(600, 20);
    {
        CDC dc(&reference);
        dc.SelectFont(GdiFont{"Arial", 16, 400});
        dc.SetBkMode(TRANSPARENT);
        CRect box(H + 10, 5, H + 300, 100);
        dc.DrawText(QString::fromUtf8("\u00D7 1"), box, DT_SINGLELINE);
    }
    ASSERT_TRUE(AnyDarkIn(reference, H + 10, 0, 600, 20));
    for (int y = 0; y < 20; ++y)
        for (int x = H + 10; x < 600; ++x) ASSERT_EQ(img.pixel(x, y), reference.pixel(x, y)) << x << "," << y;
}

TEST_F(PileSketchRender, ToeBeyondTheDrawnSamplesEndsAtTheRightEdgeWithoutText) {
    CPileWave w;
    Prepare(w, 3, 0);
    w.m_TimeZoom = 2.0f;  // 512 samples shown: the toe at 700 is beyond them
    const SketchGeometry g = Layout(w);
    const QImage img = Render(w);
    EXPECT_EQ(img.pixel(g.W - 1, (g.G + g.F) / 2), Px(kSketch));
    EXPECT_EQ(img.pixel(g.W - 20, g.G), Px(kSketch));
}

TEST_F(PileSketchRender, BackgroundFollowsRecordAndDisplay) {
    struct Case { int recordNo; int overview; bool average; COLORREF expected; };
    const Case cases[] = {{3, 1, false, kGrey}, {3, 0, false, kWhite}, {2, 1, false, kWhite}, {3, 1, true, kWhite}};
    for (const Case& c : cases) {
        CPileWave w;
        Prepare(w, 1, 0);
        w.m_RecordNo = c.recordNo;
        w.m_bOverview = std::uint8_t(c.overview);
        w.m_bNoAnalysis = 1;
        w.m_bAverage = c.average ? 1 : 0;
        Layout(w);
        const QImage img = Render(w);
        EXPECT_EQ(img.pixel(2, 2), Px(c.expected)) << c.recordNo << " " << c.overview;
    }
}

TEST_F(PileSketchRender, DefectMarks) {
    CPileWave w;
    Prepare(w, 1, 0);
    w.m_Defects = {PileDefect{300, 2, 0, 1}, PileDefect{500, 3, 0, 2}};
    const SketchGeometry g = Layout(w);
    const QImage img = Render(w);
    const int v = 1024;
    const int fx = int(300.0f * float(g.W) / float(v));
    const int cx = int(500.0f * float(g.W) / float(v));
    const int mid = g.G + (g.F - g.G) / 2;
    // Fracture: the edges erased between two lines across the pile.
    EXPECT_EQ(img.pixel(fx - 2, mid), Px(kSketch));
    EXPECT_EQ(img.pixel(fx + 2, mid), Px(kSketch));
    EXPECT_EQ(img.pixel(fx, g.G), Px(kWhite));
    // Crack: from the top edge down to the middle only.
    EXPECT_EQ(img.pixel(cx, g.G + 3), Px(kSketch));
    EXPECT_NE(img.pixel(cx, g.F - 3), Px(kSketch));
}

// A defect mark lies at sample x width / v: at sample 650 that is column 875, where
// width / (v - 1) would give 876.
TEST_F(PileSketchRender, DefectMarkLiesOnTheColumnOfItsSample) {
    CPileWave w;
    Prepare(w, 1, 0);
    w.m_Defects = {PileDefect{650, 3, 0, 1}};
    const SketchGeometry g = Layout(w);
    ASSERT_EQ(g.W, 1379);
    const QImage img = Render(w);
    EXPECT_EQ(img.pixel(875, g.G + 3), Px(kSketch));
    EXPECT_NE(img.pixel(876, g.G + 3), Px(kSketch));
}

TEST_F(PileSketchRender, DualMarksInTheAnalysisDisplay) {
    CPileWave w;
    Prepare(w, 1, 0);
    w.m_bOverview = 0;
    w.m_bNoAnalysis = 0;
    w.m_CurveMode = 2;
    w.m_T1 = 90;
    w.m_SecondEnd = 710;
    w.m_Sketch.m_bDual = 1;
    const SketchGeometry g = Layout(w);
    const QImage img = Render(w);
    const int headX = int(float(g.W) * 100.0f / 1023.0f);
    EXPECT_EQ(img.pixel(headX + 2, g.G - 2), Px(RGB(255, 0, 0)));
    const int leftEnd = int(float(g.W) * 90.0f / 1023.0f);
    EXPECT_EQ(img.pixel(leftEnd + 2, g.G - 2), Px(RGB(0, 0, 0)));
}

TEST_F(PileSketchRender, NoScaleForASingleVisibleSample) {
    CPileWave w;
    Prepare(w, 3, 0);
    Fill(w, 1, 0.5f, 0.5f);
    Layout(w);
    const QImage img = Render(w);
    EXPECT_FALSE(AnyDarkIn(img, 0, 0, img.width(), img.height()));
}

TEST_F(PileSketchRender, ReportsDrawTheSketchInPlaceOnTheirContext) {
    CPileWave w;
    Prepare(w, 1, 0);
    w.m_RecordNo = 3;  // grey on screen, but a printer page keeps its own background
    w.m_Sketch.m_Rect = CRect(100, 50, 500, 100);
    QImage page = CDC::CreateCompatibleBitmap(600, 150);
    {
        CDC printer(&page, 96, 96, true);
        PileSketch::DrawPileSchematic(printer, w.m_Sketch, " L/D=15");
    }
    const int X = 100 + int(400.0f * 100.0f / 1023.0f);
    const int H = 100 + int(400.0f * 700.0f / 1023.0f);
    const int G = 50 + 50 / 4, F = 100 - 2;
    EXPECT_EQ(page.pixel((X + H) / 2, G), Px(kSketch));
    EXPECT_EQ(page.pixel((X + H) / 2, F), Px(kSketch));
    EXPECT_EQ(page.pixel(H, (G + F) / 2), Px(kSketch));
    EXPECT_EQ(page.pixel(102, 52), Px(kWhite));  // no background fill on a printer
    // The gain text with the report's label right of the toe.
    EXPECT_TRUE(AnyDarkIn(page, H + 10, 50, 600, 100));
}

TEST_F(PileSketchRender, MarkersAndDefectsFarOutsideTheRecordDrawWithoutOverflow) {
    for (int shape : {0, 1, 2}) {
        CPileWave w;
        Prepare(w, 3, shape);
        w.m_Head = INT32_MIN;
        w.m_End = INT32_MAX;
        w.m_GainStart = INT32_MIN;
        w.m_bOverview = 0;
        w.m_bNoAnalysis = 0;
        w.m_CurveMode = 2;
        w.m_Defects = {PileDefect{INT32_MIN, 0, 0, 1}, PileDefect{INT32_MAX, 2, 0, 2}, PileDefect{0, 4, 0, 3}};
        Layout(w);
        EXPECT_FALSE(Render(w).isNull());
    }
}

// On a 600 dpi printer the gain curve is drawn a screen pixel at a time: in the page it
// still climbs without a gap from the gain start to the toe, and in a PDF it costs about
// what it costs on screen.
TEST_F(PileSketchRender, PrinterGainCurveStepsByScreenPixels) {
    constexpr int kDpi = 600;
    const double k = kDpi / 96.0;
    auto prepare = [&](CPileWave& w, int gain) {
        Prepare(w, gain, 0);
        w.m_GainStart = w.m_Head;
        w.m_Sketch.m_Rect = CRect(0, 0, int(1379 * k), int(50 * k));
    };
    CPileWave w;
    prepare(w, 3);
    QImage page = CDC::CreateCompatibleBitmap(w.m_Sketch.m_Rect.Width(), w.m_Sketch.m_Rect.Height());
    {
        CDC printer(&page, kDpi, kDpi, true);
        PileSketch::DrawPileSchematic(printer, w.m_Sketch, CString());
    }
    const int W = w.m_Sketch.m_Rect.Width(), Hh = w.m_Sketch.m_Rect.Height();
    const int X = int(float(W) * float(w.m_GainStart) / 1023.0f), H = int(float(W) * float(w.m_End) / 1023.0f);
    const int G = Hh / 2;
    // Every device column between the gain start and the toe has the curve above the band.
    int gaps = 0;
    for (int x = X + 2; x < H - 2; ++x) gaps += AnyDarkIn(page, x, 0, x + 1, G - 1) ? 0 : 1;
    EXPECT_EQ(gaps, 0);

    auto pdfBytes = [&](int gain) {
        QTemporaryDir dir;
        const QString path = dir.filePath("sketch.pdf");
        CPileWave r;
        prepare(r, gain);
        {
            QPdfWriter writer(path);
            writer.setResolution(kDpi);
            CDC printer(&writer, kDpi, kDpi, true);
            PileSketch::DrawPileSchematic(printer, r.m_Sketch, CString());
        }
        return QFileInfo(path).size();
    };
    const qint64 plain = pdfBytes(1), gained = pdfBytes(3);
    ASSERT_GT(plain, 0);
    EXPECT_LT(gained - plain, 4 * 1024) << plain << " " << gained;  // 2.3 KB; 9 KB a segment per device pixel
}
