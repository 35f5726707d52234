/*
 * Checks how a project list is scanned from a folder, sorted, stored and restored. Helpers build
 * small pile files byte by byte in memory; the tests put those bytes in a temporary folder and let
 * CProjectInfo scan it. The entries then travel through a binary .KDQP project file or through a
 * LastFileProject element in XML. Damaged project files must produce one message and leave the
 * object as it was. The interface language is global, so the test that switches it has to switch
 * it back.
 */
#include "model/ProjectInfo.h"

#include "model/PileFileBlocks.h"
#include "model/StringHelpers.h"
#include "model/XmlHelpers.h"
#include "platform/BinaryStream.h"
#include "platform/CodePage.h"
#include "platform/FileException.h"
#include "platform/UiLanguage.h"
#include "support/ScriptedMessageService.h"
#include "support/TempDir.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <gtest/gtest.h>

// GoogleTest finds PrintTo by argument-dependent lookup, so it must sit in the namespace of
// QString, which a Qt build can change.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// Minimal files holding just what the folder scan sniffs.
// A buffer opened for writing before its writer is made.
struct Out {
    QBuffer b;
    Out() { b.open(QIODevice::WriteOnly); }
    QByteArray data() const { return b.data(); }
};

// Writes the 50 bytes that the file builders share: the magic in 10 bytes padded with zeros, the
// version at 10, a second int32 at 14, and from 18 room for eight int32 offsets that builders fill
// in later. The magic may have at most 10 characters, since it is copied by its own length.
void Start(const char* magic, std::int32_t version, BinaryWriter& out) {
    char field[10] = {};
    std::memcpy(field, magic, std::strlen(magic));
    out.writeBytes(field, 10);
    out.writeInt32(version);
    out.writeInt32(version >= 2000 ? 2 : 3);
    out.writeZeros(32);
}

// A version 1 file gives the scan no number or date: the tests expect the number from the file
// name and the date from the file's modification time.
QByteArray Version1File() {
    Out b;
    // The writer works on the buffer inside b, so b is declared first and destroyed last.
    BinaryWriter out(&b.b);
    Start("ZYNKAP", 1, out);
    out.writeZeros(800);
    return b.data();
}

// The first offset slot, at 18, points to the header at byte 50, from which the scan is expected
// to return the number and the date with its time unchanged.
QByteArray Version2000File(const CString& number, const QByteArray& date19) {
    Out b;
    BinaryWriter out(&b.b);
    Start("ZYNPFDQ", 2000, out);
    out.seek(18);
    out.writeInt32(50);
    out.seek(50);
    PileHeader2000 header;
    header.SetField(PileHeader2000::PileNumberAt, number);
    header.SetRaw(PileHeader2000::DateTextAt, PileHeader2000::DateTextSize, date19);
    out.writeBytes(header.data(), PileHeader2000::Size);
    return b.data();
}

// A saved-analysis (1505) file: marker, a section, the four mode values, a trailer.
QByteArray SavedAnalysisFile(std::int32_t curveMode, bool marker = true) {
    Out b;
    BinaryWriter out(&b.b);
    Start("ZYNKAP2L", 1505, out);
    out.seek(578);
    out.writeBytes(marker ? "SAVEAS\0\0\0\0" : "OTHER\0\0\0\0\0", 10);
    out.writeZeros(200);  // the section
    out.writeInt32(curveMode);
    out.writeInt32(1);
    out.writeInt32(1);
    out.writeInt32(0);
    const std::int32_t trailer = std::int32_t(out.pos());
    out.writeInt32(0);
    out.writeInt32(0);
    out.writeBytes("0", 1);
    const std::int32_t end = std::int32_t(out.pos());
    // The offsets are known once the body is written, so the table is filled last. Seeking back
    // overwrites zeros and does not shorten the buffer.
    out.seek(18);
    for (std::int32_t v : {50, 578, 588, trailer, end}) out.writeInt32(v);
    return b.data();
}

