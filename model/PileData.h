#pragma once
// One pile data file (.KDQ) in memory: the packed blocks of the file's header part, the
// raw samples as loaded, the pile information and analysis results, and the records that
// the views edit, the average record always last.
#include "model/PileFileBlocks.h"
#include "model/PileWave.h"
#include "platform/WinTypes.h"

#include <QDateTime>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace WholeFile {
struct Result;
}

class BinaryReader;
class BinaryWriter;

class CPileData {
public:
    // At most this many records take part in the average (the selection flags).
    static constexpr int kMaxSelected = 15;

    CPileData();
    ~CPileData();
    CPileData(const CPileData&) = delete;
    CPileData& operator=(const CPileData&) = delete;
    CPileData(CPileData&&) = default;
    CPileData& operator=(CPileData&&) = default;

    // ---- Reading (PileDataReader.cpp) ----
    // Reads a data file of any accepted version. Returns true after a complete load; raises
    // CFileException otherwise, and then holds what it held before, unchanged.
    bool LoadFile(const CString& path);

    // ---- Writing (PileDataWriter.cpp) ----
    // Every file is replaced only after its new content was written completely.
    // Rewrites the analysis of the file at m_Path: version 1 becomes 1405, 2000 and 2002
    // become 2001, 1305 and 1505 are written again in the 1505 layout; the old tail is
    // dropped. m_Version and m_Kind stay. Raises CFileException: fileNotFound when the file
    // cannot be opened, genericException when no records are loaded or the version is not
    // one of the eight, invalidFile when its offsets lie outside the file, diskFull when the
    // new file cannot be written (the old one is then intact).
    void UpdateAnalysisInPlace();
    // A complete file at path (1505, or 2002 for ZYNPFDQ piles) stamped with m_TestDate;
    // FALSE when it could not be written and stamped (a file already there is then intact,
    // as is one the user may not write); result, when given, says why.
    BOOL SaveAs(const CString& path, WholeFile::Result* result = nullptr);
    // Writes the file back from the data as loaded (kinds 0 and 2; kind 1 through
    // UpgradeFile; kind 3 as it is) and reads it again. CFileException with the reason
    // (accessDenied for a file the user may not write) when the file cannot be written.
    void RevertFile();
    // A saved-analysis file reset to the state stored in it, written again as 1505.
    void UpgradeFile();
    // The analysis section at the writer's position; refreshes m_FirstRecordOffset and
    // m_RecordBlockSize.
    void WriteAnalysisSection(BinaryWriter& out);
    // m_AxisMode, m_HeadLocateMode, m_TimeDiffMode.
    void WriteAnalysisTrailer(BinaryWriter& out);
    // The ZYNPFDQ layout: 2002 with the analysis, 2000 without; false (writer failed) when
    // the raw samples do not hold the header's records.
    bool WriteFvvFile(BinaryWriter& out, bool withAnalysis);

private:
    void WriteInfoTrailer(BinaryWriter& out);
    bool WriteSavedAnalysisFile(BinaryWriter& out);
    bool WriteVersion1File(BinaryWriter& out);
    bool StampTestDate(const CString& path) const;

public:

    // ---- Records (PileData.cpp) ----
    // Frees the raw samples and every record, clears m_Info and sets m_Kind to 0.
    void FreeRecords();
    // Averages V1 and V2 of the selected records (0..14) into the target and marks it as the
    // average record; zero curves when no record is selected.
    void ComputeAverage(CPileWave* target);
    void UpdateAverageRecord();
    void ResetAnalysis();
    // m_Description from the current record's defects, in the interface language.
    void BuildConclusionText();
    void AutoLocateHeads(int mode);
    void ApplyModesToRecords();
    void SetAxisMode(int mode);
    void SetCurveMode(int mode);
    void AutoPlaceHeadsAndEnds();
    // Gives record `index` back its curves as loaded (from the file or the raw samples).
    void RestoreRecord(int index);
    // Re-reads record `index` from the file at m_Path (kinds 1 and 3). Raises CFileException
    // fileNotFound when the file cannot be opened. Returns true when the record was replaced.
    bool ReloadRecord(int index, int curveMode);
    // The parameter blocks take back the saved analysis values and m_RawSamples is rebuilt
    // from the edited curves of the records (after an analysed file without raw samples).
    void RebuildRawSamples();

    // Convenience: the header's sample and record counts, a record by index (null outside).
    int SampleCount() const { return m_Header.SampleCount(); }
    int RecordCount() const { return m_Header.RecordCount(); }
    CPileWave* Record(int index) const;
    CPileWave* AverageRecord() const { return m_Records.empty() ? nullptr : m_Records.back().get(); }

private:
    // A pile without the default dates (now): for a load, which sets both from the file.
    struct DatesFromTheFile {};
    explicit CPileData(DatesFromTheFile);

    // Every record of the loaded file uses one remembered amplitude maximum (the step of
    // the move-up and move-down commands), so a record put back keeps the file's value.
    void ShareMaxAmplitude();

