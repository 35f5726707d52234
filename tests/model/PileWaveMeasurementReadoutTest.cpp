// The cursor read-outs: every line format in each curve mode, the depth of the dual-velocity
// geometry, the implied wave speed, the up-going wave's line and the padding rule.
#include "model/PileWave.h"
#include "support/ScriptedRecordHost.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// The read-outs are those of the analysis display.
struct TestHost : ScriptedRecordHost {
    TestHost() { analysisView = true; }
};

QString Blanks(int count) { return QString(count, u' '); }

// 101 samples at 20 us over a 100-pixel plot (x = sample), head 20, toe 80, C 4000 m/s,
// L 6.5 m with sensors at 0.5 and 1.0 m; the cursor at sample 30.
std::unique_ptr<CPileWave> Record(int curveMode) {
    auto w = std::make_unique<CPileWave>();
    std::vector<float> v1(101, 0.0f), v2(101, 0.0f);
    v1[30] = 0.0123f;
    v2[30] = -4560.0f;
    v1[10] = 2.5f;
    v2[10] = 0.75f;
    v2[5] = 1.5f;
    w->SetCurves(101, v1.data(), v2.data());
    w->m_CurveMode = curveMode;
    w->m_Dt = 20.0f;
    w->m_C = 4000;
    w->m_C1 = 2500;
    w->m_H1 = 0.5f;
    w->m_H2 = 1.0f;
    w->m_Spacing = 0.5f;
    w->m_Length = 6.5f;
    w->m_Head = w->m_HeadCopy = 20;
    w->m_End = 80;
    w->m_T1 = 10;
    w->m_T2 = 20;
    w->m_SecondEnd = 90;
    w->m_PlotRect = w->m_PlotBox = CRect(0, 0, 100, 50);
    w->m_CursorX = 30;
    w->UpdateDisplayCurves();
    return w;
}

}  // namespace

TEST(PileWaveReadout, LinesInEachCurveMode) {
    TestHost host;
    struct Case { int mode; QStringList want; } cases[] = {
        {0, {"T:200us" + Blanks(14), "V1: 1.23E-02" + Blanks(13), "V2:", "dL:0.40" + Blanks(14), "C:4000m/s[4000]", "L1:6.00m"}},
        {1, {"T:200us" + Blanks(14), "V1:", "V2: -4.56E+03" + Blanks(11), "dL:0.40" + Blanks(14), "C:4000m/s[4000]", "L2:5.50m"}},
        {2, {"T:200us" + Blanks(14), "V1: 1.23E-02" + Blanks(13), "V2: -4.56E+03" + Blanks(11), "dL:0.40" + Blanks(14),
             "C:4000m/s[4000]", "L2:5.50m"}},
    };
    for (const Case& c : cases) {
        auto w = Record(c.mode);
        w->m_Readout1.FillLines();
        EXPECT_EQ(w->m_Readout1.m_Lines, c.want) << c.mode;
    }
}

TEST(PileWaveReadout, LeftOfTheHeadTimeAndDepthAreNegative) {
    TestHost host;
    auto w = Record(0);
    w->m_CursorX = 10;
    w->UpdateCursorReadouts();
    const QStringList& lines = w->m_Readout1.m_Lines;
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], "T:-200us" + Blanks(12 + 1));
    EXPECT_EQ(lines[1], "V1: 2.50E+00" + Blanks(12));
    EXPECT_EQ(lines[3], "dL:-0.40" + Blanks(12 + 1));
}

TEST(PileWaveReadout, OtherViewsReadTheNextSampleAndTheZoomDivides) {
    TestHost host;
    host.analysisView = false;
    auto w = Record(0);
    w->m_CursorX = 29;  // next sample: 30
    w->UpdateCursorReadouts();
    EXPECT_EQ(w->m_Readout1.m_Lines[0], "T:200us" + Blanks(14));
    host.analysisView = true;
    w->m_TimeZoom = 2.0f;
    w->m_CursorX = 61;  // 61 / 2 = 30
    w->UpdateCursorReadouts();
    EXPECT_EQ(w->m_Readout1.m_Lines[1], "V1: 1.23E-02" + Blanks(13));
}

