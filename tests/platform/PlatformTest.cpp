/*
 * Checks the small building blocks under the program: rectangles, colour values, number
 * conversion, binary streams, GBK text, locale-free formatting and file errors. The tests share no
 * objects, so they can run in any order. The one thing that outlives a test is the process locale,
 * which the CLocale test changes and puts back. The stream tests write to or read from a byte
 * array in memory, so the byte order and the failure flag can be checked without a file.
 */
#include "platform/BinaryStream.h"
#include "platform/CLocale.h"
#include "platform/CodePage.h"
#include "platform/Colors.h"
#include "platform/FileException.h"
#include "platform/Geometry.h"
#include "platform/NumericCast.h"

#include <QBuffer>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

TEST(Geometry, RectangleKeepsWin32Semantics) {
    CRect r(10, 20, 30, 60);
    EXPECT_EQ(r.Width(), 20);
    EXPECT_EQ(r.Height(), 40);
    EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
    EXPECT_FALSE(r.PtInRect(CPoint(30, 20)));   // right edge excluded
    EXPECT_FALSE(r.PtInRect(CPoint(10, 60)));   // bottom edge excluded
    // Zero width alone makes a rectangle empty; its height here is still 4.
    EXPECT_TRUE(CRect(5, 5, 5, 9).IsRectEmpty());
    CRect i;
    // The two rectangles share only the edge x = 10, and right edges are excluded, so there is no
    // overlap. The result must then be the null rectangle, not a sliver of zero width.
    EXPECT_FALSE(i.IntersectRect(CRect(0, 0, 10, 10), CRect(10, 0, 20, 10)));
    EXPECT_TRUE(i.IsRectNull());
}

TEST(Colors, ColorrefIsBgrWithRedInTheLowByte) {
    const COLORREF c = RGB(0x12, 0x34, 0x56);
    EXPECT_EQ(c, 0x563412u);
    EXPECT_EQ(GetRValue(c), 0x12);
    EXPECT_EQ(GetBValue(c), 0x56);
    // Red is taken from the lowest byte: 0xB46E42 gives 0x42, not the 0xB4 that a 0xRRGGBB reading
    // would give.
    EXPECT_EQ(ToQColor(0xB46E42).red(), 0x42);
    EXPECT_EQ(FromQColor(ToQColor(c)), c);
}

TEST(NumericCast, TruncatesAndSaturates) {
    struct Case { double in; std::int32_t out; } cases[] = {
        {2.9, 2}, {-2.9, -2}, {0.0, 0}, {1e20, std::numeric_limits<std::int32_t>::max()},
        {-1e20, std::numeric_limits<std::int32_t>::min()}, {std::nan(""), 0},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<std::int32_t>::max()},
    };
    // The input is printed on failure because the rows have no names. A plain cast of 1e20,
    // infinity or NaN to int is undefined in C++, hence the fixed results.
    for (const Case& c : cases) EXPECT_EQ(SaturatingTrunc(c.in), c.out) << c.in;
}

TEST(BinaryStream, ReadsLittleEndianAndFailsStickily) {
    QByteArray bytes;
    {
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        BinaryWriter w(&buf);
        w.writeInt32(0x01020304);
        w.writeFloat(1.5f);
        w.writeDouble(1.004);
        w.writeInt16(-2);
        ASSERT_TRUE(w.ok());
    }
    // 4 bytes for the int32, 4 for the float, 8 for the double and 2 for the int16 make 18, so
    // nothing is padded or prefixed.
    EXPECT_EQ(bytes.size(), 18);
    EXPECT_EQ(quint8(bytes[0]), 0x04);
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    BinaryReader r(&buf);
    EXPECT_EQ(r.readInt32(), 0x01020304);
    EXPECT_EQ(r.readFloat(), 1.5f);
    EXPECT_EQ(r.readDouble(), 1.004);
    EXPECT_EQ(r.remaining(), 2);
    r.readInt32();  // only two bytes left
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.seek(0));       // sticky
    EXPECT_EQ(r.readInt16(), 0);
}

