// The amplitude spectra against a plain DFT, sines at known bins with refinement, the
// peaks and the read-out texts.
#include "model/PileWave.h"
#include "model/Spectrum.h"

#include <gtest/gtest.h>
#include <cmath>
#include <complex>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// A record of n samples whose V1 and V2 are sines at frequencies f1 and f2 (in bins of
// 1 / (1024 dt)) with amplitudes a1, a2.
std::unique_ptr<CPileWave> SineRecord(double f1, double a1, double f2, double a2, int n = 1024, float dt = 10.0f) {
    auto w = std::make_unique<CPileWave>();
    std::vector<float> v1(static_cast<size_t>(n)), v2(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) {
        v1[size_t(j)] = float(a1 * std::sin(2 * kPi * f1 * j / 1024.0));
        v2[size_t(j)] = float(a2 * std::sin(2 * kPi * f2 * j / 1024.0));
    }
    w->m_Dt = dt;
    w->SetCurves(n, v1.data(), v2.data());
    w->m_C1 = 4000;
    return w;
}

}  // namespace

TEST(Spectrum, TransformMatchesAPlainDft) {
    std::vector<float> re(1024), im(1024);
    std::vector<std::complex<double>> x(1024);
    unsigned seed = 12345;
    for (int j = 0; j < 1024; ++j) {
        seed = seed * 1103515245u + 12345u;
        re[size_t(j)] = float(int((seed >> 16) & 0x7FFF) - 16384) / 16384.0f;
        seed = seed * 1103515245u + 12345u;
        im[size_t(j)] = float(int((seed >> 16) & 0x7FFF) - 16384) / 16384.0f;
        x[size_t(j)] = {re[size_t(j)], im[size_t(j)]};
    }
    FftRadix2(re.data(), im.data());
    double worst = 0;
    for (int m = 0; m < 1024; ++m) {
        std::complex<double> sum;
        for (int j = 0; j < 1024; ++j) sum += x[size_t(j)] * std::polar(1.0, -2 * kPi * double(m) * j / 1024.0);
        worst = std::max(worst, std::abs(sum - std::complex<double>(re[size_t(m)], im[size_t(m)])));
    }
    EXPECT_LT(worst, 2e-3);  // sums of about 18 in magnitude, float32 arithmetic
}

TEST(Spectrum, RefinementFactorIsRoundedDownToAPowerOfTwo) {
    const struct { int k, used; } cases[] = {{-3, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 2}, {5, 4}, {7, 4},
                                             {8, 8}, {31, 16}, {32, 32}, {33, 32}, {1 << 20, 32}};
    auto w = SineRecord(100, 1, 100, 1);
    CSpectrum s(w.get());
    for (const auto& c : cases) {
        EXPECT_EQ(ClampRefineFactor(c.k), c.used) << c.k;
        s.SetRefineFactor(c.k);
        EXPECT_EQ(s.GetRefineFactor(), c.used) << c.k;
    }
}

TEST(Spectrum, SinesAtKnownBinsPeakWhereTheyAre) {
    // V1 at bin 100 (amplitude 2), V2 at bin 37.5 (amplitude 1): the amplitude at index a
    // is that at a / k bins, so refinement 2 finds the half bin with its full amplitude.
    auto w = SineRecord(100, 2.0, 37.5, 1.0);
    for (int k : {1, 2}) {
        CSpectrum s(w.get());
        s.SetRefineFactor(k);
        float f1 = 0, f2 = 0;
        int i1 = 0, i2 = 0;
        s.FindPeakFrequencies(f1, f2, i1, i2);
        EXPECT_EQ(i1, 100 * k) << k;
        EXPECT_EQ(s.PeakIndex(), 100 * k) << k;
        EXPECT_NEAR(s.m_Curve[0][size_t(i1)], 2.0f, 0.01f) << k;
        EXPECT_FLOAT_EQ(f1, float(100 * k) * 1000000.0f / (10.0f * 1023.0f * float(k)));
        if (k == 2) {
            EXPECT_EQ(i2, 75);
            EXPECT_NEAR(s.m_Curve[1][75], 1.0f, 0.01f);
        } else {
            EXPECT_TRUE(i2 == 37 || i2 == 38) << i2;
            EXPECT_LT(s.m_Curve[1][size_t(i2)], 0.8f);  // between two bins the peak is lower
        }
    }
    // k = 1: only the first half holds values.
    CSpectrum s(w.get());
    for (int i = 512; i < 1024; ++i) ASSERT_EQ(s.m_Curve[0][size_t(i)], 0.0f);
}

