// Markers and measurement of a record: head and toe with their length and speed formulas
// in each curve mode and their refusals, length and speed from the panel, first arrival,
// the up-going wave, the dual-velocity measurement, defects inside the pile, depths and
// the x/sample mappings.
#include "model/PileWave.h"

#include "platform/UiLanguage.h"
#include "support/ScriptedMessageService.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {


struct EnglishUi {
    EnglishUi() { UiLanguage::SetEnglish(true); }
    ~EnglishUi() { UiLanguage::SetEnglish(false); }
};

// A 1024-sample record at 20 us, C 4000 m/s, sensors at 0.5 and 1.0 m, spacing 0.5 m, with
// the head at 40 and the toe at 200; the plot box maps sample s to x = s.
std::unique_ptr<CPileWave> Record(int curveMode, int n = 1024) {
    auto w = std::make_unique<CPileWave>();
    std::vector<float> v1(std::size_t(n), 0.0f), v2(std::size_t(n), 0.0f);
    w->SetCurves(n, v1.data(), v2.data());
    w->m_CurveMode = curveMode;
    w->m_Dt = 20.0f;
    w->m_C = w->m_C1 = 4000;
    w->m_H1 = 0.5f;
    w->m_H2 = 1.0f;
    w->m_Spacing = 0.5f;
    w->m_Length = 6.5f;
    w->m_Head = w->m_HeadCopy = w->m_GainStart = 40;
    w->m_End = 200;
    w->m_T1 = 30;
    w->m_T2 = 40;
    w->m_SecondEnd = 210;
    w->m_PlotBox = w->m_PlotRect = CRect(0, 0, n - 1, 100);
    return w;
}

}  // namespace

// ---- Head ----

TEST(PileWaveHead, SingleCurveFormulas) {
    struct Case {
        int mode, sample, keep;
        float wantLength;
        int wantSpeed, wantGainStart;
    } cases[] = {
        {0, 50, 0, 6.5f, 4000, 50},   // (200-50) x 20 x 4000 / 1e6 x 0.5 + 0.5
        {1, 50, 0, 7.0f, 4000, 50},   // ... + 1.0
        {0, 100, 1, 6.5f, 6000, 100}, // (6.5-0.5) x 1e6 x 2 / (100 x 20)
        {1, 100, 1, 6.5f, 5500, 100},
        {0, 30, 2, 6.5f, 4000, 30},   // other flags move the marker only
        {0, 200, 1, 6.5f, 4000, 200}, // head on the toe: no travel time, the speed stays
        {0, 200, 0, 0.5f, 4000, 200},
    };
    for (const Case& c : cases) {
        ScriptedMessageService prompts;
        auto w = Record(c.mode);
        w->SetPileHead(c.sample, c.keep);
        EXPECT_EQ(w->m_Head, c.sample);
        EXPECT_EQ(w->m_HeadCopy, c.sample);
        EXPECT_FLOAT_EQ(w->m_Length, c.wantLength) << c.mode << " " << c.sample << " " << c.keep;
        EXPECT_EQ(w->m_C, c.wantSpeed) << c.mode << " " << c.sample << " " << c.keep;
        EXPECT_EQ(w->m_C1, c.wantSpeed);
        EXPECT_EQ(w->m_GainStart, c.wantGainStart);
        EXPECT_EQ(w->m_End, 200);
        EXPECT_TRUE(prompts.shown().empty());
    }
}

TEST(PileWaveHead, GainStartStopsAtTheToe) {
    auto w = Record(0);
    w->m_GainStart = 190;
    w->SetPileHead(60, 0);
    EXPECT_EQ(w->m_GainStart, 200);
}

TEST(PileWaveHead, AfterTheToeIsRefusedWithAMessage) {
    ScriptedMessageService prompts;
    auto w = Record(0);
    w->SetPileHead(201, 0);
    EXPECT_EQ(w->m_Head, 40);
    EXPECT_FLOAT_EQ(w->m_Length, 6.5f);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.last().own);
    EXPECT_EQ(prompts.last().text, QString("桩顶必须在桩底之前"));
    EXPECT_EQ(prompts.last().caption, QString("提示"));
    EXPECT_FALSE(prompts.last().showCancel);
    {
        EnglishUi english;
        w->SetPileHead(500, 1);
    }
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(prompts.last().text, QString("BoltHead should be left of End"));
    EXPECT_EQ(prompts.last().caption, QString("Tips"));
    // Outside 0..n: nothing, silently.
    w->SetPileHead(-1, 0);
    w->SetPileHead(1025, 0);
    EXPECT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(w->m_Head, 40);
}

