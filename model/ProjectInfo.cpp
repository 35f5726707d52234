#include "model/ProjectInfo.h"

#include "model/PileFileBlocks.h"
#include "model/StringHelpers.h"
#include "platform/BinaryStream.h"
#include "platform/BusyPulse.h"
#include "platform/FileException.h"
#include "platform/PromptService.h"
#include "platform/UiLanguage.h"
#include "platform/WholeFile.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QBuffer>
#include <QSet>
#include <algorithm>
#include <cstring>

namespace {

// Compared with == on reading, which works because the same eight bytes are written and read back
// without arithmetic.
constexpr double kProjectFileMark = 1.004;
// The header written by WriteProjectFile is one double and three int32 values, 8 + 3 * 4 = 20
// bytes, so the texts begin here. A change to that header has to change this value too.
constexpr std::int32_t kInfoOffset = 20;

// The file name up to its last ".", or the whole name when it has none.
CString NameWithoutExtension(const CString& name) {
    // The last dot counts, so "A.1.KDQ" gives "A.1".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

// The local date of a write time (milliseconds since the epoch) as a header's date text.
CString LastWriteDateText(qint64 writtenMSecs) {
    const QDateTime written = QDateTime::fromMSecsSinceEpoch(writtenMSecs).toLocalTime();
    return written.isValid() ? written.toString(QStringLiteral("yyyy-MM-dd")) : CString();
}

// An int32 at offset, or false when the file is too short for it.
bool ReadInt32At(BinaryReader& in, qint64 offset, std::int32_t& value) {
    // The range is checked in 64 bits before seeking, so a negative or oversized offset taken from
    // a file ends in false. In a 64-byte file, offset 60 is the last one accepted.
    if (offset < 0 || offset + 4 > in.size() || !in.seek(offset)) return false;
    value = in.readInt32();
    return in.ok();
}

// The fixed fields at the start of a data file (version, block offsets), read in one call.
class HeaderBytes {
public:
    static constexpr qint64 kSize = 64;
    explicit HeaderBytes(QIODevice& file) : m_bytes(file.read(kSize)) {}
    // An int32 at offset, or false when the file is too short for it.
    bool Int32At(qint64 offset, std::int32_t& value) const {
        if (offset < 0 || offset + 4 > m_bytes.size()) return false;
        std::memcpy(&value, m_bytes.constData() + offset, 4);  // little-endian, as the files
        return true;
    }

private:
    QByteArray m_bytes;
};

// The stored curve mode, as the views take it: anything outside 0..2 shows both curves.
std::int32_t CurveModeOrBoth(std::int32_t mode) { return (mode >= 0 && mode <= 2) ? mode : 2; }

// The seventh byte compared is the terminating zero, so a longer word that merely starts with
// SAVEAS is refused.
bool IsSaveAsMarker(const QByteArray& field) {
    return field.size() >= 7 && std::memcmp(field.constData(), "SAVEAS\0", 7) == 0;
}

bool SniffHeader(WholeFile::WindowedReader& file, PileFileEntry& entry) {
    const HeaderBytes head(file);
    BinaryReader in(&file);
    const qint64 size = in.size();
    std::int32_t version = 0;
    if (!head.Int32At(10, version)) return false;

    switch (version) {
    case 1:
        entry.Date = LastWriteDateText(file.LastWriteMSecs());
        entry.Number = NameWithoutExtension(entry.Name);
        return true;

    case 2000: {
        std::int32_t header = 0;
        if (!head.Int32At(18, header)) return false;
        if (header < 0 || qint64(header) + 345 > size || !in.seek(header)) return false;
        PileHeader2000 block;
        in.readBytes(block.data(), PileHeader2000::Size);
        if (!in.ok()) return false;
        const QByteArray date = block.DateText() + '\0';
        AnsiToCString(entry.Date, date.constData(), int(date.size()));
        entry.Number = block.FieldText(PileHeader2000::PileNumberAt);
        return true;
    }

    case 1305:
    case 1505: {
        std::int32_t offsets[5] = {};
        for (int i = 0; i < 5; ++i)
            if (!head.Int32At(18 + 4 * i, offsets[i])) return false;
        if (offsets[1] < 0 || qint64(offsets[1]) + 10 > size || !in.seek(offsets[1])) return false;
        if (!IsSaveAsMarker(in.readBytes(10)) || !in.ok()) return false;
        // The curve mode sits in front of the three mode values that precede the trailer.
        std::int32_t mode = 2;
        if (offsets[3] > offsets[2] && offsets[3] > 0 && !ReadInt32At(in, qint64(offsets[3]) - 16, mode)) mode = 2;
        entry.DisplayChnn = CurveModeOrBoth(mode);
        entry.Date = LastWriteDateText(file.LastWriteMSecs());
        entry.Number = NameWithoutExtension(entry.Name);
        entry.IsAnalyzed = 0;
        return true;
    }

    case 1205:
    case 1405:
    case 2001:
    case 2002: {
        std::int32_t section = 0;
        if (!head.Int32At(42, section)) return false;
        if (section < 0 || qint64(section) + 12 > size || !in.seek(qint64(section) + 12)) return false;
        CString number, buildDate, projectName, testDate;
        ReadLengthPrefixedString(in, number);
        ReadLengthPrefixedString(in, buildDate);
        const std::uint8_t analysed = in.readUInt8();
        ReadLengthPrefixedString(in, projectName);
        ReadLengthPrefixedString(in, testDate);
        if (!in.ok()) return false;
        const qint64 textsEnd = in.pos();
        // The mode values follow the section; a 2002 file keeps its trailer behind them.
        qint64 modesEnd = size;
        std::int32_t trailer = 0;
        if (version == 2002 && head.Int32At(46, trailer) && trailer > section && trailer <= size) modesEnd = trailer;
        std::int32_t mode = 2;
        if (modesEnd - 16 < textsEnd || !ReadInt32At(in, modesEnd - 16, mode)) mode = 2;
        entry.Number = number;
        entry.IsAnalyzed = analysed;
        entry.Date = testDate;
        entry.DisplayChnn = CurveModeOrBoth(mode);
        entry.IsSelected = 1;
        return true;
    }

    default:
        return false;
    }
}

// Accepts ASCII digits alone. CompareDigitRuns compares by length and character order, which would
// not hold for mixed digits of other scripts.
bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Compares two runs of decimal digits by value, however long they are.
int CompareDigitRuns(QStringView a, QStringView b) {
    while (a.size() > 1 && a.front() == QLatin1Char('0')) a = a.mid(1);
    while (b.size() > 1 && b.front() == QLatin1Char('0')) b = b.mid(1);
    // Without leading zeros the longer run is the larger number, and runs of equal length order
    // like text. "007" against "12" becomes "7" against "12", so the first is smaller. Nothing is
    // converted to an integer, so nothing can overflow.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b, Qt::CaseSensitive);
}

// Walks both texts in step, one run of digits or non-digits at a time, and the first differing run
// decides. For "P2" and "P10" the runs "P" are equal, then 2 is below 10, so "P2" comes first.
int NaturalCompare(const CString& a, const CString& b) {
    // An empty text sorts before any other, and two empty ones are equal.
    if (a.isEmpty() || b.isEmpty()) return int(!a.isEmpty()) - int(!b.isEmpty());
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const bool da = IsDigit(a[i]), db = IsDigit(b[j]);
        // Where one text has a digit and the other does not, the digit goes first: "1a" comes
        // before "a1".
        if (da != db) return da ? -1 : 1;
        qsizetype ei = i, ej = j;
        while (ei < a.size() && IsDigit(a[ei]) == da) ++ei;
        while (ej < b.size() && IsDigit(b[ej]) == db) ++ej;
        const QStringView ra = QStringView(a).mid(i, ei - i), rb = QStringView(b).mid(j, ej - j);
        const int c = da ? CompareDigitRuns(ra, rb) : ra.compare(rb, Qt::CaseSensitive);
        if (c != 0) return c < 0 ? -1 : 1;
        i = ei;
        j = ej;
    }
    // Texts that differ in leading zeros alone, such as "P01" and "P1", get here and count as
    // equal. Otherwise the text that ran out first is the smaller one.
    if (i == a.size() && j == b.size()) return 0;
    return i == a.size() ? -1 : 1;
}

void ShowProjectFileError(bool cannotOpen);

}  // namespace

