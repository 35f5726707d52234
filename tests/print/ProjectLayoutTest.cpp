// The project report's geometry as values: the clamped grid, the page count around page
// boundaries, the block grid, the parts of a block in both layouts, the information
// strip's cells and the coded layout's cells.
#include "model/PrintInfos.h"
#include "print/ProjectLayout.h"

#include <gtest/gtest.h>

namespace {
// Spells the edges as (left,top,right,bottom) so that a failed comparison shows which edge is off.
std::string Str(const CRect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}
}  // namespace

// An ordinary page takes 1 to 10 rows and 1 or 2 columns, the coded one 1 to 6 rows of a single
// column. Each value is pulled to the nearest end of its range by itself: 11 x 3 becomes 10 x 2,
// and a coded 8 x 2 becomes 6 x 1.
TEST(ProjectLayout, GridIsClampedToTheRangesOfTheProjectPage) {
    struct Case { int row, column; bool coded; int rows, columns; };
    const Case cases[] = {
        {5, 1, false, 5, 1},  {0, 0, false, 1, 1},   {-4, -2, false, 1, 1}, {10, 2, false, 10, 2},
        {11, 3, false, 10, 2}, {2147483647, 2147483647, false, 10, 2},
        {8, 2, true, 6, 1},   {0, 0, true, 1, 1},    {3, 2, true, 3, 1},
    };
    for (const Case& c : cases) {
        const ProjectGrid g = ClampProjectGrid(c.row, c.column, c.coded);
        EXPECT_EQ(g.rows, c.rows) << c.row << "," << c.column << "," << c.coded;
        EXPECT_EQ(g.columns, c.columns) << c.row << "," << c.column << "," << c.coded;
    }
    CPrintInfos s;
    s.Row = 0;  // what a ProjectReports element without Row loads
    s.Column = 0;
    // Both zeros are raised to 1, so a page holds 1 x 1 = 1 block and the page count has a divisor
    // other than 0.
    EXPECT_EQ(ProjectGridOf(s, false).PerPage(), 1);
}

