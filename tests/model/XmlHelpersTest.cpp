/*
 * Exercises the settings helpers that add, find and read children by element name in a tinyxml2
 * document. Writers append to the root that SetUp makes, and Text() reads the result straight from
 * tinyxml2, so a writer is checked without relying on its matching reader. Readers work on XML
 * parsed from a literal, which replaces that root. The last test joins both sides through a saved
 * file.
 */
#include "model/XmlHelpers.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace {

// A document with a root element, as the settings file has.
struct XmlFixture : ::testing::Test {
    // Owns every node made or parsed here; root only points into it.
    XMLDocument doc;
    XMLElement* root = nullptr;
    void SetUp() override { root = doc.NewElement("Settings"); doc.InsertEndChild(root); }
    // <Settings><name>text</name></Settings> parsed from text, for the readers.
    XMLElement* Parse(const char* xml) {
        // Frees the nodes of SetUp, so the old root dangles until it is reassigned below.
        doc.Clear();
        // EXPECT, because ASSERT can only be used in a function returning void.
        EXPECT_EQ(doc.Parse(xml), tinyxml2::XML_SUCCESS);
        root = doc.RootElement();
        return root;
    }
    std::string Text(const char* name) {
        const XMLElement* e = root->FirstChildElement(name);
        return e && e->GetText() ? e->GetText() : std::string("<none>");
    }
};

}  // namespace

TEST_F(XmlFixture, WritersFormatTextsNumbersAndBooleans) {
    const std::int32_t i = -42;
    // 7 rather than 1: a nonzero byte other than 1 must still be written as True.
    const std::uint8_t yes = 7, no = 0;
    const float f = 1.5f, g = -0.125f;
    EXPECT_EQ(XmlAddTextChild(&doc, "Name", root, QString::fromUtf8("桩号 P1")), 1);
    EXPECT_EQ(XmlAddIntChild(&doc, root, "Int", &i), 1);
    EXPECT_EQ(XmlAddBoolChild(&doc, root, "Yes", &yes), 1);
    EXPECT_EQ(XmlAddBoolChild(&doc, root, "No", &no), 1);
    EXPECT_EQ(WriteFloatElement(&doc, root, "F", &f), 1);
    EXPECT_EQ(WriteFloatElement(&doc, root, "G", &g), 1);
    EXPECT_EQ(Text("Name"), "桩号 P1");
    EXPECT_EQ(Text("Int"), "-42");
    EXPECT_EQ(Text("Yes"), "True");
    EXPECT_EQ(Text("No"), "False");
    EXPECT_EQ(Text("F"), "1.500000");
    EXPECT_EQ(Text("G"), "-0.125000");
    // Children are appended in call order; the only child of each is a text node.
    EXPECT_STREQ(root->FirstChildElement()->Name(), "Name");
    EXPECT_EQ(root->FirstChildElement("Int")->FirstChild(), root->FirstChildElement("Int")->LastChild());
}

TEST_F(XmlFixture, WritersRefuseEmptyNameOrMissingParentOrDocument) {
    EXPECT_EQ(XmlAddTextChild(&doc, "", root, "x"), 0);
    EXPECT_EQ(XmlAddTextChild(&doc, "A", nullptr, "x"), 0);
    EXPECT_EQ(XmlAddTextChild(nullptr, "A", root, "x"), 0);
    // A refused call must not leave an empty element behind.
    EXPECT_EQ(root->FirstChildElement(), nullptr);
    EXPECT_EQ(XmlFindChild("", root), nullptr);
    EXPECT_EQ(XmlFindChild("A", nullptr), nullptr);
}