TEST(BinaryStream, RefusesAnOversizedBlockWithoutAllocating) {
    QByteArray bytes(8, 'x');
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    BinaryReader r(&buf);
    // 2^40 bytes are asked of an 8-byte buffer. The result must be empty and the reader failed,
    // not a short block of the 8 bytes there are.
    EXPECT_TRUE(r.readBytes(qint64(1) << 40).isEmpty());
    EXPECT_FALSE(r.ok());
}

TEST(CodePage, GbkRoundTripAndReplacement) {
    const CString text = QString::fromUtf8("桩基检测 A1");
    const QByteArray ansi = CodePage::ToAnsi(text);
    EXPECT_EQ(ansi.size(), 11);  // four Chinese characters of two bytes, a blank, two letters
    EXPECT_EQ(CodePage::FromAnsi(ansi), text);
    // Characters that GBK has and GB2312 has not (names use them) keep their two bytes.
    const CString gbkOnly = QString::fromUtf8("朱镕基 喆堃");
    const QByteArray gbkBytes = CodePage::ToAnsi(gbkOnly);
    EXPECT_EQ(gbkBytes.toHex(' '), QByteArray("d6 ec e9 46 bb f9 20 86 b4 88 d2"));
    EXPECT_EQ(CodePage::FromAnsi(gbkBytes), gbkOnly);
    // An emoji has no GBK form; it becomes one "?".
    EXPECT_EQ(CodePage::ToAnsi(QString::fromUtf8("a\xF0\x9F\x98\x80" "b")), QByteArray("a?b"));
    // A lone lead byte and an invalid byte never stop the conversion.
    EXPECT_EQ(CodePage::FromAnsi(QByteArray("x\xFF" "y")), QString("x?y"));
    // 0xB2 opens a two-byte character but the text ends there, so the half character becomes one
    // question mark.
    EXPECT_EQ(CodePage::FromAnsi(QByteArray("ab\xB2")), QString("ab?"));
    // Decoding stops at the first NUL.
    EXPECT_EQ(CodePage::FromAnsi(QByteArray("ab\0cd", 5)), QString("ab"));
}

TEST(CLocale, IgnoresTheProcessLocale) {
    const char* had = std::setlocale(LC_NUMERIC, nullptr);
    // A later setlocale call may overwrite the string it returned before, so the name is copied
    // before the locale changes.
    const std::string saved = had ? had : "C";
    // German writes the decimal point as a comma, so a plain printf would give "1,250000". Where
    // this locale is not installed the call returns null and changes nothing; the checks below
    // must hold either way.
    const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    EXPECT_EQ(CLocale::Format("%.6f", 1.25), "1.250000");
    EXPECT_EQ(CLocale::Atof("2.5"), 2.5);
    EXPECT_EQ(CLocale::Atof("  12abc"), 12.0);
    EXPECT_EQ(CLocale::Atoi("12abc"), 12);
    EXPECT_EQ(CLocale::Atoi("abc"), 0);
    EXPECT_EQ(CLocale::Atoi("99999999999"), 2147483647);
    std::setlocale(LC_NUMERIC, saved.c_str());
    (void)german;
}

TEST(FileException, CarriesCauseOsErrorAndPath) {
    try {
        CFileException::Throw(CFileException::invalidFile, 0, "/data/P1.KDQ");
        // Reached only if Throw returns instead of throwing.
        FAIL();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, 6);
        EXPECT_EQ(e.m_lOsError, 0);
        EXPECT_EQ(e.m_strFileName, QString("/data/P1.KDQ"));
        EXPECT_TRUE(e.GetErrorMessage().contains("/data/P1.KDQ"));
    }
    EXPECT_EQ(CFileException(CFileException::none).GetErrorMessage(), QString("No error occurred."));
    for (int cause : {1, 2, 3, 6, 9, 13})
        EXPECT_FALSE(CFileException(cause).GetErrorMessage(false).isEmpty());
}
