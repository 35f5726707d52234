// LoadFile over every version written by the independent test writer, the failure table,
// the checks against damaged files and a fuzz-style loop over cut and flipped bytes.
#include "model/PileData.h"
#include "platform/FileException.h"
#include "platform/UiLanguage.h"
#include "tools/lib/TestDataFiles.h"

#include "support/TempDir.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

using namespace TestData;

namespace {

// Compares the bit patterns, not the values: 0.0f and -0.0f count as different, and a NaN equals a
// NaN with the same bits. Curves therefore have to come back from the file unchanged to the last
// bit.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

::testing::AssertionResult SameCurve(const std::vector<float>& got, const std::vector<float>& want) {
    // The sizes are compared first because the loop below indexes both curves with one counter.
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << "size " << got.size() << " != " << want.size();
    for (size_t i = 0; i < got.size(); ++i)
        if (!SameBits(got[i], want[i]))
            return ::testing::AssertionFailure() << "sample " << i << ": " << got[i] << " != " << want[i];
    return ::testing::AssertionSuccess();
}

// The kind decides where RestoreRecord takes a record from: the tests below expect kinds 1 and 3
// to re-read the record's block in the file, and kind 0 to rebuild it from the raw samples.
// Version 1205 has kind 1 only with its marker; versions 1 and 1405 fall to the default 0.
int ExpectedKind(const FileSpec& s) {
    switch (s.Version) {
    case 1205: return s.SaveAsMarker ? 1 : 0;
    case 1305:
    case 1505: return 1;
    case 2000:
    case 2001: return 2;
    case 2002: return 3;
    default: return 0;
    }
}

// Loads and returns the cause of the CFileException (-100 when it loaded).
int LoadCause(CPileData& d, const QString& path, long* osError = nullptr) {
    // An exception of another type is not caught here and fails the test. On a successful load
    // osError keeps the value the caller gave it.
    try {
        d.LoadFile(path);
    } catch (const CFileException& e) {
        if (osError) *osError = e.m_lOsError;
        return e.m_cause;
    }
    return -100;
}

// One file layout to load. The flags separate files that carry the same version number but differ
// in their bytes; a flag matters just for the version named beside it.
struct VersionCase {
    int version;
    bool marker;   // 1205: the "SAVEAS" marker
    bool item26;   // 1305: item 26 written
    bool magic2L;  // 1405: "ZYNKAP2L"
};

class LoadEveryVersion : public ::testing::TestWithParam<VersionCase> {};

// Compares a loaded record with the block it was written from. H1, H2 and the spacing are expected
// from the analysis section, not from the block, and the zoom is passed in because the whole file
// takes that of its first record.
void CompareRecordWithBlock(const CPileWave& r, const RecordSpec& b, const AnalysisSpec& a, float zoom, int n) {
    EXPECT_EQ(r.m_nSamples, n);
    EXPECT_EQ(r.m_HighPass, b.HighPass);
    EXPECT_EQ(r.m_LowPass, b.LowPass);
    EXPECT_EQ(r.m_FilterParam, b.FilterParam);
    EXPECT_EQ(r.m_Gain, b.Gain);
    EXPECT_EQ(r.m_IntegrationLevel, b.IntegrationLevel);
    EXPECT_EQ(r.m_Sketch.m_ToeShape, b.ToeShape);
    EXPECT_EQ(r.m_T1, b.T1);
    EXPECT_EQ(r.m_T2, b.T2);
    EXPECT_EQ(r.m_C1, b.C1);
    EXPECT_EQ(r.m_C, b.C);
    EXPECT_EQ(r.m_SpeedCopy1, b.C1);
    EXPECT_EQ(r.m_Length, b.Length);
    EXPECT_EQ(r.m_Head, b.Head);
    EXPECT_EQ(r.m_HeadCopy, b.HeadCopy);
    EXPECT_EQ(r.m_End, b.End);
    // The second end is the end marker moved by the distance from T1 to the head, kept inside the
    // curve. With End 500, Head 40 and T1 24 it is 516; with End 1020 the sum is 1036 and becomes
    // 1023 for 1024 samples.
    EXPECT_EQ(r.m_SecondEnd, std::clamp(b.End + b.Head - b.T1, 0, n - 1));
    EXPECT_EQ(r.m_GainStart, b.GainStart);
    EXPECT_EQ(r.m_TimeZoom, zoom);
    EXPECT_EQ(r.m_H1, a.H1);
    EXPECT_EQ(r.m_H2, a.H2);
    EXPECT_EQ(r.m_Spacing, a.Spacing);
    // The index loop below relies on equal sizes. A failing ASSERT leaves just this helper, so the
    // caller goes on to its next record.
    ASSERT_EQ(r.m_Defects.size(), b.Defects.size());
    for (size_t k = 0; k < b.Defects.size(); ++k) {
        EXPECT_EQ(r.m_Defects[k].Sample, b.Defects[k].Sample);
        EXPECT_EQ(r.m_Defects[k].Type, b.Defects[k].Type);
        EXPECT_EQ(r.m_Defects[k].Degree, b.Defects[k].Degree);
        EXPECT_EQ(r.m_Defects[k].Sequence, b.Defects[k].Sequence);
    }
    EXPECT_TRUE(SameCurve(r.m_pV1, b.V1));
    EXPECT_TRUE(SameCurve(r.m_pV2, b.V2));
}

// Loads one file per layout and compares the members with the specification it was written from.
// The test splits twice: files without an analysis section are checked against values rebuilt from
// the raw samples and then return, the others against the section and its record blocks.
TEST_P(LoadEveryVersion, MembersComeBackAsWritten) {
    const VersionCase vc = GetParam();
    FileSpec s = MakeFileSpec(vc.version, 6, 1024, 2);
    s.SaveAsMarker = vc.marker;
    s.WithItem26 = vc.item26;
    s.Magic2L = vc.magic2L;
    if (!s.Records.empty()) {
        // Four defects in record 3 and none in record 4 change the length of their blocks, so a
        // reader that steps by a fixed size would start the later records at the wrong byte.
        SetDefects(s.Records[3], 4);  // blocks of different sizes
        SetDefects(s.Records[4], 0);
    }
    TempDir dir;
    const QString path = dir.file("PILE-3.KDQ");
    ASSERT_TRUE(WriteFile(path, s));

    CPileData d;
    ASSERT_TRUE(d.LoadFile(path));
    const int n = s.SampleCount, c = s.RecordCount;
    // A 1305 file is known as 1505 once it is loaded; the other versions keep their number.
    EXPECT_EQ(d.m_Version, vc.version == 1305 ? 1505 : vc.version);
    EXPECT_EQ(d.m_Kind, ExpectedKind(s));
    EXPECT_EQ(d.m_Path, path);
    EXPECT_EQ(d.m_LoadFlag, 1);
    // The average record is kept behind the measured ones, so six records in the file make seven
    // in memory and index c is the average.
    ASSERT_EQ(int(d.m_Records.size()), c + 1);
    EXPECT_EQ(d.m_Records.back()->m_bAverage, 1);
    EXPECT_EQ(d.SampleCount(), n);
    EXPECT_EQ(d.RecordCount(), c);
    EXPECT_EQ(d.m_Header.Dt(), s.Dt);
    EXPECT_EQ(d.m_Header.Gain(), s.Gain);
    EXPECT_EQ(d.m_Header.DateText(), s.DateText);

    // Saved-analysis layouts are left out here, since their parameters and raw samples are derived
    // from the analysis section and the records. Those derived values are checked at the end of
    // the test.
    const bool saved = IsSavedAnalysisLayout(vc.version);
    if (!saved) {
        // The file's blocks as written.
        EXPECT_EQ(d.m_Header.Length(), s.Length);
        EXPECT_EQ(d.m_Header.WaveSpeed(), s.WaveSpeed);
        EXPECT_EQ(d.m_Header.Diameter(), s.Diameter);
        for (int ch = 0; ch < 2; ++ch) {
            EXPECT_EQ(d.m_Params.HighPass(ch), s.HighPass[ch]);
            EXPECT_EQ(d.m_Params.LowPass(ch), s.LowPass[ch]);
            EXPECT_EQ(d.m_Params.Amplification(ch), s.Amplification[ch]);
            EXPECT_EQ(d.m_Params.Flag(ch), 1);
        }
        EXPECT_EQ(d.m_Params.H1(), s.H1);
        EXPECT_EQ(d.m_Params.H2(), s.H2);
        EXPECT_EQ(d.m_Params.Spacing(), s.Spacing);
        for (int k = 1; k <= 7; ++k) EXPECT_EQ(d.m_Extra.F(k), s.ExtraF[k - 1]);
        for (int k = 0; k < 8; ++k) EXPECT_EQ(d.m_Extra.I(k), s.ExtraI[k]);
        ASSERT_EQ(d.m_RawSamples.size(), size_t(2 * c * n));
        for (int i = 0; i < c; ++i) {
            const std::vector<float> v1(d.m_RawSamples.begin() + i * n, d.m_RawSamples.begin() + (i + 1) * n);
            // The raw samples hold the V1 curves of the records one after the other, then their V2
            // curves. With 6 records of 1024 samples, record 2 has V1 from 2048 and V2 from (6 +
            // 2) * 1024 = 8192.
            const std::vector<float> v2(d.m_RawSamples.begin() + (c + i) * n, d.m_RawSamples.begin() + (c + i + 1) * n);
            EXPECT_TRUE(SameCurve(v1, s.RawV1[size_t(i)])) << i;
            EXPECT_TRUE(SameCurve(v2, s.RawV2[size_t(i)])) << i;
        }
    }
    if (IsFvvVersion(vc.version)) {
        EXPECT_EQ(d.m_FvvLayout, 2);
        EXPECT_EQ(d.m_Header2000.GradeValue(), s.FvvGrade);
        EXPECT_EQ(d.m_Header2000.SecondSize(), s.FvvSecondSize);
    }

    if (!HasAnalysisSection(vc.version)) {
        // Records rebuilt from the raw samples, markers from the peaks, the average current.
        for (int i = 0; i < c; ++i) {
            const CPileWave& r = *d.m_Records[size_t(i)];
            EXPECT_TRUE(SameCurve(r.m_pV1, s.RawV1[size_t(i)])) << i;
            EXPECT_TRUE(SameCurve(r.m_pV2, s.RawV2[size_t(i)])) << i;
            // The written curves have their peaks at places that depend on n and the record: for
            // 1024 samples T1 is 24 + i and T2 is 32 + i, so record 3 has 27 and 35.
            EXPECT_EQ(r.m_T1, 3 * n / 128 + i);
            EXPECT_EQ(r.m_T2, 3 * n / 128 + 8 + i);
            // Without a stored head marker the head is set on the V2 peak.
            EXPECT_EQ(r.m_Head, r.m_T2);
            EXPECT_EQ(r.m_RecordNo, i + 1);
            EXPECT_EQ(r.m_RecordCount, c);
            EXPECT_EQ(r.m_HighPass, s.HighPass[0]);
            EXPECT_EQ(r.m_LowPass, s.LowPass[0]);
            EXPECT_EQ(r.m_H1, s.H1);
            EXPECT_EQ(r.m_Spacing, s.Spacing);
            EXPECT_EQ(r.m_L1, r.m_Length - s.H1);
            EXPECT_EQ(r.m_C, s.WaveSpeed);
            EXPECT_EQ(r.m_Dt, s.Dt);
        }
        const CPileWave& avg = *d.m_Records.back();
        std::vector<float> mean(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k) {
            // The sum is built in float and in record order because SameCurve compares bits; a
            // double sum could round differently in the last place.
            float sum = 0.0f;
            for (int i = 0; i < 3; ++i) sum += s.RawV1[size_t(i)][size_t(k)];  // records 0..2 are selected then
            mean[size_t(k)] = sum / 3.0f;
        }
        EXPECT_TRUE(SameCurve(avg.m_pV1, mean));
        EXPECT_EQ(avg.m_bSelected, 1);
        EXPECT_EQ(avg.m_Length, s.Length);
        EXPECT_EQ(avg.m_LengthFromMarkers, s.Length);
        EXPECT_EQ(avg.m_Gain, s.Gain);
        EXPECT_EQ(d.m_CurrentRecord, c);
        // After the load the six measured records are marked as selected, although the mean was
        // taken from the first three. The flags have 15 places whatever the record count, and
        // those from c on stay 0.
        for (int i = 0; i < 15; ++i) EXPECT_EQ(d.m_Selected[size_t(i)], i < c ? 1 : 0);
        EXPECT_EQ(d.m_HasAnalysis, 0);
        EXPECT_EQ(d.m_Length, s.Length);
        EXPECT_EQ(d.m_WaveSpeed, s.WaveSpeed);
        EXPECT_EQ(d.m_Diameter, float(s.Diameter));
        EXPECT_EQ(d.m_BuildDate, QDateTime(QDate(2018, 7, 9), QTime(10, 11, 12)));
        // No test date is stored in these layouts' place for analysis data, so the file's
        // modification time stands in for it.
        EXPECT_EQ(d.m_TestDate, QFileInfo(path).lastModified());
        EXPECT_EQ(d.m_PrintSampleCount, n);
        EXPECT_EQ(d.m_H1, s.H1);
        // H1 may be smaller than H2, so the distance is taken without its sign.
        EXPECT_EQ(d.m_Spacing, std::fabs(s.H1 - s.H2));
        EXPECT_EQ(d.m_HighPass, s.HighPass[0]);
        EXPECT_EQ(d.m_L1, s.Length - s.H1);
        EXPECT_EQ(d.m_MaterialValues[3], s.Amplification[0]);
        EXPECT_EQ(d.m_MaterialValues[4], s.Amplification[1]);
        EXPECT_EQ(d.m_MaterialValues[6], s.ExtraF[2]);
        EXPECT_EQ(d.m_MaterialValues[7], s.ExtraF[5]);
        EXPECT_EQ(d.m_MaterialValues[10], s.ExtraF[4]);
        const float radius = float(s.Diameter) / 2000.0f;
        // Dividing by 2000 halves the diameter and scales it by a thousandth: 500 gives a radius
        // of 0.25 and an area of about 0.196. The factors are multiplied in this order because the
        // floats are compared exactly.
        EXPECT_EQ(d.m_MaterialValues[0], 3.14159274f * radius * radius);
        EXPECT_EQ(d.m_Description, QString::fromUtf8("桩身完整"));
        if (IsFvvVersion(vc.version)) {
            EXPECT_EQ(d.m_PileNumber, s.FvvPileNumber);
            EXPECT_EQ(d.m_ProjectName, s.FvvProjectName);
            EXPECT_EQ(d.m_Remarks, s.FvvRemarks);
            EXPECT_EQ(d.m_SecondSize, float(s.FvvSecondSize));
            // Grades go in steps of 5 from 15, so a stored grade of 30 becomes index (30 - 15) / 5
            // = 3.
            EXPECT_EQ(d.m_GradeIndex, (s.FvvGrade - 15) / 5);
            EXPECT_EQ(d.m_ShapeIndex, s.FvvShape);
        } else {
            // These headers have no pile number or project name of their own: the number comes
            // from the file name without its extension, the project from the header's leading
            // text. The second size falls back to the diameter.
            EXPECT_EQ(d.m_PileNumber, QString("PILE-3"));
            EXPECT_EQ(d.m_ProjectName, QString("VELMARTO"));
            EXPECT_EQ(d.m_Remarks, s.Remarks);
            EXPECT_EQ(d.m_SecondSize, float(s.Diameter));
            EXPECT_EQ(d.m_GradeIndex, 0);
        }
        return;
    }

    // The analysis section as written.
    const AnalysisSpec& a = s.Analysis;
    EXPECT_EQ(d.m_PileNumber, a.PileNumber);
    EXPECT_EQ(d.m_BuildDate.date(), QDate(2019, 3, 4));
    EXPECT_EQ(d.m_HasAnalysis, a.HasAnalysis);
    EXPECT_EQ(d.m_ProjectName, a.ProjectName);
    EXPECT_EQ(d.m_TestDate.date(), QDate(2019, 3, 5));
    EXPECT_EQ(d.m_ExtraText1, a.ExtraText1);
    EXPECT_EQ(d.m_ExtraText2, a.ExtraText2);
    EXPECT_EQ(d.m_Length, a.Length);
    EXPECT_EQ(d.m_WaveSpeed, a.WaveSpeed);
    EXPECT_EQ(d.m_ClassText, a.ClassText);
    EXPECT_EQ(d.m_GradeIndex, a.GradeIndex);
    EXPECT_EQ(d.m_ShapeIndex, a.ShapeIndex);
    EXPECT_EQ(d.m_AnalysisPairB[0], a.AnalysisPairB[0]);
    EXPECT_EQ(d.m_AnalysisPairB[1], a.AnalysisPairB[1]);
    for (int g = 0; g < 4; ++g) {
        EXPECT_EQ(d.m_FreqLines.counts[g], a.FreqCounts[g]);
        for (int k = 0; k < 25; ++k) EXPECT_EQ(d.m_FreqLines.bins[g][k], a.FreqBins[g][k]);
    }
    EXPECT_EQ(d.m_HighPass, a.HighPass);
    EXPECT_EQ(d.m_LowPass, a.LowPass);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(d.m_AnalysisInts[size_t(k)], a.AnalysisInts[k]);
    EXPECT_EQ(d.m_AnalysisPairA[0], a.AnalysisPairA[0]);
    EXPECT_EQ(d.m_AnalysisPairA[1], a.AnalysisPairA[1]);
    EXPECT_EQ(d.m_H1, a.H1);
    EXPECT_EQ(d.m_H2, a.H2);
    EXPECT_EQ(d.m_Spacing, a.Spacing);
    EXPECT_EQ(d.m_Cv, a.Cv);
    for (int k = 0; k < 13; ++k) EXPECT_EQ(d.m_MaterialValues[size_t(k)], a.MaterialValues[k]);
    EXPECT_EQ(d.m_AnalysisCode, a.AnalysisCode);
    EXPECT_EQ(d.m_Diameter, a.Diameter);
    EXPECT_EQ(d.m_BaseSize, a.BaseSize);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(d.m_ExtraSizes[size_t(k)], a.ExtraSizes[k]);
    EXPECT_EQ(d.m_AnalysisText1, a.AnalysisText1);
    EXPECT_EQ(d.m_Description, a.Description);
    EXPECT_EQ(d.m_Remarks, a.Remarks);
    EXPECT_EQ(d.m_AnalysisText2, a.AnalysisText2);
    EXPECT_EQ(d.m_PrintFirstSample, a.PrintFirstSample);
    EXPECT_EQ(d.m_PrintSampleCount, a.PrintSampleCount);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(d.m_Spectrum[size_t(k)], a.Spectrum[k]);
    EXPECT_EQ(d.m_CurrentRecord, a.CurrentRecord);
    for (int k = 0; k < 15; ++k) EXPECT_EQ(d.m_Selected[size_t(k)], a.Selected[k]);
    EXPECT_EQ(d.m_LengthDrives, a.LengthDrives);
    // Item 26 is absent from 1205 files and from the 1305 files written without it. A wrong
    // decision shifts the record blocks that follow, so it shows in the curves as well.
    const bool item26 = vc.version != 1205 && !(vc.version == 1305 && !vc.item26);
    if (item26) {
        EXPECT_EQ(d.m_SecondSize, a.SecondSize);
        EXPECT_EQ(d.m_SecondBaseSize, a.SecondBaseSize);
        EXPECT_EQ(d.m_AnalysisTail, a.AnalysisTail);
    } else {
        EXPECT_EQ(d.m_AnalysisTail, 0);
        // Without item 26 the second base size takes over the first one instead of staying at
        // zero.
        EXPECT_EQ(d.m_SecondBaseSize, a.BaseSize);
    }
    EXPECT_EQ(d.m_CurveMode, a.CurveMode);
    EXPECT_EQ(d.m_AxisMode, a.AxisMode);
    EXPECT_EQ(d.m_HeadLocateMode, a.HeadLocateMode);
    EXPECT_EQ(d.m_TimeDiffMode, a.TimeDiffMode);
    EXPECT_EQ(d.m_ModesRead, 1);
    // The first record's zoom, applied to every record.
    EXPECT_EQ(d.m_TimeZoom, s.Records[0].TimeZoom);
    // The loop runs up to and including c because the average record has a block of its own in the
    // file.
    for (int i = 0; i <= c; ++i) {
        SCOPED_TRACE(i);
        const CPileWave& r = *d.m_Records[size_t(i)];
        CompareRecordWithBlock(r, s.Records[size_t(i)], a, s.Records[0].TimeZoom, n);
        EXPECT_EQ(r.m_CurveMode, a.CurveMode);
        EXPECT_EQ(r.m_AxisMode, a.AxisMode);
        // Selection follows the stored current record, so exactly one record is selected if that
        // index is valid.
        EXPECT_EQ(r.m_bSelected, i == a.CurrentRecord ? 1 : 0);
        if (i < c) {
            EXPECT_EQ(r.m_RecordNo, i + 1);
            EXPECT_EQ(r.m_RecordCount, c);
            EXPECT_EQ(r.m_L1, r.m_Length - a.H1);
        } else {
            EXPECT_EQ(r.m_LengthFromMarkers, a.Length);
        }
    }
    if (saved) {
        // The trailer's project information, and the raw samples rebuilt from the records.
        EXPECT_EQ(d.m_Info.Flag, s.InfoFlag);
        EXPECT_EQ(d.m_Info.ProjectName, s.InfoProjectName);
        EXPECT_EQ(d.m_Info.DetectCompany, s.InfoDetectCompany);
        EXPECT_EQ(d.m_Info.ConstructCompany, s.InfoConstructCompany);
        EXPECT_EQ(d.m_Info.DetectMan, s.InfoDetectMan);
        ASSERT_EQ(d.m_RawSamples.size(), size_t(2 * c * n));
        for (int i = 0; i < c; ++i) {
            // One sample per curve is enough to prove the order of the rebuilt array: a swap of
            // records or of V1 and V2 would put another curve's sample at this place.
            EXPECT_TRUE(SameBits(d.m_RawSamples[size_t(i * n + 5)], s.Records[size_t(i)].V1[5]));
            EXPECT_TRUE(SameBits(d.m_RawSamples[size_t((c + i) * n + 5)], s.Records[size_t(i)].V2[5]));
        }
        EXPECT_EQ(d.m_Params.HighPass(0), a.HighPass);
        EXPECT_EQ(d.m_Params.H1(), a.H1);
        EXPECT_EQ(d.m_Params.Amplification(1), a.MaterialValues[4]);
        EXPECT_EQ(d.m_Header.WaveSpeed(), a.WaveSpeed);
        EXPECT_EQ(d.m_Header.Length(), a.Length);
        EXPECT_EQ(d.m_Header.Diameter(), int(a.Diameter));
        EXPECT_EQ(d.m_Extra.F(3), a.MaterialValues[6]);
        EXPECT_EQ(d.m_Extra.F(5), a.MaterialValues[10]);
    } else {
        EXPECT_EQ(d.m_Info.Flag, 0);  // a 2002 trailer is not read
        EXPECT_TRUE(d.m_Info.ProjectName.isEmpty());
    }
}

// Versions 1205, 1305 and 1405 appear twice, once for each state of their flag. A version added to
// the reader needs a case here and, unless its kind is 0, a line in ExpectedKind.
INSTANTIATE_TEST_SUITE_P(AllVersions, LoadEveryVersion,
                         ::testing::Values(VersionCase{1, false, true, false}, VersionCase{1205, false, true, false},
                                           VersionCase{1205, true, true, false}, VersionCase{1305, false, true, false},
                                           VersionCase{1305, false, false, false}, VersionCase{1405, false, true, false},
                                           VersionCase{1405, false, true, true}, VersionCase{1505, false, true, false},
                                           VersionCase{2000, false, true, false}, VersionCase{2001, false, true, false},
                                           VersionCase{2002, false, true, false}),
                         [](const ::testing::TestParamInfo<VersionCase>& info) {
                             // Test names have to be unique and consist of letters, digits and
                             // underscores, so cases with the same version number are told apart
                             // by a suffix.
                             QString name = QString::number(info.param.version);
                             if (info.param.marker) name += "Marker";
                             if (info.param.version == 1305) name += info.param.item26 ? "With26" : "Without26";
                             if (info.param.magic2L) name += "Magic2L";
                             return name.toStdString();
                         });

// ---- Failures ----

struct FailureCase {
    const char* name;
    int version;
    int cause;
    long osError;
    // Changes the bytes of an intact file. The built file comes along because its layout gives the
    // places that depend on the version and on the size of the blocks before them.
    std::function<void(QByteArray&, const BuiltFile&)> damage;
};

// For each row an intact file is opened and edited, then the load of a damaged one is attempted.
// LoadFile has to raise the cause and system error of the row, and has to do so before it changes
// a member of the open file.
TEST(LoadFileFailures, EveryRowRaisesItsCauseAndLeavesTheOpenFileAsItWas) {
    // The fixed offsets below follow the file's start: the version stands at byte 10, and the
    // header begins at 50. In the older header the time step is at 37, the record count at 41 and
    // the sample count at 45, so that PutInt32 at 50 + 41 replaces the record count.
    const FailureCase cases[] = {
        {"version not accepted", 1405, CFileException::genericException, 4,
         [](QByteArray& b, const BuiltFile&) { PutInt32(b, 10, 3); }},
        {"ZYNPFDQ layout code", 2001, CFileException::invalidFile, -1,
         [](QByteArray& b, const BuiltFile&) { PutInt32(b, 14, 3); }},
        {"text count beyond the file", 1505, CFileException::badSeek, -1,
         [](QByteArray& b, const BuiltFile& f) { PutInt32(b, f.layout.sectionAt + 12, 0x7fffffff); }},
        {"negative text count", 2001, CFileException::badSeek, -1,
         [](QByteArray& b, const BuiltFile& f) { PutInt32(b, f.layout.sectionAt + 12, -2); }},
        {"shorter than magic and version", 1, CFileException::invalidFile, -1,
         [](QByteArray& b, const BuiltFile&) { b = b.left(12); }},
        {"record count 0", 1, CFileException::invalidFile, -1,
         [](QByteArray& b, const BuiltFile&) { PutInt32(b, 50 + 41, 0); }},
        {"record count negative", 1505, CFileException::invalidFile, -1,
         [](QByteArray& b, const BuiltFile&) { PutInt32(b, 50 + 41, -4); }},
        {"samples 1", 2000, CFileException::invalidFile, -1,
         [](QByteArray& b, const BuiltFile&) { PutInt32(b, 50 + 86, 1); }},
        {"records and samples at the int32 limit", 1, CFileException::invalidFile, -1,
         [](QByteArray& b, const BuiltFile&) {
             // Two curves of four-byte samples for these counts need almost 2^65 bytes, which
             // overflows even a 64-bit product. The counts have to be refused without trusting a
             // plain multiplication.
             PutInt32(b, 50 + 41, 0x7fffffff);
             PutInt32(b, 50 + 45, 0x7fffffff);
         }},
        {"samples beyond the file", 1, CFileException::invalidFile, -1,
         [](QByteArray& b, const BuiltFile&) { PutInt32(b, 50 + 45, 0x40000000); }},
        {"records beyond the file", 1405, CFileException::invalidFile, -1,
         [](QByteArray& b, const BuiltFile&) { PutInt32(b, 50 + 41, 1000); }},
        {"V2 offset beyond the file", 2000, CFileException::invalidFile, -1,
         [](QByteArray& b, const BuiltFile& f) { PutInt32(b, 34, std::int32_t(f.bytes.size() - 8)); }},
        {"header offset beyond the file", 1405, CFileException::invalidFile, -1,
         [](QByteArray& b, const BuiltFile&) { PutInt32(b, 18, 1 << 30); }},
        {"dt zero", 1, CFileException::invalidFile, -1,
         [](QByteArray& b, const BuiltFile&) { PutFloat(b, 50 + 37, 0.0f); }},
        {"dt not a number", 2002, CFileException::invalidFile, -1,
         [](QByteArray& b, const BuiltFile&) { PutFloat(b, 50 + 78, std::nanf("")); }},
        {"section offset beyond the file", 1405, CFileException::invalidFile, -1,
         [](QByteArray& b, const BuiltFile&) { PutInt32(b, 42, 1 << 30); }},
        {"block n differs from the header", 1505, CFileException::invalidFile, -1,
         [](QByteArray& b, const BuiltFile& f) { PutInt32(b, f.layout.recordAt[1], 15); }},
        {"five defects", 2002, CFileException::invalidFile, -1,
         [](QByteArray& b, const BuiltFile& f) { PutInt32(b, f.layout.recordAt[0] + 76, 5); }},
        {"negative defects", 1405, CFileException::invalidFile, -1,
         [](QByteArray& b, const BuiltFile& f) { PutInt32(b, f.layout.recordAt[2] + 76, -1); }},
        {"block beyond the end", 2001, CFileException::invalidFile, -1,
         [](QByteArray& b, const BuiltFile& f) { b = b.left(qsizetype(f.layout.recordAt.back() + 100)); }},
        {"modes cut", 1205, CFileException::invalidFile, -1,
         [](QByteArray& b, const BuiltFile& f) { b = b.left(qsizetype(f.layout.curveModeAt + 6)); }},
        {"trailer beyond the end", 1505, CFileException::invalidFile, -1,
         [](QByteArray& b, const BuiltFile& f) { b = b.left(qsizetype(f.layout.trailerAt + 4)); }},
        {"trailer flag not a digit", 1505, CFileException::invalidFile, -1,
         [](QByteArray& b, const BuiltFile& f) { b[qsizetype(f.layout.trailerAt + 8)] = 'x'; }},
        {"1305 block fits neither reading", 1305, CFileException::invalidFile, -1,
         [](QByteArray& b, const BuiltFile& f) { PutInt32(b, f.layout.recordAt[0], 17); }},
    };
    TempDir dir;
    const QString good = dir.file("good.KDQ");
    ASSERT_TRUE(WriteFile(good, MakeFileSpec(1505, 2, 16, 1)));
    for (const FailureCase& fc : cases) {
        SCOPED_TRACE(fc.name);
        // Three measured records and few samples keep the file small, yet leave blocks 0, 1 and 2
        // for the rows that damage a particular one.
        const BuiltFile f = BuildFile(MakeFileSpec(fc.version, 3, 16, 2));
        QByteArray bytes = f.bytes;
        fc.damage(bytes, f);
        const QString path = dir.file("bad.KDQ");
        ASSERT_TRUE(WriteBytes(path, bytes));
        CPileData d;
        ASSERT_TRUE(d.LoadFile(good));
        ASSERT_EQ(d.m_Kind, 1);
        // The edit exists in memory alone. If a failed load were repaired by reading the good file
        // again, the defects would be back and the check below would notice.
        d.m_Records[0]->m_Defects.clear();  // an edit of the open file
        // The address is kept to show that the record objects themselves survive, not copies with
        // equal contents.
        const CPileWave* first = d.m_Records[0].get();
        const std::vector<float> samples = d.m_RawSamples;
        const int flag = d.m_Info.Flag;
        // Starts at 0, which no row expects, so a load that does not raise cannot pass as one that
        // does.
        long os = 0;
        EXPECT_EQ(LoadCause(d, path, &os), fc.cause);
        EXPECT_EQ(os, fc.osError);
        // The open file is left exactly as it was, its edit included.
        ASSERT_EQ(d.m_Records.size(), 3u);
        EXPECT_EQ(d.m_Records[0].get(), first);
        EXPECT_TRUE(d.m_Records[0]->m_Defects.empty());
        EXPECT_EQ(d.m_RawSamples, samples);
        EXPECT_EQ(d.m_Kind, 1);
        EXPECT_EQ(d.m_Path, good);
        EXPECT_EQ(d.m_Version, 1505);
        EXPECT_EQ(d.m_Info.Flag, flag);
    }
}

TEST(LoadFileFailures, EmptyAndMissingFiles) {
    TempDir dir;
    ASSERT_TRUE(WriteBytes(dir.file("empty.KDQ"), QByteArray()));
    CPileData d;
    long os = 0;
    // An empty file is a file of the wrong format; a folder is no file at all.
    EXPECT_EQ(LoadCause(d, dir.file("empty.KDQ"), &os), CFileException::invalidFile);
    EXPECT_EQ(os, -1);
    EXPECT_EQ(LoadCause(d, dir.file("missing.KDQ"), &os), CFileException::fileNotFound);
    EXPECT_EQ(LoadCause(d, dir.path(), &os), CFileException::accessDenied);
    // Three failed loads in a row leave an object that has opened nothing as empty as it was.
    EXPECT_TRUE(d.m_Records.empty());
}

TEST(LoadFileFailures, CutAndFlippedBytesLoadOrRaiseAFileError) {
    // Thousands of small files: in memory where the system offers a memory file system.
    const bool shm = QFileInfo("/dev/shm").isDir() && QFileInfo("/dev/shm").isWritable();
    QTemporaryDir shmDir("/dev/shm/zyn-fuzz-XXXXXX");
    TempDir diskDir;
    // One path serves the whole loop; the folder on disk is the fallback when the memory file
    // system cannot be used.
    const QString path = (shm && shmDir.isValid() ? shmDir.path() : diskDir.path()) + "/fuzz.KDQ";
    for (int version : kAllVersions) {
        SCOPED_TRACE(version);
        FileSpec spec = MakeFileSpec(version, 2, 16, 1);
        if (!spec.Records.empty()) SetDefects(spec.Records[1], 3);
        const QByteArray good = BuildFile(spec).bytes;
        const qint64 size = good.size();
        // The sequence starts from a fixed seed per version, so a failing file can be produced
        // again by running the test.
        std::uint32_t seed = 12345u + std::uint32_t(version);
        // A linear congruential step in 32-bit unsigned arithmetic, where overflow wraps by
        // definition. The low 8 bits are dropped because they repeat after short periods; the
        // result is a 24-bit number.
        auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFFFFu; };
        int loaded = 0, refused = 0;
        for (int m = 0; m < 300; ++m) {
            QByteArray bytes = good;
            // The first 100 files are cut to a length from 0 to size - 1, the other 200 keep their
            // length and get one to three flipped bits. Both places for a flip are taken modulo a
            // size, so they stay inside the file.
            if (m < 100) {
                bytes = Cut(good, qint64(next() % std::uint32_t(size)));
            } else {
                const int flips = 1 + int(next() % 3);
                for (int k = 0; k < flips; ++k) {
                    // Half of the flips hit the first 600 bytes, where the counts and offsets are.
                    const qint64 at = (next() & 1) ? qint64(next() % 600u) % size : qint64(next() % std::uint32_t(size));
                    // The mask has one bit set, from 1 to 128, so a flip changes its byte. Two
                    // flips may still meet on the same bit and cancel out.
                    FlipBits(bytes, at, std::uint8_t(1u << (next() % 8)));
                }
            }
            QFile::remove(path);  // a new file: truncating one in place makes the file system flush it
            ASSERT_TRUE(WriteBytes(path, bytes));
            CPileData d;
            // A damaged file may load or raise a CFileException. An exception of another type,
            // such as one from an allocation for a damaged count, is not caught and fails the
            // test.
            try {
                d.LoadFile(path);
                ++loaded;
                // A file that loads in spite of its damage has to be consistent: the record list,
                // the curve lengths and the defect counts must agree with the header that was
                // accepted.
                EXPECT_EQ(int(d.m_Records.size()), d.RecordCount() + 1);
                for (const auto& r : d.m_Records) {
                    EXPECT_EQ(r->m_pV1.size(), size_t(d.SampleCount()));
                    EXPECT_LE(r->m_Defects.size(), 4u);
                }
                EXPECT_GE(d.m_CurrentRecord, -1);
                // The upper limit is inclusive because the index RecordCount() belongs to the
                // average record.
                EXPECT_LE(d.m_CurrentRecord, d.RecordCount());
            } catch (const CFileException&) {
                ++refused;
                // The object is new in each round, so a refused file has to leave it without
                // records and with kind 0.
                EXPECT_TRUE(d.m_Records.empty());
                EXPECT_EQ(d.m_Kind, 0);
            }
        }
        // Both outcomes must occur, otherwise the damage was too heavy or too light to exercise
        // the reader.
        EXPECT_GT(refused, 0);
        EXPECT_GT(loaded, 0);
    }
}

