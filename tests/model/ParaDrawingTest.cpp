// Read-out panels: background, no lines, and the font that shrinks when the lines do
// not fit.
#include "model/Para.h"

#include <gtest/gtest.h>

namespace {

// A panel whose lines are fixed by the test: a count of 3 gives "T:0us", "T:10us" and "T:20us",
// and 0 gives a panel without lines.
class FixedLines : public CPara {
public:
    explicit FixedLines(int count) : m_count(count) {}
    void FillLines() override {
        m_Lines.clear();
        for (int i = 0; i < m_count; ++i) m_Lines << QString("T:%1us").arg(i * 10);
    }
    int m_count;
};

// Measures one line in the context's default font. DT_CALCRECT makes DrawText put the text's
// extent into r instead of drawing, so the expected pitches follow the font of the machine that
// runs the test.
int FirstLineHeight() {
    QImage scratch = CDC::CreateCompatibleBitmap(10, 10);
    CDC dc(&scratch);
    CRect r(0, 0, 100, 100);
    dc.DrawText("T:0us", r, DT_SINGLELINE | DT_CENTER | DT_CALCRECT);
    return r.Height();
}

// Rows of the underlines: dark pixels in the panel's last column.
std::vector<int> UnderlineRows(const QImage& img) {
    std::vector<int> rows;
    for (int y = 0; y < img.height(); ++y)
        if (qGray(img.pixel(img.width() - 1, y)) < 100) rows.push_back(y);
    return rows;
}

}  // namespace

TEST(ParaDrawing, BackgroundWithoutLines) {
    for (int grey : {0, 1}) {
        FixedLines panel(0);
        panel.m_Rect = CRect(300, 40, 420, 240);
        QImage scratch = CDC::CreateCompatibleBitmap(4, 4);
        CDC dc(&scratch);
        EXPECT_EQ(panel.Render(&dc, grey), 0);
        ASSERT_EQ(panel.m_Bitmap.size(), QSize(120, 200));
        const unsigned expected = ToRgb32(grey ? RGB(0xDE, 0xDE, 0xDE) : RGB(255, 255, 255));
        for (int y = 0; y < 200; y += 7)
            for (int x = 0; x < 120; x += 7) ASSERT_EQ(panel.m_Bitmap.pixel(x, y), expected);
    }
    FixedLines none(3);
    // Without a context Render returns 0 and creates no bitmap, even though this panel has three
    // lines to show.
    EXPECT_EQ(none.Render(nullptr, 1), 0);
    EXPECT_TRUE(none.m_Bitmap.isNull());
}

TEST(ParaDrawing, PitchAndShrinkingFont) {
    const int h = FirstLineHeight();
    struct Case { int height; int pitch; };
    // With a line height of 16 the normal pitch is int(22.4) = 22; six lines need 132 pixels and
    // fit into 300. The second panel is 96 high, so the pitch drops to 96 / 6 = 16.
    const Case cases[] = {{300, int(h * 1.4)}, {h * 6, h}};  // six lines fit, or do not
    for (const Case& c : cases) {
        FixedLines panel(6);
        panel.m_Rect = CRect(0, 0, 120, c.height);
        QImage scratch = CDC::CreateCompatibleBitmap(4, 4);
        CDC dc(&scratch);
        panel.Render(&dc, 0);
        const std::vector<int> rows = UnderlineRows(panel.m_Bitmap);
        ASSERT_GE(rows.size(), 2u) << c.height;
        EXPECT_EQ(rows[0], c.pitch) << c.height;
        EXPECT_EQ(rows[1] - rows[0], c.pitch) << c.height;
        // Underlines start a tenth of the width in.
        EXPECT_NE(qGray(panel.m_Bitmap.pixel(120 / 10 - 1, rows[0])), 0);
        // For a width of 120 the underline starts at column 12: column 11 must not be black,
        // column 13 must be.
        EXPECT_EQ(qGray(panel.m_Bitmap.pixel(120 / 10 + 1, rows[0])), 0);
    }
}

TEST(ParaDrawing, PrinterContextDrawsAtThePanelsPlace) {
    FixedLines panel(2);
    panel.m_Rect = CRect(200, 100, 320, 300);
    panel.m_bGrey = 1;
    QImage page = CDC::CreateCompatibleBitmap(400, 400);
    {
        // The inner scope ends the context before the page's pixels are read.
        CDC printer(&page, 96, 96, true);
        panel.DrawLines(printer);
    }
    EXPECT_EQ(page.pixel(201, 101), ToRgb32(RGB(0xDE, 0xDE, 0xDE)));
    EXPECT_EQ(page.pixel(199, 101), ToRgb32(RGB(255, 255, 255)));
    const int pitch = int(FirstLineHeight() * 1.4);
    // Row and column are page coordinates: the pitch counts from the panel's top at 100, and
    // column 318 lies just inside its right edge at 320.
    EXPECT_EQ(qGray(page.pixel(318, 100 + pitch)), 0);  // the first underline
}
