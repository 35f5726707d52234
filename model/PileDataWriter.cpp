// The writers of CPileData: save in place, Save As, reset to the recorded data, and the
// analysis section, mode values and ZYNPFDQ layout they share. Every file is built in
// memory and replaced only after its new content is on the disk (WholeFile::Write), so a
// failed save leaves the old file intact.
#include "model/PileData.h"

#include "model/StringHelpers.h"
#include "platform/BinaryStream.h"
#include "platform/FileException.h"
#include "platform/WholeFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

namespace {

constexpr qint64 kHeaderAt = 50;
constexpr qint64 kOffsetTableAt = 18;
constexpr qint64 kSectionOffsetAt = 42;  // ZYNKAP: the analysis section; ZYNPFDQ: entry [6]
constexpr qint64 kTrailerOffsetAt = 46;  // ZYNPFDQ: entry [7]
// A data file rewritten in place is read whole first; no pile comes near this size.
constexpr qint64 kMaxDataFileBytes = qint64(1) << 30;

CString DateText(const QDateTime& date) {
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : CString();
}

// Moves to offset; what lies beyond the end of the device is filled with zeros.
void SeekOrFill(BinaryWriter& out, qint64 offset) {
    const qint64 size = out.device()->size();
    if (offset <= size) {
        out.seek(offset);
        return;
    }
    out.seek(size);
    out.writeZeros(offset - size);
}

template <typename T, std::size_t N> void WriteArray(BinaryWriter& out, const std::array<T, N>& values) {
    for (const T& v : values) out.write(v);
}

// The 10-byte magic field of the version-1 layout: "ZYNKAP", two zero bytes, then the first
// two letters of the magic.
void WriteZynkapMagic(BinaryWriter& out) {
    const char magic[10] = {'Z', 'Y', 'N', 'K', 'A', 'P', 0, 0, 'Z', 'Y'};
    out.writeBytes(magic, 10);
}

// Builds the whole content in memory, then replaces the file at path by it, with a valid
// modified as its modification time. A content that could not be built leaves the file
// untouched (a failed result with no OS error).
template <typename Fill>
WholeFile::Result ReplaceFile(const CString& path, Fill fill, const QDateTime& modified = QDateTime()) {
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    BinaryWriter out(&buffer);
    if (!fill(out) || !out.ok()) {
        WholeFile::Result failed;
        failed.status = WholeFile::Status::Failed;
        return failed;
    }
    return WholeFile::Write(path, buffer.data(), WholeFile::Links::Follow, WholeFile::Access::AsBefore, modified);
}

qint64 SampleBytes(qint64 records, qint64 samples, int bytesPerSample) {
    if (records < 0 || samples < 0) return -1;
    return records * samples * bytesPerSample;
}

}  // namespace

void CPileData::WriteAnalysisSection(BinaryWriter& out) {
    const qint64 start = out.pos();
    SeekOrFill(out, start + 12);  // the reserved bytes keep what they hold

    WriteLengthPrefixedString(m_PileNumber, out);
    WriteLengthPrefixedString(DateText(m_BuildDate), out);
    out.writeUInt8(m_HasAnalysis);
    WriteLengthPrefixedString(m_ProjectName, out);
    WriteLengthPrefixedString(DateText(m_TestDate), out);
    WriteLengthPrefixedString(m_ExtraText1, out);
    WriteLengthPrefixedString(m_ExtraText2, out);
    out.writeFloat(m_Length);
    out.writeInt32(m_WaveSpeed);
    WriteLengthPrefixedString(m_ClassText, out);
    out.writeInt32(m_GradeIndex);
    out.writeInt32(m_ShapeIndex);
    WriteArray(out, m_AnalysisPairB);
    for (std::int32_t count : m_FreqLines.counts) out.writeInt32(count);
    for (const auto& group : m_FreqLines.bins)
        for (std::int32_t bin : group) out.writeInt32(bin);
    out.writeInt32(m_HighPass);
    out.writeInt32(m_LowPass);
    WriteArray(out, m_AnalysisInts);
    WriteArray(out, m_AnalysisPairA);
    out.writeFloat(m_H1);
    out.writeFloat(m_H2);
    out.writeFloat(m_Spacing);
    out.writeFloat(m_Cv);
    WriteArray(out, m_MaterialValues);
    out.writeInt32(m_AnalysisCode);
    out.writeFloat(m_Diameter);
    out.writeFloat(m_BaseSize);
    WriteArray(out, m_ExtraSizes);
    WriteLengthPrefixedString(m_AnalysisText1, out);
    WriteLengthPrefixedString(m_Description, out);
    WriteLengthPrefixedString(m_Remarks, out);
    WriteLengthPrefixedString(m_AnalysisText2, out);
    out.writeInt32(m_PrintFirstSample);
    out.writeInt32(m_PrintSampleCount);
    WriteArray(out, m_Spectrum);
    out.writeInt32(m_CurrentRecord);
    WriteArray(out, m_Selected);
    out.writeUInt8(m_LengthDrives);
    out.writeFloat(m_SecondSize);
    out.writeFloat(m_SecondBaseSize);
    out.writeInt32(m_AnalysisTail);

    m_FirstRecordOffset = std::int32_t(out.pos());
    for (std::size_t i = 0; i < m_Records.size(); ++i) {
        CPileWave& record = *m_Records[i];
        if (m_TimeZoom > 0.0f) record.m_TimeZoom = m_TimeZoom;
        if (std::int64_t(i) == m_CurrentRecord) {
            const qint64 here = out.pos();
            out.seek(start + 4);
            out.writeInt32(std::int32_t(here));
            out.seek(here);
        }
        record.Write(out);
        if (i == 0) m_RecordBlockSize = std::int32_t(out.pos() - m_FirstRecordOffset);
    }
}