// ---- What the reader decides ----

TEST(LoadFileDetails, HeaderDateTextIsCutAtFixedPlacesAndEachPieceParsedAsANumber) {
    // The pieces are year 0 to 3, month 5 to 6, day 8 to 9, hour 11 to 12, minute 14 to 15 and
    // second 17 to 18, counted in characters. What stands between them is ignored, and a piece may
    // have a leading blank. A day or hour outside the calendar makes the whole date invalid.
    struct Case {
        QByteArray text;  // padded with zero bytes to 19
        QDateTime want;
    } cases[] = {
        {"2018-07-09 10:11:12", QDateTime(QDate(2018, 7, 9), QTime(10, 11, 12))},
        {"2018-07-09", QDateTime(QDate(2018, 7, 9), QTime(0, 0, 0))},  // no time: midnight
        {"2018-07-09         ", QDateTime(QDate(2018, 7, 9), QTime(0, 0, 0))},
        {"2018- 7- 9  8: 5: 3", QDateTime(QDate(2018, 7, 9), QTime(8, 5, 3))},
        {"2018/07/09T10h11m12", QDateTime(QDate(2018, 7, 9), QTime(10, 11, 12))},  // only the places count
        {"2018-02-30 10:11:12", QDateTime()},
        {"2018-07-09 24:00:00", QDateTime()},
        {"", QDateTime()},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        FileSpec s = MakeFileSpec(1, 1, 16, 0);
        s.DateText = c.text;
        ASSERT_TRUE(WriteFile(dir.file("date.KDQ"), s));
        CPileData d;
        ASSERT_TRUE(d.LoadFile(dir.file("date.KDQ")));
        EXPECT_EQ(d.m_BuildDate.isValid(), c.want.isValid());
        // For an invalid date only its invalidity is a rule, so the values are not compared.
        if (c.want.isValid()) {
            EXPECT_EQ(d.m_BuildDate, c.want);
        }
    }
}

