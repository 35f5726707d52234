#pragma once
// Writer of pile data files (.KDQ) of every version for tests, benchmarks and tools.
//
// It is written straight from the byte layouts of the file formats, field by field at
// literal offsets, and never calls the program's own blocks, writers or record code,
// so that a test comparing the program against it catches faults on either side.
//
// Typical use:
//   TestData::FileSpec spec = TestData::MakeFileSpec(1505);   // 6 records of 1024 samples
//   spec.Records[2].Defects.clear();                          // tweak what the test needs
//   TestData::BuiltFile file = TestData::BuildFile(spec);     // bytes + where things are
//   TestData::WriteFile(path, spec);                          // or straight to disk
//   TestData::PutInt32(file.bytes, file.layout.sectionAt + 12, -5);  // damage it
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace TestData {

// The eight versions the reader accepts.
inline constexpr std::array<int, 8> kAllVersions = {1, 1205, 1305, 1405, 1505, 2000, 2001, 2002};

bool IsFvvVersion(int version);           // 2000, 2001, 2002 ("ZYNPFDQ")
bool HasAnalysisSection(int version);     // every version but 1 and 2000
bool IsSavedAnalysisLayout(int version);  // 1305 and 1505: no raw samples, curves in the blocks

struct DefectSpec {
    std::int32_t Sample = 0, Type = 0, Degree = 0, Sequence = 1;
};

// One per-record block (80 + 16 d + 8 n bytes), in the stored field order.
struct RecordSpec {
    std::int32_t n = 0;  // written as is (set it apart from the header's n to test the check)
    std::int32_t HighPass = 0, LowPass = 50000, FilterParam = 0, Gain = 1, IntegrationLevel = 0;
    std::int32_t ToeShape = 0, T1 = 0, T2 = 0, C1 = 1, C = 1;
    float L1 = 0.0f, Length = 0.0f;
    std::int32_t Head = 0, HeadCopy = 0, End = 1;
    float Dt = 20.0f;
    std::int32_t GainStart = 0;
    float TimeZoom = 1.0f;
    std::int32_t DefectCountOverride = -1;  // >= 0: written as d instead of Defects.size()
    std::vector<DefectSpec> Defects;
    std::vector<float> V1, V2;              // the edited curves, n each
};

// Items 2 to 26 of the analysis section and the four mode values behind it.
struct AnalysisSpec {
    QString PileNumber;
    QByteArray BuildDate = "2019-03-04";  // stored as "%Y-%m-%d" text
    std::uint8_t HasAnalysis = 1;
    QString ProjectName;
    QByteArray TestDate = "2019-03-05";
    QString ExtraText1, ExtraText2;
    float Length = 0.0f;
    std::int32_t WaveSpeed = 0;
    QString ClassText = "I";
    std::int32_t GradeIndex = 0, ShapeIndex = 0;
    float AnalysisPairB[2] = {};
    std::int32_t FreqCounts[4] = {};
    std::int32_t FreqBins[4][25] = {};
    std::int32_t HighPass = 0, LowPass = 0;
    std::int32_t AnalysisInts[3] = {511, 0, 3};
    float AnalysisPairA[2] = {};
    float H1 = 0.5f, H2 = 1.0f, Spacing = 0.5f, Cv = 0.0f;
    float MaterialValues[13] = {};
    std::int32_t AnalysisCode = 0;
    float Diameter = 0.0f, BaseSize = 0.0f;
    float ExtraSizes[3] = {};
    QString AnalysisText1, Description, Remarks, AnalysisText2;
    std::int32_t PrintFirstSample = 0, PrintSampleCount = 0;
    std::int32_t Spectrum[6] = {};
    std::int32_t CurrentRecord = 0;
    std::int32_t Selected[15] = {};
    std::uint8_t LengthDrives = 1;
    // Item 26: written for 1405, 1505, 2001, 2002; never for 1205; for 1305 by WithItem26.
    float SecondSize = 0.0f, SecondBaseSize = 0.0f;
    std::int32_t AnalysisTail = 0;
    std::int32_t CurveMode = 2, AxisMode = 1, HeadLocateMode = 1, TimeDiffMode = 0;
};

struct FileSpec {
    int Version = 1;
    bool Magic2L = false;       // 1405 only: "ZYNKAP2L" instead of "ZYNKAP" (1505 always has it)
    bool SaveAsMarker = false;  // 1205 only: offset entry 1 points at a "SAVEAS" marker (and a trailer)
    bool WithItem26 = true;     // 1305 only: whether item 26 is written
    std::int32_t LayoutCode = -1;  // the int32 at 14; -1 = what the version's writer puts there

    // Header (ZYNKAP 528 bytes, or the ZYNPFDQ 345-byte header).
    QByteArray LeadingText = "VELMARTO";  // ZYNKAP: bytes 0..7 of the header
    float Length = 9.5f;
    std::int32_t Diameter = 600, WaveSpeed = 3800, Gain = 1;
    std::int32_t Carried25 = 1, Carried29 = 1, Carried33 = 0;
    float Dt = 20.0f;
    std::int32_t RecordCount = 6, SampleCount = 1024;  // written as is
    QString Remarks = "NONE";
    std::int32_t Carried305 = 1;
    QByteArray DateText = "2018-07-09 10:11:12";
    // ZYNPFDQ only: 25-character UTF-16 fields and the values behind the pile number.
    QString FvvProjectName = "FvvProject", FvvRemarks = "FvvRemarks", FvvPileNumber = "P-17";
    std::int32_t FvvShape = 1, FvvSecondSize = 450, FvvGrade = 40;

    // Parameter block (both layouts): per channel high-pass, low-pass, amplification, flag.
    std::int32_t HighPass[2] = {5, 6}, LowPass[2] = {2000, 2100};
    float Amplification[2] = {1.25f, 1.5f};
    std::int32_t ChannelFlag[2] = {1, 1};
    float H1 = 0.4f, H2 = 0.9f, Spacing = 0.5f;
    std::int32_t Carried102 = 1;

    // Extra block: seven floats, eight ints.
    float ExtraF[7] = {1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f};
    std::int32_t ExtraI[8] = {11, 12, 13, 14, 15, 16, 17, 18};

    // Raw samples of every version but 1305 and 1505: RawV1[i] and RawV2[i] of n floats.
    std::vector<std::vector<float>> RawV1, RawV2;

    // Versions with an analysis section: one block per record plus the average record last.
    std::vector<RecordSpec> Records;
    AnalysisSpec Analysis;

    // Trailer (1505, 2002, 1205 with the marker, 1305).
    std::int32_t InfoFlag = 1;
    QString InfoProjectName = "InfoProject", InfoDetectCompany = "InfoCompany";
    QString InfoConstructCompany = "InfoBuilder", InfoDetectMan = "InfoMan";
};

// Where the parts of a built file lie (-1 = absent).
struct FileLayout {
    qint64 headerAt = -1, paramsAt = -1, extraAt = -1, v1At = -1, v2At = -1;
    qint64 markerAt = -1, sectionAt = -1, item26At = -1, curveModeAt = -1, trailerAt = -1;
    std::vector<qint64> recordAt;  // per record block, the average record last
    qint64 end = 0;
};

struct BuiltFile {
    QByteArray bytes;
    FileLayout layout;
};

// A synthetic record curve: an incident pulse at sample `peak`, a toe reflection and a small
// ripple; deterministic for the same arguments.
std::vector<float> MakeCurve(int n, int peak, float amplitude, int seed);

// A complete, distinctive spec of the version: `records` records of `samples` samples, each
// block with `defects` defect marks (0..4) and, when `analysed`, placed markers and a saved
// analysis (HasAnalysis 1, class, texts, frequency lines); otherwise the section holds what a
// save of an unanalysed pile would. Raw V1 peaks at sample 3n/128 + i, raw V2 at 3n/128 + 8 + i.
FileSpec MakeFileSpec(int version, int records = 6, int samples = 1024, int defects = 2, bool analysed = true);

// Replaces the record's defects by `count` marks inside its head..end range.
void SetDefects(RecordSpec& record, int count);

BuiltFile BuildFile(const FileSpec& spec);
bool WriteFile(const QString& path, const FileSpec& spec);
bool WriteBytes(const QString& path, const QByteArray& bytes);

// Damage helpers.
QByteArray Cut(const QByteArray& bytes, qint64 size);
void PutInt32(QByteArray& bytes, qint64 offset, std::int32_t value);
void PutFloat(QByteArray& bytes, qint64 offset, float value);
void FlipBits(QByteArray& bytes, qint64 offset, std::uint8_t mask);
std::int32_t GetInt32(const QByteArray& bytes, qint64 offset);
float GetFloat(const QByteArray& bytes, qint64 offset);

}  // namespace TestData
