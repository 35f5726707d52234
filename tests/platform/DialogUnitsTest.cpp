/*
 * Checks dialog units turned into pixels, first from fixed base units, then from those measured on
 * a font. Across, a unit is baseX / 4, and down, baseY / 8, with halves rounded up: 285 across is
 * 427.5, so 428.
 */
#include "platform/DialogUnits.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

TEST(DialogUnits, ConvertWithMulDivRounding) {
    const DialogUnits du{6, 13};  // the base units of an 8-point dialog font at 96 DPI
    struct Case { int units; int x; int y; } cases[] = {
        {0, 0, 0}, {1, 2, 2}, {2, 3, 3}, {4, 6, 7}, {7, 11, 11}, {50, 75, 81}, {285, 428, 463}, {65, 98, 106},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(du.X(c.units), c.x) << c.units;
        EXPECT_EQ(du.Y(c.units), c.y) << c.units;
    }
    // Each number is rounded alone: the height 14 * 13 / 8 = 22.75 gives 23.
    EXPECT_EQ(du.Rect(168, 43, 50, 14), QRect(252, 70, 75, 23));
}

TEST(DialogUnits, BaseUnitsFollowTheFont) {
    const QFont small = DialogFont("Tahoma", 8);
    const QFont large = DialogFont("Tahoma", 16);
    const DialogUnits a = DialogUnits::ForFont(small), b = DialogUnits::ForFont(large);
    const QFontMetrics fm(small);
    EXPECT_EQ(a.baseY, fm.ascent() + fm.descent());
    EXPECT_GT(a.baseX, 2);
    EXPECT_GT(b.baseX, a.baseX);
    EXPECT_GT(b.baseY, a.baseY);
}
