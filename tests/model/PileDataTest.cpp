// The pile data object's own operations: defaults, averaging, the analysis reset and the
// conclusion text.
#include "model/PileData.h"
#include "platform/UiLanguage.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

// A pile data object with `count` records of n samples whose V1 is the constant i + 1 and
// V2 the constant -(i + 1), plus the average record.
void Fill(CPileData& d, int count, int n) {
    d.m_Header.SetRecordCount(count);
    d.m_Header.SetSampleCount(n);
    // The loop runs to i == count on purpose: it pushes count + 1 records, the last one filling
    // the average slot. Fill(d, 3, 8) gives V1 values 1, 2, 3 and then 4 in that slot, so a test
    // can tell whether the average was really recomputed.
    for (int i = 0; i <= count; ++i) {
        auto r = std::make_unique<CPileWave>();
        std::vector<float> v1(size_t(n), float(i + 1)), v2(size_t(n), -float(i + 1));
        r->SetCurves(n, v1.data(), v2.data());
        d.m_Records.push_back(std::move(r));
    }
}

// Switches the interface language for one scope. The setting is shared through UiLanguage, so the
// destructor puts back the value read before the switch, even when a fatal assertion leaves the
// scope early.
class LanguageGuard {
public:
    explicit LanguageGuard(bool english) : m_was(UiLanguage::IsEnglish()) { UiLanguage::SetEnglish(english); }
    ~LanguageGuard() { UiLanguage::SetEnglish(m_was); }

private:
    bool m_was;
};

}  // namespace

TEST(PileData, ConstructorDefaults) {
    const CPileData d;
    EXPECT_EQ(d.m_Header.RecordCount(), 0);
    EXPECT_EQ(d.m_CurrentRecord, 0);
    EXPECT_EQ(d.m_AxisMode, 1);
    EXPECT_EQ(d.m_TimeZoom, -1.0f);
    EXPECT_EQ(d.m_HeadLocateMode, 1);
    EXPECT_EQ(d.m_Version, 1);
    EXPECT_EQ(d.m_CurveMode, 2);
    EXPECT_EQ(d.m_Kind, 0);
    EXPECT_EQ(d.m_ClassText, QString("I"));
    EXPECT_EQ(d.m_LengthDrives, 1);
    EXPECT_TRUE(d.m_BuildDate.isValid());
    // ResetAnalysis from the default blocks.
    EXPECT_EQ(d.m_LowPass, 20000);
    EXPECT_EQ(d.m_H1, 0.5f);
    EXPECT_EQ(d.m_H2, 1.0f);
    EXPECT_EQ(d.m_Spacing, 0.5f);
    EXPECT_EQ(d.m_WaveSpeed, 3000);
    EXPECT_EQ(d.m_Cv, 3000.0f);
    EXPECT_EQ(d.m_MaterialValues[0], 2.0f);  // f3
    EXPECT_EQ(d.m_MaterialValues[1], 1.0f);  // f5
    EXPECT_EQ(d.m_MaterialValues[2], 1.0f);  // f4
    EXPECT_EQ(d.m_MaterialValues[3], 1.0f);
    // The product 2 * 1 * 3000 = 6000, built from the default material values and wave speed.
    // Changing one of those defaults changes this entry too.
    EXPECT_EQ(d.m_MaterialValues[5], 2.0f * 1.0f * 3000.0f);
    EXPECT_EQ(d.m_AnalysisPairA[1], 1.0f);   // f6
    EXPECT_EQ(d.m_AnalysisInts, (std::array<int, 3>{511, 0, 3}));
    EXPECT_EQ(d.m_PrintSampleCount, 1024);
}

TEST(PileData, AverageOfTheSelectedRecords) {
    CPileData d;
    Fill(d, 3, 8);
    d.m_Selected = {};
    // Indices 0 and 2 carry the constants 1 and 3, so the mean is 2. Fill left 4 in the average
    // slot, which must be overwritten.
    d.m_Selected[0] = 1;
    d.m_Selected[2] = 1;
    d.UpdateAverageRecord();
    const CPileWave& avg = *d.AverageRecord();
    EXPECT_EQ(avg.m_bAverage, 1);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(avg.m_pV1[size_t(k)], 2.0f);   // (1 + 3) / 2
        EXPECT_EQ(avg.m_pV2[size_t(k)], -2.0f);
        // The display curve has to follow the stored curve; averaging that refreshed m_pV1 alone
        // would leave old data on show.
        EXPECT_EQ(avg.m_pDisplayV1[size_t(k)], 2.0f);
    }
}

