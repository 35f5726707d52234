/*
 * Turns page size, report settings and block counts into the measurements of one pile block, by
 * plain arithmetic with no stored state. ComputeInfoGrid comes first, since its row and cell
 * counts are arguments of ComputeBlockLayout, where the cell count steers columns, font and
 * spacing. ComputeBlockLayout takes its height from PageRowHeight less padding and
 * BlockBorderAllowance, so a change to either moves every row unit and picture ratio. FitInfoCells
 * works separately, on text widths the caller has measured in em.
 */
#include "export/WordBlockLayout.h"

#include "model/PrintInfos.h"

#include <algorithm>

void ComputeInfoGrid(const CPrintInfos& s, int& infoRows, int& infoCells) {
    int n = 0;
    // Starts at 1 because HeadInfo[0] is the project-name line, which PageRowHeight accounts for.
    // With 9 items chosen the grid is 2 x 8; with none it is one row of 0 cells.
    for (int i = 1; i <= 15; ++i)
        if (s.HeadInfo[i]) ++n;
    infoRows = n > 8 ? 2 : 1;
    infoCells = n > 8 ? 8 : n;
}

float PageRowHeight(const CPrintInfos& s, float usableHeight, int rows) {
    const float heading = s.HeadInfo[0] ? 11.0f : 0.0f;
    return (usableHeight - 2 - 23 - heading - 2) / float(std::max(1, rows));
}

float BlockBorderAllowance(int blockRows) { return 0.5f * float(blockRows + 1); }

namespace {

// One line of the tuning table: the base values for a column count and a row count.
struct Tuning {
    // The brace lists in ComputeBlockLayout fill these members by position, so their order must
    // not change. A cap of 1.0e9 means the font has no upper limit.
    float rule = 4, spacing = 6;
    int columns = 6, r = 6;
    float font = 7;
    float cap = 1.0e9f;
    float unitOffset = 0, pictureFactor = 1, secondFactor = 1;
};

}  // namespace

