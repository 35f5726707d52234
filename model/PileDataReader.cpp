// The reader of the eight accepted data-file versions. A data file is outside input: every
// count, size and offset read from it is checked against the file before it sizes an
// allocation or a loop, and a file that fails a check is refused with invalidFile (6).
#include "model/PileData.h"

#include "model/StringHelpers.h"
#include "model/TimeZoom.h"
#include "platform/BinaryStream.h"
#include "platform/CLocale.h"
#include "platform/FileException.h"
#include "platform/WholeFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int kVersions[] = {1, 1205, 1305, 1405, 1505, 2000, 2001, 2002};

bool IsAccepted(int v) { return std::find(std::begin(kVersions), std::end(kVersions), v) != std::end(kVersions); }

// "yyyy-mm-dd hh:mm:ss" cut at fixed positions; invalid when the six numbers form no date-time.
QDateTime ParseHeaderDate(const QByteArray& text19) {
    // Each piece is parsed the way atoi does: a blank or NUL-filled piece is 0, digits are
    // taken up to the first character that is not one.
    auto piece = [&text19](int at, int size) {
        const QByteArray p = text19.mid(at, size).trimmed();
        return CLocale::Atoi(p.constData());
    };
    const QDate date(piece(0, 4), piece(5, 2), piece(8, 2));
    const QTime time(piece(11, 2), piece(14, 2), piece(17, 2));
    if (!date.isValid() || !time.isValid()) return QDateTime();
    return QDateTime(date, time);
}

// The "%Y-%m-%d" dates of the analysis section (a time, when one follows, is taken too).
QDateTime ParseSectionDate(const CString& text) {
    const CString t = text.trimmed();
    QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
    if (dt.isValid()) return dt;
    const QDate date = QDate::fromString(t.left(10), "yyyy-M-d");
    if (date.isValid()) return QDateTime(date, QTime(0, 0));
    const QDate loose = QDate::fromString(t, "yyyy-M-d");
    return loose.isValid() ? QDateTime(loose, QTime(0, 0)) : QDateTime();
}

int ClampMode(int value, int low, int high, int fallback) { return value >= low && value <= high ? value : fallback; }

}  // namespace

void CPileData::ThrowInvalid() const { CFileException::Throw(CFileException::invalidFile, -1, m_Path); }

bool CPileData::LoadFile(const CString& path) {
    // The file is read into a fresh object that replaces this one only once it is complete,
    // so a file that fails leaves the open one exactly as it was. What a load takes over
    // from the loads before it (the display modes once read, the time zoom) goes along.
    CPileData fresh{DatesFromTheFile{}};  // every layout's read sets both dates
    fresh.m_ModesRead = m_ModesRead;
    fresh.m_AxisMode = m_AxisMode;
    fresh.m_HeadLocateMode = m_HeadLocateMode;
    fresh.m_TimeDiffMode = m_TimeDiffMode;
    fresh.m_TimeZoom = m_TimeZoom;
    try {
        fresh.ReadFile(path);
    } catch (CFileException& e) {
        if (e.m_strFileName.isEmpty()) e.m_strFileName = path;
        throw;
    }
    *this = std::move(fresh);
    return true;
}

