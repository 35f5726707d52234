// The pile data object: defaults, averaging, the analysis reset, the conclusion text, the
// display modes and the restore of a record.
#include "model/PileData.h"

#include "platform/BinaryStream.h"
#include "platform/CLocale.h"
#include "platform/FileException.h"
#include "platform/NumericCast.h"
#include "platform/UiLanguage.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <algorithm>
#include <cmath>

// Delegates first so that all other members have their defaults, then takes the clock once and
// copies it, so the build and test dates of a new object are identical.
CPileData::CPileData() : CPileData(DatesFromTheFile{}) {
    m_BuildDate = QDateTime::currentDateTime();
    m_TestDate = m_BuildDate;
}

// Sets the defaults without touching the two dates. ResetAnalysis comes last because it derives
// its values from the header and parameter members.
CPileData::CPileData(DatesFromTheFile) {
    m_Header.SetRecordCount(0);
    m_CurrentRecord = 0;
    m_AxisMode = 1;
    m_TimeZoom = -1.0f;
    m_HeadLocateMode = 1;
    m_Version = 1;
    m_CurveMode = 2;
    ResetAnalysis();
}

CPileData::~CPileData() { FreeRecords(); }

// Returns a pointer that m_Records still owns, or null outside the list. The pointer dies when the
// record is replaced by RestoreRecord or ReloadRecord, or when FreeRecords runs.
CPileWave* CPileData::Record(int index) const {
    if (index < 0 || index >= int(m_Records.size())) return nullptr;
    return m_Records[size_t(index)].get();
}

float CPileData::HeaderDt() const { return m_Header.Dt(); }

// Besides the records and raw samples, this drops the shared maximum, so the next
// ShareMaxAmplitude starts a new one. The kind goes back to plain, so a later ResetAnalysis no
// longer reads the grade and shape from m_Header2000.
void CPileData::FreeRecords() {
    m_RawSamples.clear();
    m_RawSamples.shrink_to_fit();
    m_Records.clear();
    m_MaxAmplitude.reset();
    m_Info.Clear();
    m_Kind = PileKindPlain;
}

// Sums both curves of the selected records sample by sample and divides by the number of records
// that took part. Two records with 1.0 and 3.0 at a sample give 2.0 there. A null target is
// accepted and ignored.
void CPileData::ComputeAverage(CPileWave* target) {
    if (!target) return;
    const int n = std::max(0, SampleCount());
    std::vector<float> sum1(size_t(n), 0.0f), sum2(size_t(n), 0.0f);
    int count = 0;
    // Three limits at once: the recorded count keeps the average at the end of the list out of the
    // sum, kMaxSelected bounds the index into m_Selected, and the list size bounds the index into
    // m_Records.
    const int records = std::min({RecordCount(), kMaxSelected, int(m_Records.size())});
    for (int i = 0; i < records; ++i) {
        if (m_Selected[size_t(i)] == 0) continue;
        const CPileWave* r = m_Records[size_t(i)].get();
        // The target must not feed its own average, and a curve of another length would be read
        // past its end. Skipped records are not counted either, so the divisor stays right.
        if (r == target || r->m_pV1.size() != size_t(n) || r->m_pV2.size() != size_t(n)) continue;
        for (int k = 0; k < n; ++k) {
            sum1[size_t(k)] += r->m_pV1[size_t(k)];
            sum2[size_t(k)] += r->m_pV2[size_t(k)];
        }
        ++count;
    }
    // No record selected: the sums stay zero (there is nothing to divide).
    if (count > 0) {
        const float c = float(count);
        for (int k = 0; k < n; ++k) {
            sum1[size_t(k)] /= c;
            sum2[size_t(k)] /= c;
        }
    }
    target->m_bAverage = 1;
    target->SetCurves(n, sum1.data(), sum2.data());
}

void CPileData::UpdateAverageRecord() { ComputeAverage(AverageRecord()); }