// Tries the fixed formats in order and takes the first that matches the whole text. "2024-05-01"
// fails the two formats with a time, matches the third and becomes midnight of that day.
QDateTime ParseDateText(const CString& text) {
    const CString t = text.trimmed();
    static const char* const formats[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-M-d H:m:s", "yyyy-MM-dd",
                                          "yyyy-M-d",            "yyyy/M/d H:m:s", "yyyy/M/d"};
    for (const char* f : formats) {
        const QDateTime d = QDateTime::fromString(t, QLatin1String(f));
        if (d.isValid()) return d;
    }
    // The system's own format comes last, so that a text in one of the fixed formats means the
    // same on every machine.
    const QDateTime local = QLocale::system().toDateTime(t, QLocale::ShortFormat);
    if (local.isValid()) return local;
    const QDate date = QLocale::system().toDate(t, QLocale::ShortFormat);
    return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
}

namespace {

void ShowProjectFileError(bool cannotOpen) {
    if (cannotOpen)
        ShowOwnBox(QStringLiteral("无法打开文件，文件已被删除或损坏!"), QStringLiteral("提示"),
                   QStringLiteral("Can't open File,file deleted or damaged!"), QStringLiteral("Tips"));
    else
        ShowOwnBox(QStringLiteral("错误的文件格式或文件已损坏!"), QStringLiteral("提示"),
                   QStringLiteral("Wrong File Format of File damaged!"), QStringLiteral("Tips"));
}

}  // namespace

