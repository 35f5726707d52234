/*
 * Turns margins and device values into the report rectangle and its bands, then draws header,
 * footer and page number into them. ComputePageBands must run first, because its flags and
 * rectangles decide what DrawPageHeaderFooter draws and where. The calculations hold no state; the
 * drawing puts the context's font, colour and background mode back, but may correct size indices
 * in the settings.
 */
#include "print/ReportPageFrame.h"

#include "model/PrintInfos.h"
#include "platform/NumericCast.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr std::array<int, 16> kPointSizes = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// Index 4 is 12 points.
constexpr int kDefaultSizeIndex = 4;

unsigned AlignmentFlags(int position) {
    switch (position) {
    case 1: return DT_CENTER;
    case 2: return DT_RIGHT;
    default: return DT_LEFT;
    }
}

// A face for the bands; a settings file may hold an empty one.
CString BandFace(const CString& face) { return face.trimmed().isEmpty() ? QStringLiteral("宋体") : face; }

// Selects the band font of the points, or, when its line is taller than the band, the
// font whose cell height is the band's (a positive GDI height).
void SelectBandFont(CDC& dc, const CString& face, int points, const CRect& band) {
    // BandFontHeight gives a negative height, which GDI reads as character height without internal
    // leading; the line may therefore be taller than the points suggest.
    dc.SelectFont(GdiFont{BandFace(face), BandFontHeight(points, dc.DpiY()), 400});
    // The 25-point page number needs this: at 600 dpi its characters are 208 pixels high and the
    // band only 184. An empty band is left out because GDI takes height 0 as a default size.
    if (band.Height() > 0 && dc.TextHeight() > band.Height()) dc.SelectFont(GdiFont{BandFace(face), band.Height(), 400});
}

void DrawBandText(CDC& dc, const CString& text, const CRect& band, int position) {
    CRect r = band;
    // DT_VCENTER works only together with DT_SINGLELINE.
    dc.DrawText(text, r, AlignmentFlags(position) | DT_SINGLELINE | DT_VCENTER);
}

}  // namespace

int MillimetresToPixels(int mm, int dpi) {
    // Millimetres per inch as the printing code has always held it in single precision.
    constexpr float kMillimetresPerInch = 25.40005111694336f;
    // The slightly larger divisor matters at exact results: 127 mm at 600 dpi gives 2999, where
    // 25.4 would give 3000.
    return SaturatingTrunc(double(mm) * double(dpi) / double(kMillimetresPerInch));
}

PageBands ComputePageBands(const CPrintInfos& s, const DeviceGeometry& d) {
    // Margins count from the paper's edge, and a printer cannot print closer than its offset, so
    // the larger of the two holds.
    const int left = std::max(MillimetresToPixels(s.MarginLeft, d.dpiX), d.offX);
    const int right = std::max(MillimetresToPixels(s.MarginRight, d.dpiX), d.offX);
    const int top = std::max(MillimetresToPixels(s.MarginUp, d.dpiY), d.offY);
    const int bottom = std::max(MillimetresToPixels(s.MarginDown, d.dpiY), d.offY);
    // Device coordinates start at the printable corner, not the paper's: a 472-pixel margin with
    // an offset of 100 starts at 372.
    const int x0 = left - d.offX;
    int y0 = top - d.offY;
    // The paper's width is rebuilt by assuming the same offset on both sides: 4760 + 200 - 472 -
    // 472 leaves 4016.
    const int w = d.horzRes + 2 * d.offX - left - right;
    int h = d.vertRes + 2 * d.offY - top - bottom;

    // Whole pixels per millimetre, so band sizes are multiples of a truncated value: at 600 dpi m
    // is 23 and ten is 230, not 236.
    const int m = SaturatingTrunc(double(d.dpiY) / 25.4);
    const int ten = 10 * m, two = 2 * m;
    PageBands b;
    if (s.PrintHeader) {
        // The band is 8 mm high, and the remaining 2 mm separate it from the report below.
        b.headerBand = CRect(x0, y0, x0 + w, y0 + ten - two);
        y0 += ten;
        h -= ten;
        b.header = true;
    }
    if (s.PrintFooter || s.PrintPage) {
        b.footerBand = CRect(x0, y0 + h + two, x0 + w, y0 + h + ten);
        h -= ten;
        b.footer = true;
    }
    b.area = CRect(x0, y0, x0 + w, y0 + h);
    return b;
}

int PrintedPageNumber(int startPage, int currentPage) { return startPage + currentPage - 1; }

int PrintedPageTotal(int maxPages, int highestPage, int startPage) {
    // A total set by the user wins; otherwise it is the last printed number, so 10 pages starting
    // at 5 give 14.
    return maxPages != 0 ? maxPages : highestPage + startPage - 1;
}

CString FormatPageNumber(int format, int page, int total) {
    switch (format) {
    case 0: return QString::number(page);
    case 1: return QString(".%1.").arg(page);
    case 2: return QString("-%1-").arg(page);
    case 3: return QString("第%1页").arg(page);
    // Only this format uses the total. Each half fills its own %1, so page 3 of 10 gives "第3页
    // 共10页".
    case 4: return QString("第%1页 ").arg(page) + QString("共%1页").arg(total);
    default: return CString();
    }
}

int BandPointSize(int index) {
    return index >= 0 && index < int(kPointSizes.size()) ? kPointSizes[size_t(index)] : -1;
}

int BandFontHeight(int points, int dpi) {
    // The product is formed in 64 bits so that it cannot overflow. Adding 36, half of 72, rounds:
    // 8 points at 96 dpi is 10.67 and gives 11.
    const std::int64_t pixels = (std::int64_t(points) * dpi + 36) / 72;  // rounded, as a point font is made
    return -SaturatingInt(pixels);
}

void DrawPageHeaderFooter(CDC& dc, CPrintInfos& s, const PageBands& bands, int currentPage, int highestPage) {
    // Done before any drawing, since the -1 of a bad index would otherwise go into the font height
    // as a point size.
    if (BandPointSize(s.HeaderHeight) < 0) s.HeaderHeight = kDefaultSizeIndex;
    if (BandPointSize(s.FooterHeight) < 0) s.FooterHeight = kDefaultSizeIndex;
    const GdiFont oldFont = dc.CurrentFont();
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldColor = dc.SetTextColor(0);
    if (bands.header) {
        SelectBandFont(dc, s.HeaderFont, BandPointSize(s.HeaderHeight), bands.headerBand);
        DrawBandText(dc, s.HeaderContent, bands.headerBand, s.HeaderPosition);
    }
    if (bands.footer) {
        if (s.PrintFooter) {
            SelectBandFont(dc, s.FooterFont, BandPointSize(s.FooterHeight), bands.footerBand);
            DrawBandText(dc, s.FooterContent, bands.footerBand, s.FooterPosition);
        }
        // The footer band exists when either setting is on, so each is tested again here. The
        // number takes the footer's face but its own position and fixed size.
        if (s.PrintPage) {
            SelectBandFont(dc, s.FooterFont, kPageNumberPoints, bands.footerBand);
            const int page = PrintedPageNumber(s.StartPage, currentPage);
            const int total = PrintedPageTotal(s.MaxPages, highestPage, s.StartPage);
            DrawBandText(dc, FormatPageNumber(s.PageFormat, page, total), bands.footerBand, s.PagePosition);
        }
    }
    dc.SetTextColor(oldColor);
    dc.SetBkMode(oldMode);
    dc.SelectFont(oldFont);
}
