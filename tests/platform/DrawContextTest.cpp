// Pixel probes of the GDI rules the drawing context reproduces: dash pattern, wide
// dashed pens, the left-out end pixel, the text colour apart from the pen, and the
// meaning of a font height's sign.
#include "platform/DrawContext.h"

#include <QFontMetrics>
#include <QRegion>
#include <gtest/gtest.h>
#include <vector>

namespace {

const unsigned kBlack = ToRgb32(RGB(0, 0, 0));

// Rows [top, bottom) of the image holding any pixel that is not white.
std::pair<int, int> InkRows(const QImage& image) {
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != 0xFFFFFFFFu) {
                if (top < 0) top = y;
                bottom = y + 1;
                break;
            }
    return {top, bottom};
}

}  // namespace

TEST(DrawContext, DashedPenOfWidthOneIs18On6Off) {
    QImage image = CDC::CreateCompatibleBitmap(120, 20);
    {
        CDC dc(&image);
        dc.SelectPen(GdiPen{PS_DASH, 1, RGB(0, 0, 0)});
        dc.MoveTo(0, 10);
        dc.LineTo(110, 10);
    }
    for (int x = 0; x < 96; ++x) {
        const bool on = (x % 24) < 18;
        EXPECT_EQ(image.pixel(x, 10) == kBlack, on) << "x " << x;
    }
    // The pattern runs along the line, whatever its direction.
    QImage vertical = CDC::CreateCompatibleBitmap(20, 120);
    {
        CDC dc(&vertical);
        dc.SelectPen(GdiPen{PS_DASH, 1, RGB(0, 0, 0)});
        dc.MoveTo(5, 0);
        dc.LineTo(5, 100);
    }
    EXPECT_EQ(vertical.pixel(5, 17), kBlack);
    EXPECT_NE(vertical.pixel(5, 18), kBlack);
    EXPECT_NE(vertical.pixel(5, 23), kBlack);
    EXPECT_EQ(vertical.pixel(5, 24), kBlack);
}

TEST(DrawContext, DashedPensWiderThanOneDrawSolid) {
    for (int width : {2, 3}) {
        QImage image = CDC::CreateCompatibleBitmap(120, 20);
        {
            CDC dc(&image);
            dc.SelectPen(GdiPen{PS_DASH, width, RGB(0, 0, 0)});
            dc.MoveTo(0, 10);
            dc.LineTo(110, 10);
        }
        int covered = 0;
        for (int x = 2; x < 100; ++x) {
            bool any = false;
            for (int y = 6; y < 14; ++y) any = any || image.pixel(x, y) == kBlack;
            covered += any ? 1 : 0;
        }
        EXPECT_EQ(covered, 98) << "width " << width;
        // ... and as wide as the pen.
        int rows = 0;
        for (int y = 0; y < 20; ++y) rows += image.pixel(50, y) == kBlack ? 1 : 0;
        EXPECT_EQ(rows, width);
    }
}

TEST(DrawContext, OnePixelLinesLeaveOutTheEndPixelInEveryDirection) {
    struct Case { int x0, y0, x1, y1; } cases[] = {
        {2, 2, 12, 12}, {12, 12, 2, 2}, {30, 5, 20, 5}, {40, 20, 40, 10}, {50, 2, 58, 6},
    };
    for (const Case& c : cases) {
        QImage image = CDC::CreateCompatibleBitmap(64, 24);
        {
            CDC dc(&image);
            dc.SelectPen(GdiPen{PS_SOLID, 1, RGB(0, 0, 0)});
            dc.MoveTo(c.x0, c.y0);
            dc.LineTo(c.x1, c.y1);
            EXPECT_EQ(dc.GetCurrentPosition(), CPoint(c.x1, c.y1));
        }
        EXPECT_EQ(image.pixel(c.x0, c.y0), kBlack) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
        EXPECT_NE(image.pixel(c.x1, c.y1), kBlack) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
        int pixels = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) pixels += image.pixel(x, y) == kBlack ? 1 : 0;
        EXPECT_EQ(pixels, std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0)));
    }
}

TEST(DrawContext, TextColourIsIndependentOfThePen) {
    QImage image = CDC::CreateCompatibleBitmap(200, 60);
    {
        CDC dc(&image);
        dc.SelectPen(GdiPen{PS_SOLID, 1, RGB(255, 0, 0)});
        dc.SetTextColor(RGB(0, 0, 255));
        dc.SetBkMode(TRANSPARENT);
        dc.SelectFont(GdiFont{"Arial", -24, 700});
        dc.TextOut(10, 10, "HHHH");
        // The pen is still the red one after the text.
        dc.MoveTo(0, 55);
        dc.LineTo(200, 55);
    }
    int blue = 0, reddish = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 200; ++x) {
            const QColor c = QColor::fromRgb(image.pixel(x, y));
            if (c == Qt::white) continue;
            if (c.red() > c.blue()) ++reddish;
            if (c.blue() == 255 && c.red() < 60) ++blue;
        }
    EXPECT_GT(blue, 50);
    EXPECT_EQ(reddish, 0);
    EXPECT_EQ(image.pixel(100, 55), ToRgb32(RGB(255, 0, 0)));
}

