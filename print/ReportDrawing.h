#pragma once
// The text and rectangle helpers that every report page draws with: edges of table cells
// and boxes with the selected pen, texts placed in cells, and the device factor of the
// 1/96-inch sizes of the page layouts.
#include "platform/DrawContext.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <QStringList>
#include <algorithm>

enum ReportEdge : unsigned {
    EdgeLeft = 1,
    EdgeTop = 2,
    EdgeRight = 4,
    EdgeBottom = 8,
    EdgeAll = 15,
};

// The chosen edges of a rectangle as lines with the selected pen (right and bottom at
// the rectangle's right and bottom coordinates).
void DrawEdges(CDC& dc, const CRect& r, unsigned edges);
// A text in a rectangle with DrawText flags (the rectangle is not changed).
void DrawTextIn(CDC& dc, const CString& text, const CRect& r, unsigned format);
// A text broken into lines (WrapTextLines) to the cell's width less its margins, each
// line centred, the block in the middle of the cell.
void DrawWrappedCentred(CDC& dc, const CString& text, const CRect& cell);
// The width and height a single line of text takes with the selected font.
CSize MeasureSingleLine(CDC& dc, const CString& text);

// A text broken into lines no wider than width with the selected font: between Chinese
// characters and at blanks between words, never inside a Latin word or a number unless
// the word alone is wider than the line (then at characters); a line break in the text
// starts a new line. Closing punctuation stays with what it follows.
QStringList WrapTextLines(CDC& dc, const CString& text, int width);
// The wrapped lines that a box holds with the selected font; when the text needs more,
// the last line kept ends with "…" and whole is set to false.
QStringList FitTextLines(CDC& dc, const CString& text, const CRect& box, bool* whole = nullptr);
// A text cut to width with the selected font, ending with "…" when it had to be cut.
CString ElideToWidth(CDC& dc, const CString& text, int width);
// A text on one line in a box with DrawText flags, ending with "…" when it is wider.
void DrawElided(CDC& dc, const CString& text, const CRect& box, unsigned format);
// A text on one line, vertically centred and left-aligned in the cell from indent past
// its left edge to margin before its right one, ending with "…" when it is wider.
void DrawLineInCell(CDC& dc, const CString& text, const CRect& cell, int indent, int margin);
// The height of one line of the selected font.
int LineHeight(CDC& dc);
// Lines one below the other from the box's top, each left-aligned (or centred with
// DT_CENTER), clipped to the box.
void DrawTextLines(CDC& dc, const QStringList& lines, const CRect& box, unsigned format = DT_LEFT);

// The space kept between a cell's text and the cell's lines (1/24 inch).
inline int CellMargin(const CDC& dc) { return std::max(1, 4 * dc.GetDeviceCaps(LOGPIXELSX) / 96); }

// DPI / 96 of the context: as a float, and as the integer quotient.
inline float LayoutScale(const CDC& dc) { return float(dc.GetDeviceCaps(LOGPIXELSX)) / 96.0f; }
inline int LayoutScaleInt(const CDC& dc) { return dc.GetDeviceCaps(LOGPIXELSX) / 96; }