void CPileData::WriteAnalysisTrailer(BinaryWriter& out) {
    out.writeInt32(m_AxisMode);
    out.writeInt32(m_HeadLocateMode);
    out.writeInt32(m_TimeDiffMode);
}

void CPileData::WriteInfoTrailer(BinaryWriter& out) {
    out.writeInt32(m_FirstRecordOffset);
    out.writeInt32(m_RecordBlockSize);
    // One decimal character: the reader takes the digits, and a text count whose low byte
    // were a digit would otherwise run into them.
    out.writeBytes(m_Info.Flag ? "1" : "0", 1);
    WriteLengthPrefixedString(m_Info.ProjectName, out);
    WriteLengthPrefixedString(m_Info.DetectCompany, out);
    WriteLengthPrefixedString(m_Info.ConstructCompany, out);
    WriteLengthPrefixedString(m_Info.DetectMan, out);
}

bool CPileData::WriteSavedAnalysisFile(BinaryWriter& out) {
    const char magic[10] = {'Z', 'Y', 'N', 'K', 'A', 'P', '2', 'L', 0, 0};
    out.writeBytes(magic, 10);
    out.writeInt32(1505);
    out.writeInt32(2);
    out.writeZeros(kHeaderAt - out.pos());
    const qint64 header = out.pos();
    out.writeBytes(m_Header.data(), PileFileHeader::Size);
    const qint64 marker = out.pos();
    out.writeBytes("SAVEAS\0\0\0\0", 10);
    const qint64 section = out.pos();
    WriteAnalysisSection(out);
    out.writeInt32(m_CurveMode);
    WriteAnalysisTrailer(out);
    const qint64 trailer = out.pos();
    WriteInfoTrailer(out);
    const qint64 end = out.pos();
    out.seek(kOffsetTableAt);
    for (qint64 v : {header, marker, section, trailer, end}) out.writeInt32(std::int32_t(v));
    out.seek(kSectionOffsetAt);
    out.writeInt32(std::int32_t(end));
    out.seek(end);
    return out.ok();
}

bool CPileData::WriteFvvFile(BinaryWriter& out, bool withAnalysis) {
    const qint64 values = SampleBytes(m_Header2000.RecordCount(), m_Header2000.SampleCount(), 4) / 4;
    // The raw samples must hold V1 and V2 of every record the header counts.
    if (values < 0 || qint64(m_RawSamples.size()) < 2 * values) {
        out.setFailed();
        return false;
    }
    const char magic[10] = {'Z', 'Y', 'N', 'P', 'F', 'D', 'Q', 0, 0, 0};
    out.writeBytes(magic, 10);
    out.writeInt32(withAnalysis ? 2002 : 2000);
    out.writeInt32(2);
    out.writeZeros(32);
    std::int32_t entries[8] = {};
    entries[0] = std::int32_t(out.pos());
    out.writeBytes(m_Header2000.data(), PileHeader2000::Size);
    entries[1] = std::int32_t(out.pos());
    out.writeBytes(m_Params2000.data(), PileParamBlock2000::Size);
    entries[2] = std::int32_t(out.pos());
    out.writeBytes(m_Extra.data(), PileExtraBlock::Size);
    entries[3] = std::int32_t(out.pos());
    out.writeBytes(m_RawSamples.data(), values * 4);
    entries[4] = std::int32_t(out.pos());
    out.writeBytes(m_RawSamples.data() + values, values * 4);
    if (withAnalysis) {
        m_HasAnalysis = 0;
        entries[6] = std::int32_t(out.pos());
        WriteAnalysisSection(out);
        out.writeInt32(m_CurveMode);
        WriteAnalysisTrailer(out);
        entries[7] = std::int32_t(out.pos());
        WriteInfoTrailer(out);
    }
    const qint64 end = out.pos();
    out.seek(kOffsetTableAt);
    for (std::int32_t e : entries) out.writeInt32(e);
    out.seek(end);
    return out.ok();
}