TEST(PileWaveHead, WithoutAToeOnlyTheHeadMoves) {
    ScriptedMessageService prompts;
    for (int mode : {0, 1}) {
        for (int sample : {0, 500, 1024}) {
            auto w = Record(mode);
            w->m_End = 1;
            w->SetPileHead(sample, mode);
            EXPECT_EQ(w->m_Head, sample);
            EXPECT_EQ(w->m_HeadCopy, sample);
            EXPECT_FLOAT_EQ(w->m_Length, 6.5f);
            EXPECT_EQ(w->m_C, 4000);
            EXPECT_EQ(w->m_GainStart, 40);
            EXPECT_EQ(w->m_End, 1);
        }
    }
    EXPECT_TRUE(prompts.shown().empty());
}

TEST(PileWaveHead, DualVelocityMovesT1WithTheHead) {
    // keep 0: t1 moves with the head, the length follows.
    auto w = Record(2);
    w->SetPileHead(60, 0);
    EXPECT_EQ(w->m_Head, 60);
    EXPECT_EQ(w->m_HeadCopy, 60);
    EXPECT_EQ(w->m_T2, 60);
    EXPECT_EQ(w->m_T1, 50);
    EXPECT_EQ(w->m_GainStart, 60);
    EXPECT_FLOAT_EQ(w->m_Length, 140 * 20 * 4000 / 1e6f * 0.5f + 1.0f);
    EXPECT_EQ(w->m_C, 4000);
    EXPECT_EQ(w->m_LineXT1, 50.0f);
    EXPECT_EQ(w->m_LineXT2, 60.0f);
    EXPECT_EQ(w->m_MarkX[0], 50.0f);
    EXPECT_EQ(w->m_MarkX[1], 60.0f);

    // keep 1: the speed from the kept length, t1 from the travel between the sensors.
    auto k = Record(2);
    k->m_Length = 8.0f;
    k->m_T2 = k->m_Head = k->m_HeadCopy = 43;
    k->SetPileHead(60, 1);  // travel between the sensors: (43 - 30) x 4000
    EXPECT_EQ(k->m_C, 5000);   // 7 x 1e6 x 2 / (140 x 20)
    EXPECT_EQ(k->m_C1, 5000);
    EXPECT_EQ(k->m_T1, 49);    // 60 - 13 x 4000 / 5000 = 49.6
    EXPECT_EQ(k->m_T2, 60);
    EXPECT_FLOAT_EQ(k->m_Length, 8.0f);

    // t1 would leave the record: nothing happens.
    auto e = Record(2);
    e->SetPileHead(10, 0);
    EXPECT_EQ(e->m_Head, 40);
    EXPECT_EQ(e->m_T1, 30);
}

// ---- Toe ----

TEST(PileWaveEnd, SingleCurveFormulas) {
    struct Case {
        int mode, sample, keep;
        float wantLength;
        int wantSpeed;
    } cases[] = {
        {0, 240, 0, 8.5f, 4000},   // (240 - 40) x 20 x 4000 / 1e6 x 0.5 + 0.5
        {1, 240, 0, 9.0f, 4000},
        {0, 240, 1, 6.5f, 3000},   // (6.5 - 0.5) x 1e6 x 2 / (200 x 20)
        {1, 240, 1, 6.5f, 2750},
        {0, 40, 1, 6.5f, 4000},    // on the head: accepted, no travel time, the speed stays
        {0, 100, 3, 6.5f, 4000},
    };
    for (const Case& c : cases) {
        ScriptedMessageService prompts;
        auto w = Record(c.mode);
        w->SetPileEnd(c.sample, c.keep);
        EXPECT_EQ(w->m_End, c.sample);
        EXPECT_EQ(w->m_SecondEnd, c.sample + 10);
        EXPECT_FLOAT_EQ(w->m_Length, c.wantLength) << c.mode << " " << c.sample << " " << c.keep;
        EXPECT_EQ(w->m_C, c.wantSpeed) << c.mode << " " << c.sample << " " << c.keep;
        EXPECT_TRUE(prompts.shown().empty());
    }
}

