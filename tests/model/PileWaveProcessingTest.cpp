// Editing and filtering of a record's curves: shifts and their undo queues, offsets and the
// per-file amplitude maximum, zoom limits, the Butterworth filters (coefficients, DC and
// Nyquist gains, refusals), peak realignment, integration and differentiation, rotation
// and baseline levelling.
#include "model/PileWave.h"
#include "support/ScriptedRecordHost.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <numeric>
#include <vector>

namespace {

using TestHost = ScriptedRecordHost;

// Computes each value from its index instead of adding up steps, so rounding does not build up and
// whole-number ramps are exact, which the EXPECT_EQ comparisons below rely on.
std::vector<float> Ramp(int n, float start, float step) {
    std::vector<float> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) v[std::size_t(i)] = start + step * float(i);
    return v;
}

// A record of n samples: V1 = 1, 2, 3, ... and V2 = -1, -2, -3, ...
std::unique_ptr<CPileWave> Record(int n = 64) {
    auto w = std::make_unique<CPileWave>();
    const std::vector<float> v1 = Ramp(n, 1.0f, 1.0f), v2 = Ramp(n, -1.0f, -1.0f);
    w->SetCurves(n, v1.data(), v2.data());
    return w;
}

// The length comes from v1 alone, so v2 must hold at least as many samples.
std::unique_ptr<CPileWave> Record(const std::vector<float>& v1, const std::vector<float>& v2) {
    auto w = std::make_unique<CPileWave>();
    w->SetCurves(int(v1.size()), v1.data(), v2.data());
    return w;
}

bool AllFinite(const std::vector<float>& v) {
    return std::all_of(v.begin(), v.end(), [](float x) { return std::isfinite(x); });
}

}  // namespace

// ---- Shifts ----

TEST(PileWaveShift, LeftThenRightRestoresTheCurveAndLeavesTheOtherAlone) {
    // Mode 1 shifts left and mode 3 shifts right. The counts go up to 64, the full length of the
    // record, where the left shift leaves nothing but repeats of the last sample and the right
    // shift has to rebuild the curve from the undo queue.
    for (int k : {1, 10, 63, 64}) {
        auto w = Record();
        const std::vector<float> v1 = w->m_pV1, v2 = w->m_pV2;
        ASSERT_EQ(w->ShiftSamples(0, 1, k, nullptr), 1) << k;
        // A shift by 10 brings old sample 10, value 11, to the front. For a shift by 64 there is
        // no old sample 64, so the repeated last value stands there instead.
        EXPECT_EQ(w->m_pV1[0], k < 64 ? v1[std::size_t(k)] : v1.back()) << k;
        EXPECT_EQ(w->m_pV1.back(), v1.back()) << "the last sample repeats";
        ASSERT_EQ(w->ShiftSamples(0, 3, k, nullptr), 1) << k;
        EXPECT_EQ(w->m_pV1, v1) << k;
        EXPECT_EQ(w->m_pV2, v2);
        // The queues are kept per curve, so shifting curve 0 back and forth must leave both queues
        // of curve 1 empty.
        EXPECT_TRUE(w->m_LeftUndo[1].empty() && w->m_RightUndo[1].empty());
        EXPECT_TRUE(w->m_LeftUndo[0].empty()) << "the queue is consumed";
        EXPECT_EQ(w->m_pDisplayV1, w->m_pV1) << "the display copy follows";
    }
}

// V2 runs from -1 to -8. Three places to the right push -6, -7 and -8 off the end, and the freed
// places take -1, since no earlier left shift has queued anything to put back.
TEST(PileWaveShift, RightShiftWithEmptyQueuesRepeatsTheFirstSample) {
    auto w = Record(8);
    ASSERT_EQ(w->ShiftSamples(1, 3, 3, nullptr), 1);
    EXPECT_EQ(w->m_pV2, (std::vector<float>{-1, -1, -1, -1, -2, -3, -4, -5}));
    // The last sample falls off first and is queued first. Read from the back, the queue gives -6,
    // -7, -8, the order in which the following left shift appends them again.
    EXPECT_EQ(w->m_RightUndo[1], (std::deque<float>{-8, -7, -6}));
    ASSERT_EQ(w->ShiftSamples(1, 1, 3, nullptr), 1);
    EXPECT_EQ(w->m_pV2, (std::vector<float>{-1, -2, -3, -4, -5, -6, -7, -8}))
        << "the right queue gives back what fell off";
}

TEST(PileWaveShift, Refusals) {
    // With 64 samples a count of 65 is one too many. Negative counts, curves other than 0 and 1,
    // and modes 2 and 4 are refused too, and a refused call must leave both curves and the queues
    // of curve 0 as they were.
    struct Case { int curve, mode, count; } cases[] = {
        {0, 1, 65}, {1, 3, 65}, {0, 1, -1}, {1, 3, -5}, {2, 1, 1}, {-1, 3, 1}, {0, 2, 1}, {0, 4, 1},
    };
    for (const Case& c : cases) {
        auto w = Record();
        const std::vector<float> v1 = w->m_pV1, v2 = w->m_pV2;
        EXPECT_EQ(w->ShiftSamples(c.curve, c.mode, c.count, nullptr), 0) << c.curve << " " << c.mode << " " << c.count;
        EXPECT_EQ(w->m_pV1, v1);
        EXPECT_EQ(w->m_pV2, v2);
        EXPECT_TRUE(w->m_LeftUndo[0].empty() && w->m_RightUndo[0].empty());
    }
    auto w = Record();
    EXPECT_EQ(w->ShiftSamples(0, 1, 64, nullptr), 1) << "a shift by n is accepted";
}