TEST(LoadFileDetails, Version1305IsReadTheWayItsFirstBlockFits) {
    TempDir dir;
    // Item 26 present but its first word (0.0f) lies in 0..1024: the peek alone would read
    // the file without it; the first block's n decides.
    FileSpec s = MakeFileSpec(1305, 2, 64, 1);
    s.Analysis.SecondSize = 0.0f;
    ASSERT_TRUE(WriteFile(dir.file("a.KDQ"), s));
    CPileData d;
    ASSERT_TRUE(d.LoadFile(dir.file("a.KDQ")));
    EXPECT_EQ(d.m_Version, 1505);
    EXPECT_EQ(d.m_AnalysisTail, s.Analysis.AnalysisTail);
    EXPECT_EQ(d.m_SecondBaseSize, s.Analysis.SecondBaseSize);
    // Without item 26 and a block n above 1024: the peek would take n for item 26.
    FileSpec t = MakeFileSpec(1305, 1, 2048, 0);
    t.WithItem26 = false;
    ASSERT_TRUE(WriteFile(dir.file("b.KDQ"), t));
    // The same object is used again: the analysis tail of a.KDQ must not remain when the new file
    // has none.
    ASSERT_TRUE(d.LoadFile(dir.file("b.KDQ")));
    EXPECT_EQ(d.m_Version, 1505);
    EXPECT_EQ(d.m_AnalysisTail, 0);
    EXPECT_EQ(d.m_SecondBaseSize, t.Analysis.BaseSize);
    EXPECT_TRUE(SameCurve(d.m_Records[0]->m_pV1, t.Records[0].V1));
}