TEST(PileWaveEnd, BeforeTheHeadIsRefusedWithAMessage) {
    ScriptedMessageService prompts;
    auto w = Record(0);
    w->SetPileEnd(39, 0);
    EXPECT_EQ(w->m_End, 200);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QString("桩底必须在桩顶之后"));
    EXPECT_EQ(prompts.last().caption, QString("提示"));
    {
        EnglishUi english;
        w->SetPileEnd(0, 0);
    }
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(prompts.last().text, QString("PileEnd should be on the right of Head"));
    EXPECT_EQ(prompts.last().caption, QString("Tips"));
}

TEST(PileWaveEnd, StaysInsideTheRecord) {
    // The second end would leave the record: nothing happens.
    auto w = Record(0);
    w->SetPileEnd(1014, 0);
    EXPECT_EQ(w->m_End, 200);
    w->SetPileEnd(1013, 0);
    EXPECT_EQ(w->m_End, 1013);
    // A toe at n (one past the last sample) becomes the last sample.
    auto v = Record(0);
    v->m_T1 = 100;  // second end before the toe
    v->m_SecondEnd = 140;
    v->SetPileEnd(1024, 0);
    EXPECT_EQ(v->m_End, 1023);
    EXPECT_EQ(v->m_SecondEnd, 40 - 100 + 1023);
    v->SetPileEnd(1025, 0);
    EXPECT_EQ(v->m_End, 1023);
}

TEST(PileWaveEnd, DualVelocityOutsideTheAnalysisDisplay) {
    auto w = Record(2);
    w->m_bOverview = 1;
    w->SetPileEnd(240, 0);
    EXPECT_FLOAT_EQ(w->m_Length, 9.0f);  // from the head, with sensor 2
    EXPECT_EQ(w->m_MarkX[2], 240.0f);
    EXPECT_EQ(w->m_MarkX[3], 250.0f);
    // In the analysis display the measurement of the paint derives length and speed.
    auto a = Record(2);
    a->m_bOverview = 0;
    a->SetPileEnd(240, 1);
    EXPECT_EQ(a->m_End, 240);
    EXPECT_EQ(a->m_SecondEnd, 250);
    EXPECT_FLOAT_EQ(a->m_Length, 6.5f);
    EXPECT_EQ(a->m_C, 4000);
    EXPECT_EQ(a->m_MarkX[2], 0.0f);
}

TEST(PileWaveEnd, GainFollowsTheNewToe) {
    auto w = Record(0, 512);
    w->m_pV1.assign(512, 1.0f);
    w->m_Gain = 2;
    w->m_GainStart = 0;
    w->UpdateDisplayCurves();
    EXPECT_EQ(w->m_pDisplayV1[250], 2.0f);
    w->SetPileEnd(300, 0);
    EXPECT_LT(w->m_pDisplayV1[250], 2.0f) << "the ramp now runs to the new toe";
    EXPECT_EQ(w->m_pDisplayV1[300], 2.0f);
}

// ---- Length and speed from the panel ----