    // ---- Reading helpers (PileDataReader.cpp) ----
    bool ReadFile(const CString& path);
    [[noreturn]] void ThrowInvalid() const;
    void ReadFvvBlocks(BinaryReader& in);
    void ReadZynkapBlocks(BinaryReader& in, bool savedLayout);
    void MapFvvBlocks();
    void ReadRawSamples(BinaryReader& in, qint64 v1At, qint64 v2At);
    void ReadAnalysisSection(BinaryReader& in, qint64 sectionAt);
    void ReadItem26(BinaryReader& in);
    void ReadRecordBlocks(BinaryReader& in);
    void ReadModes(BinaryReader& in);
    void ReadTrailer(BinaryReader& in, qint64 trailerAt);
    void BuildRecordsFromRawSamples(const CString& path);
    void SetPileInfoFromHeader(const CString& path);
    void ClampAnalysisValues();
    void CheckCounts(qint64 fileSize) const;
    // The record rebuilt from m_RawSamples (or the average of the records) with the file's
    // parameters, as a restore of the unanalysed kinds does; null when the samples are missing.
    std::unique_ptr<CPileWave> RebuildRecord(int index);
    float HeaderDt() const;

public:
    // Members, in order (floats are float32, ints int32; texts are ANSI in the file).
    PileFileHeader m_Header;               // 528-byte header of ZYNKAP files (also filled from ZYNPFDQ)
    PileParamBlock m_Params;               // 126-byte parameter block
    PileExtraBlock m_Extra;                // 60-byte block carried with the file
    PileMaterialBlock m_Material;          // in-memory values seeding the analysis
    std::vector<float> m_RawSamples;       // record i's V1 at i x n, its V2 at (count + i) x n
    CString m_PileNumber;
    QDateTime m_BuildDate;                 // construction date
    std::uint8_t m_HasAnalysis = 0;        // the file holds a saved analysis
    CString m_ProjectName;
    QDateTime m_TestDate;                  // test date
    CString m_ExtraText1;                  // two texts of the analysis section, carried unchanged
    CString m_ExtraText2;
    float m_Length = 0.0f;                 // pile length L (m)
    int m_WaveSpeed = 0;                   // wave speed C (m/s)
    CString m_ClassText = "I";             // integrity class text
    int m_GradeIndex = 0;                  // index into ConcreteGradeNames (0..13)
    int m_ShapeIndex = 0;                  // 0 circular, 1 square, 2 irregular
    int m_AnalysisCode = 0;
    float m_Diameter = 0.0f;               // pile diameter or first side (mm)
    float m_BaseSize = 0.0f;               // enlarged-base size (mm)
    std::array<float, 3> m_ExtraSizes{};   // design top, design toe, measured top elevation (m)
    CString m_AnalysisText1;
    CString m_Description;                 // the conclusion text
    CString m_Remarks;
    CString m_AnalysisText2;
    int m_PrintFirstSample = 0;            // first sample of the print window
    int m_PrintSampleCount = 0;            // samples in the print window
    int m_CurrentRecord = 0;               // index of the current record (-1 none)
    std::vector<std::unique_ptr<CPileWave>> m_Records;  // the records, the average record last
    std::shared_ptr<float> m_MaxAmplitude;  // the file's remembered amplitude maximum; not stored
    std::array<int, kMaxSelected> m_Selected{};        // 1 when record i takes part in the average
    std::uint8_t m_LengthDrives = 1;       // 1: the length drives (speed derived), 0: the speed drives
    std::array<int, 6> m_Spectrum{};       // spectrum values of the analysis view
    int m_ModesRead = 0;                   // 1 once stored display modes were read into this object
    int m_HeadLocateMode = 1;              // 0 first arrival, 1 peak, 2 keep
    int m_TimeDiffMode = 0;                // 0 fixed, 1 variable
    int m_AxisMode = 1;                    // 1 time, 2 length
    float m_TimeZoom = -1.0f;              // applied to every record (-1 = take the first record's)
    std::array<float, 2> m_AnalysisPairA{};
    std::array<float, 13> m_MaterialValues{};  // [3], [4] calibration factors, [5] = [0] x [2] x C
    std::array<float, 2> m_AnalysisPairB{};    // [1] = radius in m
    FreqLineTable m_FreqLines;             // frequency-difference lines
    int m_HighPass = 0;                    // filter cut-offs (Hz) of the analysis
    int m_LowPass = 0;
    std::array<int, 3> m_AnalysisInts{{511, 0, 3}};
    float m_H1 = 0.0f;                     // sensor depths below the pile head (m)
    float m_H2 = 0.0f;
    float m_Spacing = 0.0f;                // |H1 - H2|
    float m_Cv = 0.0f;                     // velocity between the sensors (m/s)
    float m_L1 = 0.0f;                     // pile length below sensor 1 and sensor 2 (m)
    float m_L2 = 0.0f;
    int m_LoadFlag = 0;                    // set by every load; the analysis view reads and clears it
    int m_CurveMode = 2;                   // 0 V1, 1 V2, 2 V1+V2
    PileInfoBlock m_Info;                  // project information carried by the file
    PileHeader2000 m_Header2000;           // 345-byte ZYNPFDQ header
    PileParamBlock2000 m_Params2000;       // 132-byte ZYNPFDQ parameter block
    int m_AnalysisTail = 0;
    int m_FvvLayout = 0;                   // the int32 after the version of a ZYNPFDQ file (2)
    float m_SecondSize = 0.0f;             // second pile size (mm)
    float m_SecondBaseSize = 0.0f;         // second enlarged-base size (mm)
    int m_Version = 1;                     // version of the file as read
    CString m_Path;                        // full path of the file
    PileFileKind m_Kind = PileKindPlain;   // how the file is written back
    int m_FirstRecordOffset = 0;           // of the last section written
    int m_RecordBlockSize = 0;
};
