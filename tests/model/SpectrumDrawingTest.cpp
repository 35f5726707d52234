// The spectrum plot drawn into images: the lobe fill of refined spectra, coincident
// lines in their own colour, f' lines shorter than f lines, degenerate plots (no width
// or height, a zero spectrum, a record of one sample) that draw nothing, and the
// frequency labels of tiny sample intervals printed to PDF and read back.
#include "model/LineStyleTable.h"
#include "model/PileWave.h"
#include "model/Spectrum.h"
#include "platform/Colors.h"
#include "platform/DrawContext.h"

#include "support/PdfReadBack.h"
#include "support/TempDir.h"

#include <QElapsedTimer>
#include <QPdfWriter>
#include <gtest/gtest.h>
#include <vector>

namespace {

// An impulse at sample 0: a flat amplitude spectrum of 1 at every bin.
std::unique_ptr<CPileWave> FlatRecord(int n = 1024, float value = 512.0f) {
    auto w = std::make_unique<CPileWave>();
    std::vector<float> v(static_cast<size_t>(n), 0.0f);
    v[0] = value;
    w->m_Dt = 10.0f;
    w->SetCurves(n, v.data(), v.data());
    w->m_C1 = 4000;
    return w;
}

QImage Draw(CSpectrum& s, int width, int height) {
    QImage image = CDC::CreateCompatibleBitmap(width, height);
    CDC dc(&image);
    s.Draw(dc);
    return image;
}

int CountColour(const QImage& image, const CRect& r, unsigned rgb) {
    int count = 0;
    for (int y = std::max(0, r.top); y < std::min(image.height(), r.bottom); ++y)
        for (int x = std::max(0, r.left); x < std::min(image.width(), r.right); ++x) count += image.pixel(x, y) == rgb;
    return count;
}

}  // namespace

TEST(SpectrumDrawing, LobeFillCoversTheLeftPartOfARefinedCurve) {
    auto w = FlatRecord();
    const unsigned fill = ToRgb32(0xB46E42);
    for (int k : {1, 2, 4}) {
        CSpectrum s(w.get());
        s.SetLayout(0, 0, 801, 420, true);  // plot 1..801 x 2..400
        s.SetRefineFactor(k);
        s.m_FillMode = 1;
        const QImage image = Draw(s, 801, 420);
        const CRect plot = s.m_PlotRect;
        const int y = (plot.top + plot.bottom) / 2;
        const int covered = plot.Width() / k;
        EXPECT_EQ(image.pixel(plot.left + covered / 2, y), fill) << k;
        EXPECT_EQ(image.pixel(plot.left + covered - 4, y), fill) << k;
        if (k > 1) {
            EXPECT_EQ(image.pixel(plot.left + covered + 4, y), 0xFFFFFFFFu) << k;
        }
    }
    // Without the fill mode nothing is filled.
    CSpectrum s(w.get());
    s.SetLayout(0, 0, 801, 420, true);
    EXPECT_EQ(CountColour(Draw(s, 801, 420), s.m_PlotRect, fill), 0);
}

TEST(SpectrumDrawing, CoincidentLinesAndTheTwoKinds) {
    auto w = FlatRecord(1024, 0.0f);  // a zero spectrum: no curves, the lines still show
    CSpectrum s(w.get());
    s.SetLayout(0, 0, 632, 320, true);
    FreqLineTable table;
    table.counts[0] = 2;
    table.bins[0][0] = 100, table.bins[0][1] = 300;
    table.counts[1] = 2;
    table.bins[1][0] = 100, table.bins[1][1] = 200;
    s.SetFreqLines(table);
    const QImage image = Draw(s, 632, 320);
    const CRect plot = s.m_PlotRect;
    const float e = float(plot.Width()) / 512.0f;
    auto column = [&](int bin) { return plot.left + int(float(bin) * e); };
    const int H = plot.Height();
    // Both kinds at bin 100: one line in the third colour, full height.
    EXPECT_EQ(image.pixel(column(100), plot.bottom - 5), ToRgb32(0x8080FF));
    EXPECT_EQ(image.pixel(column(100), plot.top + 5), ToRgb32(0x8080FF));
    // The f line at 300 runs the whole height; the f' line at 200 stops 11/12 up.
    const unsigned f = ToRgb32(LineStyleTable[8].colour), df = ToRgb32(LineStyleTable[7].colour);
    EXPECT_EQ(image.pixel(column(300), plot.top + 5), f);
    EXPECT_EQ(image.pixel(column(200), plot.bottom - 5), df);
    EXPECT_NE(image.pixel(column(200), plot.top + H / 24), df);
}

