#pragma once
// The geometry of the project report as values: the grid of pile blocks on a page, the
// parts of one block in either layout, the cells of the information strip and of the
// coded layout's legend. Each is a pure function from settings and device values to
// rectangles; the builders paint into what these return, and tests read them as tables.
#include "platform/Geometry.h"

#include <vector>

class CPrintInfos;

// The rows and columns of pile blocks a page holds, as the settings give them but kept
// in the ranges the project page offers: 1 to 10 rows and 1 or 2 columns; the coded
// layout has at most 6 rows and always 1 column. (A settings file can hold 0 or any
// other number; the page count divides by the product.)
struct ProjectGrid {
    int rows = 5;
    int columns = 1;
    int PerPage() const { return rows * columns; }
};
ProjectGrid ClampProjectGrid(int row, int column, bool coded);
ProjectGrid ProjectGridOf(const CPrintInfos& settings, bool coded);

// Pages for records piles, perPage blocks a page (ceil; 0 records give 0 pages).
int ProjectPageCount(int records, int perPage);

// The blocks of a page, row by row: the area split into rows x columns blocks with gap
// pixels between them (block size = (extent - gap x (count - 1)) / count).
std::vector<CRect> ProjectBlockGrid(const CRect& area, const ProjectGrid& grid, int gap);

// The three parts of one pile block.
struct ProjectBlockParts {
    CRect info;        // the information strip
    CRect curves;      // the curve area
    CRect assessment;  // the assessment line (no height when it is not shown)
};
// Layout A: the strip takes a sixth of the block on top, the assessment line (when shown)
// a sixth at the bottom, and the curves the rest, 2/96 inch under the strip.
ProjectBlockParts LayoutBlockA(const CRect& block, bool qualityAssess, int dpiX);
// Layout B: 2/9 of the block for the information cells, 6/9 for legend and curves, the
// rest for the bottom line.
ProjectBlockParts LayoutBlockB(const CRect& block);

// The cells of the information strip of layout A for the enabled items, from the widths
// their texts measure: one row up to 8 items, else two rows of half the strip's height
// with the 9th and later items under the 1st and later. Row 1 is split in proportion to
// the texts' widths (a column as wide as the wider of its two texts, plus margin to keep
// the text off the cell's right line); row 2 keeps row 1's columns.
struct InfoStripCells {
    std::vector<CRect> row1;   // one per column (at most 8)
    std::vector<CRect> row2;   // the same columns in the lower row (two rows only)
    std::vector<CRect> items;  // the cell of each enabled item, in order
    CRect fitRow;              // the rectangle the fonts are fitted to (row 1)
};
InfoStripCells LayoutInfoStrip(const CRect& strip, const std::vector<int>& textWidths, int margin = 0);
// The width the strip's texts need side by side: for each column the wider of its texts
// plus margin.
int InfoStripNeededWidth(const std::vector<int>& textWidths, int margin);

// The project-name heading of a page: a rectangle of the strip's height directly above
// the first strip, twice the labels' width wide, or as wide as the heading's text needs
// (textWidth) when that is more, within the strip's width. Above a strip taller than two
// lines of the heading's font (lineHeight) it is two lines high, so that the heading
// stays near the strip and on the page.
CRect InfoHeadingRect(const CRect& strip, int labelsWidth, int textWidth = 0, int lineHeight = 0);

// Layout B's four information cells (project name, instrument, pile number, test date)
// and six legend cells with the left edge of the curve drawing.
struct CodedBlockCells {
    CRect info[4];
    CRect legend[6];
    int legendRight = 0;
    CRect curves;      // the curve drawing, inset by d on every side
    int bottomSplit = 0;  // x of the bottom line's divider
};
CodedBlockCells LayoutCodedBlock(const ProjectBlockParts& parts, int d);