TEST(PileWaveLengthAndSpeed, PlacesTheToeAtTheNearestSample) {
    struct Case {
        int mode;
        float length;
        int speed;
        int wantEnd, wantSecondEnd;
        float wantLength;
        int wantSpeed;
    } cases[] = {
        {0, 10.5f, 4000, 290, 300, 10.5f, 4000},     // 40 + 2 x 10 / 4000 s = 40 + 250 samples
        {1, 10.5f, 4000, 278, 288, 10.5f, 4000},     // 40 + 237.5 rounded
        {2, 10.5f, 5000, 230, 240, 10.5f, 5000},     // 40 + 190
        {0, 100.0f, 4000, 1023, 1023, 100.0f, 4000}, // beyond the record: the last sample
        {0, 0.05f, 4000, 40, 50, 6.5f, 4000},        // too short to store; the toe stops at the head
        {0, 10.5f, 0, 200, 210, 10.5f, 4000},        // no speed: the toe stays
    };
    for (const Case& c : cases) {
        auto w = Record(c.mode);
        const int result = w->SetLengthAndSpeed(c.length, c.speed);
        EXPECT_EQ(w->m_End, c.wantEnd) << c.mode << " " << c.length << " " << c.speed;
        EXPECT_EQ(w->m_SecondEnd, c.wantSecondEnd) << c.mode << " " << c.length;
        EXPECT_EQ(result, c.wantSecondEnd);
        EXPECT_FLOAT_EQ(w->m_Length, c.wantLength);
        EXPECT_EQ(w->m_C, c.wantSpeed);
        EXPECT_EQ(w->m_C1, c.wantSpeed);
        EXPECT_EQ(w->m_SpeedCopy1, c.speed > 0 ? c.speed : 0);
        EXPECT_EQ(w->m_SpeedCopy2, c.speed > 0 ? c.speed : 0);
    }
}

// ---- First arrival and up-going wave ----

TEST(PileWaveFirstArrival, Examples) {
    const int n = 512;
    auto rising = [n](int start) {
        std::vector<float> x(std::size_t(n), 0.0f);
        for (int k = 0; k <= 8; ++k) x[std::size_t(start + k)] = float(k) / 8.0f;  // peak 1 at start + 8
        for (int k = 1; k <= 8; ++k) x[std::size_t(start + 8 + k)] = 1.0f - float(k) / 8.0f;
        return x;
    };
    struct Case { const char* what; std::vector<float> x; int want; } cases[] = {
        {"rise from the flat level", rising(100), 100},
        {"rise from the start", rising(0), 0},
        {"first sample above half the peak", [&] { auto x = rising(100); x[0] = 0.6f; return x; }(), 0},
        {"nothing between half and two thirds", [&] { std::vector<float> x(std::size_t(n), 0.0f); x[50] = 1.0f; return x; }(), 0},
        {"crossing on the last sample", [&] { std::vector<float> x(std::size_t(n), 0.0f); x[3] = 1.0f; x[n - 1] = 0.6f; return x; }(), n - 2},
    };
    for (const Case& c : cases) {
        auto w = std::make_unique<CPileWave>();
        w->SetCurves(n, c.x.data(), c.x.data());
        EXPECT_EQ(w->DetectFirstArrival(w->m_pV1), c.want) << c.what;
    }
}

TEST(PileWaveUpgoing, ZeroBeforeT1ThenTheDelayedV2) {
    const int n = 64;
    std::vector<float> v1(n), v2(n);
    for (int i = 0; i < n; ++i) {
        v1[std::size_t(i)] = float(i % 7) - 3.0f;
        v2[std::size_t(i)] = float(i % 5) * 0.5f;
    }
    auto w = std::make_unique<CPileWave>();
    w->m_T1 = 10;
    w->m_T2 = 20;
    w->SetCurves(n, v1.data(), v2.data());
    ASSERT_EQ(w->m_pVup.size(), std::size_t(n));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(w->m_pVup[std::size_t(i)], 0.0f) << i;
    for (int i = 10; i < 20; ++i) EXPECT_EQ(w->m_pVup[std::size_t(i)], w->m_pDisplayV2[std::size_t(i - 10)]) << i;
}

TEST(PileWaveAutoPlace, ToeStaysBetweenTheHeadAndTheLastSample) {
    struct Case { int mode; float length; int wantEnd; } cases[] = {
        {0, 0.2f, 100},    // shorter than the sensor depth: at the head, not before it
        {1, 0.5f, 100},
        {0, 500.0f, 1023}, // beyond the record: the last sample
    };
    for (const Case& c : cases) {
        auto w = Record(c.mode);
        w->m_pV1[100] = w->m_pV2[100] = 3.0f;
        w->m_Length = c.length;
        w->AutoPlaceHeadAndEnd();
        EXPECT_EQ(w->m_Head, 100) << c.mode << " " << c.length;
        EXPECT_EQ(w->m_End, c.wantEnd) << c.mode << " " << c.length;
    }
    // The toe moved with an automatically located head stays inside the record.
    auto w = Record(0);
    w->m_pV1[900] = 3.0f;
    w->m_End = 1000;
    w->AutoLocateHead(1);
    EXPECT_EQ(w->m_Head, 900);
    EXPECT_EQ(w->m_End, 1023);
}