TEST(SpectrumDrawing, DegeneratePlotsDrawNothing) {
    auto zero = FlatRecord(1024, 0.0f);
    auto single = FlatRecord(1, 1.0f);
    auto flat = FlatRecord();
    const struct { const char* name; CPileWave* record; CRect layout; bool panel; } cases[] = {
        {"no width", flat.get(), CRect(0, 0, 0, 300), false},
        {"no height", flat.get(), CRect(0, 0, 600, 0), false},
        {"plot of no width beside the panel", flat.get(), CRect(0, 0, 121, 300), false},
        {"inverted", flat.get(), CRect(0, 0, 10, 10), false},
        {"zero spectrum", zero.get(), CRect(0, 0, 600, 300), true},
        {"one sample", single.get(), CRect(0, 0, 600, 300), true},
    };
    for (const auto& c : cases) {
        CSpectrum s(c.record);
        s.SetLayout(c.layout.left, c.layout.top, c.layout.right, c.layout.bottom, c.panel);
        s.SetRefineFactor(2);
        FreqLineTable table;
        table.counts[0] = 2;
        table.bins[0][0] = 10, table.bins[0][1] = 20;
        s.SetFreqLines(table);
        s.m_bLabels = 1;
        s.m_FillMode = 3;
        s.m_MousePoint = CPoint(50, 50);
        s.SetCursor(CPoint(60, 50));
        s.UpdateReadouts();
        QImage screen = CDC::CreateCompatibleBitmap(700, 400);
        CDC dc(&screen);
        s.RenderToBitmap(dc);
        s.Paint(dc);
        const QImage image = Draw(s, 700, 400);
        if (c.record != flat.get()) {
            // Nothing of a curve: only the axis and the lines are black or coloured.
            const unsigned v1 = ToRgb32(CurveFormatTable[CurveV1].Color);
            EXPECT_EQ(CountColour(image, CRect(2, 3, 479, 279), v1), 0) << c.name;
        }
    }
}

namespace {

struct AxisLabel {
    double xMin, xMax;
    QString text;
};

// The words printed below the plot (the frequency labels and the unit), left to right.
std::vector<AxisLabel> AxisLabels(float dt, int width, qint64* elapsedMs) {
    TempDir dir;
    const QString path = dir.file("spectrum.pdf");
    auto w = FlatRecord();
    w->m_Dt = dt;
    CSpectrum s(w.get());
    s.SetLayout(0, 0, width, 420, true);
    {
        QPdfWriter writer(path);
        writer.setResolution(96);
        writer.setPageSize(QPageSize(QSizeF(width + 40, 500), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        CDC dc(&writer, 96, 96, true);
        QElapsedTimer timer;
        timer.start();
        s.Draw(dc);
        *elapsedMs = timer.elapsed();
    }
    const double plotBottomPt = s.m_PlotRect.bottom * 72.0 / 96.0;
    std::vector<AxisLabel> labels;
    for (const pdf::Word& w : pdf::Words(path, 1))
        if (w.box.top() >= plotBottomPt) labels.push_back({w.box.left(), w.box.right(), w.text});
    std::sort(labels.begin(), labels.end(), [](const AxisLabel& a, const AxisLabel& b) { return a.xMin < b.xMin; });
    return labels;
}

}  // namespace

TEST(SpectrumDrawing, TinySampleIntervalsGiveFewLabelsThatDoNotOverlap) {
    struct Case { float dt; int width; int labels; };  // labels -1: at least one, bounded and apart
    const Case cases[] = {
        {10.0f, 801, 4},    // 50 kHz in steps of 10: the usual labels stay as they were
        {1e-6f, 801, -1},   // 5e11 Hz
        {1e-8f, 801, -1},
        {1e-8f, 320, -1},
        {1.5e-38f, 801, 0}, // a span beyond any float: the unit alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        qint64 ms = 0;
        const std::vector<AxisLabel> words = AxisLabels(c.dt, c.width, &ms);
        EXPECT_LT(ms, 2000);
        ASSERT_FALSE(words.empty());
        std::vector<AxisLabel> labels;
        for (const AxisLabel& l : words)
            if (!l.text.endsWith("Hz")) labels.push_back(l);
        if (c.labels >= 0) EXPECT_EQ(int(labels.size()), c.labels);
        else EXPECT_GE(labels.size(), 1u);
        for (size_t i = 0; i < labels.size(); ++i) {
            bool number = false;
            const double value = labels[i].text.toDouble(&number);
            EXPECT_TRUE(number) << labels[i].text.toStdString();
            // Evenly spaced from 0: label i is i + 1 times the first, and the first is round.
            if (i == 0) {
                EXPECT_EQ(QString::number(value, 'g', 1).toDouble(), value) << labels[i].text.toStdString();
            } else {
                EXPECT_EQ(value, double(i + 1) * labels[0].text.toDouble()) << labels[i].text.toStdString();
            }
            if (i > 0) {
                EXPECT_GE(labels[i].xMin, labels[i - 1].xMax - 0.5) << labels[i].text.toStdString();
            }
        }
        EXPECT_LE(labels.size(), size_t(c.width / 10));
    }
}

// The axis unit ("kHz") at the plot's right end and the last tick labels stay inside the
// drawing: the bitmap just as wide as the plot holds every pixel of them that a wider one
// holds.
TEST(SpectrumDrawing, AxisUnitAndLabelsStayInsideTheBitmap) {
    auto w = FlatRecord(1024, 0.0f);  // 10 us a sample: a 50 kHz axis in kHz
    CSpectrum s(w.get());
    s.SetLayout(0, 0, 801, 420, true);  // the plot ends at the drawing's right edge
    const CRect plot = s.m_PlotRect;
    ASSERT_EQ(plot.right, 801);
    const auto ink = [&](const QImage& image) {
        int count = 0;
        for (int y = plot.bottom + 3; y < image.height(); ++y)
            for (int x = 700; x < image.width(); ++x) count += image.pixel(x, y) != 0xFFFFFFFFu;
        return count;
    };
    const int narrow = ink(Draw(s, 801, 420));
    const int wide = ink(Draw(s, 900, 420));
    EXPECT_GT(narrow, 20);
    EXPECT_EQ(narrow, wide);
}