TEST(PileWaveShift, MarkersFollowWithinTheRecord) {
    // In the third row a left shift by 10 takes the head from 20 to 10 and the toe from 25 to 15.
    // As 15 is not beyond the head copy at 20, the copy becomes 21. In the seventh row a right
    // shift by 10 would put head, gain start and toe at 68, 70 and 70, which the 64 samples limit
    // to 62, 62 and 63.
    struct Case {
        int mode, count, head, gainStart, end, headCopy;
        int wantHead, wantGainStart, wantEnd, wantHeadCopy;
    } cases[] = {
        {1, 10, 5, 5, 40, 5, 0, 0, 30, 5},        // head and gain start stop at 0
        {1, 10, 0, 0, 40, 0, 0, 0, 30, 0},        // a head at 0 stays 0
        {1, 10, 20, 0, 25, 20, 10, 0, 15, 21},    // toe at or before the head copy raises it by one
        {1, 50, 20, 30, 40, 20, 0, 0, 0, 21},     // the toe never goes below the head or 0
        {1, 10, 20, 30, 1, 20, 10, 20, 1, 20},    // an unplaced toe stays unplaced
        {3, 10, 5, 5, 40, 5, 15, 15, 50, 5},
        {3, 10, 58, 60, 60, 58, 62, 62, 63, 58},  // head and gain start at most n - 2, toe n - 1
        {3, 10, 0, 0, 1, 0, 0, 0, 1, 0},          // nothing placed: nothing moves
    };
    for (const Case& c : cases) {
        auto w = Record();
        w->m_Head = c.head;
        w->m_GainStart = c.gainStart;
        w->m_End = c.end;
        w->m_HeadCopy = c.headCopy;
        // Only curve 0 is shifted, yet the markers move, because the record has one set of markers
        // for both curves.
        ASSERT_EQ(w->ShiftSamples(0, c.mode, c.count, nullptr), 1);
        EXPECT_EQ(w->m_Head, c.wantHead) << c.mode << " " << c.head;
        EXPECT_EQ(w->m_GainStart, c.wantGainStart) << c.mode << " " << c.head;
        EXPECT_EQ(w->m_End, c.wantEnd) << c.mode << " " << c.head;
        EXPECT_EQ(w->m_HeadCopy, c.wantHeadCopy) << c.mode << " " << c.head;
    }
}

// ---- Offsets, inversion and the amplitude maximum ----

TEST(PileWaveOffset, MovesByAFractionOfTheAmplitudeMaximum) {
    auto w = Record(8);  // |V1| and |V2| up to 8
    // Mode 2 moves the curve up. The step is 0.25 x 8 = 2, so 1 to 8 becomes 3 to 10.
    EXPECT_EQ(w->OffsetCurve(0.25f, nullptr, 0, 2), 1);
    EXPECT_EQ(w->m_pV1, Ramp(8, 3.0f, 1.0f));
    // Mode 4 moves the curve down by 0.5 x 8 = 4. Had the maximum been taken again from V1, which
    // now reaches 10, the step would be 5 and V2 would start at -6.
    EXPECT_EQ(w->OffsetCurve(0.5f, nullptr, 1, 4), 1);
    EXPECT_EQ(w->m_pV2, Ramp(8, -5.0f, -1.0f));
    EXPECT_EQ(w->OffsetCurve(0.5f, nullptr, 0, 3), 0);
    EXPECT_EQ(w->OffsetCurve(0.5f, nullptr, 2, 2), 0);
    // The maximum was remembered before the offsets raised V1 to 10.
    EXPECT_EQ(w->GetMaxAmplitude(), 8.0f);
}

TEST(PileWaveOffset, AmplitudeMaximumBelongsToOneLoadedFile) {
    auto first = Record(8);
    auto second = Record(std::vector<float>(8, 0.5f), std::vector<float>(8, -2.0f));
    auto otherFile = Record(std::vector<float>(8, 100.0f), std::vector<float>(8, 0.0f));
    // The link is made before either maximum is asked for. The second record's own curves reach
    // only 2, so the 8 it reports below can only have come from the first.
    second->ShareMaxAmplitudeWith(*first);
    EXPECT_EQ(first->GetMaxAmplitude(), 8.0f);
    EXPECT_EQ(second->GetMaxAmplitude(), 8.0f) << "shared within the file: the first computed value";
    EXPECT_EQ(otherFile->GetMaxAmplitude(), 100.0f) << "another file has its own";
    // A record that shares before anything was computed computes for the whole file.
    auto a = Record(std::vector<float>(4, 3.0f), std::vector<float>(4, 0.0f));
    auto b = Record(std::vector<float>(4, 7.0f), std::vector<float>(4, 0.0f));
    b->ShareMaxAmplitudeWith(*a);
    // The order of these two calls decides the value: b is asked first, so its 7 holds for both,
    // although a's own curves reach only 3.
    EXPECT_EQ(b->GetMaxAmplitude(), 7.0f);
    EXPECT_EQ(a->GetMaxAmplitude(), 7.0f);
}