TEST(LoadFileDetails, ValuesThatIndexOrSizeAreClamped) {
    TempDir dir;
    FileSpec s = MakeFileSpec(1505, 2, 1024, 1);
    AnalysisSpec& a = s.Analysis;
    // Grade indices end at 13 and shapes start at 0, so 99 becomes 13 and -3 becomes 0.
    a.GradeIndex = 99;
    a.ShapeIndex = -3;
    // A group of frequency lines has 25 bins, and its count limits the loops over them: 26 becomes
    // 25 and -1 becomes 0.
    a.FreqCounts[0] = 26;
    a.FreqCounts[1] = -1;
    // The file has two records and the average, indices 0 to 2. An index beyond them falls back to
    // record 0 and is not clamped to the last one.
    a.CurrentRecord = 9;
    a.PrintFirstSample = 5000;
    // The modes are corrected in different ways: 7 is cut to the highest curve mode 2 and the axis
    // mode 0 is raised to 1, while the head-locate mode 9 returns to 1 although 2 would be valid.
    a.CurveMode = 7;
    a.AxisMode = 0;
    a.HeadLocateMode = 9;
    a.TimeDiffMode = -1;
    // The zoom may go up to n / 256, which is 4 for 1024 samples. The value stands in record 0
    // because the zoom of the first record is used for the whole file.
    s.Records[0].TimeZoom = 100.0f;
    s.Records[1].End = 5000;
    s.Records[1].T1 = -7;
    s.Records[1].Defects[0].Sample = 4096;
    s.Records[1].Gain = 3;
    s.Records[1].GainStart = -40;  // the gain loops stay inside the curves
    s.Records[0].Gain = 5;
    s.Records[0].GainStart = 900000;
    ASSERT_TRUE(WriteFile(dir.file("a.KDQ"), s));
    CPileData d;
    ASSERT_TRUE(d.LoadFile(dir.file("a.KDQ")));
    EXPECT_EQ(d.m_GradeIndex, 13);
    EXPECT_EQ(d.m_ShapeIndex, 0);
    EXPECT_EQ(d.m_FreqLines.counts[0], 25);
    EXPECT_EQ(d.m_FreqLines.counts[1], 0);
    EXPECT_EQ(d.m_CurrentRecord, 0);
    EXPECT_EQ(d.m_PrintFirstSample, 1023);
    EXPECT_EQ(d.m_CurveMode, 2);
    EXPECT_EQ(d.m_AxisMode, 1);
    EXPECT_EQ(d.m_HeadLocateMode, 1);
    EXPECT_EQ(d.m_TimeDiffMode, 0);
    EXPECT_EQ(d.m_TimeZoom, 4.0f);
    for (const auto& r : d.m_Records) EXPECT_EQ(r->m_TimeZoom, 4.0f);
    EXPECT_EQ(d.m_Records[1]->m_End, 1023);
    EXPECT_EQ(d.m_Records[1]->m_T1, 0);
    EXPECT_EQ(d.m_Records[1]->m_Defects[0].Sample, 1023);
    // The selection follows the corrected current record, not the 9 in the file.
    EXPECT_EQ(d.m_Records[0]->m_bSelected, 1);
    // The display curve keeps its full length although the gain of this record starts at a
    // negative sample.
    EXPECT_EQ(d.m_Records[1]->m_pDisplayV1.size(), 1024u);
}