// ---- Dual-velocity measurement ----

namespace {

std::unique_ptr<CPileWave> AnalysisRecord() {
    auto w = Record(2);
    w->m_bOverview = 0;
    w->m_bNoAnalysis = 0;
    w->m_T1 = 40;
    w->m_T2 = w->m_Head = w->m_HeadCopy = 50;
    w->m_End = 300;
    return w;
}

}  // namespace

TEST(PileWaveDualVelocity, SpeedAndLengthFromTheMarkers) {
    auto w = AnalysisRecord();
    ASSERT_TRUE(w->MeasureDualVelocity());
    EXPECT_EQ(w->m_TravelT1T2, 200.0f);
    EXPECT_EQ(w->m_C, 2500);  // 0.5 m x 1e6 / 200 us
    EXPECT_EQ(w->m_C1, 2500);
    EXPECT_EQ(w->m_SpeedCopy1, 2500);
    EXPECT_EQ(w->m_SpeedCopy2, 2500);
    EXPECT_EQ(w->m_SecondEnd, 310);
    EXPECT_EQ(w->m_MarkX, (std::array<float, 4>{40, 50, 300, 310}));
    EXPECT_EQ(w->m_LineXT1, 40.0f);
    EXPECT_EQ(w->m_LineXT2, 50.0f);
    EXPECT_EQ(w->m_TravelHeadEnd, 5000.0f);
    EXPECT_FLOAT_EQ(w->m_LengthFromMarkers, 7.25f);  // 5000 x 2500 x 0.5 / 1e6 + 1.0
}

TEST(PileWaveDualVelocity, MarkersFollowTheCursorWithinTheirLimits) {
    struct Case {
        int step, cursorX;
        int wantT1, wantT2, wantEnd, wantSecondEnd;
    } cases[] = {
        {1, 30, 31, 50, 300, 319},    // the next sample under the cursor
        {1, 60, 49, 50, 300, 301},    // not at or after the head
        {1, 0, 1, 50, 300, 349},      // at least 1
        {2, 100, 40, 101, 300, 361},  // t2 and the head together
        {2, 20, 40, 41, 300, 301},    // after t1
        {2, 400, 40, 299, 300, 559},  // before the toe
        {3, 500, 40, 50, 501, 511},
        {3, 1020, 40, 50, 1013, 1023}, // the second end stays visible
        {3, 10, 40, 50, 51, 61},       // after the head
        {3, 2000, 40, 50, 300, 310},   // cursor outside the box: nothing follows
    };
    for (const Case& c : cases) {
        auto w = AnalysisRecord();
        w->m_MarkerStep = c.step;
        w->m_CursorX = c.cursorX;
        w->m_CursorY = 50;
        ASSERT_TRUE(w->MeasureDualVelocity());
        EXPECT_EQ(w->m_T1, c.wantT1) << c.step << " " << c.cursorX;
        EXPECT_EQ(w->m_T2, c.wantT2) << c.step << " " << c.cursorX;
        EXPECT_EQ(w->m_Head, c.wantT2) << "the head is t2";
        EXPECT_EQ(w->m_End, c.wantEnd) << c.step << " " << c.cursorX;
        EXPECT_EQ(w->m_SecondEnd, c.wantSecondEnd) << c.step << " " << c.cursorX;
    }
}