TEST_F(XmlFixture, ReadersOfIntBoolFloatAndTheirDefaults) {
    Parse("<Settings><I>12abc</I><Empty></Empty><Neg> -7</Neg>"
          "<T>True</T><F>False</F><Lower>true</Lower><Spaced>True </Spaced>"
          "<X>2.250000</X><Bad>abc</Bad></Settings>");
    // The result tells whether there was text, not whether it was a number: "abc" gives 0 with
    // result 1, an empty element 0 with result 0. "12abc" is read up to the first letter, giving
    // 12.
    struct IntCase { const char* name; int value; int result; } ints[] = {
        {"I", 12, 1}, {"Neg", -7, 1}, {"Empty", 0, 0}, {"Missing", 0, 0}, {"Bad", 0, 1},
    };
    for (const IntCase& c : ints) {
        // No case expects 99, so a reader that leaves the output untouched on failure is caught.
        std::int32_t v = 99;
        EXPECT_EQ(XmlGetChildInt(&v, root, c.name), c.result) << c.name;
        EXPECT_EQ(v, c.value) << c.name;
    }
    // Only the exact spellings count: lower case or a trailing space gives 0 with result 0, like a
    // missing element.
    struct BoolCase { const char* name; int value; int result; } bools[] = {
        {"T", 1, 1}, {"F", 0, 1}, {"Lower", 0, 0}, {"Spaced", 0, 0}, {"Missing", 0, 0}, {"Empty", 0, 0},
    };
    for (const BoolCase& c : bools) {
        std::uint8_t v = 5;
        EXPECT_EQ(XmlGetChildBool(&v, root, c.name), c.result) << c.name;
        EXPECT_EQ(v, c.value) << c.name;
    }
    // x carries over between the calls; each default differs from the value before it (2.25, 9,
    // 3.5, 4), so a stale value cannot pass.
    float x = 0;
    EXPECT_EQ(ReadFloatElement(&x, root, "X", 9.0f), 1);
    EXPECT_FLOAT_EQ(x, 2.25f);
    EXPECT_EQ(ReadFloatElement(&x, root, "Missing", 9.0f), 0);
    EXPECT_FLOAT_EQ(x, 9.0f);
    EXPECT_EQ(ReadFloatElement(&x, root, "Empty", 3.5f), 0);
    EXPECT_FLOAT_EQ(x, 3.5f);
    EXPECT_EQ(ReadFloatElement(&x, nullptr, "X", 4.0f), 0);
    EXPECT_FLOAT_EQ(x, 4.0f);

    CString s = "old";
    EXPECT_EQ(XmlGetChildText("Missing", root, s, "def"), 0);
    EXPECT_EQ(s, QString("def"));
    EXPECT_EQ(XmlGetChildText("Empty", root, s, "def2"), 0);
    EXPECT_EQ(s, QString("def2"));
}

TEST_F(XmlFixture, LongChineseTextsAndNamesRoundTripWholeThroughAFile) {
    // A deep folder path in Chinese is far beyond 259 UTF-8 bytes; it must come back whole.
    CString path = "/home/工程";
    // Each pass adds 28 bytes of UTF-8 (a slash and nine characters of three bytes), so 40 passes
    // on the 12-byte start give 1132.
    for (int i = 0; i < 40; ++i) path += QString::fromUtf8("/桩基检测数据文件夹");
    ASSERT_GT(path.toUtf8().size(), 1000);
    const CString name = QString::fromUtf8("最后的工程");
    const float f = 3.1415926f;
    ASSERT_EQ(XmlAddTextChild(&doc, name, root, path), 1);
    ASSERT_EQ(WriteFloatElement(&doc, root, "Pi", &f), 1);

    TempDir dir;
    const QByteArray file = dir.file("s.xml").toLocal8Bit();
    ASSERT_EQ(doc.SaveFile(file.constData()), tinyxml2::XML_SUCCESS);
    // A second document, so the values can only come from the file.
    XMLDocument back;
    ASSERT_EQ(back.LoadFile(file.constData()), tinyxml2::XML_SUCCESS);
    CString read;
    EXPECT_EQ(XmlGetChildText(name, back.RootElement(), read), 1);
    EXPECT_EQ(read, path);
    float g = 0;
    EXPECT_EQ(ReadFloatElement(&g, back.RootElement(), "Pi", 0), 1);
    // Six decimals are stored, so 3.1415926 comes back as 3.141593.
    EXPECT_FLOAT_EQ(g, 3.141593f);
}