bool CPileData::ReadFile(const CString& path) {
    // Only a regular file is read (a FIFO or device named like a data file would block or
    // never end); an error names the real cause.
    // A data file is read whole and parsed from memory: the many checks against the file's
    // size then cost no system call each. A file too large for any pile is read in place.
    constexpr qint64 kInMemoryLimit = 64 * 1024 * 1024;
    QFile file;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QIODevice* device = &buffer;
    const WholeFile::Result read = WholeFile::Read(path, kInMemoryLimit, bytes, WholeFile::Links::Follow);
    if (read.status == WholeFile::Status::TooLarge) {
        const WholeFile::Result opened = WholeFile::OpenForReading(file, path, WholeFile::Links::Follow);
        if (!opened.ok()) throw WholeFile::FileError(opened, path, CFileException::fileNotFound);
        device = &file;
    } else if (!read.ok()) {
        throw WholeFile::FileError(read, path, CFileException::fileNotFound);
    } else {
        buffer.open(QIODevice::ReadOnly);
    }
    // An empty file is a file of the wrong format, as one cut short.
    if (device->size() == 0) CFileException::Throw(CFileException::invalidFile, -1, path);
    BinaryReader in(device);

    const QByteArray magic = in.readBytes(10);
    const std::int32_t version = in.readInt32();
    if (!in.ok()) CFileException::Throw(CFileException::invalidFile, -1, path);
    if (!IsAccepted(version)) CFileException::Throw(CFileException::genericException, 4, path);

    m_Version = version;
    const bool savedLayout = version == 1305 || version == 1505;
    m_Path = path;
    m_LoadFlag = 1;
    FreeRecords();
    // The blocks start from their defaults, so that what a layout does not hold (the
    // parameter block of a saved-analysis file, the ZYNKAP header fields a ZYNPFDQ file
    // does not map) never comes from the file loaded before.
    m_Header = PileFileHeader();
    m_Params = PileParamBlock();
    m_Extra = PileExtraBlock();
    m_Header2000 = PileHeader2000();
    m_Params2000 = PileParamBlock2000();

    const bool fvv = magic.left(8) == QByteArray("ZYNPFDQ\0", 8);
    if (fvv) ReadFvvBlocks(in);
    else ReadZynkapBlocks(in, savedLayout);

    if (!savedLayout) {
        const float L = m_Header.Length();
        const float h1 = m_Params.H1(), h2 = m_Params.H2();
        m_L1 = std::fabs(L - h1);
        m_L2 = std::fabs(L - h2);
        m_H1 = h1;
        m_H2 = h2;
        m_Spacing = std::fabs(h1 - h2);
        m_Cv = float(m_Header.WaveSpeed());
    }
    m_Selected = {};
    for (int i = 0; i < 3; ++i) m_Selected[size_t(i)] = 1;

    if (version == 1 || version == 2000) {
        BuildRecordsFromRawSamples(path);
        return true;
    }

    qint64 sectionAt = 0;
    if (savedLayout) {
        in.seek(26);  // offset-table entry 2
        sectionAt = in.readInt32();
        m_Kind = PileKindSavedAnalysis;
    } else {
        in.seek(42);
        sectionAt = in.readInt32();
    }
    if (!in.ok()) ThrowInvalid();
    ReadAnalysisSection(in, sectionAt);
    ReadRecordBlocks(in);
    ReadModes(in);

    if (savedLayout) {
        in.seek(26);
        const std::int32_t entry2 = in.readInt32();
        const std::int32_t entry3 = in.readInt32();
        if (!in.ok()) ThrowInvalid();
        if (entry3 > entry2) ReadTrailer(in, entry3);
        RebuildRawSamples();
    }
    const int selected = m_CurrentRecord == -1 ? 0 : m_CurrentRecord;
    if (CPileWave* r = Record(selected)) r->m_bSelected = 1;
    ApplyModesToRecords();
    return true;
}

void CPileData::CheckCounts(qint64 fileSize) const {
    const int c = RecordCount();
    const int n = SampleCount();
    const float dt = HeaderDt();
    if (c < 1 || n < 2 || !std::isfinite(dt) || dt <= 0.0f) ThrowInvalid();
    // Every record holds at least its two curves in the file, whatever the layout. (Compared
    // by division: c x n x 8 of two counts near the int32 limit does not fit 64 bits.)
    if (qint64(c) * qint64(n) > fileSize / 8) ThrowInvalid();
}

void CPileData::ReadFvvBlocks(BinaryReader& in) {
    m_Kind = m_Version == 2002 ? PileKindFvv2002 : PileKindFvv;
    in.seek(14);
    m_FvvLayout = in.readInt32();
    if (!in.ok()) ThrowInvalid();
    if (m_FvvLayout != 2) ThrowInvalid();
    std::int32_t entries[6];
    for (std::int32_t& e : entries) e = in.readInt32();
    if (!in.ok()) ThrowInvalid();
    if (!in.seek(entries[0]) || !in.readBytes(m_Header2000.data(), PileHeader2000::Size)) ThrowInvalid();
    if (!in.seek(entries[1]) || !in.readBytes(m_Params2000.data(), PileParamBlock2000::Size)) ThrowInvalid();
    if (!in.seek(entries[2]) || !in.readBytes(m_Extra.data(), PileExtraBlock::Size)) ThrowInvalid();
    MapFvvBlocks();
    CheckCounts(in.size());
    ReadRawSamples(in, entries[3], entries[4]);
}