// The count rounds up: 10 records at 5 a page fill 2 pages, the 11th opens a third. No records
// give no page, and a page size of 0 gives 0 pages instead of a division by zero.
TEST(ProjectLayout, PageCountAroundPageBoundaries) {
    struct Case { int records, perPage, pages; };
    const Case cases[] = {
        {0, 5, 0}, {1, 5, 1}, {4, 5, 1}, {5, 5, 1}, {6, 5, 2}, {7, 5, 2}, {10, 5, 2}, {11, 5, 3},
        {19, 20, 1}, {20, 20, 1}, {21, 20, 2}, {500, 5, 100}, {3, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ProjectPageCount(c.records, c.perPage), c.pages) << c.records << "/" << c.perPage;
}

// Gaps lie between blocks only, not at the area's edge. In the first case 2000 units less 4 gaps
// of 10 leave 1960, so each of the 5 rows is 392 high: 200 to 592, then 602 to 994. In the second,
// (1001 - 15) / 2 = 493 wide and (301 - 15) / 2 = 143 high. The order is left to right, then down,
// which is the order piles fill the page.
TEST(ProjectLayout, BlockGridRowByRowWithGaps) {
    struct Case { CRect area; int rows, columns, gap; std::vector<CRect> blocks; };
    const Case cases[] = {
        {CRect(100, 200, 1100, 2200), 5, 1, 10,
         {CRect(100, 200, 1100, 592), CRect(100, 602, 1100, 994), CRect(100, 1004, 1100, 1396),
          CRect(100, 1406, 1100, 1798), CRect(100, 1808, 1100, 2200)}},
        {CRect(0, 0, 1001, 301), 2, 2, 15,
         {CRect(0, 0, 493, 143), CRect(508, 0, 1001, 143), CRect(0, 158, 493, 301), CRect(508, 158, 1001, 301)}},
        {CRect(10, 10, 20, 20), 1, 1, 3, {CRect(10, 10, 20, 20)}},
    };
    for (const Case& c : cases) {
        ProjectGrid g;
        g.rows = c.rows;
        g.columns = c.columns;
        const std::vector<CRect> blocks = ProjectBlockGrid(c.area, g, c.gap);
        // Fatal on purpose: the loop below indexes the expected list by the actual size.
        ASSERT_EQ(blocks.size(), c.blocks.size());
        for (size_t i = 0; i < blocks.size(); ++i) EXPECT_EQ(blocks[i], c.blocks[i]) << i << " " << Str(blocks[i]);
    }
    ProjectGrid none;
    // Set directly, past the clamp, so the block grid has to cope with 0 rows by itself.
    none.rows = 0;
    EXPECT_TRUE(ProjectBlockGrid(CRect(0, 0, 100, 100), none, 3).empty());
}

// Layout A gives a sixth of the height to the information strip and, when assessed, a sixth to the
// bottom part; 605 / 6 is cut to 100. The space under the strip follows the resolution, 2 units at
// 96 dpi and 12 at 600. Without assessment the curves reach the block's bottom and the last part
// has no height. Layout B works in ninths, 2 + 6 + 1, without a space.
TEST(ProjectLayout, BlockPartsOfBothLayouts) {
    struct Case { CRect block; bool coded, assess; int dpi; CRect info, curves, assessment; };
    const Case cases[] = {
        {CRect(0, 0, 600, 600), false, true, 96, CRect(0, 0, 600, 100), CRect(0, 102, 600, 500), CRect(0, 500, 600, 600)},
        {CRect(0, 0, 600, 600), false, false, 96, CRect(0, 0, 600, 100), CRect(0, 102, 600, 600), CRect(0, 600, 600, 600)},
        {CRect(50, 1000, 650, 1605), false, true, 600, CRect(50, 1000, 650, 1100), CRect(50, 1112, 650, 1505),
         CRect(50, 1505, 650, 1605)},
        // A block of 270 units: strip 60, curves 180, bottom line 30.
        {CRect(0, 30, 500, 300), true, true, 96, CRect(0, 30, 500, 90), CRect(0, 90, 500, 270), CRect(0, 270, 500, 300)},
    };
    for (const Case& c : cases) {
        const ProjectBlockParts p = c.coded ? LayoutBlockB(c.block) : LayoutBlockA(c.block, c.assess, c.dpi);
        EXPECT_EQ(p.info, c.info) << Str(p.info);
        EXPECT_EQ(p.curves, c.curves) << Str(p.curves);
        EXPECT_EQ(p.assessment, c.assessment) << Str(p.assessment);
    }
}

TEST(ProjectLayout, InformationStripCellsFollowTheTextWidths) {
    const CRect strip(0, 0, 800, 40);
    {
        // One row: widths 100, 100, 200 share the strip as 1:1:2.
        const InfoStripCells c = LayoutInfoStrip(strip, {100, 100, 200});
        ASSERT_EQ(c.items.size(), 3u);
        EXPECT_TRUE(c.row2.empty());
        EXPECT_EQ(c.items[0], CRect(0, 0, 200, 40));
        EXPECT_EQ(c.items[1], CRect(200, 0, 400, 40));
        EXPECT_EQ(c.items[2], CRect(400, 0, 800, 40));
        EXPECT_EQ(c.fitRow, strip);
    }
    {
        // Nine items: two rows; the 9th sits under the 1st and widens its column.
        const InfoStripCells c = LayoutInfoStrip(strip, {50, 100, 100, 100, 100, 100, 100, 100, 150});
        ASSERT_EQ(c.items.size(), 9u);
        ASSERT_EQ(c.row1.size(), 8u);
        ASSERT_EQ(c.row2.size(), 8u);
        EXPECT_EQ(c.fitRow, CRect(0, 0, 800, 20));
        EXPECT_EQ(c.items[0], CRect(0, 0, 141, 20));   // 800 x 150 / 850
        EXPECT_EQ(c.items[8], CRect(0, 20, 141, 40));
        EXPECT_EQ(c.items[7].right, 800);
        for (size_t k = 0; k < 8; ++k) {
            EXPECT_EQ(c.row2[k].left, c.row1[k].left);
            EXPECT_EQ(c.row2[k].right, c.row1[k].right);
        }
    }
    {
        // Texts that measure nothing, or no room at all, give even cells and no division by zero.
        const InfoStripCells c = LayoutInfoStrip(strip, {0, 0});
        ASSERT_EQ(c.items.size(), 2u);
        EXPECT_EQ(c.items[0], CRect(0, 0, 400, 40));
        const InfoStripCells none = LayoutInfoStrip(CRect(5, 5, 5, 9), {10, 10});
        for (const CRect& r : none.items) EXPECT_EQ(r.Width(), 0);
        EXPECT_TRUE(LayoutInfoStrip(strip, {}).items.empty());
    }
    {
        // With a margin every column holds the wider of its texts and the margin, once the
        // texts need no more than the strip (InfoStripNeededWidth); two rows, ten items.
        const std::vector<int> widths = {90, 60, 60, 60, 60, 60, 60, 60, 40, 100};
        EXPECT_EQ(InfoStripNeededWidth(widths, 10), 90 + 100 + 6 * 60 + 8 * 10);
        EXPECT_EQ(InfoStripNeededWidth({30, 40}, 5), 80);
        const InfoStripCells c = LayoutInfoStrip(strip, widths, 10);
        for (size_t k = 0; k < widths.size(); ++k) EXPECT_GE(c.items[k].Width(), widths[k] + 10) << k;
        EXPECT_EQ(c.items[7].right, 800);
    }
    EXPECT_EQ(InfoHeadingRect(CRect(100, 300, 900, 340), 120), CRect(100, 260, 340, 300));
    // A heading wider than twice its labels gets the width it needs, within the strip's.
    EXPECT_EQ(InfoHeadingRect(CRect(100, 300, 900, 340), 120, 300), CRect(100, 260, 400, 300));
    EXPECT_EQ(InfoHeadingRect(CRect(100, 300, 900, 340), 120, 1000), CRect(100, 260, 900, 300));
    EXPECT_EQ(InfoHeadingRect(CRect(100, 300, 900, 340), 120, 200), CRect(100, 260, 340, 300));
    // Above a tall strip it is two lines high.
    EXPECT_EQ(InfoHeadingRect(CRect(100, 300, 900, 340), 120, 200, 15), CRect(100, 270, 340, 300));
    EXPECT_EQ(InfoHeadingRect(CRect(100, 300, 900, 340), 120, 200, 25), CRect(100, 260, 340, 300));
}

TEST(ProjectLayout, CodedBlockCells) {
    const ProjectBlockParts parts = LayoutBlockB(CRect(0, 0, 1000, 900));
    const CodedBlockCells c = LayoutCodedBlock(parts, 2);
    EXPECT_EQ(c.info[0], CRect(0, 0, 750, 100));
    EXPECT_EQ(c.info[1], CRect(750, 0, 1000, 100));
    EXPECT_EQ(c.info[2], CRect(0, 100, 750, 200));
    EXPECT_EQ(c.info[3], CRect(750, 100, 1000, 200));
    EXPECT_EQ(c.legendRight, 200);
    EXPECT_EQ(c.legend[0], CRect(0, 200, 200, 300));
    EXPECT_EQ(c.legend[5], CRect(0, 700, 200, 800));
    EXPECT_EQ(c.curves, CRect(202, 202, 998, 798));
    EXPECT_EQ(c.bottomSplit, 750);
}
