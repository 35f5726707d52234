/*
 * Exercises the CPileWave record on its own, with no drawing: its starting values, how it takes in
 * curves, the exponential gain, the setters and the hit tests. Generated curves go in through
 * SetCurves, and the edited arrays and their display copies are then compared with the source,
 * mostly bit for bit. The gain is also run directly on arrays of ones, so that each resulting
 * element is the factor itself. Gain and marker fields are set before SetCurves, because that call
 * builds the display copies from them.
 */
#include "model/PileWave.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Each value is computed from its index, not accumulated, so rounding does not build up: Ramp(100,
// -1, 3) gives 3, 2, 1 and so on.
std::vector<float> Ramp(int n, float step = 1.0f, float start = 0.0f) {
    std::vector<float> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) v[std::size_t(i)] = start + step * float(i);
    return v;
}

// Stricter than comparing floats with ==: 0.0 and -0.0 count as different, and a NaN equals itself
// when its bits match. The empty check keeps a possibly null data() away from memcmp.
bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

}  // namespace

TEST(PileWaveConstruction, DefaultsOfANewRecord) {
    CPileWave w;
    EXPECT_EQ(w.m_nSamples, 1024);
    EXPECT_EQ(w.m_RecordNo, 1);
    EXPECT_EQ(w.m_RecordCount, 3);
    EXPECT_FLOAT_EQ(w.m_Dt, 10.0f);
    EXPECT_EQ(w.m_LowPass, 50000);
    EXPECT_EQ(w.m_Gain, 1);
    EXPECT_EQ(w.m_End, 1);
    EXPECT_EQ(w.m_Pivot, 1000000);
    EXPECT_EQ(w.m_AxisMode, 2);
    EXPECT_EQ(w.m_CurveMode, 2);
    EXPECT_EQ(w.m_FillColour, 0xB46E42u);
    EXPECT_EQ(w.m_V1Colour, CurveFormatTable[CurveV1].Color);
    EXPECT_EQ(w.m_SketchGap, 23);
    EXPECT_FLOAT_EQ(w.m_FixedScale, -1.0f);
    EXPECT_EQ(w.m_bOverview, 1);
    EXPECT_TRUE(w.m_pV1.empty() && w.m_pDisplayV1.empty() && w.m_pVup.empty());
    EXPECT_TRUE(w.m_Defects.empty());
    EXPECT_EQ(w.m_Sketch.m_ToeShape, 0);
    // The sketch and both read-out panels point back at their record.
    EXPECT_EQ(w.m_Sketch.m_pOwner, &w);
    EXPECT_EQ(w.m_Readout1.m_pOwner, &w);
    EXPECT_EQ(w.m_Readout2.m_pOwner, &w);
    // The -5 can't be mistaken for a marker, so it shows that a false result leaves the caller's
    // head untouched.
    int head = -5, end = -5;
    EXPECT_FALSE(w.GetHeadAndEnd(head, end));
    EXPECT_EQ(head, -5);
}

TEST(PileWaveConstruction, FromRawSamplesTakesTheHeaderFields) {
    PileFileHeader header;
    header.SetLength(12.5f);
    header.SetWaveSpeed(3800);
    header.SetGain(4);
    header.SetDt(20.0f);
    const auto v1 = Ramp(64), v2 = Ramp(64, -0.5f);
    CPileWave w(v1.data(), v2.data(), 64, header);
    EXPECT_FLOAT_EQ(w.m_Length, 12.5f);
    EXPECT_EQ(w.m_C, 3800);
    EXPECT_EQ(w.m_C1, 3800);
    EXPECT_EQ(w.m_SpeedCopy1, 3800);
    // Construction from a header leaves this copy at 0, whereas SetWaveSpeed writes all four speed
    // fields.
    EXPECT_EQ(w.m_SpeedCopy2, 0);
    EXPECT_EQ(w.m_Gain, 4);
    EXPECT_FLOAT_EQ(w.m_Dt, 20.0f);
    EXPECT_FLOAT_EQ(w.m_L1, 0.0f);
    EXPECT_EQ(w.m_nSamples, 64);
    EXPECT_TRUE(SameBits(w.m_pV1, v1));
    EXPECT_TRUE(SameBits(w.m_pV2, v2));
    EXPECT_EQ(w.m_pDisplayV1.size(), 64u);
}

