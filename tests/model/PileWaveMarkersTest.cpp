#include "model/PileWave.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

std::vector<float> Spike(int n, int at, float value, float floor = 0.0f) {
    std::vector<float> v(static_cast<std::size_t>(n), floor);
    v[std::size_t(at)] = value;
    return v;
}

void Set(CPileWave& w, const std::vector<float>& v1, const std::vector<float>& v2) {
    w.SetCurves(int(v1.size()), v1.data(), v2.data());
}

// The up-going wave as its recursive definition states it.
float Recursion(const std::vector<float>& A, const std::vector<float>& B, int d, int i) {
    if (i < d) return A[std::size_t(i)];
    if (i < 2 * d) return A[std::size_t(i)] - B[std::size_t(i - d)];
    return A[std::size_t(i)] - B[std::size_t(i - d)] + Recursion(A, B, d, i - 2 * d);
}

}  // namespace

TEST(FindPeakIndex, FirstLargestMagnitude) {
    struct Case { std::vector<float> x; bool first300; int expect; } cases[] = {
        {{1, -3, 3, 2}, false, 1},        // equal magnitude later does not replace
        {{0, 0, 0}, false, 0},
        {{}, false, 0},
        {{-0.5f, 0.25f}, false, 0},
        {{5}, true, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CPileWave::FindPeakIndex(c.x, c.first300), c.expect);
    const auto late = Spike(1024, 700, -9.0f, 0.0f);
    auto early = late;
    early[120] = 2.0f;
    EXPECT_EQ(CPileWave::FindPeakIndex(late, false), 700);
    EXPECT_EQ(CPileWave::FindPeakIndex(early, true), 120);  // only i < 300
    auto at299 = Spike(400, 299, 1.0f);
    auto at300 = Spike(400, 300, 1.0f);
    EXPECT_EQ(CPileWave::FindPeakIndex(at299, true), 299);
    EXPECT_EQ(CPileWave::FindPeakIndex(at300, true), 0);
}

TEST(PeakValue, LargerSignedPeakV2WhenEqual) {
    struct Case { float p1, p2; float expect; } cases[] = {
        {3.0f, 2.0f, 3.0f}, {-5.0f, 1.0f, 1.0f}, {2.0f, 2.0f, 2.0f}, {-4.0f, -6.0f, -4.0f},
    };
    for (const Case& c : cases) {
        CPileWave w;
        Set(w, Spike(32, 4, c.p1), Spike(32, 9, c.p2));
        EXPECT_EQ(w.PeakValue(), c.expect) << c.p1 << " " << c.p2;
    }
    CPileWave empty;
    EXPECT_EQ(empty.PeakValue(), 0.1f);
}

TEST(DetectFirstArrival, WhereTheRiseFlattensOut) {
    struct Case { std::vector<float> x; int expect; const char* what; } cases[] = {
        {{0, 0.1f, 0.1f, 0.15f, 0.3f, 0.6f, 1.0f, 0.2f}, 2, "slope test before the half-peak crossing"},
        {{0, 0, 0, 0, 0.01f, 0.02f, 0.2f, 0.6f, 1.0f}, 5, "level below a fifteenth of the peak"},
        {{0.6f, 1.0f, 0.2f, 0.0f}, 0, "first sample already above half the peak"},
        {{0.0f, 1.0f, 0.0f}, 0, "no sample between half and two thirds of the peak"},
        {{0.3f, 0.3f, 0.3f, 0.6f, 1.0f}, 0, "no sample qualifies"},
    };
    for (const Case& c : cases) {
        CPileWave w;
        Set(w, c.x, c.x);
        EXPECT_EQ(w.DetectFirstArrival(w.m_pV1), c.expect) << c.what;
    }
    // A crossing at the last sample reads nothing beyond it.
    CPileWave w;
    std::vector<float> v1(16, 0.0f);
    v1[15] = 0.6f;
    Set(w, v1, Spike(16, 3, 1.0f));
    EXPECT_EQ(w.DetectFirstArrival(w.m_pV1), 14);
}

// On a linear ramp the slopes are equal everywhere, so only the level test can hold: the
// arrival is the last sample before the crossing whose level is below a fifteenth of the
// peak. Peak 150 makes that fifteenth the whole number 10, and the crossing of half the
// peak lies at 76, so a wrong threshold or comparison gives another sample.
TEST(DetectFirstArrival, LinearRampStopsBelowAFifteenthOfThePeak) {
    std::vector<float> ramp(200, 0.0f);
    for (int i = 0; i <= 150; ++i) ramp[std::size_t(i)] = float(i);
    CPileWave w;
    Set(w, ramp, ramp);
    EXPECT_EQ(w.PeakValue(), 150.0f);
    EXPECT_EQ(w.DetectFirstArrival(w.m_pV1), 9);
    // Scaled and turned over, the same sample.
    for (float& v : ramp) v *= -0.25f;
    Set(w, ramp, ramp);
    EXPECT_EQ(w.DetectFirstArrival(w.m_pV1), 9);
}

TEST(AutoPlaceHeadAndEnd, HeadAtThePeakToeFromLengthAndSpeed) {
    // n 1024, dt 10 us, C 4000 m/s: 10 m below the sensor is 2 x 10 / 4000 s = 500 samples.
    struct Case { int mode; int peakV1, peakV2; float length, h1, h2; int head, end, t1; const char* what; } cases[] = {
        {0, 100, 200, 10.0f, 0.0f, 0.5f, 100, 600, 0, "V1 within the first 300"},
        {0, 450, 200, 10.0f, 0.0f, 0.5f, 0, 500, 0, "V1 peak beyond 299 is not seen"},
        {1, 100, 450, 10.5f, 0.0f, 0.5f, 450, 950, 0, "V2 over all samples"},
        {1, 100, 450, 30.0f, 0.0f, 0.5f, 450, 1023, 0, "toe past the record at n - 1"},
        {2, 40, 60, 10.5f, 0.2f, 0.5f, 60, 560, 40, "dual: head at V2 peak, t1 at V1 peak"},
        {0, 100, 200, 0.0f, 5.0f, 0.5f, 100, 100, 0, "length above the sensor: toe not before the head"},
    };
    for (const Case& c : cases) {
        CPileWave w;
        w.m_CurveMode = c.mode;
        w.m_Length = c.length;
        w.m_H1 = c.h1;
        w.m_H2 = c.h2;
        w.m_C = 4000;
        w.m_Dt = 10.0f;
        std::vector<float> v1(1024, 0.01f), v2(1024, 0.01f);
        v1[std::size_t(c.peakV1)] = 1.0f;
        v2[std::size_t(c.peakV2)] = -1.0f;
        Set(w, v1, v2);
        w.AutoPlaceHeadAndEnd();
        EXPECT_EQ(w.m_Head, c.head) << c.what;
        EXPECT_EQ(w.m_HeadCopy, c.head) << c.what;
        EXPECT_EQ(w.m_End, c.end) << c.what;
        if (c.mode == 2) {
            EXPECT_EQ(w.m_T1, c.t1) << c.what;
            EXPECT_EQ(w.m_T2, c.head) << c.what;
            EXPECT_EQ(w.m_SecondEnd, c.end + c.head - c.t1) << c.what;
        }
    }
}

TEST(AutoPlaceHeadAndEnd, ToeTruncatedAndZeroSpeedKeepsTheToe) {
    CPileWave w;
    w.m_CurveMode = 0;
    w.m_Length = 1.0f;
    w.m_C = 3000;  // 2 / 3000 s / 10 us = 66.67 samples: truncated to 66
    Set(w, Spike(256, 10, 1.0f), Spike(256, 10, 1.0f));
    w.AutoPlaceHeadAndEnd();
    EXPECT_EQ(w.m_End, 76);
    w.m_C = 0;  // from a damaged file: no division, the toe stays
    w.AutoPlaceHeadAndEnd();
    EXPECT_EQ(w.m_End, 76);
    w.m_C = 3000;
    w.m_Dt = 0.0f;
    w.AutoPlaceHeadAndEnd();
    EXPECT_EQ(w.m_End, 76);
}

TEST(AutoLocateHead, FirstArrivalOrPeakMovesTheMarkers) {
    std::vector<float> curve(64, 0.0f);
    const float rise[] = {0.1f, 0.1f, 0.15f, 0.3f, 0.6f, 1.0f, 0.2f};
    for (int i = 0; i < 7; ++i) curve[std::size_t(20 + i)] = rise[i];  // first arrival 21, peak 25
    struct Case { int curveMode, mode; int head, end, t1, t2; } cases[] = {
        {0, 1, 25, 55, 3, 4},   // the toe moves with the head; t1/t2 only in mode 2
        {1, 0, 21, 51, 3, 4},
        {2, 1, 25, 55, 28, 25},
        {2, 0, 21, 51, 24, 21},
        {0, 2, 0, 30, 3, 4},    // other modes do nothing
        {2, -1, 0, 30, 3, 4},
    };
    // Markers that the move would push off the record stay on its first or last sample.
    {
        CPileWave w;
        w.m_CurveMode = 2;
        w.m_Head = 40;
        w.m_End = 60;
        w.m_T1 = 30;
        w.m_T2 = 40;
        Set(w, curve, curve);
        w.AutoLocateHead(1);  // peak at 25: head moves back by 15
        EXPECT_EQ(w.m_T1, 15);
        w.m_End = 60;
        w.m_Head = 0;
        w.m_T1 = 2;
        w.AutoLocateHead(1);  // forward by 25
        EXPECT_EQ(w.m_End, 63);
        EXPECT_EQ(w.m_T1, 27);
        w.m_Head = 60;
        w.m_T1 = 10;
        w.AutoLocateHead(1);  // back by 35
        EXPECT_EQ(w.m_T1, 0);
        // A toe that the move would put before the new head stays at the head.
        w.m_Head = 40;
        w.m_End = 1;
        w.AutoLocateHead(1);  // back by 15: 1 - 15
        EXPECT_EQ(w.m_Head, 25);
        EXPECT_EQ(w.m_End, 25);
    }
    for (const Case& c : cases) {
        CPileWave w;
        w.m_CurveMode = c.curveMode;
        w.m_End = 30;
        w.m_T1 = 3;
        w.m_T2 = 4;
        Set(w, curve, curve);
        w.AutoLocateHead(c.mode);
        EXPECT_EQ(w.m_Head, c.head) << c.curveMode << "/" << c.mode;
        EXPECT_EQ(w.m_HeadCopy, c.head) << c.curveMode << "/" << c.mode;
        EXPECT_EQ(w.m_End, c.end) << c.curveMode << "/" << c.mode;
        EXPECT_EQ(w.m_T1, c.t1) << c.curveMode << "/" << c.mode;
        EXPECT_EQ(w.m_T2, c.t2) << c.curveMode << "/" << c.mode;
    }
}

TEST(InitMarkersFromPeaks, ArrivalsAtThePeaksThenHeadAndToe) {
    CPileWave w;
    w.m_Length = 5.0f;
    w.m_C = 4000;
    std::vector<float> v1(512, 0.0f), v2(512, 0.0f);
    v1[30] = 2.0f;
    v2[45] = -3.0f;
    v2[400] = 9.0f;  // beyond the first 300
    Set(w, v1, v2);
    w.InitMarkersFromPeaks();
    EXPECT_EQ(w.m_T1, 30);
    EXPECT_EQ(w.m_T2, 45);
    EXPECT_EQ(w.m_Head, 45);
    EXPECT_EQ(w.m_End, 45 + 250);
    EXPECT_EQ(w.m_SecondEnd, 295 + 45 - 30);
    ASSERT_EQ(w.m_pVup.size(), 512u);
    // Flat curves: both arrivals at sample 0 and no up-going wave.
    CPileWave flat;
    Set(flat, std::vector<float>(64, 0.0f), std::vector<float>(64, 0.0f));
    flat.InitMarkersFromPeaks();
    EXPECT_EQ(flat.m_T1, 0);
    EXPECT_EQ(flat.m_T2, 0);
    EXPECT_TRUE(flat.m_pVup.empty());
}

TEST(UpgoingWave, WorkedExampleAndTheRecursiveDefinition) {
    const int n = 1024;
    std::vector<float> v1(n), v2(n);
    for (int i = 0; i < n; ++i) {
        v1[std::size_t(i)] = std::sin(0.05f * float(i)) + 0.001f * float(i % 7);
        v2[std::size_t(i)] = std::cos(0.031f * float(i)) * 0.7f;
    }
    for (int d : {10, 1, 3, 500, 1023}) {
        CPileWave w;
        w.m_T1 = 10;
        w.m_T2 = 10 + d;
        w.m_Gain = 2;
        w.m_End = 600;
        Set(w, v1, v2);
        ASSERT_EQ(w.m_pVup.size(), std::size_t(n));
        const auto& A = w.m_pDisplayV1;
        const auto& B = w.m_pDisplayV2;
        for (int i = 0; i < n; ++i) {
            const float expect = A[std::size_t(i)] - Recursion(A, B, d, i);
            ASSERT_EQ(std::memcmp(&w.m_pVup[std::size_t(i)], &expect, sizeof(float)), 0) << "d " << d << " i " << i;
        }
        if (d == 10) {
            for (int i = 0; i < 10; ++i) EXPECT_EQ(w.m_pVup[std::size_t(i)], 0.0f);
            for (int i = 10; i < 20; ++i) EXPECT_EQ(w.m_pVup[std::size_t(i)], B[std::size_t(i - 10)]);
        }
    }
}

TEST(UpgoingWave, OnlyWhileT1IsBeforeT2) {
    CPileWave w;
    w.m_T1 = 5;
    w.m_T2 = 5;
    Set(w, std::vector<float>(32, 1.0f), std::vector<float>(32, 1.0f));
    EXPECT_TRUE(w.m_pVup.empty());
    w.m_T1 = 9;
    w.m_T2 = 2;
    w.ComputeUpgoingWave();
    EXPECT_TRUE(w.m_pVup.empty());
    CPileWave none;  // no curves yet
    none.m_T1 = 0;
    none.m_T2 = 4;
    none.ComputeUpgoingWave();
    EXPECT_TRUE(none.m_pVup.empty());
    // A gap wider than the record: nothing comes up yet.
    CPileWave far;
    far.m_T1 = std::numeric_limits<int>::min();
    far.m_T2 = std::numeric_limits<int>::max();
    Set(far, std::vector<float>(32, 1.0f), std::vector<float>(32, 1.0f));
    ASSERT_EQ(far.m_pVup.size(), 32u);
    for (float v : far.m_pVup) EXPECT_EQ(v, 0.0f);
}