// A file with an analysis section at the offset stored at 42 (1205, 1405, 2001, 2002).
QByteArray AnalysedFile(std::int32_t version, const CString& number, std::uint8_t analysed, const CString& testDate,
                        std::int32_t curveMode) {
    Out b;
    BinaryWriter out(&b.b);
    Start(version >= 2000 ? "ZYNPFDQ" : "ZYNKAP", version, out);
    out.writeZeros(300);
    const std::int32_t section = std::int32_t(out.pos());
    out.writeZeros(12);
    WriteLengthPrefixedString(number, out);
    WriteLengthPrefixedString("2020-01-01", out);
    out.writeUInt8(analysed);
    WriteLengthPrefixedString("Project", out);
    WriteLengthPrefixedString(testDate, out);
    out.writeZeros(100);
    out.writeInt32(curveMode);
    out.writeInt32(1);
    out.writeInt32(1);
    out.writeInt32(0);
    // Stays 0 except for version 2002. Without a trailer the curve mode lies 16 bytes before the
    // end of the file; with one it lies 16 bytes before the trailer, which is 33 bytes long: two
    // int32, one byte and four texts of 6 bytes.
    std::int32_t trailer = 0;
    if (version == 2002) {
        trailer = std::int32_t(out.pos());
        out.writeInt32(7);  // a trailer whose last int is not a mode
        out.writeInt32(9);
        out.writeBytes("1", 1);
        for (int i = 0; i < 4; ++i) WriteLengthPrefixedString("x", out);
    }
    out.seek(42);
    out.writeInt32(section);
    out.writeInt32(trailer);
    return b.data();
}

std::vector<CString> Names(const CProjectInfo& p) {
    std::vector<CString> names;
    for (const PileFileEntry& e : p.m_Files) names.push_back(e.Name);
    return names;
}

// Returns the first exact match or null. The pointer leads into p.m_Files, so it must not be used
// after that list has changed.
const PileFileEntry* Find(const CProjectInfo& p, const char* name) {
    for (const PileFileEntry& e : p.m_Files)
        if (e.Name == QLatin1String(name)) return &e;
    return nullptr;
}

}  // namespace

// Digit runs compare as numbers, so P9 sorts before P10. The empty text comes first, and P2 comes
// before P2-9, which continues it. The long numbers guard against fixed-width integers: 4294967297
// is 2^32 + 1 and would wrap to 1 in 32 bits and sort before x2, and the 20-digit number does not
// fit in 64 bits.
TEST(NaturalOrder, SortsAsTheFileListShowsIt) {
    struct Case { std::vector<const char*> in, out; };
    const Case cases[] = {
        {{"P10", "P9", "P1"}, {"P1", "P9", "P10"}},
        {{"B1", "1A"}, {"1A", "B1"}},
        {{"b", "", "a"}, {"", "a", "b"}},
        {{"P2-10", "P2-9", "P2"}, {"P2", "P2-9", "P2-10"}},
        {{"x99999999999999999999", "x4294967297", "x2"}, {"x2", "x4294967297", "x99999999999999999999"}},
    };
    for (const Case& c : cases) {
        std::vector<CString> v(c.in.begin(), c.in.end());
        std::stable_sort(v.begin(), v.end(), NaturalLess);
        std::vector<CString> want(c.out.begin(), c.out.end());
        EXPECT_EQ(v, want);
    }
}

// The standard sorts have undefined behaviour without a strict weak ordering. The 20 texts give
// 8000 triples and include near-equal pairs such as 1 and 01, where equivalence most easily stops
// being transitive.
TEST(NaturalOrder, IsAStrictWeakOrdering) {
    const std::vector<CString> texts = {"", "", "0", "00", "1", "01", "10", "a", "a1", "a01", "a10", "a2",
                                        "1a", "A", "ab", "a1b", "a1b2", "99999999999999999999", "P-1", "P1"};
    auto equiv = [](const CString& x, const CString& y) { return !NaturalLess(x, y) && !NaturalLess(y, x); };
    for (const CString& a : texts) {
        EXPECT_FALSE(NaturalLess(a, a)) << a.toStdString();
        for (const CString& b : texts) {
            if (NaturalLess(a, b)) {
                EXPECT_FALSE(NaturalLess(b, a)) << a.toStdString() << " " << b.toStdString();
            }
            for (const CString& c : texts) {
                if (NaturalLess(a, b) && NaturalLess(b, c)) {
                    EXPECT_TRUE(NaturalLess(a, c));
                }
                if (equiv(a, b) && equiv(b, c)) {
                    EXPECT_TRUE(equiv(a, c));
                }
            }
        }
    }
}

