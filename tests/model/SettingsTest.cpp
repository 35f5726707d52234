// The PrintInfos element of the settings file and where the settings live.
#include "model/AppPaths.h"
#include "model/PrintInfos.h"

#include "support/TempDir.h"

#include <QDir>
#include <gtest/gtest.h>
#include <tinyxml2.h>

namespace {

// Collects the tags of the direct children only, in document order. Comparing the whole vector
// therefore checks names, order, and the absence of extra or repeated keys in one step. The
// element must not be null.
std::vector<std::string> ChildNames(const tinyxml2::XMLElement* e) {
    std::vector<std::string> names;
    for (auto* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) names.push_back(c->Name());
    return names;
}

// A missing group, a missing key and an element without text all give the same "". A non-empty
// expectation thus also proves that both levels exist.
std::string TextOf(const tinyxml2::XMLElement* e, const char* group, const char* key) {
    const auto* g = e->FirstChildElement(group);
    const auto* k = g ? g->FirstChildElement(key) : nullptr;
    return k && k->GetText() ? k->GetText() : "";
}

// The document owns every node and root only points into it, so root and the elements found
// through it are valid no longer than this object. Given text, it parses it for the load tests;
// without text it builds an empty tree to save into.
struct Settings {
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* root = nullptr;
    explicit Settings(const char* xml = nullptr) {
        if (xml) {
            doc.Parse(xml);
            root = doc.RootElement();
        } else {
            // NewElement only allocates the node; InsertEndChild makes it part of the tree, and
            // without that step it would not be printed.
            root = doc.NewElement("Settings");
            doc.InsertEndChild(root);
        }
    }
};

}  // namespace

TEST(PrintInfos, SavesEveryKeyInTheOrderOfTheFile) {
    CPrintInfos p;
    Settings s;
    // This earlier sibling shows that SaveToXml appends its element behind what the root already
    // holds and leaves that in place.
    s.root->InsertEndChild(s.doc.NewElement("Before"));
    EXPECT_TRUE(p.SaveToXml(&s.doc, s.root));
    EXPECT_EQ(ChildNames(s.root), (std::vector<std::string>{"Before", "PrintInfos"}));
    const tinyxml2::XMLElement* e = s.root->FirstChildElement("PrintInfos");
    EXPECT_EQ(ChildNames(e), (std::vector<std::string>{"Language", "SingleReports", "ProjectReports", "SetupPageSettings"}));
    EXPECT_EQ(ChildNames(e->FirstChildElement("SingleReports")),
              (std::vector<std::string>{"Head1", "Head2", "WaveGraph", "DetectResult", "SingleLan", "IsShowPile",
                                        "SwichSelect", "TestDate", "WorkDate", "Tongdengji", "ZhuangXing", "Area",
                                        "ReportRemark", "WaveWidthV1", "WaveWidthV2"}));
    // TestDate, WorkDate, Tongdengji and ReportRemark occur in both report groups, so a key
    // identifies a value only together with its group. XML names match exactly: SwichSelect above
    // and switchSelect here are different keys, and changing either spelling would lose the value
    // from files already saved.
    EXPECT_EQ(ChildNames(e->FirstChildElement("ProjectReports")),
              (std::vector<std::string>{"ProType", "InfoType", "ReportTypePrint", "TestDate", "WorkDate", "Tongdengji",
                                        "KuoDi", "ReportRemark", "TableHead", "switchSelect", "Scale", "Wave",
                                        "Spectrum", "QualityAssess", "Row", "Column", "HeadInfo", "WaveInfo",
                                        "TravellingWave"}));
    EXPECT_EQ(ChildNames(e->FirstChildElement("SetupPageSettings")),
              (std::vector<std::string>{"Border", "Grid", "MarginUp", "MarginLeft", "MarginDown", "MarginRight",
                                        "BindL", "Gutter", "PrintStyle", "Pl1", "PagePro", "mchty", "PrintPage",
                                        "PagePosition", "StartPage", "MaxPages", "PageFormat", "PrintHeader",
                                        "HeaderHeight", "HeaderPosition", "HeaderFont", "HeaderContent", "PrintFooter",
                                        "FooterHeight", "FooterPosition", "FooterFont", "FooterContent"}));
    // A new object gives 16 flags, with 1 to 7 set, as one semicolon list in a single element.
    EXPECT_EQ(TextOf(e, "ProjectReports", "HeadInfo"), "0;1;1;1;1;1;1;1;0;0;0;0;0;0;0;0");
    EXPECT_EQ(TextOf(e, "ProjectReports", "WaveInfo"), "0;0;0;0;0;1");
    // The two TestDate defaults differ, so a save that mixed up the groups would fail here.
    EXPECT_EQ(TextOf(e, "SingleReports", "TestDate"), "1");
    EXPECT_EQ(TextOf(e, "ProjectReports", "TestDate"), "0");
    EXPECT_EQ(TextOf(e, "SetupPageSettings", "HeaderFont"), "宋体");
    EXPECT_EQ(TextOf(e, "SetupPageSettings", "MarginDown"), "15");
}