WordBlockLayout ComputeBlockLayout(const CPrintInfos& s, float W, float H, int c, int e, int f, int n, bool coded) {
    WordBlockLayout L;
    c = std::max(1, c);
    e = std::max(1, e);
    // The coded block has fixed proportions: the information grid and the tuning table play no
    // part, and pictureRatio stays 0. Its picture is 6 of the 9 units high and spans five of the
    // six columns.
    if (coded) {
        L.rows = 4;
        L.columns = 6;
        L.pictureUnits = 6;
        L.width = W - 5;
        L.height = PageRowHeight(s, H, c) - 2 * kPageCellPadding - BlockBorderAllowance(L.rows);
        L.unit = L.height / 9;
        L.columnWidth = L.width / 6;
        const float p = L.unit * 6 / (L.width - L.width / 6);
        if (c <= 4) {
            L.fontSize = 10;
            L.lineRule = 0.5f;
            L.pictureRatio2 = p * 0.93f;
        } else {
            L.fontSize = 6;
            L.lineRule = 4;
            L.lineSpacing = 6;
            L.pictureRatio2 = p * 0.945f;
        }
        return L;
    }

    const int S = s.Spectrum ? 1 : 0, Q = s.QualityAssess ? 1 : 0;
    // Blocks side by side lose 5 points per gap: a W of 504 with e = 2 gives 250 - 5 = 245.
    const float b = (W - 4) / float(e) - float(5 * e - 5);
    L.rows = 2 + S + Q;
    const float g = PageRowHeight(s, H, c) - 2 * kPageCellPadding - BlockBorderAllowance(L.rows);
    // Fewer information cells allow a larger font: m is 0.5 for n = 8 and 4.5 for n = 0.
    const float m = float(9 - n) * 0.5f;
    L.width = b;
    L.height = g;

    Tuning t;
    // What the n <= 6 and n <= 5 columns of the table do: columns set or lowered, spacing
    // set or raised, font raised.
    int cols6 = -1, colsDrop5 = 0;
    // Negative values mean "leave the base value"; the additions default to 0.
    float spacing6 = -1, spacingSet5 = -1, spacingAdd5 = 0, font6 = 0, font5 = 0;
    if (e == 1) {
        if (c <= 3) {
            t = {0, 6, 6, S ? 4 : 8, m + 7, 1.0e9f, 0.5f, 0.95f, 0.93f};
            cols6 = 5, font6 = 1, colsDrop5 = 1, spacingSet5 = 7, font5 = 1;
        } else if (c == 4) {
            t = {0, 6, 6, S ? 4 : 6, float(10 - n) * 0.5f + 6.5f, 1.0e9f, 0.3f, 0.93f, 0.92f};
            cols6 = 5, font6 = 1, spacingSet5 = 7;
        } else if (c == 5) {
            t = {4, 8, 6, S ? 4 : 6, m + 6.5f, 8.5f, 0.3f, 0.97f, 0.9f};
            cols6 = 5, font6 = 0.5f, spacingSet5 = 9, font5 = 0.5f;
        } else if (c == 6) {
            t = {4, 6, 6, 6, S ? m + 5 : m + 6.5f, 7, 0, 0.925f, 0.9f};
            cols6 = 5, font6 = 0.5f, colsDrop5 = 1, spacingSet5 = 7, font5 = 0.5f;
        } else if (c == 7) {
            t = {4, S ? 5.5f : 8, 6, S ? 4 : 6, S ? m + 4.5f : m + 6.5f, 7, 0, 0.925f, 0.915f};
            cols6 = 5, font6 = 0.5f, colsDrop5 = 1, spacingAdd5 = 1, font5 = 0.5f;
        } else if (c == 8) {
            t = {4, S ? 6.0f : 8, 6, 4, S ? m + 4 : m + 6.5f, 7, 0, 0.95f, 0.95f};
            cols6 = 5, font6 = 0.5f, colsDrop5 = 1, spacingAdd5 = 1, font5 = 0.5f;
        } else {
            t = {4, S ? 6.0f : 8, 6, 4, S ? 5.5f : 7, 1.0e9f, 0, 0.915f, 0.8f};
            cols6 = 5, colsDrop5 = 1, spacingAdd5 = 1;
        }
    } else {
        if (c == 2 || c == 3) {
            t = {4, 7, 5, S ? 10 : 13, m + 3.5f, 7.5f, 0, 0.92f, 0.9f};
            cols6 = -1, colsDrop5 = 0, font5 = 0.5f;
        } else if (c == 4) {
            t = {4, 7, 6, S ? 10 : 12, m + 3.5f, 7.5f, 0, 0.92f, 0.9f};
            cols6 = 5, colsDrop5 = 1, spacingSet5 = 8, font5 = 1;
        } else if (c == 5) {
            t = {4, 7, 6, S ? 8 : 10, m + 3.5f, 7.5f, 0, 0.9f, 0.875f};
            cols6 = 5, colsDrop5 = 1, spacingSet5 = 8, font5 = 0.5f;
        } else if (c == 6) {
            t = {4, 7, 6, S ? 6 : 8, m + 3.5f, 7.5f, 0, 0.9f, 0.9f};
            cols6 = 5, colsDrop5 = 1, spacingSet5 = 8, font5 = 0.5f;
        } else if (c == 7) {
            t = {4, 5, 6, S ? 6 : 8, m + 3.5f, 7.5f, 0, 0.86f, 0.87f};
            cols6 = 5, spacing6 = 6, colsDrop5 = 1, spacingAdd5 = 2, font5 = 0.5f;
        } else if (c == 8) {
            t = {4, 5, 6, S ? 5 : 7, m + 3.5f, 5, 0, 0.88f, 0.8f};
            cols6 = 5, spacing6 = 6, spacingAdd5 = 1, font5 = 0.5f;
        } else if (c == 9) {
            t = {4, 5, 6, S ? 5 : 7, m + 3.5f, 5, 0, 0.84f, 0.8f};
            cols6 = 5, spacing6 = 6, font5 = 0.5f;
        } else {
            t = {4, 4, 6, S ? 5 : 7, m + 3.5f, 5, 0, 0.72f, 0.85f};
            cols6 = 5, spacing6 = 5, colsDrop5 = 1, font5 = 0.5f;
        }
    }
    // Two columns of rows 2 and 3 name columns 4 under n <= 5 rather than one fewer.
    const bool twoColumnsShort = e != 1 && (c == 2 || c == 3);
    // The steps for few cells build on each other, so n <= 5 also takes this one. For e = 1, c =
    // 2, n = 5 the columns go 6, 5, 4 and the font 9, 10, 11.
    if (n <= 6) {
        if (cols6 > 0) t.columns = cols6;
        if (spacing6 > 0) t.spacing = spacing6;
        t.font += font6;
    }
    if (n <= 5) {
        if (twoColumnsShort) t.columns = 4;
        t.columns -= colsDrop5;
        if (spacingSet5 > 0) t.spacing = spacingSet5;
        t.spacing += spacingAdd5;
        t.font += font5;
    }
    if (twoColumnsShort && n < 5) {
        t.columns -= 1;
        t.spacing = 8;
        t.font += 0.5f;
    }
    // Capped only after all raises: for e = 1, c = 5, n = 5 the font reaches 9.5 and comes back to
    // 8.5.
    t.font = std::min(t.font, t.cap);
    t.columns = std::max(1, t.columns);

    L.lineRule = t.rule;
    L.lineSpacing = t.spacing;
    L.columns = t.columns;
    L.pictureUnits = t.r;
    L.fontSize = t.font;
    // The height is shared among the information rows, one quality row, the picture's r units and
    // 6 for the spectrum. With f = 1, Q = 1, r = 8 and no spectrum, that is a tenth of g, less the
    // offset.
    L.unit = g / float(f + Q + t.r + 6 * S) - t.unitOffset;
    const int k = e == 1 ? t.r : t.r - 1;
    L.pictureRatio = float(k) * L.unit / b * t.pictureFactor;
    // Divides by the width less one column, so a single column would divide by zero; the table's
    // values never go below 3.
    L.pictureRatio2 = 6 * L.unit / (b - b / float(L.columns)) * t.secondFactor;
    L.columnWidth = b / float(L.columns);
    return L;
}

