/*
 * Turns one instrument file into a data file. ConvertInstrumentFile settles the output path and
 * the overwrite question, checks the input, lifts a few fields from its first 256 bytes, chooses
 * the diameter, and writes a preamble, a 90-byte header and the unchanged sample bytes. The output
 * is assembled in memory and written after the input checks, so a rejected input does not touch an
 * existing output. The state from ZynConversion carries the diameter, the apply-to-all flag and
 * the taken paths from one call to the next, which is why BeginFolderConversion has to run before
 * each folder.
 */
#include "model/InstrumentConverter.h"

#include "model/ProjectInfo.h"
#include "model/StringHelpers.h"
#include "platform/BinaryStream.h"
#include "platform/FileException.h"
#include "platform/NumericCast.h"
#include "platform/PromptService.h"
#include "platform/WholeFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <limits>

namespace {

// The fields of the instrument file that the output carries.
struct InstrumentFields {
    char identifier[8] = {};
    CString dateText;
    float diameterMetres = 0.0f;
    std::int16_t a = 0;
    float b = 0.0f;
    std::int16_t c = 0;
    std::int16_t d = 0;
    double e = 0.0;
    std::int16_t f = 0;
    std::int16_t g = 0;
};

// Copies bytes because offsets such as 86 and 130 are not aligned for their types. There is no
// bounds check: the caller must supply enough bytes, and the last field ParseFields reads ends at
// byte 142 of 256.
template <typename T> T FieldAt(const QByteArray& bytes, int offset) {
    T value;
    std::memcpy(&value, bytes.constData() + offset, sizeof value);
    return value;
}

InstrumentFields ParseFields(const QByteArray& head) {
    InstrumentFields in;
    std::memcpy(in.identifier, head.constData() + 30, 8);
    // One byte longer than the copied text, so the last byte stays zero and ends the string.
    char date[14] = {};
    std::memcpy(date, head.constData() + 40, 13);
    AnsiToCString(in.dateText, date, int(sizeof date));
    in.diameterMetres = FieldAt<float>(head, 64);
    in.a = FieldAt<std::int16_t>(head, 76);
    in.b = FieldAt<float>(head, 86);
    in.c = FieldAt<std::int16_t>(head, 94);
    in.d = FieldAt<std::int16_t>(head, 128);
    in.e = FieldAt<double>(head, 130);
    in.f = FieldAt<std::int16_t>(head, 138);
    in.g = FieldAt<std::int16_t>(head, 140);
    return in;
}

// Seconds since 1970-01-01 UTC of the date taken as local time; 0 for a date not after
// 1970-01-01 and for one whose seconds do not fit the int32 field.
std::int32_t DateSeconds(const QDateTime& date) {
    const QDate d = date.date();
    // A date such as May 1960 passes this test because of its month; its negative seconds are
    // caught below.
    if (!(d.year() > 1970 || d.month() > 1 || d.day() > 1)) return 0;
    const qint64 seconds = date.toSecsSinceEpoch();
    // The int32 limit is reached in January 2038, so later dates give 0.
    if (seconds < 0 || seconds > std::numeric_limits<std::int32_t>::max()) return 0;
    return std::int32_t(seconds);
}

QByteArray BuildHeader(const InstrumentFields& in, std::int32_t diameterMm, std::int32_t dateSeconds) {
    QByteArray header(90, '\0');
    // The argument's type sets how many bytes are written. The int16 fields are widened to int32
    // first; without the cast just two of their four bytes would be filled. Bytes that no call
    // covers, such as 73 to 81, stay zero.
    auto put = [&](int offset, auto value) { std::memcpy(header.data() + offset, &value, sizeof value); };
    std::memcpy(header.data(), in.identifier, 8);
    put(9, float(in.e));
    put(13, diameterMm);
    put(17, std::int32_t(in.f));
    put(21, std::int32_t(0));
    put(25, std::int32_t(in.c));
    put(29, std::int32_t(1));
    put(33, std::int32_t(in.a));
    put(37, std::int32_t(in.d));
    put(41, std::int32_t(50));
    put(45, std::int32_t(500));
    put(49, std::int32_t(300));
    put(53, std::int32_t(1));
    put(57, float(in.g));
    put(61, in.b);
    put(65, std::int32_t(3));
    put(69, std::int32_t(1024));
    put(82, dateSeconds);
    put(86, std::int32_t(1));
    return header;
}

}  // namespace

