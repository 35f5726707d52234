// One-pixel lines cover the start point and stop one pixel before the end point, as
// GDI's LineTo does: a tick of length 4 from the baseline covers four pixels.
#include "platform/DrawContext.h"

#include <gtest/gtest.h>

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