// With the toe near the end of the record, t1 is held where the toe reflection on V1
// (toe + head - t1) stays a visible sample: at most m - 1, so t1 >= toe + head - m + 1.
TEST(PileWaveDualVelocity, T1KeepsTheToeReflectionInsideTheRecord) {
    struct Case { int cursorX, wantT1; } cases[] = {
        {40, 77},   // 1000 + 100 - 41 = 1059 >= 1024
        {75, 77},   // 1000 + 100 - 76 = 1024: at the limit, still moved
        {76, 77},   // t1 77: the reflection at 1023, the last sample
        {90, 91},   // free
    };
    for (const Case& c : cases) {
        auto w = AnalysisRecord();
        w->m_T2 = w->m_Head = w->m_HeadCopy = 100;
        w->m_End = 1000;
        w->m_MarkerStep = 1;
        w->m_CursorX = c.cursorX;
        w->m_CursorY = 50;
        ASSERT_TRUE(w->MeasureDualVelocity());
        EXPECT_EQ(w->m_T1, c.wantT1) << c.cursorX;
        EXPECT_EQ(w->m_SecondEnd, 1000 + 100 - c.wantT1) << c.cursorX;
        EXPECT_LE(w->m_SecondEnd, 1023);
    }
}

TEST(PileWaveDualVelocity, DraggedToeMovesTheEndOfTheGain) {
    auto w = AnalysisRecord();
    w->m_pV1.assign(1024, 1.0f);
    w->m_Gain = 2;
    w->m_GainStart = 50;
    w->UpdateDisplayCurves();
    EXPECT_EQ(w->m_pDisplayV1[400], 2.0f);
    w->m_MarkerStep = 3;
    w->m_CursorX = 499;
    w->m_CursorY = 10;
    ASSERT_TRUE(w->MeasureDualVelocity());
    EXPECT_EQ(w->m_End, 500);
    EXPECT_LT(w->m_pDisplayV1[400], 2.0f);
    EXPECT_EQ(w->m_pDisplayV1[500], 2.0f);
}

TEST(PileWaveDualVelocity, NoTravelTimeKeepsTheSpeeds) {
    auto w = AnalysisRecord();
    w->m_T1 = 50;
    ASSERT_TRUE(w->MeasureDualVelocity());
    EXPECT_EQ(w->m_TravelT1T2, 0.0f);
    EXPECT_EQ(w->m_C, 4000);
    EXPECT_EQ(w->m_C1, 4000);
    EXPECT_EQ(w->m_MarkX[1], w->m_MarkX[0] + 1.0f) << "the two lines stay apart";
    EXPECT_FLOAT_EQ(w->m_LengthFromMarkers, 5000 * 4000 * 0.5f / 1e6f + 1.0f);
}

TEST(PileWaveDualVelocity, TimeZoomLimitsTheToeToTheVisibleSamples) {
    auto w = AnalysisRecord();
    w->m_TimeZoom = 2.0f;  // 512 samples visible
    w->m_End = 600;
    ASSERT_TRUE(w->MeasureDualVelocity());
    EXPECT_EQ(w->m_SecondEnd, 511);
    EXPECT_EQ(w->m_End, 501);
    EXPECT_EQ(w->m_MarkX[0], 80.0f) << "x of the zoomed t1";
    EXPECT_EQ(w->m_MarkX[2], 1002.0f);
    EXPECT_EQ(w->m_MarkX[3], 1022.0f) << "at most the box right - 1";
}

TEST(PileWaveDualVelocity, DropsDefectsOutsideThePileAndOnlyRunsInTheAnalysisDisplay) {
    auto w = AnalysisRecord();
    w->m_Defects = {{20, 0, 0, 1}, {100, 1, 1, 2}, {400, 2, 2, 3}};
    ASSERT_TRUE(w->MeasureDualVelocity());
    ASSERT_EQ(w->m_Defects.size(), 1u);
    EXPECT_EQ(w->m_Defects[0].Sample, 100);
    EXPECT_EQ(w->m_bDefectsChanged, 1);

    auto o = AnalysisRecord();
    o->m_bNoAnalysis = 1;
    EXPECT_FALSE(o->MeasureDualVelocity());
    EXPECT_EQ(o->m_C, 4000);
    EXPECT_EQ(o->m_SecondEnd, 210);
}

// ---- Defects, depths and mappings ----

