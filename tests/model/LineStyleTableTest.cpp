// The pen table of the spectrum drawings: entries as built at start-up, and pens that
// scale with the context's resolution and dash where the entry is not solid.
#include "model/LineStyleTable.h"

#include <gtest/gtest.h>

TEST(LineStyleTable, EntriesAndPens) {
    struct Case { int index; COLORREF colour; int style; };
    const Case cases[] = {
        {0, 0x000000, PS_SOLID}, {3, 0x000000, PS_SOLID}, {4, 0xC83232, PS_DASH}, {5, 0xC83232, PS_SOLID},
        {6, 0x0000C8, PS_DASH},  {7, 0xC80000, PS_SOLID}, {8, 0x0000C8, PS_SOLID}, {9, 0x00C800, PS_DASH},
        {10, 0x000000, PS_DASH},
    };
    QImage screenImage = CDC::CreateCompatibleBitmap(4, 4), printImage = CDC::CreateCompatibleBitmap(4, 4);
    CDC screen(&screenImage, 96, 96);
    CDC printer(&printImage, 600, 600, true);
    for (const Case& c : cases) {
        const GdiPen onScreen = LineStylePen(c.index, screen);
        EXPECT_EQ(onScreen.color, c.colour) << c.index;
        EXPECT_EQ(onScreen.style, c.style) << c.index;
        EXPECT_EQ(onScreen.width, 1) << c.index;
        EXPECT_EQ(LineStylePen(c.index, printer).width, 6) << c.index;  // 600 / 96 = 6.25
    }
    EXPECT_EQ(LineStylePen(11, screen).color, LineStyleTable[0].colour);
    EXPECT_EQ(LineStylePen(-1, screen).style, PS_SOLID);
}