TEST(Spectrum, RefinedSineInsideTheRefinedRange) {
    // A sine at bin 10.25 with k = 32: index 328 is 10.25 bins.
    auto w = SineRecord(10.25, 1.0, 14.0, 1.0);
    CSpectrum s(w.get());
    s.SetRefineFactor(32);
    float f1 = 0, f2 = 0;
    int i1 = 0, i2 = 0;
    s.FindPeakFrequencies(f1, f2, i1, i2);
    EXPECT_EQ(i1, 328);
    EXPECT_NEAR(i2, 448, 1);  // 14 bins
    EXPECT_NEAR(s.m_Curve[0][328], 1.0f, 0.01f);
}

TEST(Spectrum, RecordsOfOtherLengthsArePaddedOrCut) {
    // 512 samples are padded with zeros, 2048 are cut to the first 1024: nothing reads or
    // writes beyond the 1024-point arrays.
    for (int n : {1, 2, 512, 1000, 2048}) {
        auto w = SineRecord(64, 1.0, 64, 1.0, n);
        CSpectrum s(w.get());
        ASSERT_EQ(s.m_n, 1024);
        ASSERT_EQ(s.m_Curve[0].size(), 1024u);
        s.SetRefineFactor(4);
        s.UpdateReadouts();
        if (n >= 1024) {
            EXPECT_EQ(s.PeakIndex(), 256) << n;
        }
    }
}

TEST(Spectrum, FlatSpectrumHasNoPeakAndFmaxIsRecomputed) {
    auto w = SineRecord(0, 0, 0, 0);
    CSpectrum s(w.get());
    s.SetLayout(0, 0, 620, 300, false);
    EXPECT_EQ(s.PeakIndex(), -1);
    s.UpdateReadouts();
    EXPECT_LT(s.m_Fmax, 0.0f);
    EXPECT_FLOAT_EQ(s.m_FA, 0.0f);
    EXPECT_FLOAT_EQ(s.MaxAbsSample(2), 0.0f);
}

TEST(Spectrum, ReadoutsFromTheMouseAndTheReferenceCursor) {
    auto w = SineRecord(100, 1.0, 50, 1.0);
    CSpectrum s(w.get());
    s.SetLayout(0, 0, 632, 300, false);  // plot 1..512: one pixel per bin
    ASSERT_EQ(s.m_PlotRect, CRect(1, 2, 512, 280));
    EXPECT_EQ(s.m_Readout.m_Rect, CRect(512, 2, 630, 280));
    s.m_MousePoint = CPoint(1 + 511, 50);
    s.UpdateReadouts();
    // Fmax from the peak (100) with n x dt x k; F from g with (n - 1) x dt.
    EXPECT_FLOAT_EQ(s.m_Fmax, 100 * 1000000.0f / (1024 * 10.0f));
    const int g = int(511.0f / 511.0f * 1023.0f * 0.5f);
    EXPECT_FLOAT_EQ(s.m_F, float(g) * 1000000.0f / (1023.0f * 10.0f));
    EXPECT_FLOAT_EQ(s.m_dFre, 0.0f);
    EXPECT_FLOAT_EQ(s.m_Span, 1024 * 1000000.0f / (1023.0f * 2 * 10.0f));
    s.SetCursor(CPoint(1 + 100, 50));
    EXPECT_EQ(s.m_ReferenceBin, int(100.0f / 511.0f * 1024.0f * 0.5f));
    s.UpdateReadouts();
    EXPECT_FLOAT_EQ(s.m_dFre, float(std::abs(s.m_ReferenceBin - g)) * 1000000.0f / (1023.0f * 10.0f));
    EXPECT_EQ(s.GetCursorFrequency(), int(float(s.m_ReferenceBin) * 1000000.0f / (1023.0f * 10.0f)));
    ASSERT_EQ(s.m_Readout.m_Lines.size(), 5);
    EXPECT_TRUE(s.m_Readout.m_Lines[0].startsWith("Fmax: 9766"));
}