bool PileFileEntry::ReadHeader() {
    WholeFile::WindowedReader file;
    return ReadHeader(file, WholeFile::Listed::Unchecked);
}

bool PileFileEntry::ReadHeader(WholeFile::WindowedReader& file, WholeFile::Listed listed) {
    // A FIFO or device named like a data file is passed over without being opened: the
    // folder listing or the check says what is there. The few places sniffed are read
    // unbuffered, a window at a time.
    if (!file.Open(Path, WholeFile::Links::Follow, listed).ok()) return false;
    bool sniffed = false;
    try {
        sniffed = SniffHeader(file, *this);
    } catch (const CFileException&) {
        sniffed = false;  // a length-prefixed text that runs past the end of the file
    }
    file.close();
    return sniffed;
}

void CProjectInfo::Reset() {
    ProjectName.clear();
    Contract.clear();
    DetectCompany.clear();
    TestAddress.clear();
    DetectMan.clear();
    ConstructCompany.clear();
    MachineType = UiLanguage::IsEnglish() ? QStringLiteral("ZYN-TOVAK") : QStringLiteral("ZYN-KAP(W)");
    MachineNum.clear();
    GeneralAssess = 0;
    FillWave = 0;
    m_Files.clear();
    m_PendingEntries = {};  // the remembered list belongs to the project left
    m_FileCount = 0;
    m_Flag = 1;
    m_ProjectPath.clear();
}

CString ProjectFileOfFolder(const CString& folder) {
    // Cleaning drops a trailing slash, after which fileName() would be empty. "D:/Site/" becomes
    // "D:/Site" and gives "D:/Site/Site.KDQP".
    const CString clean = QDir::cleanPath(folder);
    return clean + QLatin1Char('/') + QFileInfo(clean).fileName() + QStringLiteral(".KDQP");
}

CString FolderOfPath(const CString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // A file directly under the root keeps "/" as its folder instead of an empty text. A path
    // without a slash has no folder part.
    return slash < 0 ? CString() : (slash == 0 ? CString(QLatin1Char('/')) : path.left(slash));
}

void CProjectInfo::OpenFolder(const CString& folder) {
    Reset();
    // Has to follow Reset, which clears the path, and precede Save, which needs it.
    m_ProjectPath = ProjectFileOfFolder(folder);
    m_Files.clear();
    ScanFolder(folder);
    SortFiles(0);
    BusyPulse();
    Save();
}

void CProjectInfo::Rescan() {
    // ScanFolder appends and skips known paths, so without this the entries of deleted files would
    // stay. Selection marks are lost with the old entries, as new ones start selected.
    m_Files.clear();
    ScanFolder(FolderOfPath(m_ProjectPath));
    SortFiles(0);
    BusyPulse();
    Save();
}