bool CPileData::WriteVersion1File(BinaryWriter& out) {
    const qint64 values = SampleBytes(m_Header.RecordCount(), m_Header.SampleCount(), 8) / 4;
    if (values < 0 || qint64(m_RawSamples.size()) < values) {
        out.setFailed();
        return false;
    }
    WriteZynkapMagic(out);
    out.writeInt32(1);
    out.writeInt32(3);
    out.writeZeros(kHeaderAt - out.pos());
    std::int32_t positions[4];
    positions[0] = std::int32_t(out.pos());
    out.writeBytes(m_Header.data(), PileFileHeader::Size);
    positions[1] = std::int32_t(out.pos());
    out.writeBytes(m_Params.data(), PileParamBlock::Size);
    positions[2] = std::int32_t(out.pos());
    out.writeBytes(m_Extra.data(), PileExtraBlock::Size);
    positions[3] = std::int32_t(out.pos());
    out.writeBytes(m_RawSamples.data(), values * 4);
    const qint64 end = out.pos();
    out.seek(kOffsetTableAt);
    for (std::int32_t p : positions) out.writeInt32(p);
    out.seek(end);
    return out.ok();
}

bool CPileData::StampTestDate(const CString& path) const {
    QFile file(path);
    if (!QFileInfo::exists(path) || !file.open(QIODevice::ReadWrite)) return false;
    if (m_TestDate.isValid()) file.setFileTime(m_TestDate, QFileDevice::FileModificationTime);
    return true;
}

void CPileData::UpdateAnalysisInPlace() {
    // Something that is not a regular file is refused with its reason; a file that cannot
    // be opened for reading and writing as one that cannot be found.
    QByteArray old;
    const WholeFile::Result read = WholeFile::Read(m_Path, kMaxDataFileBytes, old, WholeFile::Links::Follow);
    if (read.status == WholeFile::Status::NotRegular) throw WholeFile::FileError(read, m_Path, CFileException::fileNotFound);
    if (!read.ok() || !QFile(m_Path).open(QIODevice::ReadWrite))
        CFileException::Throw(CFileException::fileNotFound, -1, m_Path);
    // Without records the section would hold no curves and the file could not be read back.
    if (m_Records.empty()) CFileException::Throw(CFileException::genericException, -1, m_Path);

    const qint64 size = old.size();
    auto intAt = [&](qint64 offset) -> std::int32_t {
        if (offset < 0 || offset + 4 > size) CFileException::Throw(CFileException::invalidFile, -1, m_Path);
        std::int32_t v;
        std::memcpy(&v, old.constData() + offset, 4);
        return v;
    };
    const std::int32_t version = intAt(10);

    // The section says the pile is analysed; a save that fails leaves memory as it was.
    const std::uint8_t hadAnalysis = m_HasAnalysis;
    auto failWrite = [&](const WholeFile::Result& result = WholeFile::Result{WholeFile::Status::Failed}) {
        m_HasAnalysis = hadAnalysis;
        throw WholeFile::FileError(result, m_Path, CFileException::diskFull);
    };

    // A saved-analysis file holds no raw samples: it is written again whole, in the 1505 layout.
    if (version == 1305 || version == 1505) {
        m_HasAnalysis = 1;
        const WholeFile::Result written = ReplaceFile(m_Path, [&](BinaryWriter& out) { return WriteSavedAnalysisFile(out); });
        if (!written.ok()) failWrite(written);
        return;
    }

    // Where the section goes, and the version fields that are set once it is written.
    qint64 sectionAt = 0;
    std::int32_t newVersion = version;
    bool clearTrailer = false;
    switch (version) {
    case 1:
        sectionAt = qint64(intAt(30)) + SampleBytes(m_Header.RecordCount(), m_Header.SampleCount(), 8);
        newVersion = 1405;
        break;
    case 2001:
        sectionAt = intAt(kSectionOffsetAt);
        break;
    case 2000:
    case 2002:
        sectionAt = qint64(intAt(34)) + SampleBytes(m_Header2000.RecordCount(), m_Header2000.SampleCount(), 4);
        newVersion = 2001;
        clearTrailer = true;
        break;
    case 1205:
    case 1405:
        sectionAt = intAt(kSectionOffsetAt);
        newVersion = 1405;
        break;
    default:
        CFileException::Throw(CFileException::genericException, 4, m_Path);
    }
    // The section must start behind the header part and inside the file as it is.
    if (sectionAt < kHeaderAt || sectionAt > size) CFileException::Throw(CFileException::invalidFile, -1, m_Path);

    m_HasAnalysis = 1;
    // The new file: everything in front of the section, the section, the mode values; the
    // old tail is dropped so that the values read from the end of the file are these.
    QBuffer buffer;
    buffer.setData(old.left(std::min<qint64>(size, sectionAt + 12)));
    buffer.open(QIODevice::ReadWrite);
    {
        BinaryWriter out(&buffer);
        out.seek(sectionAt);
        WriteAnalysisSection(out);
        out.writeInt32(m_CurveMode);
        WriteAnalysisTrailer(out);
        out.seek(10);
        out.writeInt32(newVersion);
        out.seek(kSectionOffsetAt);
        out.writeInt32(std::int32_t(sectionAt));
        if (clearTrailer) out.writeInt32(0);
        if (!out.ok()) failWrite();
    }
    const QByteArray bytes = buffer.data();
    const WholeFile::Result written = ReplaceFile(m_Path, [&](BinaryWriter& out) { return out.writeBytes(bytes); });
    if (!written.ok()) failWrite(written);
}

