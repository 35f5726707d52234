/*
 * Checks the text helpers on rounding, splitting, number parsing, ANSI and UTF-8 conversion, and
 * length-prefixed strings. Most tests run a small table of inputs and expected results. Output
 * variables often start with a stale value, so a helper that leaves its output untouched fails.
 * The string records are written and read back through an in-memory buffer, and damaged counts
 * must end in an exception.
 */
#include "model/StringHelpers.h"
#include "platform/FileException.h"

#include <QBuffer>
#include <gtest/gtest.h>

// Rounding to nearest would turn -0.17 into -0.2 at one decimal; the expected value is -0.1.
TEST(RoundToDecimals, HalfUpForPositiveTruncationForNegative) {
    struct Case { int n; float in; float out; } cases[] = {
        {1, 0.25f, 0.3f}, {1, -0.17f, -0.1f}, {0, 2.5f, 3.0f}, {0, 2.49f, 2.0f}, {2, 1.005f, 1.01f},  // 100.4999 rounds to 100.5 in float32
        {3, 12.3456f, 12.346f}, {1, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        float v = c.in;
        RoundToDecimals(c.n, &v);
        EXPECT_FLOAT_EQ(v, c.out) << c.n << " " << c.in;
    }
}

TEST(SplitSemicolonList, PiecesAsTheSeparatorsLeaveThem) {
    struct Case { const char* text; QStringList pieces; } cases[] = {
        {"a;b", {"a", "b"}}, {"a;b;", {"a", "b", ""}}, {"", {""}}, {"abc", {"abc"}}, {";", {"", ""}},
    };
    for (const Case& c : cases) {
        // The old entry must vanish: a split that appended would give three pieces for "a;b"
        // instead of two.
        CStringArray a{"stale"};
        EXPECT_EQ(SplitSemicolonList(c.text, a), c.pieces.size()) << c.text;
        EXPECT_EQ(a, c.pieces) << c.text;
    }
}

TEST(NumbersFromText, AtofAndAtoiOfTheText) {
    float f = -1;
    std::int32_t i = -1;
    EXPECT_EQ(CStringToFloat("3.75", &f), 1);
    EXPECT_FLOAT_EQ(f, 3.75f);
    CStringToInt("12abc", &i);
    EXPECT_EQ(i, 12);
    CStringToInt("", &i);
    EXPECT_EQ(i, 0);
    // Longer than the 19-byte buffer: cut, not overflowed.
    CStringToInt("1234567890123456789012345", &i);
    // Even the shortened digit string exceeds 32 bits, so the result is held at the largest int32.
    EXPECT_EQ(i, 2147483647);
}

TEST(AnsiTexts, FixedFieldsAndNulRules) {
    CString out = "x";
    const char field[6] = {'a', 'b', 0, 'c', 'd', 'e'};
    EXPECT_EQ(AnsiToCString(out, field, 6), 2);
    EXPECT_EQ(out, QString("ab"));
    const char noNul[3] = {'a', 'b', 'c'};
    // Without a NUL inside the field the text is refused: the result is 0 and the earlier "ab" is
    // cleared.
    EXPECT_EQ(AnsiToCString(out, noNul, 3), 0);
    EXPECT_TRUE(out.isEmpty());

    char buf[8];
    EXPECT_EQ(CStringToAnsi(buf, sizeof buf, QString::fromUtf8("桩号12")), 6);
    // Four characters of two bytes need 8 plus the NUL; only 7 bytes are free for text, so three
    // characters (6 bytes) remain.
    EXPECT_EQ(CStringToAnsi(buf, sizeof buf, QString::fromUtf8("桩桩桩桩")), 6);  // cut at a character
    EXPECT_EQ(QByteArray(buf), QByteArray("\xD7\xAE\xD7\xAE\xD7\xAE"));

    // Cut at whole characters, surrogate pairs included, whatever the text's length.
    const struct { CString text; std::size_t size; QByteArray bytes; } cuts[] = {
        {QString::fromUtf8("桩号12"), 6, "\xD7\xAE\xBA\xC5\x31"},
        {QString::fromUtf8("a桩"), 3, "a"},
        {QString::fromUtf8("abc"), 4, "abc"},
        {QString(100000, u'9'), 8, "9999999"},
        {QString::fromUtf8("桩") + QString(50000, u'x'), 4, "\xD7\xAEx"},
        {QString(), 4, ""},
    };
    for (const auto& c : cuts) {
        char out[16] = {};
        // The limit is c.size, not the size of out: "a桩" with 3 leaves one byte after the "a", too
        // few for the next character.
        EXPECT_EQ(CStringToAnsi(out, c.size, c.text), int(c.bytes.size())) << c.text.left(8).toStdString();
        EXPECT_EQ(QByteArray(out), c.bytes) << c.text.left(8).toStdString();
    }
    char utf8[8];
    const CString emoji = QString::fromUtf8("a\xF0\x9F\x98\x80\xF0\x9F\x98\x80");  // a + two 4-byte characters
    EXPECT_EQ(CStringToUtf8(utf8, 8, emoji), 5);
    EXPECT_EQ(QByteArray(utf8), QByteArray("a\xF0\x9F\x98\x80"));
    // Four bytes are left beside the NUL, but "a" and one emoji need five.
    EXPECT_EQ(CStringToUtf8(utf8, 5, emoji), 1);

    char16_t wide[25] = {u'P', u'1', 0};
    char ansi[50];
    EXPECT_EQ(FixedFieldToAnsi(wide, ansi), 50);
    EXPECT_STREQ(ansi, "P1");
    char16_t full[25];
    for (char16_t& c : full) c = u'桩';  // 50 bytes: does not fit in 49
    // An overlong field gives an empty text, not a shortened one as CStringToAnsi does.
    FixedFieldToAnsi(full, ansi);
    EXPECT_STREQ(ansi, "");
}

TEST(LengthPrefixedString, RoundTripsEmptyAndChineseTexts) {
    QByteArray bytes;
    {
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        BinaryWriter w(&buf);
        WriteLengthPrefixedString("", w);
        WriteLengthPrefixedString(QString::fromUtf8("工程A"), w);
    }
    // The count includes the NUL, so an empty text is stored as 1 and a single zero byte. The
    // explicit 5 keeps the literal's embedded zeros.
    EXPECT_EQ(bytes.left(5), QByteArray("\x01\x00\x00\x00\x00", 5));
    EXPECT_EQ(bytes.mid(5, 4), QByteArray("\x06\x00\x00\x00", 4));  // 2 x 2 + 1 + NUL
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    BinaryReader r(&buf);
    CString a = "stale", b;
    ReadLengthPrefixedString(r, a);
    ReadLengthPrefixedString(r, b);
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(a.isEmpty());
    EXPECT_EQ(b, QString::fromUtf8("工程A"));
}

TEST(LengthPrefixedString, RefusesNegativeOrOverlongCountsWithBadSeek) {
    // Only three bytes follow the count, so 1000 already runs past the end.
    for (std::int32_t count : {-1, 1000, 0x7FFFFFFF}) {
        QByteArray bytes(reinterpret_cast<const char*>(&count), 4);
        bytes.append("abc", 3);
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        BinaryReader r(&buf);
        CString out;
        try {
            ReadLengthPrefixedString(r, out);
            FAIL() << count;
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, CFileException::badSeek);
            EXPECT_EQ(e.m_lOsError, -1);
        }
    }
}