TEST(DrawContext, OpaqueTextFillsItsCellTransparentTextDoesNot) {
    for (int mode : {OPAQUE, TRANSPARENT}) {
        QImage image = CDC::CreateCompatibleBitmap(100, 40);
        {
            CDC dc(&image);
            dc.SetBkMode(mode);
            dc.SetBkColor(RGB(0, 255, 0));
            dc.SelectFont(GdiFont{"Arial", 20, 400});
            dc.TextOut(10, 10, "i");
        }
        // The top-left of the cell sits above the glyph's ink.
        EXPECT_EQ(image.pixel(10, 10) == ToRgb32(RGB(0, 255, 0)), mode == OPAQUE) << mode;
    }
}

TEST(DrawContext, PositiveFontHeightIsTheCellNegativeTheCharacterHeight) {
    QImage image = CDC::CreateCompatibleBitmap(10, 10);
    CDC dc(&image);
    for (int h : {12, 20, 40}) {
        dc.SelectFont(GdiFont{"Arial", h, 400});
        const int cell = dc.TextHeight();
        EXPECT_NEAR(cell, h, 1) << h;
        dc.SelectFont(GdiFont{"Arial", -h, 400});
        const int cellOfCharacter = dc.TextHeight();
        EXPECT_GT(cellOfCharacter, cell) << h;  // the internal leading comes on top
        EXPECT_EQ(CDC::MakeQFont(GdiFont{"Arial", -h, 400}).pixelSize(), h);
    }
    // The same with ink: a glyph drawn with -40 is taller than with +40.
    int inkHeight[2];
    int i = 0;
    for (int h : {40, -40}) {
        QImage canvas = CDC::CreateCompatibleBitmap(80, 80);
        {
            CDC c(&canvas);
            c.SetBkMode(TRANSPARENT);
            c.SelectFont(GdiFont{"Arial", h, 400});
            c.TextOut(5, 5, "H");
        }
        const auto rows = InkRows(canvas);
        inkHeight[i++] = rows.second - rows.first;
    }
    EXPECT_GT(inkHeight[1], inkHeight[0]);
}

TEST(DrawContext, PolylineLeavesOutOnlyItsLastPointAndDashesRunOn) {
    QImage image = CDC::CreateCompatibleBitmap(80, 20);
    const CPoint pts[] = {{10, 5}, {40, 5}, {20, 5}};  // out and back on one row
    const CPoint dashed[] = {{0, 15}, {10, 15}, {30, 15}};
    {
        CDC dc(&image);
        dc.SelectPen(GdiPen{PS_SOLID, 1, RGB(0, 0, 0)});
        dc.Polyline(pts, 3);
        dc.SelectPen(GdiPen{PS_DASH, 1, RGB(0, 0, 0)});
        dc.Polyline(dashed, 3);
    }
    for (int x = 10; x <= 40; ++x) EXPECT_EQ(image.pixel(x, 5), kBlack) << x;  // 40 is drawn by the way back
    EXPECT_NE(image.pixel(41, 5), kBlack);
    EXPECT_NE(image.pixel(9, 5), kBlack);
    // The dash does not restart at the joint (x 10): pixels 0..17 on, 18..23 off.
    EXPECT_EQ(image.pixel(17, 15), kBlack);
    EXPECT_NE(image.pixel(18, 15), kBlack);
    EXPECT_NE(image.pixel(23, 15), kBlack);
    EXPECT_EQ(image.pixel(24, 15), kBlack);
    EXPECT_NE(image.pixel(30, 15), kBlack);
}

TEST(DrawContext, XorLineDrawnTwiceRestoresTheImage) {
    QImage image = CDC::CreateCompatibleBitmap(40, 40);
    {
        CDC dc(&image);
        dc.FillSolidRect(CRect(0, 0, 40, 20), RGB(10, 200, 30));
        dc.SelectPen(GdiPen{PS_SOLID, 1, RGB(255, 255, 255)});
        dc.SetXorMode(true);
        dc.MoveTo(20, 0);
        dc.LineTo(20, 40);
        EXPECT_EQ(image.pixel(20, 5), ToRgb32(RGB(245, 55, 225)));
        dc.MoveTo(20, 0);
        dc.LineTo(20, 40);
    }
    EXPECT_EQ(image.pixel(20, 5), ToRgb32(RGB(10, 200, 30)));
    EXPECT_EQ(image.pixel(20, 30), ToRgb32(RGB(255, 255, 255)));
}