// Puts the analysis values back to what the headers and parameters say. It reads m_Kind,
// m_Diameter and the header members, so those must be filled in beforehand; the records themselves
// are not changed.
void CPileData::ResetAnalysis() {
    m_ClassText = "I";
    if (m_Kind == PileKindFvv) {
        // In 64 bits: the grade value comes from the file and may lie at the int32 limit.
        m_GradeIndex = int(std::clamp<std::int64_t>((std::int64_t(m_Header2000.GradeValue()) - 15) / 5, 0, 13));
        m_ShapeIndex = std::clamp(m_Header2000.ShapeIndex(), 0, 2);
    } else {
        m_GradeIndex = 0;
        m_ShapeIndex = 0;
    }
    m_FreqLines.Clear();
    // Half the diameter, scaled down by 1000: 800 gives 0.4.
    m_AnalysisPairB = {0.0f, m_Diameter / 2000.0f};
    m_ExtraSizes = {};
    m_SecondBaseSize = 0.0f;
    m_BaseSize = 0.0f;
    m_AnalysisCode = 0;
    m_AnalysisText1.clear();
    m_Description.clear();
    m_AnalysisText2.clear();
    m_LengthDrives = 1;
    m_PrintFirstSample = 0;
    m_PrintSampleCount = SampleCount();
    m_Spectrum = {};
    m_AnalysisPairA = {};

    const float* f = m_Material.F;  // f1..f6 at f[0]..f[5]
    m_AnalysisPairA[1] = f[5];
    m_MaterialValues[0] = f[2];
    m_MaterialValues[1] = f[4];
    m_MaterialValues[2] = f[3];
    m_MaterialValues[3] = m_Params.Amplification(0);
    m_MaterialValues[4] = m_Params.Amplification(1);
    m_MaterialValues[5] = f[2] * f[3] * float(m_Header.WaveSpeed());
    // Slots 6 to 10 take F(3), F(6), F(7), F(4) and F(5), which is not in numeric order.
    // RebuildRawSamples writes them back with the same pairing, so a change here needs the same
    // change there.
    m_MaterialValues[6] = m_Extra.F(3);
    m_MaterialValues[7] = m_Extra.F(6);
    m_MaterialValues[8] = m_Extra.F(7);
    m_MaterialValues[9] = m_Extra.F(4);
    m_MaterialValues[10] = m_Extra.F(5);
    m_MaterialValues[11] = 0.0f;
    m_MaterialValues[12] = 0.0f;

    m_HighPass = m_Params.HighPass(0);
    m_LowPass = m_Params.LowPass(0);
    m_AnalysisInts = {511, 0, 3};

    m_H1 = m_Params.H1();
    m_H2 = m_Params.H2();
    // Taken from the two heights and not from the stored spacing, and positive whichever is
    // larger: 0.5 and 1.5 give 1.0.
    m_Spacing = std::fabs(m_H1 - m_H2);
    m_WaveSpeed = m_Header.WaveSpeed();
    m_Cv = float(m_WaveSpeed);

    m_LoadFlag = 1;
    m_CurveMode = 2;
}

// Describes the defects of the current record in stored order and replaces m_Description as a
// whole. One defect at 5.2 m with degree 2 and type 2 reads "Intergrity Ass:5.20m severe
// fracture." in English. A missing record gets the same text as one without defects.
void CPileData::BuildConclusionText() {
    const bool english = UiLanguage::IsEnglish();
    const CPileWave* r = Record(m_CurrentRecord);
    if (!r || r->m_Defects.empty()) {
        m_Description = english ? CString("Intergrity Ass:Intergrity.") : CString::fromUtf8("桩身完整");
        return;
    }
    // The position in each list is the value stored with the defect, so the order must stay. The
    // middle Chinese entry is empty: degree 1 adds no word there, while English writes "moderate".
    static const char* const severityCn[3] = {"轻微", "", "严重"};
    static const char* const severityEn[3] = {" minor", " moderate", " severe"};
    static const char* const typeCn[6] = {"缩径", "离析", "断裂", "裂纹", "缺陷", "扩径"};
    static const char* const typeEn[6] = {" necking", " contiminated", " fracture", " crack", " defect", " bulging"};

    CString text = english ? CString("Intergrity Ass:") : CString::fromUtf8("距桩顶");
    const size_t count = r->m_Defects.size();
    for (size_t k = 0; k < count; ++k) {
        const PileDefect& d = r->m_Defects[k];
        // The depth below the pile head (0 outside the pile).
        const float depth = r->DepthAtSample(d.Sample);
        text += CLocale::FormatText("%.2fm", double(depth));
        // Severity and type come from the file: an unknown value has no word.
        if (d.Degree >= 0 && d.Degree < 3) text += CString::fromUtf8(english ? severityEn[d.Degree] : severityCn[d.Degree]);
        if (d.Type >= 0 && d.Type < 6) text += CString::fromUtf8(english ? typeEn[d.Type] : typeCn[d.Type]);
        if (k + 1 < count) text += english ? CString(", ") : CString::fromUtf8("，");
        else text += english ? CString(".") : CString::fromUtf8("。");
    }
    m_Description = text;
}