InstrumentConversionState& ZynConversion() {
    // One state for the whole process, created on the first call.
    static InstrumentConversionState state;
    return state;
}

void BeginFolderConversion() {
    InstrumentConversionState& state = ZynConversion();
    state.ApplyToAll = 0;
    state.Outputs.clear();
}

CString InstrumentOutputPath(const CString& inputPath, const QSet<CString>& taken) {
    // Without a slash the index is -1, so the folder becomes empty and the name is the whole path.
    const qsizetype slash = inputPath.lastIndexOf(QLatin1Char('/'));
    const CString folder = inputPath.left(slash + 1);
    const CString name = inputPath.mid(slash + 1);
    // The instrument names its files with a letter per test before the extension (P01A,
    // P01B): the output drops it with the extension.
    if (name.size() > 5) {
        const CString cut = folder + name.left(name.size() - 5) + QStringLiteral(".KDQ");
        if (!taken.contains(cut)) return cut;
    }
    // The cut leaves no name, or another input already gave it: the whole stem.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A name whose sole dot comes first is kept whole: ".ZYN" gives ".ZYN.KDQ" instead of an empty
    // stem.
    return folder + (dot > 0 ? name.left(dot) : name) + QStringLiteral(".KDQ");
}

bool ConvertInstrumentFile(const CString& inputPath, DiameterPrompt* prompt) {
    InstrumentConversionState& shared = ZynConversion();
    const CString outputPath = InstrumentOutputPath(inputPath, shared.Outputs);
    // The path is reserved before the overwrite question, so it stays taken even when the user
    // declines or the conversion fails.
    shared.Outputs.insert(outputPath);
    if (QFileInfo::exists(outputPath)) {
        const int answer = Prompts().PlainMessageBox(outputPath + QStringLiteral("已存在，是否覆盖？"),
                                                     AppMessageCaption(), MB_OKCANCEL);
        if (answer != IDOK) return false;
    }

    QFile input;
    if (!WholeFile::OpenForReading(input, inputPath, WholeFile::Links::Follow).ok())
        CFileException::Throw(CFileException::fileNotFound, -1, inputPath);
    // A short file would leave the header and the sample blocks half read.
    if (input.size() < kInstrumentFileSize) CFileException::Throw(CFileException::invalidFile, -1, inputPath);
    const QByteArray head = input.read(256);
    const QByteArray samples = input.read(3 * 4096);
    // The size test above does not guarantee that the reads deliver every byte, so their lengths
    // are tested too.
    if (head.size() != 256 || samples.size() != 3 * 4096)
        CFileException::Throw(CFileException::invalidFile, -1, inputPath);
    input.close();

    const InstrumentFields fields = ParseFields(head);
    const QDateTime date = ParseDateText(fields.dateText);
    if (!date.isValid()) CFileException::Throw(CFileException::invalidFile, -1, inputPath);

    const std::int32_t fromFile = SaturatingTrunc(double(fields.diameterMetres * 1000.0f));
    // The file's diameter stands unless apply-to-all is set or the prompt returns IDOK; cancelling
    // the prompt does not stop the conversion. A confirmed value arrives through the shared state,
    // not through the return value.
    std::int32_t diameter = fromFile;
    if (shared.ApplyToAll)
        diameter = shared.Diameter;
    else if (prompt && prompt->Confirm(outputPath, fromFile) == IDOK)
        diameter = shared.Diameter;

    QBuffer output;
    output.open(QIODevice::WriteOnly);
    BinaryWriter out(&output);
    const char magic[10] = {'Z', 'Y', 'N', 'K', 'A', 'P', 0, 0, 'Z', 0};
    out.writeBytes(magic, 10);
    out.writeInt32(3);
    // 50 and 140 match the positions of the header and the samples: 10 + 3 x 4 + 28 = 50, and 50 +
    // 90 = 140. Changing the length of any of these parts means changing these values as well.
    out.writeInt32(50);
    out.writeInt32(140);
    out.writeZeros(28);
    out.writeBytes(BuildHeader(fields, diameter, DateSeconds(date)));
    out.writeBytes(samples);
    if (!out.ok() || !WholeFile::Write(outputPath, output.data(), WholeFile::Links::Follow).ok())
        CFileException::Throw(CFileException::diskFull, -1, outputPath);
    return true;
}