void CPileData::MapFvvBlocks() {
    const PileHeader2000& h = m_Header2000;
    static const int from[] = {50, 54, 58, 62, 66, 70, 74, 78, 82, 86};
    static const int to[] = {9, 13, 17, 21, 25, 29, 33, 37, 41, 45};
    for (size_t k = 0; k < std::size(from); ++k) m_Header.SetInt(to[k], h.Int(from[k]));
    m_Header.SetInt(PileFileHeader::Carried305At, h.Int(PileHeader2000::Carried140At));
    m_Header.SetDateText(h.DateText());

    const PileParamBlock2000& p = m_Params2000;
    for (int ch = 0; ch < 2; ++ch) {
        const int src = ch * PileParamBlock2000::HalfSize;
        const int dst = ch * PileParamBlock::HalfSize;
        for (int off : {0, 4, 8, 12}) m_Params.SetInt(dst + off, p.Int(src + off));
        m_Params.Set<std::uint8_t>(dst + PileParamBlock::FlagAt, p.Int(src + PileParamBlock2000::FlagAt) != 0 ? 1 : 0);
        std::memcpy(m_Params.data() + dst + PileParamBlock::TimeTextAt, p.data() + src + PileParamBlock2000::TimeTextAt, 8);
    }
    m_Params.SetInt(PileParamBlock::H1At, p.Int(PileParamBlock2000::H1At));
    m_Params.SetInt(PileParamBlock::H2At, p.Int(PileParamBlock2000::H2At));
    m_Params.SetInt(PileParamBlock::SpacingAt, p.Int(PileParamBlock2000::SpacingAt));
    m_Params.SetInt(PileParamBlock::Carried102At, p.Int(PileParamBlock2000::Carried108At));
}

void CPileData::ReadRawSamples(BinaryReader& in, qint64 v1At, qint64 v2At) {
    const qint64 half = qint64(RecordCount()) * qint64(SampleCount());
    const qint64 size = in.size();
    if (v1At < 0 || v2At < 0 || v1At + half * 4 > size || v2At + half * 4 > size) ThrowInvalid();
    m_RawSamples.assign(size_t(half) * 2, 0.0f);
    if (!in.seek(v1At) || !in.readBytes(m_RawSamples.data(), half * 4)) ThrowInvalid();
    if (!in.seek(v2At) || !in.readBytes(m_RawSamples.data() + half, half * 4)) ThrowInvalid();
}

void CPileData::ReadZynkapBlocks(BinaryReader& in, bool savedLayout) {
    in.seek(18);
    std::int32_t entries[5];
    for (std::int32_t& e : entries) e = in.readInt32();
    if (!in.ok()) ThrowInvalid();
    if (m_Version == 1205) {
        if (!in.seek(entries[1])) ThrowInvalid();
        const QByteArray marker = in.readBytes(10);
        if (!in.ok()) ThrowInvalid();
        if (marker.left(7) == QByteArray("SAVEAS\0", 7)) m_Kind = PileKindSavedAnalysis;
    }
    if (!in.seek(entries[0]) || !in.readBytes(m_Header.data(), PileFileHeader::Size)) ThrowInvalid();
    CheckCounts(in.size());
    if (savedLayout) return;
    if (!in.readBytes(m_Params.data(), PileParamBlock::Size)) ThrowInvalid();
    if (!in.readBytes(m_Extra.data(), PileExtraBlock::Size)) ThrowInvalid();
    const qint64 half = qint64(RecordCount()) * qint64(SampleCount());
    ReadRawSamples(in, in.pos(), in.pos() + half * 4);
}

