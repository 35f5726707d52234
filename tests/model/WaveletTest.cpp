// The wavelet transform of the de-noising tool: perfect rebuild of db6 at every band
// length, the thresholds on known bands, clearing, and buffers sized from the curve.
#include "model/Wavelet.h"
#include "tools/lib/TestDataFiles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

float Peak(const std::vector<float>& x) {
    float p = 0.0f;
    for (float v : x) p = std::max(p, std::fabs(v));
    return p;
}

float LargestDifference(const std::vector<float>& a, const std::vector<float>& b) {
    float worst = 0.0f;
    for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::fabs(a[i] - b[i]));
    return worst;
}

TEST(Wavelet, Db6DecomposedAndRebuiltWithoutThresholdsGivesTheCurveBack) {
    // Odd lengths appear at the first level (1001, 999) or deeper (1000 -> 125 -> 62,
    // 4000 -> 250 -> 125), and tiny bands wrap more than once.
    for (int n : {1024, 4096, 1001, 999, 1000, 4000, 13, 7, 5, 3, 2}) {
        const std::vector<float> source = TestData::MakeCurve(n, n / 20 + 1, 2.5f, n);
        for (int levels = 1; levels <= 4; ++levels) {
            CWavelet w(source);
            w.Decompose(CWavelet::Db6, levels);
            w.Reconstruct(CWavelet::Db6, levels);
            const std::vector<float> result = w.Result();
            ASSERT_EQ(result.size(), source.size());
            EXPECT_LT(LargestDifference(result, source), 2e-6f * Peak(source)) << "n " << n << " levels " << levels;
        }
    }
}

TEST(Wavelet, EvenBandsKeepTheStatedArithmetic) {
    // One level of an even band, written out from the filter formulas.
    const std::vector<float> x = {0.5f, -1.25f, 2.0f, 0.75f, -0.5f, 1.5f, 3.25f, -2.0f};
    const int m = 8, b = 4;
    const auto& low = CWavelet::LowPass(CWavelet::Db6);
    const auto& high = CWavelet::HighPass(CWavelet::Db6);
    std::vector<float> a(b), d(b);
    CWavelet::DecomposeLevel(CWavelet::Db6, x.data(), m, a.data(), d.data());
    for (int k = 0; k < b; ++k) {
        double ea = 0, ed = 0;
        for (int t = 0; t < 6; ++t) {
            int p = 2 * k + t;
            if (p >= m) p -= m;
            ea += low[t] * x[p];
            ed += high[t] * x[p];
        }
        EXPECT_EQ(a[k], float(ea));
        EXPECT_EQ(d[k], float(ed));
    }
    std::vector<float> out(m);
    CWavelet::ReconstructLevel(CWavelet::Db6, a.data(), d.data(), m, out.data());
    for (int k = 0; k < b; ++k) {
        double even = 0, odd = 0;
        for (int q = 0; q <= 2; ++q) {
            int r = k - q;
            if (r < 0) r += b;
            even += low[2 * q] * a[r] + high[2 * q] * d[r];
            odd += low[2 * q + 1] * a[r] + high[2 * q + 1] * d[r];
        }
        EXPECT_EQ(out[2 * k], float(even));
        EXPECT_EQ(out[2 * k + 1], float(odd));
    }
}

TEST(Wavelet, ThresholdsOnAKnownBand) {
    // Magnitudes sorted descending: 3, 2, .6, .5, .4, ... -> the element at 8 / 2 is 0.4.
    const std::vector<float> band = {0.1f, -0.2f, 0.3f, -0.4f, 0.5f, -0.6f, 3.0f, -2.0f};
    const float t = 0.4f / 0.677f;
    EXPECT_FLOAT_EQ(CWavelet::EstimateNoiseLevel(band.data(), int(band.size())), t);

    std::vector<float> hard = band;
    CWavelet::ThresholdDetails(hard.data(), int(hard.size()), false);
    EXPECT_EQ(hard, (std::vector<float>{0, 0, 0, 0, 0, -0.6f, 3.0f, -2.0f}));

    std::vector<float> soft = band;
    CWavelet::ThresholdDetails(soft.data(), int(soft.size()), true);
    const std::vector<float> expected = {0, 0, 0, 0, 0, -(0.6f - t), 3.0f - t, -(2.0f - t)};
    for (std::size_t i = 0; i < band.size(); ++i) EXPECT_FLOAT_EQ(soft[i], expected[i]) << i;

    // A band whose values are all equal in magnitude keeps nothing after a hard threshold.
    std::vector<float> equal = {0.25f, -0.25f, 0.25f, -0.25f};
    CWavelet::ThresholdDetails(equal.data(), 4, false);
    EXPECT_EQ(equal, (std::vector<float>{0, 0, 0, 0}));

    EXPECT_EQ(CWavelet::EstimateNoiseLevel(nullptr, 0), 0.0f);
    CWavelet::ThresholdDetails(hard.data(), 0, true);   // nothing to do
    EXPECT_EQ(CWavelet::CompareNoiseValues(1, 2), 1);
    EXPECT_EQ(CWavelet::CompareNoiseValues(2, 1), -1);
    EXPECT_EQ(CWavelet::CompareNoiseValues(2, 2), 0);
}