TEST(Spectrum, MouseRightOfThePlotReadsNoAmplitudeBeyondTheArray) {
    auto w = SineRecord(100, 1.0, 50, 1.0);
    CSpectrum s(w.get());
    s.SetLayout(0, 0, 632, 300, false);
    s.SetRefineFactor(32);
    s.m_MousePoint = CPoint(5000, 10);
    s.UpdateReadouts();  // g is 1023, g x k would be far past the array
    EXPECT_FLOAT_EQ(s.m_FA, s.m_Curve[0][1023]);
}

TEST(Spectrum, LengthFromTheFrequencyDifference) {
    // Plot 1..512 (one pixel per bin for the cursor, half a bin for the mouse): the
    // difference between the reference bin and the bin under the mouse gives dFre, and
    // C1 / (2 dFre) rounded to 0.01 m; below 1 Hz dFre is taken as 1 Hz.
    auto w = SineRecord(100, 1.0, 50, 1.0);
    const struct { int cursorX, mouseX; float dLen; } cases[] = {
        {1 + 200, 1 + 203, 6.82f},    // 3 bins: dFre 293.26 Hz
        {1 + 200, 1 + 200, 2000.0f},  // no difference
    };
    for (const auto& c : cases) {
        CSpectrum s(w.get());
        s.SetLayout(0, 0, 632, 300, false);
        s.SetCursor(CPoint(c.cursorX, 10));
        s.m_MousePoint = CPoint(c.mouseX, 10);
        s.UpdateReadouts();
        EXPECT_FLOAT_EQ(s.m_dLen, c.dLen) << c.mouseX;
    }
}

TEST(Spectrum, ReadoutTexts) {
    const CStringArray lines = CSpectrum::ReadoutLines(9765.625f, 4887.0f, 1.5e-3f, 300.0f, 6.67f);
    ASSERT_EQ(lines.size(), 5);
    // Each line: trimmed, two blanks per character short of its width, one per "-".
    auto padded = [](const QString& s, int width) {
        return s + QString(2 * std::max(0, width - int(s.size())), u' ') + QString(s.count(u'-'), u' ');
    };
    EXPECT_EQ(lines[0], padded("Fmax: 9766", 14));
    EXPECT_EQ(lines[1], padded("F: 4887", 14));
    EXPECT_EQ(lines[2], padded("FA: 1.50E-03", 18));  // the minus sign earns one more blank
    EXPECT_EQ(lines[3], padded("dFre: 300", 14));
    EXPECT_EQ(lines[4], padded("dLen:6.67", 14));
    EXPECT_TRUE(lines[2].endsWith(QString(2 * 6 + 1, u' ')));
}

TEST(Spectrum, FrequencyAxisLayout) {
    // span = 1000000 / dt / 2k; the largest table step with at least five labels.
    const struct { float dt; int k; float span; const char* unit; int step; int ticks; bool integer; } cases[] = {
        {10.0f, 1, 50000.0f, "kHz", 10000, 5, true},
        {10.0f, 2, 25000.0f, "kHz", 5000, 5, true},
        {100.0f, 1, 5000.0f, "kHz", 1000, 5, false},
        {0.25f, 1, 2000000.0f, "MHz", 400000, 5, false},
        {100.0f, 32, 156.25f, "Hz", 50, 3, true},     // below 250 Hz: the smallest step
        {50.0f, 1, 10000.0f, "kHz", 2000, 5, true},
    };
    for (const auto& c : cases) {
        const CSpectrum::AxisLayout a = CSpectrum::LayoutFreqAxis(c.dt, c.k);
        EXPECT_FLOAT_EQ(a.span, c.span) << c.dt << " " << c.k;
        EXPECT_STREQ(a.unit, c.unit) << c.dt;
        EXPECT_EQ(a.step, c.step) << c.dt << " " << c.k;
        EXPECT_EQ(a.ticks, c.ticks) << c.dt << " " << c.k;
        EXPECT_EQ(a.integerLabels, c.integer) << c.dt << " " << c.k;
    }
}