void CPileData::ReadAnalysisSection(BinaryReader& in, qint64 sectionAt) {
    if (sectionAt < 0 || !in.seek(sectionAt + 12)) ThrowInvalid();
    CString date;
    ReadLengthPrefixedString(in, m_PileNumber);
    ReadLengthPrefixedString(in, date);
    m_BuildDate = ParseSectionDate(date);
    m_HasAnalysis = in.readUInt8();
    ReadLengthPrefixedString(in, m_ProjectName);
    ReadLengthPrefixedString(in, date);
    m_TestDate = ParseSectionDate(date);
    ReadLengthPrefixedString(in, m_ExtraText1);
    ReadLengthPrefixedString(in, m_ExtraText2);
    m_Length = in.readFloat();
    m_WaveSpeed = in.readInt32();
    ReadLengthPrefixedString(in, m_ClassText);
    m_GradeIndex = in.readInt32();
    m_ShapeIndex = in.readInt32();
    m_AnalysisPairB[0] = in.readFloat();
    m_AnalysisPairB[1] = in.readFloat();
    for (std::int32_t& c : m_FreqLines.counts) c = in.readInt32();
    in.readBytes(m_FreqLines.bins, sizeof m_FreqLines.bins);
    m_HighPass = in.readInt32();
    m_LowPass = in.readInt32();
    for (int& v : m_AnalysisInts) v = in.readInt32();
    m_AnalysisPairA[0] = in.readFloat();
    m_AnalysisPairA[1] = in.readFloat();
    m_H1 = in.readFloat();
    m_H2 = in.readFloat();
    m_Spacing = in.readFloat();
    m_Cv = in.readFloat();
    for (float& v : m_MaterialValues) v = in.readFloat();
    m_AnalysisCode = in.readInt32();
    m_Diameter = in.readFloat();
    m_BaseSize = in.readFloat();
    for (float& v : m_ExtraSizes) v = in.readFloat();
    ReadLengthPrefixedString(in, m_AnalysisText1);
    ReadLengthPrefixedString(in, m_Description);
    ReadLengthPrefixedString(in, m_Remarks);
    ReadLengthPrefixedString(in, m_AnalysisText2);
    m_PrintFirstSample = in.readInt32();
    m_PrintSampleCount = in.readInt32();
    for (int& v : m_Spectrum) v = in.readInt32();
    m_CurrentRecord = in.readInt32();
    for (int& v : m_Selected) v = in.readInt32();
    m_LengthDrives = in.readUInt8();
    if (!in.ok()) ThrowInvalid();
    ReadItem26(in);
    ClampAnalysisValues();
}

void CPileData::ReadItem26(BinaryReader& in) {
    auto readThree = [this, &in] {
        m_SecondSize = in.readFloat();
        m_SecondBaseSize = in.readFloat();
        m_AnalysisTail = in.readInt32();
    };
    auto absent = [this] {
        m_AnalysisTail = 0;
        m_SecondBaseSize = m_BaseSize;
    };
    if (m_Version == 1205) {
        absent();
        return;
    }
    if (m_Version != 1305) {
        readThree();
        if (!in.ok()) ThrowInvalid();
        return;
    }
    // 1305 files were written with and without the three values. The reading whose first
    // record block carries the header's sample count is the right one; where both would do,
    // the next word decides (a value outside 0..1024 cannot be a block's n).
    const qint64 at = in.pos();
    const int n = SampleCount();
    const std::int32_t next = in.readInt32();
    in.seek(at + 12);
    const std::int32_t afterThree = in.readInt32();
    if (!in.ok()) ThrowInvalid();
    const bool absentFits = next == n;
    const bool presentFits = afterThree == n;
    bool present = next < 0 || next > 1024;
    if (absentFits != presentFits) present = presentFits;
    in.seek(at);
    if (present) readThree();
    else absent();
    if (!in.ok()) ThrowInvalid();
    m_Version = 1505;
}

