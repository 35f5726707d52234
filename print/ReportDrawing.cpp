/*
 * Draws cell edges and places or measures text through the context's DrawText, using whatever pen
 * and font the caller has selected. The functions keep no state, and centring wrapped text takes a
 * measuring pass before the drawing pass.
 */
#include "print/ReportDrawing.h"

void DrawEdges(CDC& dc, const CRect& r, unsigned edges) {
    // LineTo leaves out the end pixel; each edge runs one pixel on so that corners close.
    if (edges & EdgeLeft) dc.Line(r.left, r.top, r.left, r.bottom + 1);
    if (edges & EdgeTop) dc.Line(r.left, r.top, r.right + 1, r.top);
    if (edges & EdgeRight) dc.Line(r.right, r.top, r.right, r.bottom + 1);
    if (edges & EdgeBottom) dc.Line(r.left, r.bottom, r.right + 1, r.bottom);
}

void DrawTextIn(CDC& dc, const CString& text, const CRect& r, unsigned format) {
    // DrawText may write to its rectangle, as it does with DT_CALCRECT, so it gets a copy.
    CRect box = r;
    dc.DrawText(text, box, format);
}

void DrawWrappedCentred(CDC& dc, const CString& text, const CRect& cell) {
    CRect measured(cell.left, cell.top, cell.right, cell.bottom);
    // Only measures: the cell's width sets the line breaks and the rectangle comes back with the
    // block's size.
    dc.DrawText(text, measured, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
    const int w = measured.Width(), h = measured.Height();
    const int left = cell.left + (cell.Width() - w) / 2;
    // A 30-pixel block in a 50-pixel cell starts 10 down; in a 20-pixel cell it starts 5 above the
    // top, and DT_NOCLIP keeps it whole.
    const int top = cell.top + (cell.Height() - h) / 2;
    CRect box(left, top, left + w, top + h);
    dc.DrawText(text, box, DT_WORDBREAK | DT_CENTER | DT_NOCLIP);
}

CSize MeasureSingleLine(CDC& dc, const CString& text) {
    CRect r(0, 0, 0, 0);
    dc.DrawText(text, r, DT_CALCRECT | DT_SINGLELINE);
    return r.Size();
}