// The expected bytes are built by hand and not read back through CProjectInfo, so a layout change
// made in its reader and writer alike still fails here.
TEST(ProjectFile, BytesOfTheLayout) {
    TempDir dir;
    CProjectInfo p;
    p.ProjectName = QStringLiteral("工程");
    p.MachineNum = "M7";
    p.GeneralAssess = 2;
    p.FillWave = 3;
    PileFileEntry e;
    e.Name = "P1.KDQ";
    e.Path = "/x/P1.KDQ";
    e.Date = "2024-05-01";
    e.Number = "P1";
    e.IsAnalyzed = 1;
    e.IsSelected = 0;
    p.m_Files.push_back(e);
    p.WriteProjectFile(dir.file("a.KDQP"));
    const QByteArray bytes = dir.read("a.KDQP");

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    BinaryWriter want(&buffer);
    want.writeDouble(1.004);
    want.writeInt32(20);
    const QByteArray cn = CodePage::ToAnsi(QStringLiteral("工程"));
    // A text takes a 4-byte count, its encoded bytes and one more byte. After the 20-byte header
    // come the name, six empty texts, M7 and two int32 values. With a name of 4 encoded bytes the
    // offset is 20 + 9 + 30 + 7 + 8 = 74, where the entry count stands.
    const std::int32_t listOffset = 20 + (4 + cn.size() + 1) + 6 * 5 + (4 + 3) + 8;
    want.writeInt32(listOffset);
    want.writeInt32(0);
    for (const CString& t : {p.ProjectName, CString(), CString(), CString(), CString(), CString(), CString(), CString("M7")})
        WriteLengthPrefixedString(t, want);
    want.writeInt32(2);
    want.writeInt32(3);
    // The list: the entry count, then for the entry four texts and two flag bytes. DisplayChnn is
    // not stored in this format.
    want.writeInt32(1);
    for (const char* t : {"P1.KDQ", "/x/P1.KDQ", "2024-05-01", "P1"}) WriteLengthPrefixedString(t, want);
    want.writeUInt8(1);
    want.writeUInt8(0);
    EXPECT_EQ(bytes.toHex(), buffer.data().toHex());
    EXPECT_TRUE(IsBinaryProjectFile(dir.file("a.KDQP")));
}

TEST(ProjectFile, WriteFailuresRaiseAndKeepThePreviousFile) {
    TempDir dir;
    CProjectInfo p;
    // No path has been set, so Save raises badPath. The inner handler checks the cause and
    // rethrows, because EXPECT_THROW looks at the type alone.
    EXPECT_THROW(
        {
            try {
                p.Save();
            } catch (const CFileException& e) {
                EXPECT_EQ(e.m_cause, CFileException::badPath);
                throw;
            }
        },
        CFileException);
    // A project file whose folder is gone.
    try {
        p.WriteProjectFile(dir.file("missing/a.KDQP"));
        ADD_FAILURE();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::diskFull);
    }
    // A target that is a folder cannot be replaced; nothing inside it is touched.
    QDir(dir.path()).mkdir("b.KDQP");
    ASSERT_TRUE(dir.write("b.KDQP/keep", "k"));
    EXPECT_THROW(p.WriteProjectFile(dir.file("b.KDQP")), CFileException);
    EXPECT_EQ(dir.read("b.KDQP/keep"), QByteArray("k"));
}