TEST(PileWaveCurves, SetCurvesCopiesAndBuildsDisplayCopies) {
    CPileWave w;
    auto v1 = Ramp(100, 0.25f), v2 = Ramp(100, -1.0f, 3.0f);
    EXPECT_EQ(w.SetCurves(100, v1.data(), v2.data()), 1);
    EXPECT_EQ(w.m_nSamples, 100);
    EXPECT_TRUE(SameBits(w.m_pV1, v1));
    EXPECT_TRUE(SameBits(w.m_pDisplayV1, v1));  // gain 1: display = edited
    EXPECT_TRUE(SameBits(w.m_pDisplayV2, v2));
    v1[0] = 99.0f;  // the record holds its own copy
    EXPECT_FLOAT_EQ(w.m_pV1[0], 0.0f);

    // From its own arrays (the sources are read before they are replaced).
    const std::vector<float> before = w.m_pV2;
    // The arrays are passed crosswise and cut to 50, so V1 must receive the first 50 values of the
    // old V2. The comparison needs the saved copy because this call replaces m_pV2 as well.
    w.SetCurves(50, w.m_pV2.data(), w.m_pV1.data());
    EXPECT_EQ(w.m_pV1.size(), 50u);
    EXPECT_TRUE(std::equal(w.m_pV1.begin(), w.m_pV1.end(), before.begin()));
}

TEST(PileWaveCurves, UpgoingWaveOfAnotherLengthIsDropped) {
    CPileWave w;
    auto v = Ramp(64);
    w.m_T1 = 2;
    w.m_T2 = 6;
    w.SetCurves(64, v.data(), v.data());
    EXPECT_EQ(w.m_pVup.size(), 64u);
    // t1 no longer before t2: no new wave, and the old one (64 samples) must not outlive n.
    w.m_T2 = 1;
    // Half the earlier length, so a wave left over from the first call would have 64 samples
    // against a record of 32.
    auto shorter = Ramp(32);
    w.SetCurves(32, shorter.data(), shorter.data());
    EXPECT_TRUE(w.m_pVup.empty());
}

TEST(PileWaveCurves, AllocateCurvesGivesFourArraysOfN) {
    CPileWave w;
    w.m_nSamples = 300;
    w.AllocateCurves();
    EXPECT_EQ(w.m_pV1.size(), 300u);
    EXPECT_EQ(w.m_pV2.size(), 300u);
    EXPECT_EQ(w.m_pDisplayV1.size(), 300u);
    EXPECT_EQ(w.m_pDisplayV2.size(), 300u);
    // The length comes from m_nSamples, so a bad count shows up as bad_alloc here and not as a
    // wrong array size.
    w.m_nSamples = -1;
    EXPECT_THROW(w.AllocateCurves(), std::bad_alloc);
    // A byte size beyond 32 bits is an impossible request, refused before anything is allocated.
    w.m_nSamples = 1 << 30;
    // 2^30 floats of 4 bytes are 2^32 bytes, just one more than the largest 32-bit value.
    EXPECT_THROW(w.AllocateCurves(), std::bad_alloc);
    // The null sources also require the size to be refused before either pointer is read.
    EXPECT_THROW(w.SetCurves(1 << 30, nullptr, nullptr), std::bad_alloc);
    EXPECT_EQ(w.m_pV1.size(), 300u);  // the record keeps its curves
    w.m_nSamples = 300;
}

TEST(ExponentialGain, WorkedExample) {
    // s = 0, e = 10, G = 2: sample 9 x exp(ln 2 x 10/11), sample 10 on exactly x 2.
    std::vector<float> x(20, 1.0f);
    CPileWave::ApplyExponentialGain(0, 10, 20, 2, x.data());
    EXPECT_NEAR(x[9], std::pow(2.0, 10.0 / 11.0), 1e-6);
    EXPECT_NEAR(x[9], 1.878, 1e-3);
    EXPECT_NEAR(x[0], std::pow(2.0, 1.0 / 11.0), 1e-6);
    for (int i = 10; i < 20; ++i) EXPECT_EQ(x[std::size_t(i)], 2.0f) << i;
    // Each exponent and factor rounded to float32.
    const float k = float(std::log(2.0)) / 11.0f;
    // The ramp counts from 1, so sample 0 is already multiplied by exp(k). The product is rounded
    // to float before exp sees it as a double; another order of rounding could change the last
    // bit.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(x[std::size_t(i)], float(std::exp(double(k * float(i + 1))))) << i;
}