void CProjectInfo::ReadProjectFile(const CString& path) {
    // The folder may come from anyone: a link in place of the project file is not followed.
    QFile file;
    if (!WholeFile::OpenForReading(file, path, WholeFile::Links::Refuse).ok()) {
        ShowProjectFileError(true);
        return;
    }
    BinaryReader in(&file);
    // Everything is read into locals first, so a file that breaks off halfway changes no member.
    CString texts[8];
    std::int32_t generalAssess = 0, fillWave = 0;
    bool good = false;
    try {
        const double mark = in.readDouble();
        if (in.ok() && mark == kProjectFileMark) {
            const std::int32_t infoOffset = in.readInt32();
            // The texts are found through the stored offset, which is checked against the file
            // size before use.
            if (in.ok() && infoOffset >= 0 && infoOffset <= in.size() && in.seek(infoOffset)) {
                // The order of the eight texts must stay that of WriteProjectFile, as nothing in
                // the file names them.
                for (CString& t : texts) ReadLengthPrefixedString(in, t);
                generalAssess = in.readInt32();
                fillWave = in.readInt32();
                good = in.ok();
            }
        }
    } catch (const CFileException&) {
        good = false;
    }
    // Closed before the rescan, because that ends in a save to this very path and an open handle
    // can block the replacement on some systems.
    file.close();
    if (!good) {
        ShowProjectFileError(false);
        return;
    }
    ProjectName = texts[0];
    Contract = texts[1];
    DetectCompany = texts[2];
    TestAddress = texts[3];
    DetectMan = texts[4];
    ConstructCompany = texts[5];
    MachineType = texts[6];
    MachineNum = texts[7];
    GeneralAssess = generalAssess;
    FillWave = fillWave;
    // Rescan takes both the folder and the target of its save from this path. A project file that
    // was moved therefore lists the files at its new place.
    m_ProjectPath = path;
    // The stored list is never trusted: the folder is what the project holds now.
    try {
        Rescan();
    } catch (...) {
        // A save that fails, for example in a read-only folder, comes after the list was built, so
        // the count is brought in line before the exception goes on to the caller.
        m_FileCount = std::int32_t(m_Files.size());
        throw;
    }
    m_FileCount = std::int32_t(m_Files.size());
}

void CProjectInfo::Save() {
    if (m_ProjectPath.isEmpty()) CFileException::Throw(CFileException::badPath, -1, m_ProjectPath);
    WriteProjectFile(m_ProjectPath);
}

// Builds the whole file in memory first. That allows the step back to fill in the list offset, and
// an encoding failure does not touch the file on disk.
void CProjectInfo::WriteProjectFile(const CString& path) const {
    QBuffer file;
    file.open(QIODevice::ReadWrite);
    BinaryWriter out(&file);
    out.writeDouble(kProjectFileMark);
    out.writeInt32(kInfoOffset);
    // Sits at byte 12, behind the 8-byte mark and the 4-byte text offset; the seek further down
    // uses that number.
    out.writeInt32(0);  // list offset, written below
    out.writeInt32(0);
    for (const CString* t : {&ProjectName, &Contract, &DetectCompany, &TestAddress, &DetectMan, &ConstructCompany,
                             &MachineType, &MachineNum})
        WriteLengthPrefixedString(*t, out);
    out.writeInt32(GeneralAssess);
    out.writeInt32(FillWave);
    const qint64 listOffset = out.pos();
    out.writeInt32(std::int32_t(m_Files.size()));
    // Each record is four texts and two bytes. DisplayChnn is not part of it and comes from the
    // data file's header on the next scan.
    for (const PileFileEntry& e : m_Files) {
        BusyPulse();
        WriteLengthPrefixedString(e.Name, out);
        WriteLengthPrefixedString(e.Path, out);
        WriteLengthPrefixedString(e.Date, out);
        WriteLengthPrefixedString(e.Number, out);
        out.writeUInt8(e.IsAnalyzed);
        out.writeUInt8(e.IsSelected);
    }
    out.seek(12);
    out.writeInt32(std::int32_t(listOffset));
    if (!out.ok()) CFileException::Throw(CFileException::diskFull, -1, path);
    // Only a regular file is written, never through a link: the project then lives in
    // memory, and the error says why.
    const WholeFile::Result written = WholeFile::Write(path, file.data(), WholeFile::Links::Refuse);
    if (written.status == WholeFile::Status::NotRegular || written.status == WholeFile::Status::Damaged)
        throw WholeFile::FileError(written, path, CFileException::diskFull);
    if (!written.ok()) CFileException::Throw(CFileException::diskFull, -1, path);
}

// Checks the leading mark and nothing after it, so true does not promise that ReadProjectFile will
// succeed. A file under eight bytes gives false.
bool IsBinaryProjectFile(const CString& path) {
    QFile file;
    if (!WholeFile::OpenForReading(file, path, WholeFile::Links::Refuse).ok()) return false;
    BinaryReader in(&file);
    const double mark = in.readDouble();
    return in.ok() && mark == kProjectFileMark;
}

namespace {

// The folder's files (hidden and system ones too) in name order, as QDir lists them by
// name, with a pulse as it goes: a folder of thousands of files takes a while to list.
QFileInfoList FilesByName(const QDir& dir) {
    std::vector<std::pair<CString, QFileInfo>> named;
    QDirIterator it(dir.path(), QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        named.emplace_back(it.fileName(), it.fileInfo());
        BusyPulse();
    }
    // This is plain character order, in which "P10" precedes "P2". It still matters after the
    // natural sort, since names that compare equal there keep this order.
    std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QFileInfoList found;
    found.reserve(qsizetype(named.size()));
    for (auto& n : named) found.append(std::move(n.second));
    return found;
}

}  // namespace