// The axis and head-locate modes are taken from the first analysed file an object loads and then
// stay with the object. A test that wants to read these modes from a file therefore needs a new
// CPileData.
TEST(LoadFileDetails, ASecondAnalysedFileKeepsTheModesInMemory) {
    TempDir dir;
    FileSpec s = MakeFileSpec(2001, 2, 64, 0);
    s.Analysis.AxisMode = 2;
    s.Analysis.HeadLocateMode = 0;
    ASSERT_TRUE(WriteFile(dir.file("a.KDQ"), s));
    s.Analysis.AxisMode = 1;
    s.Analysis.HeadLocateMode = 2;
    s.Analysis.CurveMode = 1;
    ASSERT_TRUE(WriteFile(dir.file("b.KDQ"), s));
    CPileData d;
    ASSERT_TRUE(d.LoadFile(dir.file("a.KDQ")));
    ASSERT_TRUE(d.LoadFile(dir.file("b.KDQ")));
    EXPECT_EQ(d.m_AxisMode, 2);
    EXPECT_EQ(d.m_HeadLocateMode, 0);
    EXPECT_EQ(d.m_CurveMode, 1);  // the curve mode is always read
    EXPECT_EQ(d.m_Records[0]->m_CurveMode, 1);
}

// A load has to set the blocks missing from the new layout back to their defaults. Version 1405
// stores a parameter and an extra block, and 1505 is loaded over it.
TEST(LoadFileDetails, BlocksALayoutDoesNotHoldDoNotComeFromTheFileBefore) {
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir.file("a.KDQ"), MakeFileSpec(1405, 2, 64)));
    ASSERT_TRUE(WriteFile(dir.file("b.KDQ"), MakeFileSpec(1505, 2, 64)));
    CPileData d;
    ASSERT_TRUE(d.LoadFile(dir.file("a.KDQ")));
    // Makes sure the first file left a value other than the default, without which the check after
    // the second load would prove nothing.
    ASSERT_EQ(d.m_Params.LowPass(1), 2100);
    ASSERT_TRUE(d.LoadFile(dir.file("b.KDQ")));
    EXPECT_EQ(d.m_Params.LowPass(1), PileParamBlock().LowPass(1));
    EXPECT_EQ(d.m_Extra.I(3), 0);
}