TEST(ExponentialGain, EveryFactorIsTheFloatOfItsOwnExponential) {
    // Long and short ramps, small and huge gains, ramps cut off by the last sample: each
    // factor is float(exp(double(k x m))) exactly, in the display copies as in a curve
    // gained in place, for V1 and V2 alike.
    struct Ramp { int start, end, gain; } ramps[] = {
        {0, 1, 2}, {0, 2, 3}, {5, 21, 17}, {100, 4095, 3}, {0, 4095, 2147483647}, {2000, 2300, 65535},
        {4000, 100000, 1000}, {1, 9, 1000000}, {300, 2600, 2}, {0, 4096, 5},
    };
    // With 4096 samples, a toe at 4095 falls on the last sample, 4096 is one past it, and the ramp
    // from 4000 to 100000 is cut off after 96 samples.
    constexpr int n = 4096;
    std::vector<float> v1(n), v2(n);
    for (int i = 0; i < n; ++i) {
        v1[std::size_t(i)] = std::sin(0.01f * float(i)) + 0.25f;
        v2[std::size_t(i)] = -0.5f + float(i % 7) * 0.125f;
    }
    for (const Ramp& r : ramps) {
        // The divisor is the number of steps from the start to the toe, both included. For the
        // ramp 5 to 21 with gain 17 it is 17, so k is ln 17 / 17, about 0.1667, and sample 5 is
        // multiplied by about 1.181.
        const float k = float(std::log(double(r.gain))) / float(std::int64_t(r.end) - r.start + 1);
        std::vector<float> x(n, 1.0f);
        CPileWave::ApplyExponentialGain(r.start, r.end, n, r.gain, x.data());
        CPileWave w;
        w.m_Gain = r.gain;
        w.m_GainStart = r.start;
        w.m_End = r.end;
        w.SetCurves(n, v1.data(), v2.data());
        // Mismatches are counted, so a broken ramp gives one failure and not thousands.
        int wrong = 0;
        // Covers the rising part only; samples from the toe onwards are not compared here.
        for (int i = r.start; i < std::min(r.end, n); ++i) {
            const float factor = float(std::exp(double(k * float(i - r.start + 1))));
            const std::size_t s = std::size_t(i);
            const float d1 = v1[s] * factor, d2 = v2[s] * factor;
            wrong += std::memcmp(&x[s], &factor, sizeof factor) != 0;
            wrong += std::memcmp(&w.m_pDisplayV1[s], &d1, sizeof d1) != 0;
            wrong += std::memcmp(&w.m_pDisplayV2[s], &d2, sizeof d2) != 0;
        }
        EXPECT_EQ(wrong, 0) << "ramp " << r.start << ".." << r.end << " gain " << r.gain;
    }
}

TEST(ExponentialGain, CasesThatChangeNothingOrPart) {
    // A firstChanged of -1 means that no sample may change, not even those past the toe. In the
    // last case samples 0 to 4 stay at 1 and all from 5 to 19 change.
    struct Case { int s, e, g; int firstChanged; const char* what; } cases[] = {
        {0, 10, 1, -1, "gain 1"},
        {0, 10, 0, -1, "gain 0"},
        {10, 10, 3, -1, "toe at the start"},
        {12, 10, 3, -1, "toe before the start"},
        {-1, 10, 3, -1, "negative start"},
        {5, 15, 3, 5, "samples before the start unchanged"},
    };
    for (const Case& c : cases) {
        std::vector<float> x(20, 1.0f);
        CPileWave::ApplyExponentialGain(c.s, c.e, 20, c.g, x.data());
        for (int i = 0; i < 20; ++i) {
            const bool changed = x[std::size_t(i)] != 1.0f;
            EXPECT_EQ(changed, c.firstChanged >= 0 && i >= c.firstChanged) << c.what << " at " << i;
        }
    }
}

TEST(ExponentialGain, ToePastTheLastSampleStaysInsideTheArray) {
    std::vector<float> x(16, 1.0f);
    CPileWave::ApplyExponentialGain(2, 1000, 16, 5, x.data());  // ASan would flag any write past 16
    EXPECT_EQ(x[1], 1.0f);
    EXPECT_GT(x[15], 1.0f);
    // Sample 15 is step 14 of 999, a factor of 5^(14/999), about 1.023: the slope follows the real
    // toe and is not squeezed to reach 5 at the array's end.
    EXPECT_LT(x[15], 5.0f);
    CPileWave::ApplyExponentialGain(40, 1000, 16, 5, x.data());  // start past the end too
    // Here toe - start + 1 is 2^31, one more than an int can hold.
    CPileWave::ApplyExponentialGain(0, std::numeric_limits<int>::max(), 16, 100, x.data());
}

TEST(ExponentialGain, AppliesToDisplayCopiesOnly) {
    CPileWave w;
    w.m_Gain = 3;
    w.m_GainStart = 4;
    w.m_End = 20;
    const std::vector<float> v(32, 1.0f);
    w.SetCurves(32, v.data(), v.data());
    EXPECT_TRUE(SameBits(w.m_pV1, v));
    EXPECT_EQ(w.m_pDisplayV1[3], 1.0f);
    // Sample 25 lies past the toe at 20, so it carries the full gain exactly.
    EXPECT_EQ(w.m_pDisplayV1[25], 3.0f);
    EXPECT_TRUE(SameBits(w.m_pDisplayV1, w.m_pDisplayV2));
}