TEST(PileWaveReadout, ImpliedSpeedWhenTheLengthDrives) {
    TestHost host;
    struct Case { int mode, cursor; QString want; } cases[] = {
        {0, 30, "C:4000m/s[60000]"},  // 6.0 x 1e6 x 2 / (10 x 20)
        {0, 10, "C:4000m/s[8571]"},   // left of the head copy: toe - s = 70
        {1, 30, "C:4000m/s[55000]"},
        {0, 20, "C:4000m/s[10000]"},  // on the head copy: toe - s = 60
    };
    host.lengthDrives = true;
    for (const Case& c : cases) {
        auto w = Record(c.mode);
        w->m_CursorX = c.cursor;
        w->UpdateCursorReadouts();
        EXPECT_EQ(w->m_Readout1.m_Lines[4], c.want) << c.mode << " " << c.cursor;
    }
    // No travel to the cursor: the record's own speed.
    auto w = Record(0);
    w->m_CursorX = 80;
    w->m_HeadCopy = 80;
    w->UpdateCursorReadouts();
    EXPECT_EQ(w->m_Readout1.m_Lines[4], "C:4000m/s[4000]");
}

TEST(PileWaveReadout, ZeroPrintsNothingWithPrecisionZero) {
    TestHost host;
    auto w = Record(1);
    w->m_C = 0;
    w->UpdateCursorReadouts();
    EXPECT_EQ(w->m_Readout1.m_Lines[4], "C:m/s[]");
}

TEST(PileWaveReadout, DualVelocityDepthInTheAnalysisDisplay) {
    TestHost host;
    struct Case { int sample; QString depth; } cases[] = {
        {5, ""},        // before t1
        {10, "0.00m"},
        {15, "0.25m"},  // between the sensors: 5 x 20 x 2500 / 1e6
        {20, "0.50m"},
        {30, "0.90m"},  // 10 x 20 x 4000 x 0.5 / 1e6 + 0.5
        {85, "0.25m"},  // toe to second end: 0.5 - 5 x 20 x 2500 / 1e6
        {90, "0.00m"},
        {95, ""},       // after the second end
    };
    for (const Case& c : cases) {
        auto w = Record(2);
        w->m_bOverview = 0;
        w->m_bNoAnalysis = 0;
        w->m_CursorX = c.sample;
        w->UpdateCursorReadouts();
        const QString line = "dL:" + c.depth;
        EXPECT_EQ(w->m_Readout1.m_Lines[3], line + Blanks(2 * (14 - int(line.size())))) << c.sample;
    }
}

TEST(PileWaveReadout, UpgoingWaveLineOnlyInTheAnalysisDisplay) {
    TestHost host;
    auto w = Record(2);
    w->m_bOverview = 0;
    w->m_bNoAnalysis = 0;
    w->m_CursorX = 15;  // up-going wave = V2 display[15 - 10] = 1.5
    w->m_Readout2.m_Lines = QStringList{"old"};
    w->UpdateCursorReadouts();
    EXPECT_EQ(w->m_Readout2.m_Lines, QStringList{"Vup:     1.50E+00"});
    w->m_T1 = 20;  // no up-going wave any more
    w->m_pVup.clear();
    w->UpdateCursorReadouts();
    EXPECT_TRUE(w->m_Readout2.m_Lines.isEmpty());
    // Outside the analysis display the second panel keeps its lines.
    auto o = Record(2);
    o->m_Readout2.m_Lines = QStringList{"kept"};
    o->UpdateCursorReadouts();
    EXPECT_EQ(o->m_Readout2.m_Lines, QStringList{"kept"});
}

TEST(PileWaveReadout, WithoutAHostTheWaveSpeedDrivesAndTheNextSampleIsRead) {
    auto w = Record(0);
    w->m_CursorX = 29;
    w->UpdateCursorReadouts();
    EXPECT_EQ(w->m_Readout1.m_Lines[0], "T:200us" + Blanks(14));
    EXPECT_EQ(w->m_Readout1.m_Lines[4], "C:4000m/s[4000]");
}

TEST(PileWaveReadout, PadReadoutText) {
    struct Case { QString line; int width; QString want; } cases[] = {
        {"  ab  ", 4, "ab" + Blanks(4)},
        {"a-b", 2, "a-b" + Blanks(1)},
        {"a-b-", 6, "a-b-" + Blanks(4 + 2)},
        {"abcdef", 3, "abcdef"},
        {"", 2, Blanks(4)},
    };
    for (const Case& c : cases) EXPECT_EQ(CPileWave::PadReadoutText(c.line, c.width), c.want) << c.line.toStdString();
}
