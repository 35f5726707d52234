#pragma once
// The frame every printed report page shares: the printable rectangle left by the margins
// of the print settings, the header and footer bands, and the page number. The arithmetic
// is pure (device values in, rectangles out) so that it can be checked for any printer;
// DrawPageHeaderFooter draws the texts into the bands on any context.
#include "platform/DrawContext.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

class CPrintInfos;

// What a printing context tells about its page: the physical offsets of the printable
// area, pixels per inch and the printable size, in device pixels.
struct DeviceGeometry {
    int offX = 0;
    int offY = 0;
    int dpiX = 96;
    int dpiY = 96;
    int horzRes = 0;
    int vertRes = 0;
};

struct PageBands {
    CRect area;         // what is left for the report, in device coordinates
    bool header = false;
    CRect headerBand;
    bool footer = false;
    CRect footerBand;   // footer text and page number
};

// Millimetres as device pixels at dpi: trunc(mm x dpi / 25.4), 25.4 in float32
// (25.40005111694336).
int MillimetresToPixels(int mm, int dpi);
// The printable rectangle and the bands of one page (the margins raised to the offsets).
PageBands ComputePageBands(const CPrintInfos& settings, const DeviceGeometry& device);

// The page number printed on the current page (from 1) and the total of the job.
int PrintedPageNumber(int startPage, int currentPage);
int PrintedPageTotal(int maxPages, int highestPage, int startPage);
// The page-number text of format 0..4; other formats give an empty text.
CString FormatPageNumber(int format, int page, int total);

// Point sizes of the header and footer size indices 0..15; -1 outside.
int BandPointSize(int index);
// The point size of the page number, beside the header and footer sizes.
constexpr int kPageNumberPoints = 25;
// The height (a character height, negative) of a font of the points on a context of dpi
// pixels per inch, so that the text has that size on the page (12 points: 100 pixels at
// 600 dpi, 4.2 mm). The conversion is made at the context's own resolution, not the
// screen's: a screen-resolution height on a 600-dpi page prints at a sixth of its size.
int BandFontHeight(int points, int dpi);

// Header text, footer text and page number of a page into the bands, each at its point
// size, or as large as the 8 mm band holds when a line of that size would not fit (the
// text is clipped to its band). A size index outside 0..15 is replaced by 4 in the
// settings; an empty face draws with the default face.
void DrawPageHeaderFooter(CDC& dc, CPrintInfos& settings, const PageBands& bands, int currentPage,
                          int highestPage);