TEST(ProjectFolder, ScanSniffsEveryVersionAndSkipsWhatItCannotRead) {
    TempDir dir;
    const QByteArray date19 = "2023-04-05 06:07:08";
    ASSERT_TRUE(dir.write("P10.KDQ", Version1File()));
    ASSERT_TRUE(dir.write("P9.KDQ", Version2000File(QStringLiteral("桩9"), date19)));
    ASSERT_TRUE(dir.write("P2.KDQ", SavedAnalysisFile(1)));
    ASSERT_TRUE(dir.write("P3.KDQ", SavedAnalysisFile(7)));                 // mode outside 0..2
    ASSERT_TRUE(dir.write("P4.KDQ", AnalysedFile(1405, "N4", 1, "2022-02-02", 0)));
    ASSERT_TRUE(dir.write("P5.KDQ", AnalysedFile(2002, "N5", 1, "2022-03-03", 1)));
    ASSERT_TRUE(dir.write("P6.KDQ", AnalysedFile(2001, "N6", 0, "2022-01-01", 9)));
    ASSERT_TRUE(dir.write("lower.kdq", Version1File()));                     // extension in lower case
    ASSERT_TRUE(dir.write("P7.KDQ", SavedAnalysisFile(1, false)));           // no marker
    // The section of this file would start at 350. The first 70 bytes keep the offset stored at 42
    // but not the place it points to, so the scan has to skip the file.
    ASSERT_TRUE(dir.write("P8.KDQ", AnalysedFile(1405, "N8", 1, "x", 0).left(70)));  // cut inside the section
    ASSERT_TRUE(dir.write("bad.KDQ", "nonsense"));
    // A full magic field and version 0x63 = 99, which the scan does not know.
    ASSERT_TRUE(dir.write("v99.KDQ", QByteArray(10, 'Z') + QByteArray("\x63\0\0\0", 4)));
    QDir(dir.path()).mkdir("Folder.KDQ");

    CProjectInfo p;
    // One call fills the list in natural order, with P10 after P9, and writes the folder's project
    // file.
    p.OpenFolder(dir.path());
    EXPECT_EQ(Names(p), (std::vector<CString>{"P2.KDQ", "P3.KDQ", "P4.KDQ", "P5.KDQ", "P6.KDQ", "P9.KDQ", "P10.KDQ"}));

    const PileFileEntry* v1 = Find(p, "P10.KDQ");
    EXPECT_EQ(v1->Number, "P10");
    EXPECT_EQ(v1->Date, QFileInfo(dir.file("P10.KDQ")).lastModified().toString("yyyy-MM-dd"));
    EXPECT_EQ(v1->Path, QDir::cleanPath(dir.file("P10.KDQ")));
    const PileFileEntry* v2000 = Find(p, "P9.KDQ");
    EXPECT_EQ(v2000->Number, QStringLiteral("桩9"));
    EXPECT_EQ(v2000->Date, "2023-04-05 06:07:08");
    EXPECT_EQ(Find(p, "P2.KDQ")->DisplayChnn, 1);
    EXPECT_EQ(Find(p, "P2.KDQ")->IsAnalyzed, 0);
    // A mode outside 0 to 2 becomes 2: here 7, and 9 for P6 below.
    EXPECT_EQ(Find(p, "P3.KDQ")->DisplayChnn, 2);
    const PileFileEntry* v1405 = Find(p, "P4.KDQ");
    EXPECT_EQ(v1405->Number, "N4");
    EXPECT_EQ(v1405->Date, "2022-02-02");
    EXPECT_EQ(v1405->IsAnalyzed, 1);
    EXPECT_EQ(v1405->DisplayChnn, 0);
    // The curve mode of a 2002 file stands in front of its trailer, not at the end.
    EXPECT_EQ(Find(p, "P5.KDQ")->DisplayChnn, 1);
    EXPECT_EQ(Find(p, "P6.KDQ")->DisplayChnn, 2);

    // The folder's project file was written and names the folder.
    const CString projectFile = dir.file(QFileInfo(dir.path()).fileName() + ".KDQP");
    EXPECT_EQ(p.GetProjectPath(), QDir::cleanPath(projectFile));
    EXPECT_TRUE(IsBinaryProjectFile(projectFile));
    EXPECT_EQ(p.MachineType, "ZYN-KAP(W)");
    EXPECT_EQ(p.GeneralAssess, 0);
}