void CPileData::ClampAnalysisValues() {
    const int n = SampleCount();
    const int c = RecordCount();
    m_GradeIndex = std::clamp(m_GradeIndex, 0, 13);
    m_ShapeIndex = std::clamp(m_ShapeIndex, 0, 2);
    for (std::int32_t& count : m_FreqLines.counts) count = std::clamp(count, 0, FreqLineTable::MaxLines);
    // A line's bin is a spectrum position, at most 1024 of them; the drawing adds it to
    // the plot's coordinates.
    for (int g = 0; g < FreqLineTable::Groups; ++g)
        for (int i = 0; i < m_FreqLines.counts[g]; ++i)
            m_FreqLines.bins[g][i] = std::clamp(m_FreqLines.bins[g][i], 0, FreqLineTable::MaxBin);
    // -1 (none) or a record, the average record (index c) included.
    if (m_CurrentRecord < -1 || m_CurrentRecord > c) m_CurrentRecord = 0;
    m_PrintFirstSample = std::clamp(m_PrintFirstSample, 0, n - 1);
    m_PrintSampleCount = std::clamp(m_PrintSampleCount, 0, n);
}

void CPileData::ReadRecordBlocks(BinaryReader& in) {
    const int c = RecordCount();
    const int n = SampleCount();
    const float dt = HeaderDt();
    auto readBlock = [&in, n, this](CPileWave& r) {
        if (!r.Read(in, n)) ThrowInvalid();
    };
    m_Records.reserve(size_t(c) + 1);
    for (int i = 0; i < c; ++i) {
        auto r = std::make_unique<CPileWave>();
        readBlock(*r);
        r->m_H1 = m_H1;
        r->m_H2 = m_H2;
        r->m_Spacing = m_Spacing;
        r->m_L1 = r->m_Length - m_H1;
        r->m_RecordNo = i + 1;
        r->m_RecordCount = c;
        r->m_Dt = dt;
        if (i == 0 && m_TimeZoom < 0.0f) m_TimeZoom = r->m_TimeZoom;
        // The zoom of a file applies to every record; keep it inside this file's range.
        m_TimeZoom = ClampTimeZoom(m_TimeZoom, n);
        r->m_TimeZoom = m_TimeZoom;
        m_Records.push_back(std::move(r));
    }
    // The average record is the file's own block: whatever it holds replaces every field
    // an average computed from the records would set.
    auto avg = std::make_unique<CPileWave>();
    avg->m_nSamples = n;
    avg->m_Dt = dt;
    readBlock(*avg);
    avg->m_bAverage = 1;
    avg->m_TimeZoom = m_TimeZoom;
    avg->m_H1 = m_H1;
    avg->m_H2 = m_H2;
    avg->m_Spacing = m_Spacing;
    avg->m_LengthFromMarkers = m_Length;
    m_Records.push_back(std::move(avg));
}

void CPileData::ReadModes(BinaryReader& in) {
    m_CurveMode = ClampMode(in.readInt32(), 0, 2, 2);
    if (m_ModesRead == 0) {
        m_AxisMode = ClampMode(in.readInt32(), 1, 2, 1);
        m_HeadLocateMode = ClampMode(in.readInt32(), 0, 2, 1);
        m_TimeDiffMode = ClampMode(in.readInt32(), 0, 1, 0);
        if (!in.ok()) ThrowInvalid();
        m_ModesRead = 1;
    } else {
        // The modes in memory stay; the file's are passed over.
        in.readBytes(12);
    }
    if (!in.ok()) ThrowInvalid();
    if (m_CurveMode == 2 && m_TimeDiffMode == 1) {
        m_TimeDiffMode = 0;
        m_LengthDrives = 1;
    }
}