TEST(PileWaveDefects, DropKeepsTheOrderAndTellsWhetherAnyWent) {
    auto w = Record(0);
    w->m_Defects = {{39, 0, 0, 1}, {40, 1, 0, 2}, {120, 2, 1, 3}, {200, 3, 2, 4}, {201, 4, 0, 5}};
    w->DropDefectsOutsidePile();
    ASSERT_EQ(w->m_Defects.size(), 3u);
    EXPECT_EQ(w->m_Defects[0].Sequence, 2);
    EXPECT_EQ(w->m_Defects[1].Sequence, 3);
    EXPECT_EQ(w->m_Defects[2].Sequence, 4);
    EXPECT_EQ(w->m_bDefectsChanged, 1);
    w->DropDefectsOutsidePile();
    EXPECT_EQ(w->m_bDefectsChanged, 0);
}

TEST(PileWaveDepth, StrictlyInsideThePile) {
    struct Case { int mode, sample; float want; } cases[] = {
        {0, 90, 2.5f},  // 50 x 20 x 4000 / 1e6 x 0.5 + 0.5
        {1, 90, 3.0f}, {2, 90, 3.0f}, {0, 40, 0.0f}, {0, 200, 0.0f}, {0, 20, 0.0f},
    };
    for (const Case& c : cases) {
        auto w = Record(c.mode);
        EXPECT_FLOAT_EQ(w->DepthAtSample(c.sample), c.want) << c.mode << " " << c.sample;
    }
}

TEST(PileWaveMapping, XAndSamples) {
    auto w = Record(0, 101);
    w->m_PlotRect = CRect(10, 0, 110, 50);
    w->m_PlotBox = CRect(10, 0, 110, 50);
    struct Case { int x; bool next; int want; } cases[] = {
        {10, false, 0}, {10, true, 1}, {9, true, 0}, {60, false, 50}, {60, true, 51},
        {109, true, 100}, {110, false, 100}, {500, true, 100},
    };
    for (const Case& c : cases) EXPECT_EQ(w->SampleIndexFromX(c.x, c.next), c.want) << c.x << " " << c.next;
    w->m_TimeZoom = 2.0f;
    EXPECT_EQ(w->SampleIndexAtX(true, 60), 25);
    EXPECT_EQ(w->SampleIndexAtX(false, 110), 50);
    EXPECT_EQ(w->XFromSample(50), 50);
    EXPECT_EQ(w->XFromSample(100), 100);
    w->m_PlotRect = CRect(10, 0, 10, 50);
    EXPECT_EQ(w->SampleIndexFromX(60, true), 0) << "a plot of no width";
    auto single = Record(0, 1);
    EXPECT_EQ(single->XFromSample(0), 0);
}

// A plot whose width is not n - 1: only the formula of the mapping gives these samples
// (n in place of n - 1, or the width less one, gives others).
TEST(PileWaveMapping, ClickMapsToTheSampleUnderThePointer) {
    auto w = Record(0, 1024);
    w->m_PlotRect = CRect(10, 0, 110, 50);
    struct Case { int x; bool next; int want; } cases[] = {
        {60, false, 511}, {60, true, 512},    // 50 x 1023 / 100 = 511.5
        {11, false, 10}, {11, true, 11},      // 1023 / 100 = 10.23
        {109, false, 1012}, {109, true, 1013},
        {110, true, 1023},
    };
    for (const Case& c : cases) EXPECT_EQ(w->SampleIndexFromX(c.x, c.next), c.want) << c.x << " " << c.next;
    w->m_TimeZoom = 2.0f;
    EXPECT_EQ(w->SampleIndexAtX(true, 60), 256);
}

TEST(PileWaveMapping, SampleInPile) {
    auto w = Record(0, 101);
    w->m_PlotRect = CRect(0, 0, 100, 50);
    w->m_Head = 20;
    w->m_End = 80;
    struct Case { int mode, x; bool want; } cases[] = {
        {0, 18, false}, {0, 19, true}, {0, 79, true}, {0, 80, false},
        {2, 19, false}, {2, 25, true}, {2, 79, true},  // in V1+V2 also t1 < s < second end
    };
    for (const Case& c : cases) {
        w->m_CurveMode = c.mode;
        w->m_T1 = 20;
        w->m_SecondEnd = 90;
        EXPECT_EQ(w->IsSampleInPile(c.x), c.want) << c.mode << " " << c.x;
    }
}