TEST(ProjectFolder, AScanListsEveryPathOnce) {
    TempDir dir;
    // This needs a case-sensitive file system; on another one a1.KDQ would overwrite A1.KDQ and
    // the list would be one entry short.
    for (const char* name : {"A1.KDQ", "a1.KDQ", "B2.KDQ"}) ASSERT_TRUE(dir.write(name, Version1File()));
    CProjectInfo p;
    // An entry listed before the scan keeps its place and is not listed again.
    PileFileEntry known;
    // Entries are matched by path, so this one is cleaned like the paths the scan produces. The
    // unusual name shows that the entry was kept and not replaced.
    known.Path = QDir::cleanPath(dir.file("B2.KDQ"));
    known.Name = "known";
    p.m_Files.push_back(known);
    p.ScanFolder(dir.path());
    p.ScanFolder(dir.path() + "/.");  // the same folder by another spelling
    std::vector<CString> names;
    for (const PileFileEntry& e : p.m_Files) names.push_back(e.Name);
    // Names that differ in case only are two files.
    EXPECT_EQ(names, (std::vector<CString>{"known", "A1.KDQ", "a1.KDQ"}));
}

// The stored list names gone.KDQ, which is not on disk, and lacks A1.KDQ, which is. After reading,
// the texts and indexes come from the project file and the list from the folder.
TEST(ProjectFolder, ReadingAProjectFileRescansTheFolder) {
    TempDir dir;
    ScriptedMessageService prompts;
    ASSERT_TRUE(dir.write("A1.KDQ", Version1File()));
    CProjectInfo stored;
    stored.ProjectName = QStringLiteral("桥梁");
    stored.Contract = "C-1";
    stored.GeneralAssess = 1;
    stored.FillWave = 2;
    PileFileEntry ghost;
    ghost.Name = "gone.KDQ";
    ghost.Path = dir.file("gone.KDQ");
    stored.m_Files.push_back(ghost);
    const CString path = dir.file("proj.KDQP");
    stored.WriteProjectFile(path);

    CProjectInfo p;
    p.ReadProjectFile(path);
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_EQ(p.ProjectName, QStringLiteral("桥梁"));
    EXPECT_EQ(p.Contract, "C-1");
    EXPECT_EQ(p.GeneralAssess, 1);
    EXPECT_EQ(p.FillWave, 2);
    EXPECT_EQ(Names(p), std::vector<CString>{"A1.KDQ"});
    EXPECT_EQ(p.m_FileCount, 1);
    EXPECT_EQ(p.GetProjectPath(), path);
}

TEST(ProjectFolder, DamagedProjectFilesAreReportedAndChangeNothing) {
    TempDir dir;
    ScriptedMessageService prompts;
    CProjectInfo good;
    good.ProjectName = "Name";
    good.WriteProjectFile(dir.file("good.KDQP"));
    const QByteArray bytes = dir.read("good.KDQP");
    // The first 8 bytes hold the double 1.004; zeroing them spoils the mark and nothing else.
    ASSERT_TRUE(dir.write("mark.KDQP", QByteArray(8, '\0') + bytes.mid(8)));
    // 26 bytes are the 20-byte header, the 4-byte count of the name and two of its characters, so
    // the text breaks off.
    ASSERT_TRUE(dir.write("cut.KDQP", bytes.left(26)));
    QByteArray huge = bytes;
    // Byte 20 is the low byte of the first text's count. It now asks for 127 bytes, while the
    // whole file has 76.
    huge[20] = '\x7f';  // a text count far past the end
    ASSERT_TRUE(dir.write("huge.KDQP", huge));
    ASSERT_TRUE(dir.write("empty.KDQP", ""));

    struct Case { const char* file; const char* text; };
    const Case cases[] = {{"missing.KDQP", "无法打开文件，文件已被删除或损坏!"},
                          {"mark.KDQP", "错误的文件格式或文件已损坏!"},
                          {"cut.KDQP", "错误的文件格式或文件已损坏!"},
                          {"huge.KDQP", "错误的文件格式或文件已损坏!"},
                          {"empty.KDQP", "错误的文件格式或文件已损坏!"}};
    for (const Case& c : cases) {
        prompts.clear();
        CProjectInfo p;
        // Set beforehand to show that a failed read leaves the object alone. The path must stay
        // empty too, or a later Save would write over the damaged file.
        p.ProjectName = "kept";
        p.ReadProjectFile(dir.file(c.file));
        ASSERT_EQ(prompts.shown().size(), 1u) << c.file;
        EXPECT_EQ(prompts.last().text, QString::fromUtf8(c.text));
        EXPECT_EQ(prompts.last().caption, QStringLiteral("提示"));
        EXPECT_EQ(p.ProjectName, "kept");
        EXPECT_TRUE(p.GetProjectPath().isEmpty());
    }
    // The language outlives this test, so it is reset at the end. The checks in between are
    // EXPECT, which carry on after a failure; an ASSERT would return before the reset.
    UiLanguage::SetEnglish(true);
    prompts.clear();
    CProjectInfo p;
    p.ReadProjectFile(dir.file("mark.KDQP"));
    EXPECT_EQ(prompts.last().text, "Wrong File Format of File damaged!");
    EXPECT_EQ(prompts.last().caption, "Tips");
    UiLanguage::SetEnglish(false);
}