// Mode 2 is passed to the records but not remembered, so m_HeadLocateMode keeps the last choice of
// 0 or 1 for ApplyModesToRecords to return to.
void CPileData::AutoLocateHeads(int mode) {
    if (mode == 0 || mode == 1) m_HeadLocateMode = mode;
    for (const auto& r : m_Records) r->AutoLocateHead(mode);
}

void CPileData::ApplyModesToRecords() {
    AutoLocateHeads(m_TimeDiffMode == 1 ? m_HeadLocateMode : 2);
    for (const auto& r : m_Records) {
        if (m_CurveMode >= 0 && m_CurveMode <= 2) r->m_CurveMode = m_CurveMode;
        r->m_AxisMode = m_AxisMode;
    }
    ShareMaxAmplitude();
}

// Gives the records one common float, so that a value written through one is seen by the others.
// It starts very low and is created only when absent; calling this again after replacing a record
// links the new one without losing the value reached.
void CPileData::ShareMaxAmplitude() {
    if (!m_MaxAmplitude) m_MaxAmplitude = std::make_shared<float>(-100000.0f);
    for (const auto& r : m_Records) r->m_pMaxAmplitude = m_MaxAmplitude;
}

void CPileData::SetAxisMode(int mode) {
    m_AxisMode = mode;
    for (const auto& r : m_Records) r->m_AxisMode = mode;
}

void CPileData::SetCurveMode(int mode) {
    if (mode < 0 || mode > 2) return;
    m_CurveMode = mode;
    for (const auto& r : m_Records) r->m_CurveMode = mode;
}

void CPileData::AutoPlaceHeadsAndEnds() {
    m_HeadLocateMode = 1;
    for (const auto& r : m_Records) r->AutoPlaceHeadAndEnd();
}

// Builds a fresh record without putting it in the list; the caller installs it. The last index is
// the average and is computed from the selected records, the others are cut out of m_RawSamples.
// Callers check the index against the list first.
std::unique_ptr<CPileWave> CPileData::RebuildRecord(int index) {
    const int n = SampleCount();
    const int c = RecordCount();
    const int last = int(m_Records.size()) - 1;
    std::unique_ptr<CPileWave> r;
    if (index == last) {
        r = std::make_unique<CPileWave>();
        r->m_nSamples = n;
        r->m_Dt = HeaderDt();
        r->AllocateCurves();
        ComputeAverage(r.get());
        r->m_Length = m_Header.Length();
        r->SetWaveSpeed(m_Header.WaveSpeed());
    } else {
        // The raw samples hold all first curves, then all second curves. With 3 records of 1024
        // samples, record 1 has its first curve at 1024 and its second at (3 + 1) x 1024 = 4096,
        // and 6144 values must be present. The products are in size_t so they cannot overflow an
        // int.
        if (n < 1 || c < 1 || index < 0 || index >= c ||
            m_RawSamples.size() < size_t(2) * size_t(c) * size_t(n))
            return nullptr;
        r = std::make_unique<CPileWave>(m_RawSamples.data() + size_t(index) * size_t(n),
                                        m_RawSamples.data() + (size_t(c) + size_t(index)) * size_t(n), n, m_Header);
        r->m_RecordNo = index + 1;
        r->m_RecordCount = c;
        r->m_Dt = HeaderDt();
    }
    r->m_H1 = m_Params.H1();
    r->m_H2 = m_Params.H2();
    r->m_Spacing = m_Params.Spacing();
    return r;
}