TEST(Wavelet, ClearZeroesEveryDetailAndKeepsOnlyTheApproximation) {
    const int n = 1024;
    std::vector<float> alternating(n), constant(n, 1.5f);
    for (int i = 0; i < n; ++i) alternating[i] = i % 2 ? -1.0f : 1.0f;
    for (int levels = 1; levels <= 4; ++levels) {
        CWavelet a(alternating);
        a.Run(CWavelet::Db6, levels, CWavelet::Clear);
        for (float v : a.Details()) ASSERT_EQ(v, 0.0f);
        // The highest frequency is all detail: nothing of it is left.
        EXPECT_LT(Peak(a.Result()), 1e-6f);
        CWavelet c(constant);
        c.Run(CWavelet::Db6, levels, CWavelet::Clear);
        EXPECT_LT(LargestDifference(c.Result(), constant), 1e-5f);
    }
    // A noisy curve comes back smoother than it went in, at every bank.
    std::vector<float> noisy = TestData::MakeCurve(n, 40, 1.0f, 3);
    for (int i = 0; i < n; ++i) noisy[i] += (i % 2 ? -0.05f : 0.05f);
    auto roughness = [](const std::vector<float>& x) {
        double r = 0;
        for (std::size_t i = 2; i < x.size(); ++i) r += std::fabs(x[i] - 2 * x[i - 1] + x[i - 2]);
        return r;
    };
    for (auto bank : {CWavelet::Db6, CWavelet::Mayer, CWavelet::Morlet}) {
        CWavelet w(noisy);
        w.Run(bank, 2, CWavelet::Clear);
        EXPECT_LT(roughness(w.Result()), roughness(noisy) / 4) << bank;
    }
}

TEST(Wavelet, BandsFollowTheLevelsAndBuffersTheCurve) {
    CWavelet w(std::vector<float>(1001, 1.0f));
    EXPECT_EQ(w.Work().size(), 2002u);
    const int lengths[] = {1001, 500, 250, 125, 62};
    const int offsets[] = {0, 1001, 1501, 1751, 1876};
    for (int j = 0; j <= 4; ++j) {
        EXPECT_EQ(w.BandLength(j), lengths[j]);
        EXPECT_EQ(w.BandOffset(j), offsets[j]);
    }
    // One level writes only the first detail band; four levels write all four.
    const std::vector<float> curve = TestData::MakeCurve(1001, 30, 1.0f, 5);
    for (int levels : {1, 4}) {
        CWavelet x(curve);
        x.Decompose(CWavelet::Db6, levels);
        const auto& d = x.Details();
        for (int j = 1; j <= 4; ++j) {
            bool any = false;
            for (int i = x.BandOffset(j); i < x.BandOffset(j) + x.BandLength(j); ++i) any |= d[i] != 0.0f;
            EXPECT_EQ(any, j <= levels) << levels << " " << j;
        }
    }
    // Curves longer than 10000 samples and bands shorter than a filter, at every bank
    // and level: every value rebuilt stays finite (and nothing is read outside).
    for (int n : {20000, 25, 24, 13, 7, 3, 2, 1, 0}) {
        const std::vector<float> c = TestData::MakeCurve(std::max(n, 1), 1, 1.0f, n);
        for (auto bank : {CWavelet::Db6, CWavelet::Mayer, CWavelet::Morlet})
            for (int levels = 1; levels <= 4; ++levels)
                for (auto mode : {CWavelet::Soft, CWavelet::Hard, CWavelet::Clear}) {
                    CWavelet t(std::vector<float>(c.begin(), c.begin() + n));
                    t.Run(bank, levels, mode);
                    const std::vector<float> r = t.Result();
                    ASSERT_EQ(int(r.size()), n);
                    for (float v : r) ASSERT_TRUE(std::isfinite(v)) << n << " " << bank << " " << levels;
                }
    }
}

}  // namespace