InfoCellFit FitInfoCells(const std::vector<float>& textEms, int cellsPerRow, float width, float fontSize) {
    InfoCellFit fit;
    fit.fontSize = fontSize;
    const int n = std::max(1, cellsPerRow);
    std::vector<float> ems(size_t(n), 0.0f);
    // Items wrap row by row, so each column keeps the widest text of all its rows.
    for (size_t i = 0; i < textEms.size(); ++i) ems[i % size_t(n)] = std::max(ems[i % size_t(n)], textEms[i]);
    float total = 0;
    for (float e : ems) total += e;
    const float room = width - float(n) * kInfoCellMargin;
    // Margins don't shrink with the font, so they come off first. Widths 10, 5, 8, 9 em in two
    // columns give maxima 10 and 9; at 118 points wide, 114 / 19 lowers an 8 point font to 6.
    // Without text or room the font stays.
    if (total > 0 && room > 0) fit.fontSize = std::min(fontSize, room / total);
    // What the columns need at that font, then the rest shared in proportion to it.
    float needed = 0;
    for (float e : ems) needed += e * fit.fontSize + kInfoCellMargin;
    // Above 1 when space is left over, 1 when the font was lowered to fit. With no texts the
    // margins alone count, which makes the columns equal.
    const float share = needed > 0 ? width / needed : 1.0f;
    for (float e : ems) fit.widths.push_back((e * fit.fontSize + kInfoCellMargin) * share);
    return fit;
}
