// One-pixel lines cover the start point and stop one pixel before the end point, as
// GDI's LineTo does: a tick of length 4 from the baseline covers four pixels.
#include "platform/DrawContext.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <limits>

TEST(DrawContextLine, OnePixelLineLeavesOutOnlyTheEndPoint) {
    for (int style : {PS_SOLID, PS_DASH}) {
        QImage image = CDC::CreateCompatibleBitmap(60, 60);
        {
            CDC dc(&image);
            dc.SelectPen(GdiPen{style, 1, RGB(0, 0, 0)});
            dc.MoveTo(10, 20);
            dc.LineTo(10, 24);
            dc.MoveTo(20, 5);
            dc.LineTo(30, 5);
        }
        const unsigned black = ToRgb32(0);
        for (int y = 20; y < 24; ++y) EXPECT_EQ(image.pixel(10, y), black) << style << " y " << y;
        EXPECT_NE(image.pixel(10, 24), black);
        EXPECT_NE(image.pixel(10, 19), black);
        EXPECT_EQ(image.pixel(29, 5), black);
        EXPECT_NE(image.pixel(30, 5), black);
    }
}

// A line is cut to the device before it is rasterised: what shows is exactly what the
// whole line would set there, and a line two thousand million pixels long costs no more
// than the device's pixels. The reference draws the same line on a bitmap large enough
// to hold all of it, shifted by the origin.
TEST(DrawContextLine, LinesFarOffTheDeviceSetTheSamePixelsAsTheWholeLine) {
    // One-pixel pens: wider lines are the painter's own and go through the painter's clipping.
    struct Case { int x1, y1, x2, y2, style, width; };
    const Case cases[] = {
        {-3000, -1700, 3100, 1900, PS_SOLID, 1},  // both ends off, crossing the device
        {-2500, 45, 2600, 47, PS_DASH, 1},        // shallow: the dash phase must carry over
        {37, -2900, 41, 3000, PS_DOT, 1},         // steep
        {3000, 1800, -2800, -1500, PS_SOLID, 1},  // right to left, bottom to top
        {20, 30, 70, 60, PS_DASH, 1},             // inside: unchanged
    };
    constexpr int kW = 120, kH = 100, kShift = 4000;
    for (const Case& c : cases) {
        QImage small = CDC::CreateCompatibleBitmap(kW, kH);
        QImage large = CDC::CreateCompatibleBitmap(2 * kShift + kW, 2 * kShift + kH);
        {
            CDC dc(&small);
            dc.SelectPen(GdiPen{c.style, c.width, RGB(0, 0, 0)});
            dc.Line(c.x1, c.y1, c.x2, c.y2);
            CDC whole(&large);
            whole.SetViewportOrg(kShift, kShift);
            whole.SelectPen(GdiPen{c.style, c.width, RGB(0, 0, 0)});
            whole.Line(c.x1, c.y1, c.x2, c.y2);
        }
        const QImage expected = large.copy(kShift, kShift, kW, kH);
        int set = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                ASSERT_EQ(small.pixel(x, y), expected.pixel(x, y)) << c.x1 << "," << c.y1 << " at " << x << "," << y;
                set += small.pixel(x, y) != ToRgb32(RGB(255, 255, 255));
            }
        EXPECT_GT(set, 0) << c.x1 << "," << c.y1;
    }
}

TEST(DrawContextLine, ShapesAtTheIntLimitsDrawWithoutOverflowOrDelay) {
    constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    QImage image = CDC::CreateCompatibleBitmap(80, 60);
    QElapsedTimer timer;
    timer.start();
    {
        CDC dc(&image);
        for (int width : {1, 2}) {
            dc.SelectPen(GdiPen{PS_DASH, width, RGB(0, 0, 0)});
            dc.Line(kMin, kMin, kMax, kMax);
            dc.Line(kMax, 10, kMin, 10);
            dc.Line(40, kMin, 40, kMax);
            const CPoint path[] = {{kMin, 0}, {40, 30}, {kMax, kMin}, {kMax, kMax}};
            dc.Polyline(path, 4);
            dc.SelectBrush(RGB(255, 0, 0));
            dc.Polygon(path, 4);
        }
        dc.Rectangle(kMin, kMin, kMax, kMax);
        dc.Ellipse(kMin, kMin, kMax, kMax);
        dc.FillSolidRect(CRect(kMin, 50, kMax, kMax), RGB(0, 0, 255));
        dc.FrameRect(CRect(kMin, kMin, kMax, 20), RGB(0, 255, 0));
        dc.TextOut(kMin, kMax, "t1");
        CRect box(kMin, kMin, kMax, kMax);
        dc.DrawText("t2", box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
        CRect calc(kMax - 1, kMax - 1, kMax, kMax);
        dc.DrawText("wide text", calc, DT_CALCRECT);
        EXPECT_EQ(calc.right, kMax);
    }
    EXPECT_LT(timer.elapsed(), 2000);
    // The diagonal crosses the whole bitmap; the fill covers the rows from 50 on and the
    // frame's bottom edge is row 19.
    EXPECT_EQ(image.pixel(5, 55), ToRgb32(RGB(0, 0, 255)));
    EXPECT_EQ(image.pixel(70, 19), ToRgb32(RGB(0, 255, 0)));
}