TEST(DrawContext, OnePixelLinesKeepToTheOriginAndClipOnEveryKindOfImage) {
    // The same dashed polyline, moved by the origin and cut by a clip rectangle, on images
    // whose pixels are set directly (32-bit formats) and on those the painter draws (16-bit,
    // a clip of two rectangles): every one shows the same pixels.
    struct Case { QImage::Format format; bool twoRectClip; };
    const Case cases[] = {{QImage::Format_RGB32, false}, {QImage::Format_ARGB32_Premultiplied, false},
                          {QImage::Format_RGB16, false}, {QImage::Format_RGB32, true}};
    const CPoint points[] = {{-3, 2}, {40, 2}, {40, 30}, {0, 30}, {20, 10}};
    std::vector<std::vector<bool>> inked;
    for (const Case& c : cases) {
        QImage image(60, 50, c.format);
        image.fill(Qt::white);
        {
            CDC dc(&image);
            dc.SetViewportOrg(6, 4);
            if (c.twoRectClip) {
                // The clip below as two halves: the painter's own points draw it.
                dc.Painter().setClipRegion(QRegion(0, 0, 16, 40) + QRegion(16, 0, 14, 40));
            } else {
                dc.IntersectClipRect(CRect(0, 0, 30, 40));
            }
            dc.SelectPen(GdiPen{PS_DASH, 1, RGB(200, 0, 0)});
            dc.Polyline(points, 5);
        }
        std::vector<bool> ink;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor px = image.pixelColor(x, y);
                ink.push_back(px != QColor(Qt::white));
                if (px != QColor(Qt::white)) EXPECT_GT(px.red(), 190) << x << "," << y;
                // Nothing outside the clip (device x 6..35, y 4..43) is touched.
                if (x < 6 || x >= 36 || y < 4 || y >= 44) EXPECT_EQ(px, QColor(Qt::white)) << x << "," << y;
            }
        inked.push_back(ink);
    }
    for (size_t i = 1; i < inked.size(); ++i) EXPECT_EQ(inked[i], inked[0]) << i;
    // The first segment starts left of the clip: its pixels begin at the clip's edge.
    EXPECT_TRUE(inked[0][size_t(6 * 60 + 6)]);    // (0, 2) logical: on the line, inside the clip
    EXPECT_FALSE(inked[0][size_t(6 * 60 + 5)]);   // just left of the clip
}

// A window's paint covers only its exposed region; copies and fills are then drawn one
// rectangle of that region at a time. Inside the region the pixels must be those of a
// drawing without one, whatever the origin, the source offset or the raster operation.
TEST(DrawContext, CopiesAndFillsInsideAPaintRegionMatchTheWholeDrawing) {
    QImage source(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) source.setPixel(x, y, qRgb(x * 6, y * 8, (x ^ y) * 4));
    const QRegion regions[] = {
        QRegion(8, 6, 30, 20),
        QRegion(0, 0, 70, 50).subtracted(QRegion(20, 10, 25, 25)),
        QRegion(3, 0, 2, 50) + QRegion(50, 40, 20, 10) + QRegion(30, 20, 1, 1),
    };
    struct Case {
        CPoint origin;
        int x, y, w, h, sx, sy;
        unsigned rop;
    };
    const Case cases[] = {
        {{0, 0}, 5, 4, 40, 30, 0, 0, SRCCOPY},
        {{7, -3}, 2, 9, 30, 25, 6, 4, SRCCOPY},
        {{0, 0}, 10, 10, 60, 60, 25, 20, SRCCOPY},   // the source ends before the width asked
        {{-4, 2}, 0, 0, 40, 30, 0, 0, SRCINVERT},
    };
    for (size_t r = 0; r < std::size(regions); ++r) {
        for (size_t c = 0; c < std::size(cases); ++c) {
            const Case& k = cases[c];
            auto draw = [&](QImage& image, bool withRegion) {
                CDC dc(&image);
                if (withRegion) dc.SetPaintRegion(regions[r]);
                dc.SetViewportOrg(k.origin.x, k.origin.y);
                dc.FillSolidRect(CRect(1, 1, 60, 45), RGB(200, 220, 240));
                dc.BitBlt(k.x, k.y, k.w, k.h, source, k.sx, k.sy, k.rop);
            };
            QImage whole = CDC::CreateCompatibleBitmap(70, 50), part = whole.copy();
            draw(whole, false);
            draw(part, true);
            for (const QRect& rect : regions[r])
                for (int y = rect.top(); y <= rect.bottom(); ++y)
                    for (int x = rect.left(); x <= rect.right(); ++x)
                        ASSERT_EQ(part.pixel(x, y), whole.pixel(x, y)) << "region " << r << " case " << c << " at " << x << "," << y;
        }
    }
}