TEST(LoadFileDetails, CurveModeBothTurnsAVariableTimeDifferenceFixed) {
    TempDir dir;
    FileSpec s = MakeFileSpec(1405, 2, 64, 0);
    // Curve mode 2 does not go with a time difference mode of 1. The load corrects the pair by
    // setting the time difference mode to 0, and LengthDrives is expected to become 1 with it.
    s.Analysis.CurveMode = 2;
    s.Analysis.TimeDiffMode = 1;
    s.Analysis.LengthDrives = 0;
    ASSERT_TRUE(WriteFile(dir.file("a.KDQ"), s));
    CPileData d;
    ASSERT_TRUE(d.LoadFile(dir.file("a.KDQ")));
    EXPECT_EQ(d.m_TimeDiffMode, 0);
    EXPECT_EQ(d.m_LengthDrives, 1);
}

TEST(LoadFileDetails, TheTrailerFlagIsOneCharacter) {
    // A first text whose count's low byte is a digit (49 = '1') follows the flag directly.
    TempDir dir;
    FileSpec s = MakeFileSpec(1505, 1, 16, 0);
    s.InfoFlag = 1;
    // The count is stored right behind the flag, and its low byte 49 is the character '1'. A
    // reader that collects digits would see "11" for the flag and start the name's count one byte
    // late.
    s.InfoProjectName = QString(48, QChar('p'));  // count 49
    ASSERT_TRUE(WriteFile(dir.file("a.KDQ"), s));
    CPileData d;
    ASSERT_TRUE(d.LoadFile(dir.file("a.KDQ")));
    EXPECT_EQ(d.m_Info.Flag, 1);
    EXPECT_EQ(d.m_Info.ProjectName, s.InfoProjectName);
    EXPECT_EQ(d.m_Info.DetectMan, s.InfoDetectMan);
}

