#pragma once
// The geometry of one pile block of the word-processor project report, as a value: the
// nested table's size, rows and columns, the row unit, the text's font and line spacing
// and the proportions of the curve picture, from the page's usable size and the report
// settings. The tuning values are those of the report's look.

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

// The layout of a block for a page of rows x columns blocks (already in the ranges the
// report takes) on a usable area of width x height points.
WordBlockLayout ComputeBlockLayout(const CPrintInfos& settings, float width, float height, int rows, int columns,
                                   int infoRows, int infoCells, bool coded);