TEST(PrintInfos, RoundTripKeepsEverySavedFieldButTheReportMode) {
    CPrintInfos p;
    // The mode is not written to the file, so this 3 must not reach q, which is expected to hold
    // 0.
    p.m_ReportMode = 3;
    p.Language = 1;
    p.SingleTestDate = 0;
    p.ProTestDate = 1;
    p.SwichSelect = 1;
    p.WaveWidthV1 = 5;
    // Flag 15 is the last of the list and goes from 0 to 1, while flag 1 goes from 1 to 0, so both
    // directions and the end of the list are covered.
    p.HeadInfo[15] = 1;
    p.HeadInfo[1] = 0;
    p.WaveInfo[0] = 7;
    p.Row = 3;
    p.Column = 2;
    p.HeaderFont = "Arial";
    // Covers Chinese text and the characters XML reserves, which have to be escaped when printed
    // and decoded again when parsed.
    p.FooterContent = QStringLiteral("页脚 <&>");
    // A negative count has to come back as it is: neither saving nor loading limits the value.
    p.MaxPages = -4;
    Settings s;
    p.SaveToXml(&s.doc, s.root);
    // Going through printed text and a second parse also tests escaping and number formatting,
    // which passing the same tree to LoadFromXml would skip.
    tinyxml2::XMLPrinter printer;
    s.doc.Print(&printer);
    Settings back(printer.CStr());
    CPrintInfos q;
    EXPECT_TRUE(q.LoadFromXml(back.root));
    EXPECT_EQ(q.m_ReportMode, 0);
    EXPECT_EQ(q.Language, 1);
    EXPECT_EQ(q.SingleTestDate, 0);
    EXPECT_EQ(q.ProTestDate, 1);
    EXPECT_EQ(q.SwichSelect, 1);
    EXPECT_EQ(q.WaveWidthV1, 5);
    EXPECT_EQ(q.HeadInfo[15], 1);
    EXPECT_EQ(q.HeadInfo[1], 0);
    EXPECT_EQ(q.WaveInfo[0], 1);  // stored as a flag
    EXPECT_EQ(q.Row, 3);
    EXPECT_EQ(q.Column, 2);
    EXPECT_EQ(q.HeaderFont, "Arial");
    EXPECT_EQ(q.FooterContent, QStringLiteral("页脚 <&>"));
    EXPECT_EQ(q.MaxPages, -4);
}