TEST(DrawContext, RectVisibleAnswersForThePaintRegionAndTheClip) {
    QImage image = CDC::CreateCompatibleBitmap(100, 100);
    CDC dc(&image);
    EXPECT_TRUE(dc.RectVisible(CRect(90, 90, 200, 200)));   // no region: the whole device
    EXPECT_FALSE(dc.RectVisible(CRect(5, 5, 5, 9)));         // an empty rectangle
    dc.SetPaintRegion(QRegion(10, 10, 20, 20) + QRegion(60, 0, 5, 100));
    dc.SetViewportOrg(-10, 0);                               // logical = device + 10 in x
    const struct {
        CRect r;
        bool visible;
    } cases[] = {
        {CRect(20, 10, 40, 30), true},  {CRect(40, 10, 70, 30), false}, {CRect(74, 50, 75, 51), true},
        {CRect(75, 50, 90, 51), false}, {CRect(0, 0, 21, 11), true},    {CRect(0, 0, 20, 10), false},
    };
    for (const auto& c : cases) EXPECT_EQ(dc.RectVisible(c.r), c.visible) << c.r.left << "," << c.r.top;
    dc.IntersectClipRect(CRect(20, 10, 25, 15));
    EXPECT_FALSE(dc.RectVisible(CRect(70, 0, 75, 100)));     // in the region, outside the clip
    EXPECT_TRUE(dc.RectVisible(CRect(24, 14, 30, 20)));
}

// Word-break drawing breaks where the Windows rule breaks: at blanks and between Chinese
// characters, never inside a number or a Latin word; a word wider than the box stays whole.
TEST(DrawContext, WordBreakKeepsNumbersAndWordsWhole) {
    QImage image = CDC::CreateCompatibleBitmap(10, 10);
    CDC dc(&image);
    const QFontMetrics fm(dc.Painter().font());
    const QString chinese = QString::fromUtf8("桩身完整性良好");
    const struct { QString text; int width; QString lines; } cases[] = {
        {"1.95m", 27, "1.95m"},
        {"1.95m", 3, "1.95m"},
        {"977Hz", 5, "977Hz"},
        {"2019-03-15 500.00*300.00", fm.horizontalAdvance("2019-03-15 5"), "2019-03-15\n500.00*300.00"},
        {"one two  three", fm.horizontalAdvance("one two"), "one two\nthree"},
        {"ab\ncd ef", 1, "ab\ncd\nef"},
        {chinese, fm.horizontalAdvance(chinese.left(3)), chinese.left(3) + "\n" + chinese.mid(3, 3) + "\n" + chinese.mid(6)},
        {QString::fromUtf8("桩径:600.00*600.00"), fm.horizontalAdvance(QString::fromUtf8("桩径:600")),
         QString::fromUtf8("桩径:\n600.00*600.00")},
    };
    for (const auto& c : cases) EXPECT_EQ(BreakIntoLines(fm, c.text, c.width), c.lines) << c.text.toStdString();
}

TEST(DrawContext, SpectrumLengthLabelInANarrowGapStaysWhole) {
    // "1.95m" between two frequency lines 27 px apart, in a band one line high: one line,
    // every pixel of the text as the same text drawn on its own.
    const int w = 120, h = 40;
    QImage banded = CDC::CreateCompatibleBitmap(w, h), plain = CDC::CreateCompatibleBitmap(w, h);
    int lineHeight = 0, calcHeight = 0;
    {
        CDC dc(&banded);
        dc.FillSolidRect(CRect(0, 0, w, h), RGB(255, 255, 255));
        dc.SetBkMode(TRANSPARENT);
        lineHeight = dc.TextHeight();
        CRect measured(46, 10, 73, 20);
        calcHeight = dc.DrawText("1.95m", measured, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
        CRect band(46, 10, 73, 20);
        dc.DrawText("1.95m", band, DT_WORDBREAK | DT_CENTER | DT_NOCLIP);
    }
    {
        CDC dc(&plain);
        dc.FillSolidRect(CRect(0, 0, w, h), RGB(255, 255, 255));
        dc.SetBkMode(TRANSPARENT);
        CRect box(46, 10, 73, 20);
        dc.DrawText("1.95m", box, DT_SINGLELINE | DT_CENTER | DT_NOCLIP);
    }
    EXPECT_EQ(calcHeight, lineHeight);
    EXPECT_EQ(banded, plain);
    EXPECT_GT(InkRows(banded).first, -1);
}
