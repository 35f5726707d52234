/*
 * Turns print settings and pixel sizes into the rectangles of a report page. A clamped grid cuts
 * the page area into blocks, a block is cut into information, curve and assessment parts, and
 * further functions cut those parts into cells. Nothing is drawn and no state is kept, so a result
 * depends on the arguments alone. Most sizes come from integer division, which can leave a few
 * pixels over at the right or bottom.
 */
#include "print/ProjectLayout.h"

#include "model/PrintInfos.h"
#include "platform/NumericCast.h"

#include <algorithm>
#include <cstdint>

// The lower bound of 1 keeps PerPage() usable as a divisor. With coded set, a request for 9 rows
// and 2 columns becomes 6 and 1.
ProjectGrid ClampProjectGrid(int row, int column, bool coded) {
    ProjectGrid g;
    g.rows = std::clamp(row, 1, coded ? 6 : 10);
    g.columns = coded ? 1 : std::clamp(column, 1, 2);
    return g;
}

ProjectGrid ProjectGridOf(const CPrintInfos& settings, bool coded) {
    return ClampProjectGrid(settings.Row, settings.Column, coded);
}

// Adding perPage - 1 rounds the division up: 11 records at 5 a page give 15 / 5 = 3 pages.
int ProjectPageCount(int records, int perPage) {
    if (records <= 0 || perPage <= 0) return 0;
    return (records + perPage - 1) / perPage;
}

std::vector<CRect> ProjectBlockGrid(const CRect& area, const ProjectGrid& grid, int gap) {
    std::vector<CRect> blocks;
    if (grid.rows < 1 || grid.columns < 1) return blocks;
    // Gaps lie only between blocks, not at the outer edges. An area 1000 high with 3 rows and gap
    // 10 gives 980 / 3 = 326 a block; the last one ends at 998.
    const int bh = (area.Height() - gap * (grid.rows - 1)) / grid.rows;
    const int bw = (area.Width() - gap * (grid.columns - 1)) / grid.columns;
    blocks.reserve(size_t(grid.PerPage()));
    for (int i = 0; i < grid.rows; ++i)
        for (int k = 0; k < grid.columns; ++k) {
            const int left = area.left + k * (bw + gap), top = area.top + i * (bh + gap);
            blocks.emplace_back(left, top, left + bw, top + bh);
        }
    return blocks;
}

ProjectBlockParts LayoutBlockA(const CRect& block, bool qualityAssess, int dpiX) {
    const int L = block.left, T = block.top, R = block.right, B = block.bottom;
    const int e = (B - T) / 6;
    ProjectBlockParts p;
    p.info = CRect(L, T, R, T + e);
    // When the line is not shown, its rectangle collapses onto the block's bottom, so the curves,
    // which end at its top, gain that sixth.
    p.assessment = qualityAssess ? CRect(L, B - e, R, B) : CRect(L, B, R, B);
    p.curves = CRect(L, SaturatingTrunc(float(p.info.bottom) + 2.0f * float(dpiX) / 96.0f), R, p.assessment.top);
    return p;
}

ProjectBlockParts LayoutBlockB(const CRect& block) {
    const int L = block.left, T = block.top, R = block.right, B = block.bottom;
    const int H = B - T;
    ProjectBlockParts p;
    p.info = CRect(L, T, R, T + (2 * H) / 9);
    p.curves = CRect(L, p.info.bottom, R, p.info.bottom + (6 * H) / 9);
    // Takes the remainder, rounding included: a block 100 high is cut into 22, 66 and 12.
    p.assessment = CRect(L, p.curves.bottom, R, B);
    return p;
}

int InfoStripNeededWidth(const std::vector<int>& textWidths, int margin) {
    const size_t m = textWidths.size(), columns = std::min<size_t>(m, 8);
    // Summed in 64 bits so that wide texts cannot overflow before the total is narrowed to int.
    std::int64_t sum = 0;
    for (size_t k = 0; k < columns; ++k) {
        int w = textWidths[k];
        if (k + 8 < m) w = std::max(w, textWidths[k + 8]);
        sum += std::int64_t(w) + margin;
    }
    return SaturatingInt(sum);
}