TEST(PileWaveOffset, AllZeroRecordIsNotRemembered) {
    auto w = Record(std::vector<float>(4, 0.0f), std::vector<float>(4, 0.0f));
    EXPECT_EQ(w->GetMaxAmplitude(), 0.0f);
    // This writes to the edited curve and leaves the display copy at 0, so the 3 found next shows
    // that the maximum is taken from the edited samples, by absolute value.
    w->m_pV1[2] = -3.0f;
    EXPECT_EQ(w->GetMaxAmplitude(), 3.0f) << "a maximum that is not above 0 is computed again";
    EXPECT_EQ(w->OffsetCurve(1.0f, nullptr, 1, 2), 1);
    EXPECT_EQ(w->m_pV2, std::vector<float>(4, 3.0f));
}

TEST(PileWaveInvert, NegatesEveryZeroToPositiveZero) {
    auto w = Record(std::vector<float>{0.0f, 1.5f, -2.0f}, std::vector<float>{1, 2, 3});
    EXPECT_EQ(w->InvertCurve(0, nullptr), 1);
    EXPECT_EQ(w->m_pV1, (std::vector<float>{0.0f, -1.5f, 2.0f}));
    // EXPECT_EQ cannot see this, because 0.0f and -0.0f compare equal. Plain negation of 0.0f
    // gives -0.0f, so the sign bit has to be tested by itself.
    EXPECT_FALSE(std::signbit(w->m_pV1[0]));
    EXPECT_EQ(w->m_pV2, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(w->InvertCurve(5, nullptr), 0);
}

// ---- Time zoom ----

TEST(PileWaveZoom, SetTimeZoomLimits) {
    // In these rows the limit is n / 256: 1 for 256 samples, 2 for 512 and 4 for 1024. The stored
    // zoom keeps its fraction while the result is cut to a whole number, so 3.5 is stored and 3
    // returned. Below 1 and for NaN the result is -1 and the zoom stays at 1; infinity is simply
    // cut to the limit.
    struct Case { int n; float zoom; int result; float stored; } cases[] = {
        {512, 3.0f, 2, 2.0f}, {512, 1.5f, 1, 1.5f}, {1024, 3.5f, 3, 3.5f}, {1024, 9.0f, 4, 4.0f},
        {256, 3.0f, 1, 1.0f}, {1024, 0.5f, -1, 1.0f}, {1024, NAN, -1, 1.0f}, {1024, INFINITY, 4, 4.0f},
    };
    for (const Case& c : cases) {
        auto w = Record(c.n);
        EXPECT_EQ(w->SetTimeZoom(c.zoom), c.result) << c.n << " " << c.zoom;
        EXPECT_EQ(w->m_TimeZoom, c.stored) << c.n << " " << c.zoom;
    }
}

TEST(PileWaveZoom, ZoomInStopsAtTheLimitAndOutReturnsToOne) {
    auto w = Record(1024);  // limit 4
    w->m_ViewRect = CRect(0, 0, 400, 200);
    EXPECT_EQ(w->ZoomTime(true, 2.0f, nullptr), 2);
    // 2 x 3 = 6 is past the limit, so the zoom stops at 4 instead of the call being refused.
    EXPECT_EQ(w->ZoomTime(true, 3.0f, nullptr), 4);
    EXPECT_EQ(w->m_TimeZoom, 4.0f);
    EXPECT_EQ(w->ZoomTime(true, 2.0f, nullptr), 4) << "at the limit nothing changes";
    // 4 / 3 is about 1.33, which the whole-number result reports as 1, so the stored zoom has to
    // be checked as well.
    EXPECT_EQ(w->ZoomTime(false, 3.0f, nullptr), 1);
    EXPECT_FLOAT_EQ(w->m_TimeZoom, 4.0f / 3.0f);
    EXPECT_EQ(w->ZoomTime(false, 2.0f, nullptr), 1);
    EXPECT_EQ(w->m_TimeZoom, 1.0f) << "a factor above the zoom returns it to 1";
    // A factor below 1 is refused even when zooming in; the direction comes from the flag, not
    // from the factor.
    EXPECT_EQ(w->ZoomTime(true, 0.5f, nullptr), -1);
    auto small = Record(256);
    EXPECT_EQ(small->ZoomTime(true, 2.0f, nullptr), 1);
    EXPECT_EQ(small->m_TimeZoom, 1.0f);
}

// ---- Filters ----

namespace {

// The three coefficients as the formulas give them, computed here independently.
struct LowPassCoefficients { float g, h, l; };
// dt is in microseconds, so fs = 1e6 / dt is the sampling rate in Hz. For these formulas 1 - g + h
// works out to 4 x l, which is what gives the filter a DC gain of 1.
LowPassCoefficients LowPassOf(float dt, int fc) {
    const double pi = 3.14159265358979323846, fs = 1e6 / dt, f = fc;
    const double a0 = pi * pi * f * f + fs * fs + std::sqrt(2.0) * pi * f * fs;
    return {float((2 * fs * fs - 2 * pi * pi * f * f) / a0), float((pi * pi * f * f + fs * fs - std::sqrt(2.0) * pi * f * fs) / a0),
            float(pi * pi * f * f / a0)};
}

// The output starts at -7, a value chosen outside the inputs used here, so a filter call that
// writes nothing can be told from one that writes zeros.
std::vector<float> Filtered(bool lowPass, const std::vector<float>& x, float dt, int fc) {
    std::vector<float> y(x.size(), -7.0f);
    if (lowPass)
        CPileWave::ButterworthLowPass(x.data(), y.data(), int(x.size()), dt, fc);
    else
        CPileWave::ButterworthHighPass(x.data(), y.data(), int(x.size()), dt, fc);
    return y;
}

// With a single sample of 1 the output shows the filter's coefficients directly, without any
// scaling.
std::vector<float> Impulse(int m, int at) {
    std::vector<float> x(std::size_t(m), 0.0f);
    x[std::size_t(at)] = 1.0f;
    return x;
}

// A sign change at each sample is the fastest signal the sampling can carry, at half the sampling
// rate, so it measures the Nyquist gain.
std::vector<float> Alternating(int m) {
    std::vector<float> x(static_cast<std::size_t>(m));
    for (int i = 0; i < m; ++i) x[std::size_t(i)] = i % 2 ? -1.0f : 1.0f;
    return x;
}

}  // namespace

TEST(PileWaveFilter, LowPassCoefficientsAtWorkedValues) {
    struct Case { float dt; int fc; } cases[] = {{10.0f, 1000}, {20.0f, 2000}, {20.0f, 24000}, {10.0f, 1}};
    for (const Case& c : cases) {
        // The impulse response at 2, 3 and 4 gives l, g and h back.
        const std::vector<float> y = Filtered(true, Impulse(8, 2), c.dt, c.fc);
        // The rows go from 1 Hz, where l is only about 1e-9, to 24000 Hz at 20 us, just under half
        // the sampling rate of 50000 Hz. The tolerance for l is therefore relative, as a fixed one
        // would pass anything at 1 Hz.
        const LowPassCoefficients k = LowPassOf(c.dt, c.fc);
        EXPECT_EQ(y[0], 0.0f);
        EXPECT_EQ(y[1], 0.0f);
        EXPECT_NEAR(y[2], k.l, std::fabs(k.l) * 1e-6) << c.fc;
        // One sample after the pulse the input still adds 2 x l and the feedback adds g x l, so
        // y[3] = (2 + g) x l. Taking off 2 x l and dividing by l leaves g.
        const float g = (y[3] - 2.0f * y[2]) / y[2];
        EXPECT_NEAR(g, k.g, 1e-4) << c.fc;
    }
    // DC gain 1, Nyquist gain 0.
    const std::vector<float> dc = Filtered(true, std::vector<float>(4000, 1.0f), 10.0f, 2000);
    // The run is 4000 samples long so that the start-up transient has died away, and only the last
    // sample is compared.
    EXPECT_NEAR(dc.back(), 1.0f, 1e-3);
    const std::vector<float> nyquist = Filtered(true, Alternating(4000), 10.0f, 2000);
    EXPECT_NEAR(nyquist.back(), 0.0f, 1e-4);
}

// l is the impulse response's first sample, exactly: worked out in double with the stored
// constants and rounded to float32 once (a float32 fs or a0 would change it in many cases).
TEST(PileWaveFilter, LowPassCoefficientsKeepDoublePrecisionUntilRounded) {
    // These literals differ from pi squared and from sqrt(2) x pi at about the seventh or eighth
    // digit. The exact comparison below depends on them, so they must not be replaced by values
    // computed from pi.
    const double p2 = 9.8696034523548, r2 = 4.4428827171628;
    for (float dt : {2.0f, 5.0f, 10.0f, 12.5f, 20.0f, 40.0f})
        for (int fc : {1, 7, 333, 1000, 2000, 4999, 12345, 24000, 50000}) {
            const double fs = 1000000.0 / double(dt), f = fc;
            const double a0 = p2 * f * f + fs * fs + r2 * f * fs;
            const std::vector<float> y = Filtered(true, Impulse(4, 2), dt, fc);
            // The pulse is exactly 1 and the samples before it are 0, so y[2] is l without further
            // rounding and can be compared bit for bit.
            EXPECT_EQ(y[2], float(p2 * f * f / a0)) << dt << " " << fc;
        }
}

TEST(PileWaveFilter, HighPassCoefficientsAtWorkedValues) {
    // dt 10 us, fc 12500 Hz: K = tan(pi / 8).
    const double K = std::tan(3.14159265358979 / 8), a0 = K * K + std::sqrt(2.0) * K + 1;
    // K is the tangent of pi x fc x dt = pi x 12500 x 0.00001. That makes a0 about 1.757, so y[0]
    // is about 0.569. For y[1] the input adds -2 / a0 and the feedback g / a0; with g about 0.943
    // the sum is about -0.602.
    const std::vector<float> y = Filtered(false, Impulse(8, 0), 10.0f, 12500);
    EXPECT_NEAR(y[0], 1.0 / a0, 1e-6) << "b";
    const double g = (2 - 2 * K * K) / a0;
    EXPECT_NEAR(y[1], (-2 + g) / a0, 1e-6);
    // DC gain 0, Nyquist gain 1.
    const std::vector<float> dc = Filtered(false, std::vector<float>(4000, 1.0f), 10.0f, 500);
    EXPECT_NEAR(dc.back(), 0.0f, 1e-4);
    const std::vector<float> nyquist = Filtered(false, Alternating(4000), 10.0f, 500);
    // The sign of the last sample depends on the phase of the alternating input, so only its size
    // is compared.
    EXPECT_NEAR(std::fabs(nyquist.back()), 1.0f, 1e-3);
}

TEST(PileWaveFilter, CutOffAbove50000LeavesTheOutputUnwritten) {
    // Negative cut-offs are rejected like those above 50000. A rejected call gives no sign of it
    // and leaves the buffer alone, so a caller must check the cut-off first or fill the buffer
    // beforehand.
    for (int fc : {50001, -1}) {
        EXPECT_EQ(Filtered(true, Impulse(8, 2), 10.0f, fc), std::vector<float>(8, -7.0f)) << fc;
        EXPECT_EQ(Filtered(false, Impulse(8, 2), 10.0f, fc), std::vector<float>(8, -7.0f)) << fc;
    }
}

TEST(PileWaveFilter, SetterRefusals) {
    // The setters stop one step earlier than the filter functions: 50000 itself is refused. The
    // low-pass takes 40000 Hz at 20 us although half the sampling rate is 25000 Hz, since its
    // formula uses no tangent and stays stable there. The high-pass must stay below half the rate,
    // so 24999 passes and 25000 does not.
    struct Case { bool lowPass; float dt; int fc; int result; } cases[] = {
        {true, 10.0f, 50000, 0},  {true, 10.0f, 49999, 1},  {true, 10.0f, -1, 0},   {true, 20.0f, 40000, 1},
        {false, 10.0f, 50000, 0}, {false, 10.0f, 49999, 1}, {false, 10.0f, -1, 0},
        {false, 20.0f, 25000, 0},  // half the sampling rate: unstable, refused
        {false, 20.0f, 30000, 0}, {false, 20.0f, 24999, 1},
    };
    for (const Case& c : cases) {
        std::vector<float> v(1024);
        // The spike at sample 100 gives the slow sine one clear maximum, and its sharp edges make
        // sure that an accepted filter visibly changes the curve.
        for (int i = 0; i < 1024; ++i) v[std::size_t(i)] = std::sin(float(i) * 0.05f) + (i == 100 ? 5.0f : 0.0f);
        auto w = Record(v, v);
        w->m_Dt = c.dt;
        // The earlier cut-off is kept because a refused call must leave the stored value matching
        // the curve, which is still unfiltered.
        const int before = c.lowPass ? w->m_LowPass : w->m_HighPass;
        const int result = c.lowPass ? w->SetLowPassCutoff(c.fc) : w->SetHighPassCutoff(c.fc);
        EXPECT_EQ(result, c.result) << c.lowPass << " " << c.dt << " " << c.fc;
        if (result == 0) {
            EXPECT_EQ(w->m_pV1, v) << "refused: curve unchanged";
            EXPECT_EQ(c.lowPass ? w->m_LowPass : w->m_HighPass, before) << "refused: cut-off not stored";
        } else {
            EXPECT_EQ(c.lowPass ? w->m_LowPass : w->m_HighPass, c.fc);
            EXPECT_TRUE(AllFinite(w->m_pV1) && AllFinite(w->m_pV2) && AllFinite(w->m_pDisplayV1));
            EXPECT_NE(w->m_pV1, v);
        }
    }
}

TEST(PileWaveFilter, UnstableHighPassIsRefusedBeforeItOverflows) {
    // Above half the sampling rate the recursion itself runs away...
    std::vector<float> x(2048);
    for (int i = 0; i < 2048; ++i) x[std::size_t(i)] = std::sin(float(i) * 0.3f);
    // At 30000 Hz and 20 us the tangent is that of 0.6 x pi, about -3.08. A negative K puts the
    // poles outside the unit circle, so the output grows from sample to sample until it no longer
    // fits a float.
    EXPECT_FALSE(AllFinite(Filtered(false, x, 20.0f, 30000)));
    // ...so the setter refuses it and nothing of that reaches the record.
    auto w = Record(std::vector<float>(x.begin(), x.begin() + 1024), std::vector<float>(x.begin(), x.begin() + 1024));
    w->m_Dt = 20.0f;
    EXPECT_EQ(w->SetHighPassCutoff(30000), 0);
    EXPECT_TRUE(AllFinite(w->m_pV1) && AllFinite(w->m_pDisplayV2));
}

TEST(PileWaveFilter, HighPassZeroChangesNothing) {
    auto w = Record(Ramp(512, 0.25f, 0.01f), Ramp(512, -3.0f, 0.125f));
    const std::vector<float> v1 = w->m_pV1, v2 = w->m_pV2;
    // The field is set directly, so the curves have not been filtered. The call must then store 0
    // over the 300 without running the filter, which is why the curves are compared exactly.
    w->m_HighPass = 300;
    EXPECT_EQ(w->SetHighPassCutoff(0), 1);
    EXPECT_EQ(w->m_HighPass, 0);
    EXPECT_EQ(w->m_pV1, v1);
    EXPECT_EQ(w->m_pV2, v2);
}

TEST(PileWaveFilter, LowPassZeroRunsWithOneHertz) {
    std::vector<float> v(256);
    for (int i = 0; i < 256; ++i) v[std::size_t(i)] = float((i * 37) % 11) - 5.0f;
    auto a = Record(v, v);
    auto b = Record(v, v);
    EXPECT_EQ(a->SetLowPassCutoff(0), 1);
    // The cut-off is stored as the 1 Hz actually used, not as the 0 passed in. The second record,
    // given 1 directly, must end with identical samples.
    EXPECT_EQ(a->m_LowPass, 1);
    EXPECT_EQ(b->SetLowPassCutoff(1), 1);
    EXPECT_EQ(a->m_pV1, b->m_pV1);
    EXPECT_NE(a->m_pV1, v);
}

TEST(PileWaveFilter, PaddingKeepsALevelCurveLevel) {
    auto w = Record(std::vector<float>(1024, 2.0f), std::vector<float>(1024, -1.0f));
    ASSERT_EQ(w->SetLowPassCutoff(5000), 1);
    // Samples near the start matter most here: a filter started from a zero state would climb from
    // 0 towards the level, while one that has already settled on padding gives the level from
    // sample 0 on.
    for (std::size_t i = 0; i < 1024; ++i) {
        ASSERT_NEAR(w->m_pV1[i], 2.0f, 1e-3) << i;
        ASSERT_NEAR(w->m_pV2[i], -1.0f, 1e-3) << i;
    }
}

TEST(PileWaveFilter, FilteredPeakIsRealignedToItsOriginalSample) {
    for (int peak : {100, 150}) {
        for (float sign : {1.0f, -1.0f}) {
            std::vector<float> v(1024, 0.0f);
            // This builds a triangle that is 7 high at the peak and 1 high six samples to either
            // side. The filter flattens and delays it, so the peak index would be too late without
            // the realignment.
            for (int i = -6; i <= 6; ++i) v[std::size_t(peak + i)] = sign * (7.0f - float(std::abs(i)));
            auto w = Record(v, v);
            ASSERT_EQ(w->SetLowPassCutoff(3000), 1);
            const auto& x = w->m_pV1;
            // The negative pulse has its peak at the minimum, so this also checks that the
            // realignment goes by size and not by the largest signed value.
            const auto extreme = sign > 0 ? std::max_element(x.begin(), x.end()) : std::min_element(x.begin(), x.end());
            EXPECT_EQ(int(extreme - x.begin()), peak) << peak << " " << sign;
        }
    }
}

// A 200 Hz low-pass at 20 us delays the peak by about fifty samples: the realignment
// brings it back to its index all the same.
TEST(PileWaveFilter, PeakDelayedByALowCutOffReturnsToItsIndex) {
    for (int peak : {100, 220}) {
        std::vector<float> v(1024, 0.0f);
        for (int i = -6; i <= 6; ++i) v[std::size_t(peak + i)] = 7.0f - float(std::abs(i));
        auto w = Record(v, v);
        w->m_Dt = 20.0f;
        ASSERT_EQ(w->SetLowPassCutoff(200), 1);
        const auto& x = w->m_pV1;
        EXPECT_EQ(int(std::max_element(x.begin(), x.end()) - x.begin()), peak);
        // The second curve is checked too, since both are filtered and each has to be brought
        // back.
        EXPECT_EQ(int(std::max_element(w->m_pV2.begin(), w->m_pV2.end()) - w->m_pV2.begin()), peak);
    }
}

TEST(PileWaveFilter, RealignPeakMovesByTheDifference) {
    const std::vector<float> base{1, 2, 3, 4, 5, 6};
    // The curve moves left by q - p, or right when that is negative. For 3 and 1 it moves two
    // places left and the last sample fills the gap; for 1 and 3 it moves right and the first
    // sample does. A difference of 200 still moves, and since that exceeds the six samples, only
    // the fill value remains.
    struct Case { int q, p; std::vector<float> want; } cases[] = {
        {3, 1, {3, 4, 5, 6, 6, 6}},
        {1, 3, {1, 1, 1, 2, 3, 4}},
        {2, 2, base},
        {300, 50, base},   // more than 200 apart: unchanged
        {250, 50, {6, 6, 6, 6, 6, 6}},
        {0, 200, {1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        std::vector<float> x = base;
        CPileWave::RealignPeak(c.q, c.p, x.data(), int(x.size()));
        EXPECT_EQ(x, c.want) << c.q << " " << c.p;
    }
}

// ---- Integration and differentiation ----

TEST(PileWaveIntegrate, WorkedExamples) {
    const std::vector<float> x{1, 2, 3, 4};
    std::vector<float> out(4, -1.0f);
    CPileWave::IntegrateCurve(x.data(), out.data(), 4, 0.5f);
    // The result begins at 1 x 0.5 and ends at the same value, so the drift between the ends is
    // gone. The expected row equals the running sums 0.5, 1.5, 3 and 5 less 1.5 per sample.
    EXPECT_EQ(out, (std::vector<float>{0.5f, 0.0f, 0.0f, 0.5f}));
    const std::vector<float> y{1, 2, 4, 7};
    // Each result is the step to the next sample divided by 0.5, so 1, 2, 3 become 2, 4, 6. The
    // last sample has no next one and repeats the 6. The count comes before the output here,
    // unlike in IntegrateCurve.
    CPileWave::DifferentiateCurve(y.data(), 4, out.data(), 0.5f);
    EXPECT_EQ(out, (std::vector<float>{2, 4, 6, 6}));
    // A level signal integrates to a level line.
    const std::vector<float> level(16, 3.0f);
    std::vector<float> line(16);
    CPileWave::IntegrateCurve(level.data(), line.data(), 16, 0.25f);
    EXPECT_EQ(line, std::vector<float>(16, 0.75f));
}

TEST(PileWaveIntegrate, LevelStaysWithinMinusOneAndOne) {
    auto w = Record(8);
    w->m_Dt = 500000.0f;  // h = 0.5 s
    // 1 integrates and 0 differentiates. The level goes from 0 to 1, refuses a second integration,
    // comes down to 0 and -1, refuses a further differentiation, and returns to 0. A refused step
    // leaves the level alone.
    struct Step { int integrate; int result; int level; } steps[] = {
        {1, 1, 1}, {1, 0, 1}, {0, 1, 0}, {0, 1, -1}, {0, 0, -1}, {1, 1, 0},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(w->IntegrateOrDifferentiate(s.integrate), s.result) << s.integrate << " " << s.level;
        EXPECT_EQ(w->m_IntegrationLevel, s.level);
    }
    auto d = Record(4);
    d->m_Dt = 500000.0f;
    ASSERT_EQ(d->IntegrateOrDifferentiate(0), 1);
    EXPECT_EQ(d->m_pV1, (std::vector<float>{2, 2, 2, 2}));
    EXPECT_EQ(d->m_pV2, (std::vector<float>{-2, -2, -2, -2}));
    EXPECT_EQ(d->m_pDisplayV1, d->m_pV1);
}

TEST(PileWaveIntegrate, DifferentiationWithoutASampleIntervalIsRefused) {
    auto w = Record(8);
    // Differentiation divides by the interval. The call has to be refused before the curve or the
    // level changes, or the two would no longer agree.
    w->m_Dt = 0.0f;
    const std::vector<float> v1 = w->m_pV1;
    EXPECT_EQ(w->IntegrateOrDifferentiate(0), 0);
    EXPECT_EQ(w->m_pV1, v1);
    EXPECT_EQ(w->m_IntegrationLevel, 0);
}

// ---- Rotation and levelling ----

TEST(PileWaveRotate, RampFromThePivotInThePositionMode) {
    // The host is not handed to the record, yet its mode decides what the record accepts, so it
    // has to stay alive for the whole test.
    TestHost host;
    auto w = Record(std::vector<float>(100, 0.0f), Ramp(100, -50.0f, 1.0f));  // max 50
    w->m_Head = 60;
    EXPECT_EQ(w->RotateFromPivot(1, true), 0) << "only in the position click mode";
    // 1000000 stands for a pivot not yet set; the refused call must not put the head there.
    EXPECT_EQ(w->m_Pivot, 1000000);
    host.positionMode = true;
    ASSERT_EQ(w->RotateFromPivot(0, true), 1);
    EXPECT_EQ(w->m_Pivot, 60) << "an unset pivot takes the head";
    // The line rises by a hundredth of the maximum, 0.5, over the 40 samples from the pivot to n,
    // or 0.0125 per sample. Sample 99 is 39 steps away and reaches 0.4875, just short of the full
    // 0.5.
    const float slope = 0.01f * 50.0f / 40.0f;
    for (int i = 0; i < 100; ++i) EXPECT_EQ(w->m_pV1[std::size_t(i)], i < 60 ? 0.0f : slope * float(i - 60)) << i;
    EXPECT_LT(w->m_pV1[99], 0.5f);
    // The opposite direction takes the same ramp away again, so the curve returns to exact zeros.
    ASSERT_EQ(w->RotateFromPivot(0, false), 1);
    EXPECT_EQ(w->m_pV1, std::vector<float>(100, 0.0f));
    w->m_Pivot = 100;
    EXPECT_EQ(w->RotateFromPivot(0, true), 0) << "a pivot past the last sample";
}

TEST(PileWaveRotate, PivotFromAPlotPoint) {
    auto w = Record(100);
    w->m_PlotRect = CRect(10, 0, 210, 50);
    w->m_Head = 7;
    EXPECT_EQ(w->SetPivotFromPoint(500, 500), 1);
    EXPECT_EQ(w->m_Pivot, 7) << "the first call takes the head";
    // The plot is 200 wide for 100 samples. At x = 110 that gives (110 - 10) x 100 / 200 = 50,
    // less 1 is 49. At the left edge the result would be -1 and is held at 0. The edges belong to
    // the plot; 9 and 51 lie just outside.
    struct Case { int x, y, result, pivot; } cases[] = {
        {110, 20, 1, 49}, {10, 0, 1, 0}, {210, 50, 1, 99}, {11, 0, 1, 0}, {9, 20, 0, 0}, {100, 51, 0, 0},
    };
    for (const Case& c : cases) {
        // A pivot of 0 counts as set, so the call uses the point and does not fall back to the
        // head.
        w->m_Pivot = 0;
        EXPECT_EQ(w->SetPivotFromPoint(c.x, c.y), c.result) << c.x;
        EXPECT_EQ(w->m_Pivot, c.pivot) << c.x;
    }
}

TEST(PileWaveLevel, SuccessiveClicksBringSamplesToZero) {
    auto w = Record(std::vector<float>(20, 4.0f), std::vector<float>(20, 1.0f));
    w->m_PlotRect = CRect(0, 0, 20, 10);  // x = j
    // The correction grows in a straight line from 0 at the anchor to the clicked sample's value,
    // 4, and stays at 4 after it. Sample 2 is halfway and loses 2.
    ASSERT_EQ(w->LevelBaselineAt(0, 5, 5), 1);  // index 4 from anchor 0
    EXPECT_EQ(w->m_LevelAnchor, 4);
    EXPECT_EQ(w->m_pV1[0], 4.0f) << "the anchor sample is unchanged";
    EXPECT_EQ(w->m_pV1[2], 2.0f);
    EXPECT_EQ(w->m_pV1[4], 0.0f);
    EXPECT_EQ(w->m_pV1[10], 0.0f);
    EXPECT_EQ(w->LevelBaselineAt(0, 5, 5), 0) << "the same sample twice";
    w->m_pV1[12] = 8.0f;
    ASSERT_EQ(w->LevelBaselineAt(0, 13, 5), 1);  // index 12 from anchor 4: s = 1
    EXPECT_EQ(w->m_pV1[4], 0.0f);
    EXPECT_EQ(w->m_pV1[8], -4.0f);
    EXPECT_EQ(w->m_pV1[12], 0.0f);
    // Beyond the clicked sample the whole 8 is taken off, so a sample that was 0 drops to -8.
    EXPECT_EQ(w->m_pV1[13], 0.0f - 8.0f);
    EXPECT_EQ(w->m_pV2, std::vector<float>(20, 1.0f));
    // A click left of the previous one starts again from sample 0.
    ASSERT_EQ(w->LevelBaselineAt(1, 3, 5), 1);
    // The anchor is shared by both curves: it stood at 12 after the clicks on V1, and the click on
    // V2 at index 2 lies left of that.
    EXPECT_EQ(w->m_LevelAnchor, 2);
    EXPECT_EQ(w->m_pV2[0], 1.0f);
    EXPECT_EQ(w->m_pV2[2], 0.0f);
}

TEST(PileWaveLevel, Refusals) {
    auto w = Record(20);
    w->m_PlotRect = CRect(0, 0, 20, 10);
    EXPECT_EQ(w->LevelBaselineAt(0, 21, 5), 0) << "outside the plot";
    // This is index 0, which is also the starting anchor, so there is no stretch to level.
    EXPECT_EQ(w->LevelBaselineAt(0, 1, 5), 0) << "j = 1";
    EXPECT_EQ(w->LevelBaselineAt(0, 0, 5), 0) << "index below 0";
    EXPECT_EQ(w->LevelBaselineAt(2, 5, 5), 0) << "no such curve";
    w->m_TimeZoom = 2.0f;
    EXPECT_EQ(w->LevelBaselineAt(0, 20, 5), 1) << "j = 10 after the zoom, index 9 < 10";
    // The edges are inclusive, so the point (5, 5) still counts as inside this rectangle. The
    // width needs its own check before it is divided by.
    w->m_PlotRect = CRect(5, 0, 5, 10);
    EXPECT_EQ(w->LevelBaselineAt(0, 5, 5), 0) << "a plot of no width";
    EXPECT_EQ(w->m_pV2, Ramp(20, -1.0f, -1.0f));
}