TEST(ProjectList, SortsByNumberAndDateAndFindsEntries) {
    CProjectInfo p;
    // The rows are chosen so that the orders differ: by name a b c d, by number d b a c, by date b
    // a d c.
    const char* rows[][3] = {{"c.KDQ", "P10", "2024-03-01"}, {"a.KDQ", "P9", "2023-12-31"},
                             {"b.KDQ", "P1", "garbage"},     {"d.KDQ", "", "2024-01-15 08:00:00"}};
    for (auto& r : rows) {
        PileFileEntry e;
        e.Name = r[0];
        e.Path = CString("/p/") + r[0];
        e.Number = r[1];
        e.Date = r[2];
        p.m_Files.push_back(e);
    }
    p.SortFiles(1);
    EXPECT_EQ(Names(p), (std::vector<CString>{"d.KDQ", "b.KDQ", "a.KDQ", "c.KDQ"}));
    // Dates are not compared as plain text: garbage comes first here, while as text it would
    // follow the digits and come last.
    p.SortFiles(2);
    EXPECT_EQ(Names(p), (std::vector<CString>{"b.KDQ", "a.KDQ", "d.KDQ", "c.KDQ"}));
    // An unknown sort key keeps the order left by the previous sort.
    p.SortFiles(7);
    EXPECT_EQ(Names(p), (std::vector<CString>{"b.KDQ", "a.KDQ", "d.KDQ", "c.KDQ"}));
    p.SortFiles(0);
    EXPECT_EQ(Names(p), (std::vector<CString>{"a.KDQ", "b.KDQ", "c.KDQ", "d.KDQ"}));

    EXPECT_EQ(p.GetPathByName("c.KDQ"), "/p/c.KDQ");
    EXPECT_TRUE(p.GetPathByName("C.KDQ").isEmpty());
    EXPECT_TRUE(HasFilePath(p.m_Files, "/p/a.KDQ"));
    // An unknown path is added with an empty name, IsSelected 1 and DisplayChnn 2. The result
    // refers to the entry in the list itself, as the address check below shows, and a known path
    // adds nothing.
    PileFileEntry& added = FindOrAddFileEntry(p.m_Files, "/q/new.KDQ");
    EXPECT_EQ(p.m_Files.size(), 5u);
    EXPECT_EQ(added.Path, "/q/new.KDQ");
    EXPECT_TRUE(added.Name.isEmpty());
    EXPECT_EQ(added.IsSelected, 1);
    EXPECT_EQ(added.DisplayChnn, 2);
    EXPECT_EQ(&FindOrAddFileEntry(p.m_Files, "/p/a.KDQ"), &p.m_Files[0]);
    EXPECT_EQ(p.m_Files.size(), 5u);
}