TEST(PrintInfos, MissingElementsAndKeysFallBackAsTheFileSays) {
    {
        Settings s("<Settings><Other/></Settings>");
        CPrintInfos p;
        // Only the return value tells the caller that PrintInfos is missing; the fields still hold
        // usable margins and a row count.
        EXPECT_FALSE(p.LoadFromXml(s.root));
        EXPECT_EQ(p.MarginUp, 20);
        EXPECT_EQ(p.MarginRight, 15);
        EXPECT_EQ(p.Row, 5);
    }
    {
        Settings s("<Settings><PrintInfos><Language>1</Language></PrintInfos></Settings>");
        CPrintInfos p;
        // Differs from the 5 seen above, so finding 9 after the load proves that an absent
        // ProjectReports group leaves its fields alone instead of resetting them.
        p.Row = 9;
        EXPECT_TRUE(p.LoadFromXml(s.root));
        EXPECT_EQ(p.Language, 1);
        EXPECT_EQ(p.Row, 9);
        EXPECT_EQ(p.Head1, 1);
        EXPECT_EQ(p.HeaderFont, QStringLiteral("宋体"));
    }
    {
        // Inside a group that exists, a missing int is 0 and a missing text empty; a
        // missing HeadInfo is one empty item, which sets flag 0 only.
        Settings s("<Settings><PrintInfos><ProjectReports><Column>2</Column></ProjectReports>"
                   "<SetupPageSettings><MarginUp>7x</MarginUp><Grid></Grid></SetupPageSettings>"
                   "</PrintInfos></Settings>");
        CPrintInfos p;
        // Set beforehand so that the 0 expected below shows that an empty Grid element overwrites
        // the field, just as a missing key does.
        p.Grid = 4;
        p.LoadFromXml(s.root);
        EXPECT_EQ(p.Row, 0);
        EXPECT_EQ(p.Column, 2);
        EXPECT_EQ(p.ProTongdengji, 0);
        // Flag 0 changes from its default 0 to 1 through the one empty item. Flags 1 and 8 lie
        // past the end of that list and keep their defaults, 1 and 0.
        EXPECT_EQ(p.HeadInfo[0], 1);
        EXPECT_EQ(p.HeadInfo[1], 1);
        EXPECT_EQ(p.HeadInfo[8], 0);
        EXPECT_EQ(p.WaveInfo[0], 1);
        EXPECT_EQ(p.WaveInfo[5], 1);
        // Number parsing stops at the first character that does not fit, so "7x" reads as 7.
        EXPECT_EQ(p.MarginUp, 7);
        EXPECT_EQ(p.Grid, 0);
        EXPECT_TRUE(p.HeaderFont.isEmpty());
        EXPECT_EQ(p.Head1, 1);  // SingleReports absent: kept
    }
}

TEST(PrintInfos, FlagListsTable) {
    struct Case { const char* text; bool result; std::vector<int> want; };
    // A piece "0" clears its flag; the other pieces here, among them "2", "x" and an empty one,
    // set it. "0;1;2;x;" has five pieces for four flags, so the last is dropped, and the result is
    // still true.
    const Case cases[] = {
        {"1;0", true, {1, 0, 7, 7}},
        {"0;1;2;x;", true, {0, 1, 1, 1}},
        {"", true, {1, 7, 7, 7}},
        {"0;0;0;0;0;0", true, {0, 0, 0, 0}},
        {";", true, {1, 1, 7, 7}},
    };
    for (const Case& c : cases) {
        // The conversion stores 0 or 1, so a 7 left over marks a flag that a short list did not
        // reach.
        std::int32_t flags[4] = {7, 7, 7, 7};
        EXPECT_EQ(StringToBoolArray(flags, QString::fromUtf8(c.text), 4), c.result) << c.text;
        EXPECT_EQ(std::vector<int>(flags, flags + 4), c.want) << c.text;
    }
    EXPECT_FALSE(StringToBoolArray(nullptr, "1", 4));
    const std::int32_t flags[3] = {0, 5, -1};
    // Any non-zero value is written as 1, so 5 and -1 do not survive a save.
    EXPECT_EQ(BoolArrayToString(3, flags), "0;1;1");
    EXPECT_EQ(BoolArrayToString(3, nullptr), "");
}

TEST(AppPaths, BesideTheExecutableWhenWritableElseThePerUserFolder) {
    TempDir dir;
    // The result ends in a slash because callers append names to it directly, as TempDirectory
    // does below with "Temp/".
    EXPECT_EQ(ChooseDataDirectory(dir.path(), dir.file("fallback")), QDir::cleanPath(dir.path()) + "/");
    // The first folder does not exist, so the fallback is chosen, and it must exist on return for
    // files to be created in it.
    const CString chosen = ChooseDataDirectory(dir.file("no/such/folder"), dir.file("fallback"));
    EXPECT_EQ(chosen, QDir::cleanPath(dir.file("fallback")) + "/");
    EXPECT_TRUE(QDir(chosen).exists());
    // The probe leaves nothing behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
    // The folder depends on the machine and on write access, so only the file names are checked.
    EXPECT_TRUE(SettingsFilePath().endsWith("/ZYN_KAP(DQ).xml"));
    EXPECT_EQ(TempDirectory(), AppDataDirectory() + "Temp/");
    EXPECT_TRUE(ConfigIniPath().endsWith("/Config.ini"));
}