void CPileData::ReadTrailer(BinaryReader& in, qint64 trailerAt) {
    if (!in.seek(trailerAt) || !in.skip(8)) ThrowInvalid();
    // The flag is one decimal character after optional white space; reading more digits
    // would run into a following count whose low byte is a digit.
    char ch = ' ';
    do {
        if (!in.readBytes(&ch, 1)) ThrowInvalid();
    } while (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f');
    if (ch < '0' || ch > '9') ThrowInvalid();
    m_Info.Flag = ch - '0';
    ReadLengthPrefixedString(in, m_Info.ProjectName);
    ReadLengthPrefixedString(in, m_Info.DetectCompany);
    ReadLengthPrefixedString(in, m_Info.ConstructCompany);
    ReadLengthPrefixedString(in, m_Info.DetectMan);
    if (!in.ok()) ThrowInvalid();
}

void CPileData::BuildRecordsFromRawSamples(const CString& path) {
    const int c = RecordCount();
    const int n = SampleCount();
    const float dt = HeaderDt();
    if (m_TimeZoom < 0.0f) m_TimeZoom = 1.0f;
    m_TimeZoom = ClampTimeZoom(m_TimeZoom, n);
    const float h1 = m_Params.H1(), h2 = m_Params.H2(), spacing = m_Params.Spacing();
    m_Records.reserve(size_t(c) + 1);
    for (int i = 0; i < c; ++i) {
        auto r = std::make_unique<CPileWave>(m_RawSamples.data() + size_t(i) * size_t(n),
                                             m_RawSamples.data() + (size_t(c) + size_t(i)) * size_t(n), n, m_Header);
        r->m_H1 = h1;
        r->m_H2 = h2;
        r->m_Spacing = spacing;
        r->m_L1 = r->m_Length - h1;
        r->InitMarkersFromPeaks();
        r->UpdateDisplayCurves();
        r->m_RecordNo = i + 1;
        r->m_RecordCount = c;
        r->m_Dt = dt;
        r->m_HighPass = m_Params.HighPass(0);
        r->m_LowPass = m_Params.LowPass(0);
        r->m_TimeZoom = m_TimeZoom;
        m_Records.push_back(std::move(r));
    }
    auto avg = std::make_unique<CPileWave>();
    avg->m_nSamples = n;
    avg->m_Dt = dt;
    avg->m_HighPass = m_Params.HighPass(0);
    avg->m_LowPass = m_Params.LowPass(0);
    avg->m_TimeZoom = m_TimeZoom;
    avg->AllocateCurves();
    ComputeAverage(avg.get());
    avg->SetPileLength(m_Header.Length());
    avg->SetWaveSpeed(m_Header.WaveSpeed());
    avg->m_H1 = m_H1;
    avg->m_H2 = m_H2;
    avg->m_Spacing = m_Spacing;
    avg->m_LengthFromMarkers = m_Header.Length();
    avg->InitMarkersFromPeaks();
    avg->m_Gain = m_Header.Gain();
    avg->UpdateDisplayCurves();
    avg->m_bSelected = 1;
    m_Records.push_back(std::move(avg));
    m_CurrentRecord = c;

    SetPileInfoFromHeader(path);
    ResetAnalysis();
    const float radius = m_Diameter / 2000.0f;
    m_MaterialValues[0] = std::numbers::pi_v<float> * radius * radius;
    BuildConclusionText();
    ApplyModesToRecords();
}

void CPileData::SetPileInfoFromHeader(const CString& path) {
    const QFileInfo info(path);
    m_BuildDate = ParseHeaderDate(m_Header.DateText());
    m_TestDate = info.lastModified().toLocalTime();
    const bool fvv = m_Kind == PileKindFvv || m_Kind == PileKindFvv2002;
    if (fvv) {
        m_PileNumber = m_Header2000.FieldText(PileHeader2000::PileNumberAt);
        m_ProjectName = m_Header2000.FieldText(PileHeader2000::ProjectNameAt);
        m_Remarks = m_Header2000.FieldText(PileHeader2000::RemarksAt);
    } else {
        m_PileNumber = info.completeBaseName();
        m_Remarks = m_Header.Remarks();
        m_ProjectName = m_Header.LeadingText();
    }
    const float L = m_Header.Length();
    m_Length = L;
    m_WaveSpeed = m_Header.WaveSpeed();
    m_Diameter = float(m_Header.Diameter());
    m_SecondSize = fvv ? float(m_Header2000.SecondSize()) : float(m_Header.Diameter());
    const int c = std::min(RecordCount(), kMaxSelected);
    for (int i = 0; i < c; ++i) m_Selected[size_t(i)] = 1;
    m_PrintSampleCount = SampleCount();
    m_HasAnalysis = 0;
    m_ShapeIndex = fvv ? std::clamp(m_Header2000.ShapeIndex(), 0, 2) : 0;
    m_L1 = L - m_Params.H1();
    m_L2 = L - m_Params.H2();
}
