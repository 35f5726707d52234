#pragma once
// The text and rectangle helpers that every report page draws with: edges of table cells
// and boxes with the selected pen, texts placed in cells, and the device factor of the
// 1/96-inch sizes of the page layouts.
#include "platform/DrawContext.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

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
// A text broken into lines at word breaks to the cell's width, the block centred in the
// cell both ways.
void DrawWrappedCentred(CDC& dc, const CString& text, const CRect& cell);
// The width and height a single line of text takes with the selected font.
CSize MeasureSingleLine(CDC& dc, const CString& text);

// DPI / 96 of the context: as a float, and as the integer quotient.
inline float LayoutScale(const CDC& dc) { return float(dc.GetDeviceCaps(LOGPIXELSX)) / 96.0f; }
inline int LayoutScaleInt(const CDC& dc) { return dc.GetDeviceCaps(LOGPIXELSX) / 96; }