void CPileData::RestoreRecord(int index) {
    CPileWave* old = Record(index);
    if (!old) return;
    // Read now, because the old record is destroyed when its replacement moves in, and
    // ResetAnalysis sets m_CurveMode to 2. The value is put back at the end.
    const int curveMode = old->m_CurveMode;
    if (m_Kind == PileKindSavedAnalysis || m_Kind == PileKindFvv2002) {
        ReloadRecord(index, curveMode);
        m_CurrentRecord = index;
    } else {
        std::unique_ptr<CPileWave> r = RebuildRecord(index);
        if (!r) return;
        r->m_bSelected = 1;
        r->m_AxisMode = m_AxisMode;
        m_Records[size_t(index)] = std::move(r);
        ShareMaxAmplitude();
        m_CurrentRecord = index;
        ResetAnalysis();
        if (m_Kind == PileKindFvv) {
            m_Diameter = float(m_Header2000.Diameter());
            m_SecondSize = float(m_Header2000.SecondSize());
            m_Remarks = m_Header2000.FieldText(PileHeader2000::RemarksAt);
        } else {
            m_Diameter = float(m_Header.Diameter());
            m_Remarks = m_Header.Remarks();
        }
        // Must follow the new record, the current index and ResetAnalysis: the text is built from
        // the current record's defects, and the reset would clear it.
        BuildConclusionText();
    }
    m_CurveMode = curveMode;
}

namespace {

constexpr int kAcceptedVersions[] = {1, 1205, 1305, 1405, 1505, 2000, 2001, 2002};

bool IsAcceptedVersion(int v) { return std::find(std::begin(kAcceptedVersions), std::end(kAcceptedVersions), v) != std::end(kAcceptedVersions); }

// The start of record block `index` found by walking the blocks from `first`, each with its own
// defect count; -1 when a block does not fit the file or does not have n samples.
qint64 WalkToRecordBlock(BinaryReader& in, qint64 first, int index, int n) {
    // Blocks differ in size with their defect count, so the start of a later one cannot be
    // multiplied out; the blocks before it have to be walked.
    qint64 at = first;
    for (int i = 0;; ++i) {
        if (at < 0 || !in.seek(at)) return -1;
        const std::int32_t blockN = in.readInt32();
        if (!in.seek(at + 76)) return -1;
        const std::int32_t d = in.readInt32();
        // The defect count is checked before BlockSize uses it, so a damaged value cannot produce
        // a senseless step.
        if (!in.ok() || blockN != n || d < 0 || d > CPileWave::kMaxDefects) return -1;
        const qint64 size = CPileWave::BlockSize(d, n);
        if (at + size > in.size()) return -1;
        if (i == index) return at;
        at += size;
    }
}

}  // namespace