// ---- Restoring a record ----

TEST(RestoreRecord, SavedKindsReReadTheirBlockWalkingBlocksOfDifferentSizes) {
    // Covers the saved layouts that differ in what precedes their blocks: with the marker, with or
    // without item 26, and version 2002 as kind 3.
    struct Case { int version; bool marker; bool item26; } cases[] = {
        {1505, false, true}, {1205, true, true}, {1305, false, false}, {2002, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        TempDir dir;
        FileSpec s = MakeFileSpec(c.version, 4, 64, 1);
        s.SaveAsMarker = c.marker;
        s.WithItem26 = c.item26;
        // A block has no fixed length, so RestoreRecord can find record 3 only by passing the
        // blocks before it, here with 4, 0 and 3 defects.
        SetDefects(s.Records[0], 4);
        SetDefects(s.Records[1], 0);
        SetDefects(s.Records[2], 3);
        const QString path = dir.file("a.KDQ");
        ASSERT_TRUE(WriteFile(path, s));
        CPileData d;
        ASSERT_TRUE(d.LoadFile(path));
        ASSERT_EQ(d.m_Kind, c.version == 2002 ? 3 : 1);
        for (int index : {3, 4}) {  // a record behind blocks of three sizes, and the average
            SCOPED_TRACE(index);
            CPileWave& r = *d.m_Records[size_t(index)];
            // The curve and the defects are spoiled in memory so that the comparison cannot
            // succeed unless the block was really read again.
            r.m_pV1.assign(64, 9.0f);
            r.m_Defects.clear();
            // The curve mode is a matter of the view, not of the stored block: it survives the
            // restore, and the file's own mode takes it over.
            r.m_CurveMode = 1;
            d.RestoreRecord(index);
            const CPileWave& back = *d.m_Records[size_t(index)];
            EXPECT_TRUE(SameCurve(back.m_pV1, s.Records[size_t(index)].V1));
            EXPECT_EQ(back.m_Defects.size(), s.Records[size_t(index)].Defects.size());
            EXPECT_EQ(back.m_CurveMode, 1);
            // A restored record becomes the selected and current one, whatever was current before.
            EXPECT_EQ(back.m_bSelected, 1);
            EXPECT_EQ(back.m_H1, d.m_Params.H1());
            EXPECT_EQ(back.m_L1, back.m_Length - d.m_Params.H1());
            EXPECT_EQ(d.m_CurrentRecord, index);
            EXPECT_EQ(d.m_CurveMode, 1);
        }
        EXPECT_EQ(d.m_Records[4]->m_bAverage, 1);
        // The average record takes its length from the header, while a measured record keeps the
        // one in its block.
        EXPECT_EQ(d.m_Records[4]->m_Length, d.m_Header.Length());
        EXPECT_EQ(d.m_Records[3]->m_RecordNo, 4);
    }
}

TEST(LoadFileDetails, AFileWithoutAnalysisConcludesInTheInterfaceLanguage) {
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir.file("a.KDQ"), MakeFileSpec(2000, 2, 64)));
    const bool was = UiLanguage::IsEnglish();
    UiLanguage::SetEnglish(true);
    CPileData d;
    // The result is kept in a variable because the language is a global setting: ASSERT_TRUE
    // returns from the test on failure, and the old language has to be back by then for the tests
    // that follow.
    const bool loaded = d.LoadFile(dir.file("a.KDQ"));
    UiLanguage::SetEnglish(was);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(d.m_Description, QString("Intergrity Ass:Intergrity."));
}

TEST(LoadFileDetails, UnanalysedSectionsOfEveryVersionLoad) {
    // These are the versions with an analysis section. Here the section is present but says that
    // no analysis was made, so the load has to give defaults instead of reading results.
    for (int version : {1205, 1305, 1405, 1505, 2001, 2002}) {
        SCOPED_TRACE(version);
        TempDir dir;
        const FileSpec s = MakeFileSpec(version, 3, 128, 0, false);
        ASSERT_TRUE(WriteFile(dir.file("a.KDQ"), s));
        CPileData d;
        ASSERT_TRUE(d.LoadFile(dir.file("a.KDQ")));
        EXPECT_EQ(d.m_HasAnalysis, 0);
        // Index 3 is the average record behind the three measured ones, which is where an
        // unanalysed file opens.
        EXPECT_EQ(d.m_CurrentRecord, 3);
        EXPECT_EQ(d.m_Records.back()->m_bSelected, 1);
        EXPECT_EQ(d.m_ClassText, QString("I"));
        for (const auto& r : d.m_Records) EXPECT_TRUE(r->m_Defects.empty());
    }
}

TEST(RestoreRecord, A2002FileSavedInPlaceIsRebuiltFromTheRawSamples) {
    TempDir dir;
    FileSpec s = MakeFileSpec(2002, 3, 64, 1);
    const QString path = dir.file("a.KDQ");
    ASSERT_TRUE(WriteFile(path, s));
    CPileData d;
    ASSERT_TRUE(d.LoadFile(path));
    ASSERT_EQ(d.m_Kind, 3);
    // On disk the file became 2001 without a trailer.
    QByteArray bytes = BuildFile(s).bytes;
    // Byte 10 holds the version and byte 46 the offset of the trailer, which 0 marks as absent.
    // The object still has kind 3 from the load, so memory and file no longer agree on the layout.
    PutInt32(bytes, 10, 2001);
    PutInt32(bytes, 46, 0);
    ASSERT_TRUE(WriteBytes(path, bytes));
    // A curve of nines shows whether the record was really rebuilt.
    d.m_Records[1]->m_pV1.assign(64, 9.0f);
    d.RestoreRecord(1);
    // The expected curve is the one of the raw samples, not that of the record's block: the
    // changed version on disk rules out reading the block.
    EXPECT_TRUE(SameCurve(d.m_Records[1]->m_pV1, s.RawV1[1]));
    EXPECT_TRUE(SameCurve(d.m_Records[1]->m_pV2, s.RawV2[1]));
    EXPECT_EQ(d.m_Records[1]->m_RecordNo, 2);
}

TEST(RestoreRecord, DamagedBlocksLeaveTheRecordAsItIsAndAMissingFileRaises) {
    TempDir dir;
    FileSpec s = MakeFileSpec(1505, 2, 64, 1);
    const QString path = dir.file("a.KDQ");
    const BuiltFile f = BuildFile(s);
    ASSERT_TRUE(WriteBytes(path, f.bytes));
    CPileData d;
    ASSERT_TRUE(d.LoadFile(path));
    QByteArray bytes = f.bytes;
    // The defect count lies at byte 76 of a block and may be 4 at most. With 9 the length of block
    // 0 is unknown, so the start of block 1 cannot be found.
    PutInt32(bytes, f.layout.recordAt[0] + 76, 9);  // the walk cannot pass record 0
    ASSERT_TRUE(WriteBytes(path, bytes));
    d.m_Records[1]->m_pV1.assign(64, 9.0f);
    // A damaged block is reported by the return value and leaves the record untouched, whereas a
    // file that cannot be opened raises an exception. Callers have to handle both.
    EXPECT_FALSE(d.ReloadRecord(1, 2));
    EXPECT_EQ(d.m_Records[1]->m_pV1[0], 9.0f);
    QFile::remove(path);
    try {
        d.ReloadRecord(1, 2);
        // Without this line the test would pass when nothing is raised, because the expectation
        // stands in the handler.
        ADD_FAILURE() << "no exception";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    }
}

