// The settings file "ZYN_KAP(DQ).xml" as the document reads and writes it.
#include "model/StartupTables.h"
#include "model/ZYN_KAPDoc.h"

#include "support/TempDir.h"

#include <QDir>
#include <QElapsedTimer>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <tinyxml2.h>

namespace {

// Lists the direct children in document order, so a comparison checks both which elements exist
// and their sequence.
std::vector<std::string> ChildNames(const tinyxml2::XMLElement* e) {
    std::vector<std::string> names;
    for (auto* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) names.push_back(c->Name());
    return names;
}

// Gives name=text for the direct children. GetText returns null for an element without text, and
// appending null to a std::string is undefined, hence the empty fallback.
std::vector<std::string> ChildTexts(const tinyxml2::XMLElement* e) {
    std::vector<std::string> texts;
    for (auto* c = e->FirstChildElement(); c; c = c->NextSiblingElement())
        texts.push_back(std::string(c->Name()) + "=" + (c->GetText() ? c->GetText() : ""));
    return texts;
}

// The member a settings file holding only section/key = stored gives the document.
std::int32_t LoadedSetting(const TempDir& dir, const char* section, const char* key, const char* stored,
                           std::int32_t CZYN_KAPDoc::*member) {
    const QByteArray xml = QByteArray("<Settings><") + section + "><" + key + ">" + stored + "</" + key + "></" +
                           section + "></Settings>";
    EXPECT_TRUE(dir.write("one.xml", xml));
    CZYN_KAPDoc doc(dir.file("one.xml"));
    doc.m_SettingsPath.clear();
    return doc.*member;
}

}  // namespace

