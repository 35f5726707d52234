// The report pages' own line breaking: where a text may break, a word wider than its
// line, the lines a box holds and the "…" of a cut.
#include "print/ReportDrawing.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

class ReportDrawingTest : public ::testing::Test {
protected:
    ReportDrawingTest() : m_image(400, 400, QImage::Format_RGB32), m_dc(&m_image, 96, 96, false) {
        m_dc.SelectFont(GdiFont{"Arial", 16, 400});
    }
    int Width(const QString& text) { return MeasureSingleLine(m_dc, text).cx; }
    QImage m_image;
    CDC m_dc;
};

}  // namespace

TEST_F(ReportDrawingTest, TextsBreakBetweenWordsAndChineseCharactersOnly) {
    struct Case { QString text; int widthOf; QStringList lines; };
    const QString cn = QString::fromUtf8("桩身完整，波形规则");
    const Case cases[] = {
        // Latin words and numbers stay whole; the line breaks at the blank before them.
        {"length 1.95m spacing", Width("length 1.95"), {"length", "1.95m", "spacing"}},
        {"ab cd ef", Width("ab cd e"), {"ab cd", "ef"}},
        // Chinese breaks between any two characters, never before closing punctuation.
        {cn, Width(cn.left(4)), {cn.left(3), cn.mid(3, 4), cn.mid(7)}},
        {QString::fromUtf8("测试结果：Integrity class"), Width(QString::fromUtf8("测试结果：Integ")),
         {QString::fromUtf8("测试结果："), "Integrity class"}},
        // A word wider than the line is split at characters rather than cut.
        {"ABCDEFGHIJ", Width("ABCD"), {"ABCD", "EFGH", "IJ"}},
        // A line break of the text starts a new line.
        {"one\ntwo", Width("one two three"), {"one", "two"}},
    };
    for (const Case& c : cases) {
        const QStringList lines = WrapTextLines(m_dc, c.text, c.widthOf);
        EXPECT_EQ(lines, c.lines) << c.text.toStdString() << " -> " << lines.join('|').toStdString();
        for (const QString& line : lines) EXPECT_LE(Width(line), c.widthOf) << line.toStdString();
    }
}

TEST_F(ReportDrawingTest, TheLinesABoxHoldsAndTheEllipsisOfACut) {
    const int line = LineHeight(m_dc);
    const QString text = "alpha beta gamma delta epsilon";
    const int w = Width("gamma delta");
    bool whole = false;
    EXPECT_EQ(FitTextLines(m_dc, text, CRect(0, 0, w, 3 * line), &whole), QStringList({"alpha beta", "gamma delta", "epsilon"}));
    EXPECT_TRUE(whole);
    const QStringList cut = FitTextLines(m_dc, text, CRect(0, 0, w, 2 * line + line / 2), &whole);
    EXPECT_FALSE(whole);
    ASSERT_EQ(cut.size(), 2);
    EXPECT_EQ(cut[0], "alpha beta");
    EXPECT_TRUE(cut[1].endsWith(QString::fromUtf8("…"))) << cut[1].toStdString();
    EXPECT_TRUE(QString("gamma delta").startsWith(cut[1].chopped(1))) << cut[1].toStdString();
    EXPECT_LE(Width(cut[1]), w);
    EXPECT_EQ(ElideToWidth(m_dc, "short", w), "short");
    EXPECT_LE(Width(ElideToWidth(m_dc, text, w)), w);
    EXPECT_TRUE(FitTextLines(m_dc, text, CRect(0, 0, w, line / 2), &whole).isEmpty());
}