TEST(PileData, AverageWithNoRecordSelectedIsZero) {
    CPileData d;
    Fill(d, 3, 8);
    // An empty selection means a divisor of zero. The result must be plain zeros, not NaN and not
    // the 4 and -4 that Fill left in the average record.
    d.m_Selected = {};
    d.UpdateAverageRecord();
    for (float v : d.AverageRecord()->m_pV1) EXPECT_EQ(v, 0.0f);
    for (float v : d.AverageRecord()->m_pV2) EXPECT_EQ(v, 0.0f);
}

TEST(PileData, RecordsBeyondFifteenNeverTakePartInTheAverage) {
    CPileData d;
    // With 17 records selected, indices 15 and 16 must be ignored: 1 + 2 + ... + 15 = 120 and 120
    // / 15 = 8. Taking in all 17 would give 153 / 17 = 9.
    Fill(d, 17, 4);
    d.m_Selected.fill(1);
    d.UpdateAverageRecord();
    // Mean of 1..15.
    EXPECT_EQ(d.AverageRecord()->m_pV1[0], 120.0f / 15.0f);
}

TEST(PileData, ResetAnalysisTakesGradeAndShapeFromTheZynpfdqHeader) {
    // Grade and shape are read from m_Header2000 just for kind 2; the kind 3 and kind 0 rows carry
    // valid header values and still expect 0. The expected grades fit (grade - 15) / 5 held to
    // 0..13: 32 gives 3, 40 gives 5, 90 gives 13. Shape is held to 0..2, so 7 becomes 2 and -1
    // becomes 0. The int32 limits demand that the range check happens without an overflowing
    // subtraction.
    struct Case { int kind; int grade; int shape; int wantGrade; int wantShape; } cases[] = {
        {2, 10, 1, 0, 1}, {2, 90, 2, 13, 2}, {2, 40, 7, 5, 2}, {2, 32, -1, 3, 0}, {3, 40, 1, 0, 0}, {0, 40, 1, 0, 0},
        // Grade values from the file at the int32 limits.
        {2, INT_MIN, 0, 0, 0}, {2, INT_MAX, 0, 13, 0},
    };
    for (const Case& c : cases) {
        CPileData d;
        d.m_Kind = c.kind;
        d.m_Header2000.SetInt(PileHeader2000::GradeAt, c.grade);
        d.m_Header2000.SetInt(PileHeader2000::ShapeAt, c.shape);
        d.m_Diameter = 800.0f;
        // These fields are moved off their defaults first, otherwise the checks after
        // ResetAnalysis would pass without it doing anything.
        d.m_ClassText = "III";
        d.m_Description = "x";
        d.m_FreqLines.counts[1] = 3;
        d.m_LengthDrives = 0;
        d.ResetAnalysis();
        EXPECT_EQ(d.m_GradeIndex, c.wantGrade) << c.kind << " " << c.grade;
        EXPECT_EQ(d.m_ShapeIndex, c.wantShape) << c.kind << " " << c.shape;
        EXPECT_EQ(d.m_ClassText, QString("I"));
        EXPECT_TRUE(d.m_Description.isEmpty());
        EXPECT_EQ(d.m_FreqLines.counts[1], 0);
        EXPECT_EQ(d.m_AnalysisPairB[1], 0.4f);
        EXPECT_EQ(d.m_LengthDrives, 1);
    }
}