TEST(RestoreRecord, PlainFilesRebuildFromRawSamplesAndResetTheAnalysis) {
    TempDir dir;
    FileSpec s = MakeFileSpec(1405, 3, 64, 2);
    const QString path = dir.file("a.KDQ");
    ASSERT_TRUE(WriteFile(path, s));
    CPileData d;
    ASSERT_TRUE(d.LoadFile(path));
    ASSERT_EQ(d.m_ClassText, QString("II"));
    // The file's curve mode is expected to follow this value after the restore.
    d.m_Records[2]->m_CurveMode = 0;
    d.RestoreRecord(2);
    const CPileWave& r = *d.m_Records[2];
    EXPECT_TRUE(SameCurve(r.m_pV1, s.RawV1[2]));
    // Defects are results of the analysis and are not contained in the raw samples, so a rebuilt
    // record has none.
    EXPECT_TRUE(r.m_Defects.empty());
    EXPECT_EQ(r.m_RecordNo, 3);
    EXPECT_EQ(r.m_C, s.WaveSpeed);
    EXPECT_EQ(r.m_bSelected, 1);
    EXPECT_EQ(d.m_CurrentRecord, 2);
    EXPECT_EQ(d.m_ClassText, QString("I"));
    EXPECT_EQ(d.m_Diameter, float(s.Diameter));
    EXPECT_EQ(d.m_Remarks, s.Remarks);
    EXPECT_EQ(d.m_Description, QString::fromUtf8("桩身完整"));
    EXPECT_EQ(d.m_CurveMode, 0);
    // The average record: the mean of the selected records.
    d.RestoreRecord(3);
    EXPECT_EQ(d.m_Records[3]->m_bAverage, 1);
    EXPECT_EQ(d.m_Records[3]->m_Length, s.Length);
    // Valid indices are 0 to 3 here. An index outside is ignored without an exception, and the
    // current record stays where the last restore put it.
    d.RestoreRecord(7);  // outside the list: nothing
    EXPECT_EQ(d.m_CurrentRecord, 3);
}

}  // namespace

// The move step comes from one amplitude maximum per loaded file: every record of the
// file (a record put back included) returns the first value computed, and the next file
// starts afresh instead of inheriting the previous file's maximum.
TEST(LoadFileDetails, AmplitudeMaximumIsSharedByTheRecordsOfOneFile) {
    TempDir dir;
    FileSpec small = MakeFileSpec(1505);
    // The curves are cleared, the average record's included, so the planted peaks are the only
    // amplitudes in the file.
    for (RecordSpec& r : small.Records)
        for (float& v : r.V1) v = 0.0f;
    small.Records[0].V1[10] = 2.0f;
    small.Records[1].V1[10] = 8.0f;
    for (RecordSpec& r : small.Records)
        for (float& v : r.V2) v = 0.0f;
    ASSERT_TRUE(WriteFile(dir.file("small.KDQ"), small));
    FileSpec large = small;
    large.Records[0].V1[10] = 50.0f;
    ASSERT_TRUE(WriteFile(dir.file("large.KDQ"), large));

    CPileData d;
    ASSERT_TRUE(d.LoadFile(dir.file("small.KDQ")));
    EXPECT_EQ(d.Record(1)->GetMaxAmplitude(), 8.0f);   // the first record to ask sets it
    // The peak of record 0 itself is 2, so the answer 8 shows that it uses the shared value.
    EXPECT_EQ(d.Record(0)->GetMaxAmplitude(), 8.0f);
    // The restore puts a new curve into record 0. If the shared maximum were lost with the old
    // one, the record would compute its own 2.
    d.RestoreRecord(0);
    EXPECT_EQ(d.Record(0)->GetMaxAmplitude(), 8.0f);

    ASSERT_TRUE(d.LoadFile(dir.file("large.KDQ")));
    EXPECT_EQ(d.Record(0)->GetMaxAmplitude(), 50.0f);
    // Record 2 contains nothing but zeros; its answer has to come from the maximum that record 0
    // found in this file.
    EXPECT_EQ(d.Record(2)->GetMaxAmplitude(), 50.0f);
}

// ---- Checks with values for which a wrong formula gives another result ----

// The average record of a file without analysis takes the distance of the two sensors,
// |H1 - H2|, as its spacing; the records take the block's spacing. With H1 above H2 in the
// pile (0.5 m over 1.7 m) H1 - H2 is negative, and a stored spacing of 0.9 m tells the two
// sources apart.
TEST(LoadFileChecks, TheAverageRecordsSpacingIsTheDistanceOfTheSensors) {
    TempDir dir;
    // Versions 1 and 2000 have no analysis section and use different headers and parameter blocks,
    // so both readings of H1 and H2 are covered.
    for (int version : {1, 2000}) {
        SCOPED_TRACE(version);
        FileSpec s = MakeFileSpec(version, 3, 256, 0, false);
        s.H1 = 0.5f;
        s.H2 = 1.7f;
        s.Spacing = 0.9f;
        ASSERT_TRUE(WriteFile(dir.file("a.KDQ"), s));
        CPileData d;
        ASSERT_TRUE(d.LoadFile(dir.file("a.KDQ")));
        // The distance is about 1.2. It is computed here from the same float constants, because a
        // rounded literal might not be equal.
        EXPECT_EQ(d.AverageRecord()->m_Spacing, std::fabs(0.5f - 1.7f));
        EXPECT_EQ(d.m_Records[0]->m_Spacing, 0.9f);
        EXPECT_EQ(d.m_Spacing, std::fabs(0.5f - 1.7f));
    }
}

// The file's time zoom survives a load only inside the new file's range (n / 256): a
// 2048-sample file zoomed 8 times, then a 512-sample file, gives 2 to every record of it,
// whatever its layout.
TEST(LoadFileChecks, TheTimeZoomIsClampedToEachFilesRange) {
    TempDir dir;
    FileSpec big = MakeFileSpec(1505, 2, 2048, 0);
    for (RecordSpec& r : big.Records) r.TimeZoom = 8.0f;
    ASSERT_TRUE(WriteFile(dir.file("big.KDQ"), big));
    for (int version : {1505, 1, 2001}) {
        SCOPED_TRACE(version);
        FileSpec small = MakeFileSpec(version, 3, 512, 0);
        // The stored 1.0 must not win over the zoom in memory. The value 8 is kept from the file
        // before and cut to 512 / 256 = 2. Version 1 has no record blocks, so the loop does
        // nothing for it.
        for (RecordSpec& r : small.Records) r.TimeZoom = 1.0f;
        ASSERT_TRUE(WriteFile(dir.file("small.KDQ"), small));
        CPileData d;
        ASSERT_TRUE(d.LoadFile(dir.file("big.KDQ")));
        ASSERT_EQ(d.m_TimeZoom, 8.0f);
        ASSERT_TRUE(d.LoadFile(dir.file("small.KDQ")));
        EXPECT_EQ(d.m_TimeZoom, 2.0f);
        for (const auto& r : d.m_Records) EXPECT_EQ(r->m_TimeZoom, 2.0f);
    }
}

// Head-locate mode 2 ("keep") is a mode of its own, read back as 2 (not as the default 1).
TEST(LoadFileChecks, HeadLocateModeTwoIsReadAsTwo) {
    TempDir dir;
    for (int mode : {0, 1, 2}) {
        FileSpec s = MakeFileSpec(1405, 2, 64, 0);
        s.Analysis.HeadLocateMode = mode;
        s.Analysis.TimeDiffMode = 0;
        ASSERT_TRUE(WriteFile(dir.file("a.KDQ"), s));
        // Each mode needs a new object, since one that has already read an analysed file keeps its
        // head-locate mode.
        CPileData d;
        ASSERT_TRUE(d.LoadFile(dir.file("a.KDQ")));
        EXPECT_EQ(d.m_HeadLocateMode, mode);
        // And a save writes it back as it is.
        d.UpdateAnalysisInPlace();
        // A second new object reads the mode from the file, so the value cannot come from memory.
        CPileData back;
        ASSERT_TRUE(back.LoadFile(dir.file("a.KDQ")));
        EXPECT_EQ(back.m_HeadLocateMode, mode);
    }
}