void CProjectInfo::ScanFolder(const CString& folder) {
    const QDir dir(folder);
    const QFileInfoList found = FilesByName(dir);
    // The paths already listed, so that a path is listed once however large the folder.
    QSet<CString> listed;
    listed.reserve(qsizetype(m_Files.size() + size_t(found.size())));
    for (const PileFileEntry& e : m_Files) listed.insert(e.Path);
    WholeFile::WindowedReader reader;  // one for every file, its window reused
    for (const QFileInfo& info : found) {
        BusyPulse();
        const CString name = info.fileName();
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot < 0 || name.mid(dot) != QStringLiteral(".KDQ")) continue;
        PileFileEntry entry;
        entry.Path = QDir::cleanPath(dir.absoluteFilePath(name));
        entry.Name = name;
        entry.IsSelected = 1;
        // What the listing says stands there decides how it is opened: a regular file
        // directly, a link through the check; anything else is never opened.
        const bool regular = info.isFile() && !info.isSymLink();
        if (!regular && !info.isSymLink()) continue;
        if (listed.contains(entry.Path) ||
            !entry.ReadHeader(reader, regular ? WholeFile::Listed::AsRegularFile : WholeFile::Listed::Unchecked))
            continue;
        listed.insert(entry.Path);
        m_Files.push_back(std::move(entry));
    }
}

void CProjectInfo::RefreshEntries(const CString& name) {
    if (name.isEmpty()) {
        RereadFileHeaders(m_Files);
        return;
    }
    for (PileFileEntry& e : m_Files) {
        if (e.Name == name) {
            // A failed read keeps the entry's old values. The list is not sorted again, even if
            // Number or Date has changed.
            e.ReadHeader();
            return;
        }
    }
}

bool NaturalLess(const CString& a, const CString& b) { return NaturalCompare(a, b) < 0; }

// The sorts are stable, so equal keys keep their earlier order: sorting by date and then by number
// leaves entries with the same number in date order.
void CProjectInfo::SortFiles(int column) {
    switch (column) {
    case 0:
        std::stable_sort(m_Files.begin(), m_Files.end(),
                         [](const PileFileEntry& a, const PileFileEntry& b) { return NaturalLess(a.Name, b.Name); });
        break;
    case 1:
        std::stable_sort(m_Files.begin(), m_Files.end(), [](const PileFileEntry& a, const PileFileEntry& b) {
            return NaturalLess(a.Number, b.Number);
        });
        break;
    case 2: {
        // Parse once; an unreadable date sorts before every readable one.
        std::vector<std::pair<QDateTime, PileFileEntry>> keyed;
        keyed.reserve(m_Files.size());
        // The date is parsed into a temporary before emplace_back moves the entry, so the text is
        // still there whichever argument is evaluated first.
        for (PileFileEntry& e : m_Files) keyed.emplace_back(ParseDateText(e.Date), std::move(e));
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
            // Two unreadable dates compare as equal, which keeps the ordering consistent and
            // leaves them in their previous order.
            if (a.first.isValid() != b.first.isValid()) return !a.first.isValid();
            return a.first.isValid() && a.first < b.first;
        });
        // The entries in m_Files were moved from but still exist, so the sorted ones are assigned
        // back in place.
        for (std::size_t i = 0; i < keyed.size(); ++i) m_Files[i] = std::move(keyed[i].second);
        break;
    }
    default:
        break;
    }
}

CString CProjectInfo::GetPathByName(const CString& name) const { return FindPathByName(m_Files, name); }

void RereadFileHeaders(PileFileList& list) {
    for (PileFileEntry& e : list) e.ReadHeader();
}

bool HasFilePath(const PileFileList& list, const CString& path) {
    return std::any_of(list.begin(), list.end(), [&](const PileFileEntry& e) { return e.Path == path; });
}

// With several entries of the same name the first in the current sort order wins; an empty text
// means none was found.
CString FindPathByName(const PileFileList& list, const CString& name) {
    for (const PileFileEntry& e : list)
        if (e.Name == name) return e.Path;
    return CString();
}

// The reference points into the vector, so it is valid only until the list next grows or is
// reordered.
PileFileEntry& FindOrAddFileEntry(PileFileList& list, const CString& path) {
    for (PileFileEntry& e : list)
        if (e.Path == path) return e;
    PileFileEntry entry;
    // Name stays empty here; a caller that goes on to ReadHeader has to fill it for the versions
    // that derive Number from it.
    entry.Path = path;
    list.push_back(entry);
    return list.back();
}