BOOL CPileData::SaveAs(const CString& path, WholeFile::Result* result) {
    // Without records (after a failed open) the file would hold no curves to read back.
    WholeFile::Result written;
    written.status = WholeFile::Status::Failed;
    if (!m_Records.empty()) {
        // The test date is the file's time: stamped within the one write, so a failed save
        // leaves the file at path as it was and a saved one is complete.
        written = ReplaceFile(
            path,
            [&](BinaryWriter& out) {
                if (m_Kind == PileKindFvv || m_Kind == PileKindFvv2002) return WriteFvvFile(out, true);
                return WriteSavedAnalysisFile(out);
            },
            m_TestDate);
    }
    if (result) *result = written;
    return written.ok() ? TRUE : FALSE;
}

void CPileData::RevertFile() {
    // Without records (after a failed open) the data as loaded is gone: nothing to write back.
    if (m_Records.empty()) CFileException::Throw(CFileException::genericException, -1, m_Path);
    auto writeBack = [&](auto fill) {
        const WholeFile::Result written = ReplaceFile(m_Path, fill, m_TestDate);
        if (!written.ok()) throw WholeFile::FileError(written, m_Path, CFileException::genericException);
    };
    switch (m_Kind) {
    case PileKindPlain:
        writeBack([&](BinaryWriter& out) { return WriteVersion1File(out); });
        break;
    case PileKindFvv:
        writeBack([&](BinaryWriter& out) { return WriteFvvFile(out, false); });
        break;
    case PileKindSavedAnalysis:
        UpgradeFile();
        return;
    default:  // 2002: the file already holds what it was recorded with; only its time is set
        if (!StampTestDate(m_Path)) return;
        break;
    }
    LoadFile(m_Path);
}

void CPileData::UpgradeFile() {
    // Reset to the state stored in the file, then written again in the 1505 layout. The
    // original stays untouched until its replacement is complete.
    {
        const WholeFile::Result found = WholeFile::Check(m_Path, WholeFile::Links::Follow);
        if (!found.ok()) throw WholeFile::FileError(found, m_Path, CFileException::genericException);
        QFile file(m_Path);
        if (!file.open(QIODevice::ReadWrite)) CFileException::Throw(CFileException::accessDenied, -1, m_Path);
    }
    const CString path = m_Path;
    LoadFile(path);
    WholeFile::Result written;
    if (!SaveAs(path, &written)) throw WholeFile::FileError(written, path, CFileException::diskFull);
}