InfoStripCells LayoutInfoStrip(const CRect& strip, const std::vector<int>& textWidths, int margin) {
    InfoStripCells out;
    const int m = int(textWidths.size());
    const bool twoRows = m > 8;
    const int half = strip.Height() / 2;
    const CRect upper(strip.left, strip.top, strip.right, twoRows ? strip.top + half : strip.bottom);
    const CRect lower(strip.left, upper.bottom, strip.right, strip.bottom);
    out.fitRow = upper;
    const int columns = std::min(m, 8);
    if (columns == 0) return out;

    const float width = float(strip.Width());
    std::vector<float> w(size_t(columns), 0.0f);
    for (int j = 0; j < columns; ++j) w[size_t(j)] = width > 0.0f ? float(textWidths[size_t(j)]) / width : 0.0f;
    for (int k = 0; k + 8 < m; ++k) w[size_t(k)] = std::max(w[size_t(k)], width > 0.0f ? float(textWidths[size_t(k + 8)]) / width : 0.0f);
    if (margin > 0 && width > 0.0f)
        for (float& v : w) v += float(margin) / width;
    float S = 0.0f;
    for (float v : w) S += v;

    int left = strip.left;
    float a = 0.0f;
    // Right edges come from the running sum a, so truncation does not add up from cell to cell,
    // and neighbours share an edge. Texts of 50 and 150 in a strip from 0 to 400, without margin,
    // have shares 0.125 and 0.375, S = 0.5 and right edges 100 and 400.
    for (int j = 0; j < columns; ++j) {
        // Texts that measure nothing share the strip evenly.
        a += S > 0.0f ? w[size_t(j)] : 1.0f;
        const float total = S > 0.0f ? S : float(columns);
        const int right = std::min(strip.right, SaturatingTrunc(width * a / total + float(strip.left)));
        out.row1.emplace_back(left, upper.top, right, upper.bottom);
        if (twoRows) out.row2.emplace_back(left, lower.top, right, lower.bottom);
        left = right;
    }
    out.items = out.row1;
    // The lower row has a cell for every column, but only those with a text become items: 10 texts
    // give 8 cells in row2 and 10 in items.
    for (int k = 0; k + 8 < m; ++k) out.items.push_back(out.row2[size_t(k)]);
    return out;
}

CRect InfoHeadingRect(const CRect& strip, int labelsWidth, int textWidth, int lineHeight) {
    int width = std::max(2 * labelsWidth, textWidth);
    // Only a width set by the text is cut to the strip; twice the labels' width is kept even where
    // it is wider.
    if (textWidth > 2 * labelsWidth) width = std::min(width, strip.Width());
    int height = strip.Height();
    if (lineHeight > 0) height = std::min(height, 2 * lineHeight);
    return CRect(strip.left, strip.top - height, strip.left + width, strip.top);
}

CodedBlockCells LayoutCodedBlock(const ProjectBlockParts& parts, int d) {
    CodedBlockCells c;
    const CRect& s = parts.info;
    const int split = s.left + (s.Width() * 3) / 4;
    const int mid = s.top + s.Height() / 2;
    c.info[0] = CRect(s.left, s.top, split, mid);
    c.info[1] = CRect(split, s.top, s.right, mid);
    c.info[2] = CRect(s.left, mid, split, mid + s.Height() / 2);
    c.info[3] = CRect(split, mid, s.right, mid + s.Height() / 2);

    const CRect& a = parts.curves;
    c.legendRight = a.left + a.Width() / 5;
    const int h = a.Height() / 6;
    for (int i = 0; i < 6; ++i) c.legend[i] = CRect(a.left, a.top + i * h, c.legendRight, a.top + (i + 1) * h);
    c.curves = CRect(c.legendRight + d, a.top + d, a.right - d, a.bottom - d);

    const CRect& b = parts.assessment;
    c.bottomSplit = b.left + (b.Width() * 3) / 4;
    return c;
}
