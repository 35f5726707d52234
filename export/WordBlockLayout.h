#pragma once
// The geometry of one pile block of the word-processor project report, as a value: the
// nested table's size, rows and columns, the row unit, the text's font and line spacing
// and the proportions of the curve picture, from the page's usable size and the report
// settings. The tuning values are those of the report's look.

#include <vector>

class CPrintInfos;

struct WordBlockLayout {
    float width = 0;        // points: the nested table
    float height = 0;       // points: available to one block
    int rows = 0;
    int columns = 0;
    float unit = 0;         // points: one row unit
    float columnWidth = 0;  // width / columns
    float lineRule = 0;     // 4 exactly, 0.5 or 0 single
    float lineSpacing = 0;  // points, for rule 4
    float fontSize = 0;
    int pictureUnits = 0;
    float pictureRatio = 0;   // height / width of the English block's picture
    float pictureRatio2 = 0;  // height / width of the coded block's picture
};

// The information grid of a block: n = the items 1 to 15 chosen; 2 rows of 8 cells when
// n > 8, else one row of n.
void ComputeInfoGrid(const CPrintInfos& settings, int& infoRows, int& infoCells);

// The page table of the project document: each of its rows is exactly this high (points):
// the usable height less the table's frame (2), the footer allowance (23) and, when the
// project-name line is shown, its 11 points, shared by the rows. Each cell keeps
// kPageCellPadding points above and below its block.
float PageRowHeight(const CPrintInfos& settings, float usableHeight, int rows);
inline constexpr float kPageCellPadding = 1;
// What a block's own lines take besides its rows: one border line (a half point) above
// each row and one below the last.
float BlockBorderAllowance(int blockRows);

// The layout of a block for a page of rows x columns blocks (already in the ranges the
// report takes) on a usable area of width x height points. The block's rows add up to
// what its page cell holds: height is the cell's height less its padding and the
// block's border lines.
WordBlockLayout ComputeBlockLayout(const CPrintInfos& settings, float width, float height, int rows, int columns,
                                   int infoRows, int infoCells, bool coded);

// The information cells of a block: item i sits in column i % cellsPerRow. Each column
// is as wide as its widest text (textEms: each item's width in em) at the font plus
// kInfoCellMargin, and the rest of the width is shared in proportion; the font is
// lowered from fontSize as far as needed for every text to fit its cell on one line.
struct InfoCellFit {
    float fontSize = 0;
    std::vector<float> widths;  // points, one per column, adding up to the width
};
inline constexpr float kInfoCellMargin = 2;
InfoCellFit FitInfoCells(const std::vector<float>& textEms, int cellsPerRow, float width, float fontSize);