TEST(ProjectList, LastFileProjectElementRoundTrip) {
    CProjectInfo p;
    p.m_ProjectPath = QStringLiteral("/data/工程/工程.KDQP");
    p.ProjectName = "Bridge";
    p.TestAddress = "Road 1";
    p.MachineType = "ZYN-KAP(W)";
    p.GeneralAssess = 2;
    p.FillWave = 1;
    PileFileEntry e;
    e.Name = "P1.KDQ";
    e.Path = "/data/P1.KDQ";
    e.Date = "2024-01-02";
    e.Number = "1";
    e.IsAnalyzed = 1;
    e.IsSelected = 0;
    e.DisplayChnn = 1;
    // The same entry twice: the XML keeps both, unlike a folder scan, which lists a path once.
    p.m_Files = {e, e};
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* root = doc.NewElement("Settings");
    doc.InsertEndChild(root);
    p.WriteXml(&doc, root);

    std::vector<std::string> order;
    for (auto* c = root->FirstChildElement("LastFileProject")->FirstChildElement(); c; c = c->NextSiblingElement())
        order.push_back(c->Name());
    EXPECT_EQ(order, (std::vector<std::string>{"FileName", "ProjectName", "TestAddress", "Contract", "DetectCompany",
                                               "DetectMan", "ConstructCompany", "MachineType", "MachineNum",
                                               "GeneralAssess", "FillWave", "FileInfo", "FileInfo"}));
    std::vector<std::string> info;
    for (auto* c = root->FirstChildElement("LastFileProject")->FirstChildElement("FileInfo")->FirstChildElement(); c;
         c = c->NextSiblingElement())
        info.push_back(std::string(c->Name()) + "=" + (c->GetText() ? c->GetText() : ""));
    EXPECT_EQ(info, (std::vector<std::string>{"Name=P1.KDQ", "Path=/data/P1.KDQ", "Date=2024-01-02", "Number=1",
                                              "IsAnalyzed=True", "IsSelected=False", "DisplayChnn=1"}));

    CProjectInfo back;
    back.ReadXml(root);
    EXPECT_EQ(back.GetProjectPath(), p.m_ProjectPath);
    EXPECT_EQ(back.ProjectName, "Bridge");
    EXPECT_EQ(back.TestAddress, "Road 1");
    EXPECT_EQ(back.GeneralAssess, 2);
    ASSERT_EQ(back.m_Files.size(), 2u);
    EXPECT_EQ(back.m_FileCount, 2);
    EXPECT_EQ(back.m_Files[1].Path, "/data/P1.KDQ");
    EXPECT_EQ(back.m_Files[1].IsAnalyzed, 1);
    EXPECT_EQ(back.m_Files[1].IsSelected, 0);
    EXPECT_EQ(back.m_Files[1].DisplayChnn, 1);

    // Missing children take the defaults of the element.
    tinyxml2::XMLDocument sparse;
    // The lower-case true reads as 0, since the match is case-sensitive against the True that
    // WriteXml produces. The missing DisplayChnn reads as 0, not as the 2 of a newly added entry.
    sparse.Parse("<Settings><LastFileProject><FileInfo><Name>x</Name><IsSelected>true</IsSelected></FileInfo>"
                 "</LastFileProject></Settings>");
    CProjectInfo d;
    // Shows that a missing child clears the old value and does not keep it.
    d.ProjectName = "old";
    d.ReadXml(sparse.RootElement());
    EXPECT_TRUE(d.ProjectName.isEmpty());
    EXPECT_EQ(d.GeneralAssess, 0);
    ASSERT_EQ(d.m_Files.size(), 1u);
    EXPECT_EQ(d.m_Files[0].IsSelected, 0);
    EXPECT_EQ(d.m_Files[0].DisplayChnn, 0);

    // The children may come in any order; of a repeated child the first counts.
    tinyxml2::XMLDocument shuffled;
    // The repeated children differ from the first ones, so taking the last would show. The second
    // FileInfo holds just a number and still becomes an entry.
    shuffled.Parse("<Settings><LastFileProject><FileInfo><DisplayChnn>1</DisplayChnn><Path>/a/P2.KDQ</Path>"
                   "<Name>P2.KDQ</Name><IsAnalyzed>True</IsAnalyzed><Name>other</Name><IsAnalyzed>False</IsAnalyzed>"
                   "</FileInfo><FileInfo><Number>7</Number></FileInfo></LastFileProject></Settings>");
    CProjectInfo s;
    s.ReadXml(shuffled.RootElement());
    ASSERT_EQ(s.m_Files.size(), 2u);
    EXPECT_EQ(s.m_Files[0].Name, "P2.KDQ");
    EXPECT_EQ(s.m_Files[0].Path, "/a/P2.KDQ");
    EXPECT_EQ(s.m_Files[0].IsAnalyzed, 1);
    EXPECT_EQ(s.m_Files[0].DisplayChnn, 1);
    EXPECT_EQ(s.m_Files[1].Number, "7");
    EXPECT_TRUE(s.m_Files[1].Name.isEmpty());
}