TEST(PileData, ConclusionTextInBothLanguages) {
    CPileData d;
    Fill(d, 1, 1024);
    CPileWave& r = *d.m_Records[0];
    // Depth is (position - m_Head) * m_Dt in microseconds * m_C / 2, here 0.04 m per sample, plus
    // the sensor's offset. Position 300 in mode 2 gives 200 * 0.04 + 0.5 = 8.50 m. A defect at the
    // head gives 0.00 m, without the offset.
    r.m_Head = 100;
    r.m_End = 600;
    r.m_Dt = 20.0f;
    r.m_C = 4000;
    r.m_H1 = 0.25f;
    r.m_H2 = 0.5f;
    r.m_CurveMode = 2;
    r.m_Defects = {{300, 0, 0, 1}, {100, 2, 2, 2}};  // the second at the head itself
    d.m_CurrentRecord = 0;
    {
        LanguageGuard cn(false);
        d.BuildConclusionText();
        EXPECT_EQ(d.m_Description, QString::fromUtf8("距桩顶8.50m轻微缩径，0.00m严重断裂。"));
        // Mode 0 takes the offset from m_H1 instead of m_H2: position 200 gives 100 * 0.04 + 0.25
        // = 4.25 m, and 599 gives 19.96 + 0.25 = 20.21 m.
        r.m_CurveMode = 0;  // sensor 1
        r.m_Defects = {{200, 3, 1, 1}, {350, 5, 0, 2}, {599, 1, 2, 3}};
        d.BuildConclusionText();
        EXPECT_EQ(d.m_Description, QString::fromUtf8("距桩顶4.25m裂纹，10.25m轻微扩径，20.21m严重离析。"));
        r.m_Defects.clear();
        d.BuildConclusionText();
        EXPECT_EQ(d.m_Description, QString::fromUtf8("桩身完整"));
    }
    {
        LanguageGuard en(true);
        r.m_CurveMode = 2;
        r.m_Defects = {{300, 0, 0, 1}, {100, 2, 2, 2}};
        d.BuildConclusionText();
        EXPECT_EQ(d.m_Description, QString("Intergrity Ass:8.50m minor necking, 0.00m severe fracture."));
        // Degree 1 is written as "moderate" in English, while the Chinese text above leaves the
        // middle degree without a word.
        r.m_Defects = {{400, 4, 1, 1}};
        d.BuildConclusionText();
        EXPECT_EQ(d.m_Description, QString("Intergrity Ass:12.50m moderate defect."));
        // Values no word stands for give no word, never a read outside the tables.
        r.m_Defects = {{400, 9, -1, 1}};
        d.BuildConclusionText();
        EXPECT_EQ(d.m_Description, QString("Intergrity Ass:12.50m."));
        r.m_Defects.clear();
        d.BuildConclusionText();
        EXPECT_EQ(d.m_Description, QString("Intergrity Ass:Intergrity."));
        d.m_CurrentRecord = -1;  // no current record: no defect
        d.BuildConclusionText();
        EXPECT_EQ(d.m_Description, QString("Intergrity Ass:Intergrity."));
    }
}

TEST(PileData, ModesReachEveryRecord) {
    CPileData d;
    Fill(d, 2, 16);
    d.SetAxisMode(2);
    d.SetCurveMode(1);
    d.SetCurveMode(5);  // refused
    // Fill(d, 2, 16) holds three records, so this loop also covers the average record, which must
    // follow the modes like the measured ones.
    for (const auto& r : d.m_Records) {
        EXPECT_EQ(r->m_AxisMode, 2);
        EXPECT_EQ(r->m_CurveMode, 1);
    }
    EXPECT_EQ(d.m_CurveMode, 1);
    d.AutoLocateHeads(0);
    EXPECT_EQ(d.m_HeadLocateMode, 0);
    // An argument of 2 leaves the stored mode at 0, as the refused curve mode above leaves 1 in
    // place.
    d.AutoLocateHeads(2);
    EXPECT_EQ(d.m_HeadLocateMode, 0);
    d.AutoPlaceHeadsAndEnds();
    EXPECT_EQ(d.m_HeadLocateMode, 1);
}

TEST(PileData, FreeRecordsClearsEverythingLoaded) {
    CPileData d;
    Fill(d, 2, 16);
    d.m_RawSamples.assign(64, 1.0f);
    d.m_Info.Flag = 1;
    d.m_Info.DetectMan = "x";
    d.m_Kind = 3;
    d.FreeRecords();
    EXPECT_TRUE(d.m_Records.empty());
    EXPECT_TRUE(d.m_RawSamples.empty());
    EXPECT_EQ(d.m_Info.Flag, 0);
    EXPECT_TRUE(d.m_Info.DetectMan.isEmpty());
    EXPECT_EQ(d.m_Kind, 0);
}