// Reads one record again from the data file. The new record is moved in only at the end, so a
// false return or an exception leaves the old one in place. A file that cannot be opened throws.
bool CPileData::ReloadRecord(int index, int curveMode) {
    if (m_Kind != PileKindSavedAnalysis && m_Kind != PileKindFvv2002) return false;
    if (!Record(index)) return false;
    QFile file;
    if (!WholeFile::OpenForReading(file, m_Path, WholeFile::Links::Follow).ok())
        CFileException::Throw(CFileException::fileNotFound, -1, m_Path);
    BinaryReader in(&file);
    in.seek(10);
    const std::int32_t version = in.readInt32();
    if (!in.ok() || !IsAcceptedVersion(version)) return false;

    // Locate the trailer. A file that no longer has one (a 2002 file saved in place is 2001,
    // with 0 at 46) still has its raw samples in memory: the record is rebuilt from those.
    qint64 trailerAt = -1;
    if (m_Kind == PileKindSavedAnalysis) {
        in.seek(18);
        std::int32_t entries[5];
        for (std::int32_t& e : entries) e = in.readInt32();
        if (!in.ok()) return false;
        if (in.seek(entries[1])) {
            const QByteArray marker = in.readBytes(10);
            // The explicit length 7 keeps the terminating zero in the comparison; without it the
            // right side would have 6 bytes and never equal the 7 taken from the marker.
            if (in.ok() && marker.left(7) == QByteArray("SAVEAS\0", 7)) trailerAt = entries[3];
        }
    } else {
        in.seek(46);
        const std::int32_t at = in.readInt32();
        if (in.ok() && version == 2002 && at > 0) trailerAt = at;
    }
    in = BinaryReader(&file);  // a failed probe above must not fail the reads below

    std::unique_ptr<CPileWave> r;
    const int n = SampleCount();
    const bool average = index == int(m_Records.size()) - 1;
    qint64 blockAt = -1;
    if (trailerAt > 0 && trailerAt + 8 <= in.size() && in.seek(trailerAt)) {
        const std::int32_t first = in.readInt32();
        if (in.ok()) blockAt = WalkToRecordBlock(in, first, index, n);
    }
    if (blockAt >= 0) {
        r = std::make_unique<CPileWave>();
        // The average's own block replaces whatever a computed average would set.
        if (average) {
            r->m_nSamples = n;
            r->m_Dt = HeaderDt();
            r->m_bAverage = 1;
        }
        in = BinaryReader(&file);
        if (!in.seek(blockAt) || !r->Read(in, n)) return false;
        // Set after Read, so the header's length and wave speed win over what the block brought
        // in.
        if (average) {
            r->m_Length = m_Header.Length();
            r->SetWaveSpeed(m_Header.WaveSpeed());
        } else {
            r->m_RecordNo = index + 1;
            r->m_RecordCount = RecordCount();
            r->m_Dt = HeaderDt();
        }
    } else if (trailerAt <= 0) {
        r = RebuildRecord(index);
        if (!r) return false;
    } else {
        return false;  // a trailer that points at damaged blocks: the record stays as it is
    }
    r->m_bSelected = 1;
    if (curveMode >= 0 && curveMode <= 2) r->m_CurveMode = curveMode;
    r->m_H1 = m_Params.H1();
    r->m_H2 = m_Params.H2();
    r->m_Spacing = m_Params.Spacing();
    // Needs the final length and H1, so it follows both: 12.0 and 0.5 give 11.5.
    r->m_L1 = r->m_Length - r->m_H1;
    r->m_AxisMode = m_AxisMode;
    m_Records[size_t(index)] = std::move(r);
    ShareMaxAmplitude();
    return true;
}

// The counterpart of ResetAnalysis: writes the edited values back to the parameters and headers,
// then packs the records' curves into m_RawSamples in the layout that RebuildRecord reads.
void CPileData::RebuildRawSamples() {
    m_Params.SetHighPass(0, m_HighPass);
    m_Params.SetLowPass(0, m_LowPass);
    m_Params.SetH1(m_H1);
    m_Params.SetH2(m_H2);
    m_Params.SetSpacing(m_Spacing);
    m_Header.SetWaveSpeed(m_WaveSpeed);
    m_Params.SetAmplification(0, m_MaterialValues[3]);
    m_Params.SetAmplification(1, m_MaterialValues[4]);
    m_Header.SetLength(m_Length);
    // The header takes a whole number, so the fraction is dropped: 800.7 is stored as 800.
    m_Header.SetDiameter(SaturatingTrunc(m_Diameter));
    m_Extra.SetF(3, m_MaterialValues[6]);
    m_Extra.SetF(6, m_MaterialValues[7]);
    m_Extra.SetF(7, m_MaterialValues[8]);
    m_Extra.SetF(4, m_MaterialValues[9]);
    m_Extra.SetF(5, m_MaterialValues[10]);

    const int n = std::max(0, SampleCount());
    const int c = std::max(0, RecordCount());
    m_RawSamples.assign(size_t(c) * size_t(n) * 2, 0.0f);
    // The i + 1 test leaves out the average at the end of the list, which has no place in the raw
    // samples.
    for (int i = 0; i < c && i + 1 < int(m_Records.size()); ++i) {
        const CPileWave* r = m_Records[size_t(i)].get();
        // A record of another length keeps its zeros, so the curves after it stay at their
        // expected offsets.
        if (r->m_pV1.size() != size_t(n) || r->m_pV2.size() != size_t(n)) continue;
        std::copy(r->m_pV1.begin(), r->m_pV1.end(), m_RawSamples.begin() + std::ptrdiff_t(size_t(i) * size_t(n)));
        std::copy(r->m_pV2.begin(), r->m_pV2.end(),
                  m_RawSamples.begin() + std::ptrdiff_t((size_t(c) + size_t(i)) * size_t(n)));
    }
}