TEST(SettingsFile, WrittenAtExitWithEveryElementInOrder) {
    TempDir dir;
    const CString path = dir.file("ZYN_KAP(DQ).xml");
    {
        // The document saves its settings when it is destroyed, so the end of this block triggers
        // the write. No file exists yet, so members not set here are written with their defaults.
        CZYN_KAPDoc doc(path);
        doc.ReportMode = 1;
        doc.ZoomRateDefine2 = 150.5f;
        doc.m_PileData.m_Path = QStringLiteral("/data/工程/P1.KDQ");
        doc.m_Project.m_ProjectPath = "/data/p.KDQP";
        doc.JianceYiju = 3;
    }
    const QByteArray bytes = dir.read("ZYN_KAP(DQ).xml");
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << bytes.left(60).constData();
    tinyxml2::XMLDocument xml;
    ASSERT_EQ(xml.Parse(bytes.constData(), std::size_t(bytes.size())), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* root = xml.RootElement();
    EXPECT_STREQ(root->Name(), "Settings");
    EXPECT_EQ(ChildNames(root),
              (std::vector<std::string>{"PrintInfos", "DisplaySettings", "UserLastParameters", "LastFileProject"}));
    // The flag ReportMode is written as True, the indexes as plain numbers and the floats with six
    // decimals.
    EXPECT_EQ(ChildTexts(root->FirstChildElement("DisplaySettings")),
              (std::vector<std::string>{"ReportMode=True", "ShowStyle=1", "RefineIndex=1", "PhaseRefineIndex=1",
                                        "GapIndex=0", "FillWave=0", "ZoomRateDefine1=300.000000",
                                        "ZoomRateDefine2=150.500000", "MoveScale1=10.000000", "MoveScale2=10.000000",
                                        "MovePoint1=10.000000", "MovePoint2=10.000000"}));
    EXPECT_EQ(ChildTexts(root->FirstChildElement("UserLastParameters")),
              (std::vector<std::string>{"LastProPath=/data/p.KDQP", "LastFileName=/data/工程/P1.KDQ", "WaveWidth=2",
                                        "FontRate=0", "YiqiXinghao=0", "JianceYiju=3"}));
    EXPECT_EQ(ChildNames(root->FirstChildElement("PrintInfos")).size(), 4u);
}

TEST(SettingsFile, ReadAtStartBackIntoTheMembers) {
    // Declared before the documents and so destroyed after them: the folder is still there when
    // their destructors save.
    TempDir dir;
    const CString path = dir.file("s.xml");
    {
        CZYN_KAPDoc doc(path);
        doc.ReportMode = 1;
        doc.ShowStyle = 2;
        // Already a power of two, so loading leaves it alone; 3 would come back as 2.
        doc.RefineIndex = 4;
        doc.GapIndex = 3;
        doc.FillWave = 2;
        doc.MovePoint1 = 2.25f;
        doc.WaveWidth = 5;
        doc.FontRate = 1;
        doc.YiqiXinghao = 2;
        doc.m_PrintInfos.MarginUp = 33;
        doc.m_PileData.m_Path = "/x/P.KDQ";
        doc.m_Project.ProjectName = "Bridge";
        // This and the next member are set to show that they are not carried over: a new document
        // starts with 2.0 and 0.
        doc.m_StretchRatio = 9.0f;
        doc.m_AnalysedCount = 4;
    }
    CZYN_KAPDoc doc(path);
    EXPECT_EQ(doc.ReportMode, 1);
    EXPECT_EQ(doc.ShowStyle, 2);
    EXPECT_EQ(doc.RefineIndex, 4);
    EXPECT_EQ(doc.GapIndex, 3);
    EXPECT_EQ(doc.FillWave, 2);
    EXPECT_FLOAT_EQ(doc.MovePoint1, 2.25f);
    EXPECT_EQ(doc.WaveWidth, 5);
    EXPECT_EQ(doc.FontRate, 1);
    EXPECT_EQ(doc.YiqiXinghao, 2);
    EXPECT_EQ(doc.m_PrintInfos.MarginUp, 33);
    EXPECT_EQ(doc.m_Project.ProjectName, "Bridge");
    EXPECT_FLOAT_EQ(doc.m_StretchRatio, 2.0f);  // not saved
    EXPECT_EQ(doc.m_AnalysedCount, 0);
    // The last file's path only: nothing is loaded.
    EXPECT_EQ(doc.m_PileData.m_Path, "/x/P.KDQ");
    EXPECT_TRUE(doc.m_PileData.m_Records.empty());
    EXPECT_EQ(doc.m_bLoaded, 0);
}

TEST(SettingsFile, MissingEmptyAndDamagedFilesAndElements) {
    TempDir dir;
    // With defaults true no settings can be read at all, and the members keep their starting
    // values. The last case does parse: its empty element counts as present with its keys missing.
    struct Case { const char* name; const char* xml; bool defaults; };
    const Case cases[] = {
        {"none", nullptr, true},
        {"empty", "", true},
        {"garbage", "<Settings><DisplaySettings>", true},
        {"noroot", "<?xml version=\"1.0\"?>", true},
        {"emptyDisplay", "<Settings><DisplaySettings/></Settings>", false},
    };
    for (const Case& c : cases) {
        // Each case has its own file name, because the document saves on destruction and a shared
        // file would carry over into the next case.
        const CString path = dir.file(c.name);
        if (c.xml) {
            ASSERT_TRUE(dir.write(c.name, c.xml));
        }
        CZYN_KAPDoc doc(path);
        if (c.defaults) {
            EXPECT_FLOAT_EQ(doc.ZoomRateDefine1, 300.0f) << c.name;
            EXPECT_EQ(doc.RefineIndex, 1) << c.name;
            EXPECT_EQ(doc.ShowStyle, 1) << c.name;
        } else {
            // A key missing inside an existing element sets its member to zero.
            EXPECT_FLOAT_EQ(doc.ZoomRateDefine1, 0.0f);
            EXPECT_EQ(doc.RefineIndex, 1);  // 0 would divide the spectrum by zero: the least index
            EXPECT_EQ(doc.ShowStyle, 0);
            EXPECT_EQ(doc.ReportMode, 0);
            EXPECT_EQ(doc.WaveWidth, 2);  // UserLastParameters missing: kept
        }
        EXPECT_EQ(doc.m_PrintInfos.Row, 5) << c.name;
    }
    // Indexes into the name tables stay inside them.
    ASSERT_TRUE(dir.write("index", "<Settings><UserLastParameters><YiqiXinghao>9</YiqiXinghao>"
                                   "<JianceYiju>-1</JianceYiju></UserLastParameters></Settings>"));
    CZYN_KAPDoc doc(dir.file("index"));
    EXPECT_EQ(doc.YiqiXinghao, 0);
    EXPECT_EQ(doc.JianceYiju, 0);
}

TEST(SettingsFile, AFailedWriteKeepsThePreviousFile) {
    TempDir dir;
    const CString path = dir.file("s.xml");
    ASSERT_TRUE(dir.write("s.xml", "<Settings/>"));
    CZYN_KAPDoc doc(path);
    // Makes the output far larger than the 4096-byte limit set below, so the save has to fail.
    doc.m_Project.ProjectName = QString(20000, QLatin1Char('x'));
    {
        // Exceeding RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the
        // signal ignored the write fails with an error instead, and SaveSettings can report it.
        auto* previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit limit = old;
        // Lowering the soft limit alone lets the process raise it again without privileges. The
        // limit covers the whole process, so it is restored right after the save.
        limit.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &limit);
        EXPECT_FALSE(doc.SaveSettings());
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
    }
    EXPECT_EQ(dir.read("s.xml"), QByteArray("<Settings/>"));
    // Hidden files are listed too, so a temporary file left by the failed save would show up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"s.xml"});
    CZYN_KAPDoc elsewhere(dir.file("missing/s.xml"));
    EXPECT_FALSE(elsewhere.SaveSettings());
    EXPECT_TRUE(doc.SaveSettings());
}

