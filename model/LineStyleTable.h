#pragma once
// The eleven pen styles of the spectrum drawings, the analysis view's spectrum page and
// the report output pages. The waveform record's own drawings take their pens from
// CurveFormatTable instead.
#include "platform/DrawContext.h"
#include "platform/WinTypes.h"

struct LineStyle {
    COLORREF colour = 0;
    int solid = 1;  // 1 solid, 0 dashed
    int width = 1;  // pixels at 96 DPI
};

constexpr int kLineStyleCount = 11;

// Built by constant initialisation, so it is complete before any other start-up code runs.
extern LineStyle LineStyleTable[kLineStyleCount];

// The pen of an entry on a context whose horizontal DPI / 96 is scale.
GdiPen MakeLineStylePen(const LineStyle& style, float scale);
// The pen of entry index (kept inside the table: an index outside it takes entry 0).
GdiPen LineStylePen(int index, const CDC& dc);