TEST(PileWaveSetters, SpeedLengthFillMode) {
    CPileWave w;
    // The cases share one record and their order matters: 0 and -5 are refused, so the 4000 set
    // first must survive them.
    struct SpeedCase { int in; int expect; } speeds[] = {{4000, 4000}, {0, 4000}, {-5, 4000}, {1, 1}};
    for (const SpeedCase& c : speeds) {
        w.SetWaveSpeed(c.in);
        EXPECT_EQ(w.m_C, c.expect) << c.in;
        EXPECT_EQ(w.m_C1, c.expect);
        EXPECT_EQ(w.m_SpeedCopy1, c.expect);
        EXPECT_EQ(w.m_SpeedCopy2, c.expect);
    }
    // 0.1 is the smallest length accepted; 0.09 leaves the 8 in place, and -3 leaves the 0.1.
    struct LengthCase { float in; float expect; } lengths[] = {{8.0f, 8.0f}, {0.09f, 8.0f}, {0.1f, 0.1f}, {-3.0f, 0.1f}};
    for (const LengthCase& c : lengths) {
        w.SetPileLength(c.in);
        EXPECT_FLOAT_EQ(w.m_Length, c.expect) << c.in;
    }
    // Modes 0 to 3 are accepted with result 1. Others return 0 and keep the stored mode, here 3.
    struct FillCase { int in; int result; int stored; } fills[] = {{3, 1, 3}, {4, 0, 3}, {-1, 0, 3}, {0, 1, 0}};
    for (const FillCase& c : fills) {
        EXPECT_EQ(w.SetFillMode(c.in), c.result) << c.in;
        EXPECT_EQ(w.m_FillMode, c.stored) << c.in;
    }
}

TEST(PileWaveSetters, HeadAndEndOnceAnythingIsPlaced) {
    // Head 0, end 1 and head copy 0 together mean nothing is placed. A change in any one is
    // enough, even the copy alone, which is not itself handed back.
    struct Case { int head, end, headCopy; bool placed; } cases[] = {
        {0, 1, 0, false}, {0, 2, 0, true}, {3, 1, 0, true}, {0, 1, 7, true},
    };
    for (const Case& c : cases) {
        CPileWave w;
        w.m_Head = c.head;
        w.m_End = c.end;
        w.m_HeadCopy = c.headCopy;
        int head = -1, end = -1;
        EXPECT_EQ(w.GetHeadAndEnd(head, end), c.placed);
        if (c.placed) {
            EXPECT_EQ(head, c.head);
            EXPECT_EQ(end, c.end);
        }
    }
}

TEST(PileWaveGeometry, EdgesAreInclusive) {
    // Both corners belong to the rectangle, unlike the Windows PtInRect, which leaves out the
    // right and bottom edges.
    struct Case { int x, y; bool in; } cases[] = {
        {10, 20, true}, {30, 40, true}, {9, 20, false}, {31, 40, false}, {20, 19, false}, {20, 41, false}, {15, 25, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CPileWave::IsPointInRect(10, 20, 30, 40, c.x, c.y), c.in) << c.x << "," << c.y;
        CPileWave w;
        w.m_PlotRect = CRect(10, 20, 30, 40);
        // The result is 1 for a miss too, so only the cursor fields tell whether the point was
        // taken. A new record for each case keeps an earlier cursor from passing as a hit.
        EXPECT_EQ(w.SetCursorIfInPlot(c.x, c.y), 1);
        EXPECT_EQ(w.m_CursorX == c.x && w.m_CursorY == c.y, c.in);
        CPileWave r;
        EXPECT_EQ(r.SetCursorIfInRect(CRect(10, 20, 30, 40), c.x, c.y), 1);
        EXPECT_EQ(r.m_CursorX == c.x && r.m_CursorY == c.y, c.in);
    }
    CPileWave w;
    w.m_ViewRect = CRect(1, 2, 3, 4);
    w.m_GainBox1 = CRect(5, 6, 7, 8);
    w.m_GainBox2 = CRect(9, 10, 11, 12);
    EXPECT_EQ(w.GetViewRect(), CRect(1, 2, 3, 4));
    CRect a, b;
    w.GetGainBoxRects(a, b);
    EXPECT_EQ(a, w.m_GainBox1);
    EXPECT_EQ(b, w.m_GainBox2);
}