TEST(SettingsFile, RefineIndexIsAPowerOfTwoWithinOneToThirtyTwo) {
    TempDir dir;
    const struct { const char* stored; int loaded; } cases[] = {
        {"0", 1}, {"-4", 1}, {"1", 1}, {"3", 2}, {"7", 4}, {"32", 32}, {"33", 32}, {"1000", 32},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoadedSetting(dir, "DisplaySettings", "RefineIndex", c.stored, &CZYN_KAPDoc::RefineIndex), c.loaded)
            << c.stored;
}

// The settings file is read with a size limit like the other files: a huge one is not
// read (nor held in memory), and its values stay at the defaults.
TEST(SettingsFile, AFileOverTheSizeLimitIsNotRead) {
    TempDir dir;
    const QByteArray xml = "<Settings><DisplaySettings><GapIndex>5</GapIndex></DisplaySettings></Settings>";
    ASSERT_TRUE(dir.write("ok.xml", xml));
    // The same XML is read when it is small, so the 0 expected below can be put down to size.
    EXPECT_EQ(CZYN_KAPDoc(dir.file("ok.xml")).GapIndex, 5);
    {
        QFile big(dir.file("big.xml"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // Valid XML to its end: only the size keeps it from being read.
        const QByteArray padded = xml + QByteArray(16 * 1024 * 1024 + 1 - xml.size(), ' ');
        ASSERT_EQ(big.write(padded), padded.size());
    }
    CZYN_KAPDoc doc(dir.file("big.xml"));
    EXPECT_EQ(doc.GapIndex, 0);
    doc.m_SettingsPath.clear();
}

// The six shift and scale values each come back as their own (six distinct values, so
// that two swapped or one dropped show), and an index into a name table equal to the
// table's size is refused like any other outside it.
TEST(SettingsFile, ShiftAndScaleValuesAndTableIndexes) {
    TempDir dir;
    const CString path = dir.file("s.xml");
    {
        CZYN_KAPDoc doc(path);
        // The six values are multiples of one quarter, which a float and six decimals both hold
        // exactly, so the checks need no tolerance.
        doc.ZoomRateDefine1 = 150.25f;
        doc.ZoomRateDefine2 = 275.5f;
        doc.MoveScale1 = 3.5f;
        doc.MoveScale2 = 7.75f;
        doc.MovePoint1 = 12.0f;
        doc.MovePoint2 = 21.5f;
        // Count - 1 is the last valid index and has to survive the round trip.
        doc.YiqiXinghao = kInstrumentModelCount - 1;
        doc.JianceYiju = kTestStandardCount - 1;
    }
    {
        CZYN_KAPDoc doc(path);
        EXPECT_EQ(doc.ZoomRateDefine1, 150.25f);
        EXPECT_EQ(doc.ZoomRateDefine2, 275.5f);
        EXPECT_EQ(doc.MoveScale1, 3.5f);
        EXPECT_EQ(doc.MoveScale2, 7.75f);
        EXPECT_EQ(doc.MovePoint1, 12.0f);
        EXPECT_EQ(doc.MovePoint2, 21.5f);
        EXPECT_EQ(doc.YiqiXinghao, kInstrumentModelCount - 1);
        EXPECT_EQ(doc.JianceYiju, kTestStandardCount - 1);
        // Set after loading, so these values go into the save at the end of the block, and the
        // third document must come up with 0 for both.
        doc.YiqiXinghao = kInstrumentModelCount;
        doc.JianceYiju = kTestStandardCount;
    }
    CZYN_KAPDoc doc(path);
    EXPECT_EQ(doc.YiqiXinghao, 0);
    EXPECT_EQ(doc.JianceYiju, 0);
}

// A settings file edited by hand or damaged: the report font step stays inside the steps
// the page offers, and a number of 300 000 digits reads in a moment (the number field
// is cut to its buffer in one step, not one character at a time).
TEST(SettingsFile, FontRateIsClampedAndLongNumbersReadFast) {
    TempDir dir;
    const struct { const char* stored; int loaded; } cases[] = {
        {"-2147483648", -5}, {"-6", -5}, {"-5", -5}, {"0", 0}, {"15", 15}, {"16", 15}, {"2147483647", 15},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoadedSetting(dir, "UserLastParameters", "FontRate", c.stored, &CZYN_KAPDoc::FontRate), c.loaded)
            << c.stored;
    const QByteArray digits(300000, '7');
    ASSERT_TRUE(dir.write("long.xml", "<Settings><UserLastParameters><WaveWidth>" + digits +
                                          "</WaveWidth></UserLastParameters><DisplaySettings><MovePoint1>" +
                                          digits + "</MovePoint1></DisplaySettings></Settings>"));
    QElapsedTimer timer;
    timer.start();
    CZYN_KAPDoc doc(dir.file("long.xml"));
    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_EQ(doc.WaveWidth, 2147483647);  // the 19 digits that fit, saturated as atoi does
    doc.m_SettingsPath.clear();
}

// A remembered project of thousands of entries is read on a worker thread: taken, it is
// the list as it was saved; a document closed before anything took it (the program
// closed early) writes it back whole and in order; a hand-written file with a comment
// and one with two project elements are read whole, as before.
TEST(SettingsFile, ARememberedListReadLaterIsNeverLost) {
    TempDir dir;
    const CString path = dir.file("ZYN_KAP(DQ).xml");
    PileFileList saved;
    for (int i = 0; i < 3000; ++i) {
        PileFileEntry e;
        e.Name = QString("P%1.KDQ").arg(i);
        e.Path = QString::fromUtf8("/data/工程/") + e.Name;
        e.Date = "2024-05-01";
        e.Number = QString("B-%1").arg(i);
        e.IsAnalyzed = std::uint8_t(i % 2);
        e.IsSelected = std::uint8_t(i % 3 == 0);
        e.DisplayChnn = i % 3;
        saved.push_back(e);
    }
    auto same = [](const PileFileList& a, const PileFileList& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].Name != b[i].Name || a[i].Path != b[i].Path || a[i].Date != b[i].Date || a[i].Number != b[i].Number ||
                a[i].IsAnalyzed != b[i].IsAnalyzed || a[i].IsSelected != b[i].IsSelected ||
                a[i].DisplayChnn != b[i].DisplayChnn)
                return false;
        return true;
    };
    {
        CZYN_KAPDoc doc(path);
        doc.m_Project.m_ProjectPath = "/data/工程/工程.KDQP";
        doc.m_Project.ProjectName = "Bridge";
        doc.m_Project.m_Files = saved;
    }
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    written.close();
    {
        CZYN_KAPDoc doc(path);  // closed at once: nothing takes the list
        EXPECT_TRUE(doc.m_Project.HasRememberedEntriesPending());
        EXPECT_EQ(doc.m_Project.ProjectName, "Bridge");
    }
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), text);
    again.close();
    {
        CZYN_KAPDoc doc(path);
        ASSERT_TRUE(doc.m_Project.TakeRememberedEntries());
        EXPECT_TRUE(same(doc.m_Project.m_Files, saved));
        EXPECT_EQ(doc.m_Project.m_FileCount, 3000);
        EXPECT_FALSE(doc.m_Project.TakeRememberedEntries());
    }

    // Hand-written layouts the split does not take apart: read whole, as they always were.
    const qsizetype close = text.lastIndexOf("</LastFileProject>");
    const QByteArray commented =
        QByteArray(text).insert(text.indexOf("<LastFileProject>") + 17, "<!-- kept by hand -->");
    const QByteArray twice = QByteArray(text).insert(close + 18, "<LastFileProject><FileInfo><Name>X</Name></FileInfo></LastFileProject>");
    for (const QByteArray* v : {&commented, &twice}) {
        const QByteArray& variant = *v;
        ASSERT_TRUE(dir.write("ZYN_KAP(DQ).xml", variant));
        CZYN_KAPDoc doc(path);
        EXPECT_EQ(doc.m_Project.HasRememberedEntriesPending(), v == &twice);
        doc.m_Project.TakeRememberedEntries();
        EXPECT_TRUE(same(doc.m_Project.m_Files, saved));
        EXPECT_EQ(doc.m_Project.ProjectName, "Bridge");
    }
}
