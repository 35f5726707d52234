// The page arithmetic of printed reports at 600 dpi and the header, footer and page
// number drawn into their bands at their point sizes.
#include "model/PrintInfos.h"
#include "print/ReportPageFrame.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// An A4 page at 600 dpi without unprintable border.
DeviceGeometry A4At600(int offX = 0, int offY = 0) {
    DeviceGeometry d;
    d.offX = offX;
    d.offY = offY;
    d.dpiX = d.dpiY = 600;
    d.horzRes = 4961 - 2 * offX;
    d.vertRes = 7016 - 2 * offY;
    return d;
}

// Whether a rectangle of the image holds a non-white pixel.
bool HasInk(const QImage& image, const CRect& r) {
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, image.height()); ++y)
        for (int x = std::max(r.left, 0); x < std::min(r.right, image.width()); ++x)
            if (image.pixel(x, y) != 0xFFFFFFFFu) return true;
    return false;
}

}  // namespace

TEST(ReportPageFrame, MarginsAt600Dpi) {
    EXPECT_EQ(MillimetresToPixels(20, 600), 472);
    EXPECT_EQ(MillimetresToPixels(15, 600), 354);
    EXPECT_EQ(MillimetresToPixels(0, 600), 0);
    CPrintInfos s;
    s.MarginLeft = s.MarginRight = s.MarginUp = s.MarginDown = 20;
    const PageBands b = ComputePageBands(s, A4At600());
    EXPECT_EQ(b.area, CRect(472, 472, 4961 - 472, 7016 - 472));
    EXPECT_FALSE(b.header);
    EXPECT_FALSE(b.footer);
}

TEST(ReportPageFrame, MarginsBelowTheUnprintableBorderAreRaisedToIt) {
    CPrintInfos s;
    s.MarginLeft = s.MarginRight = s.MarginUp = s.MarginDown = 2;  // 47 pixels
    const PageBands b = ComputePageBands(s, A4At600(100, 120));
    // The area starts at the printable origin and keeps the border on the far sides.
    EXPECT_EQ(b.area, CRect(0, 0, 4961 - 200, 7016 - 240));
}

TEST(ReportPageFrame, HeaderAndPageNumberTakeTenMillimetresEach) {
    CPrintInfos s;
    s.MarginLeft = s.MarginRight = s.MarginUp = s.MarginDown = 20;
    s.PrintHeader = 1;
    s.PrintPage = 1;  // the footer band comes with the page number alone
    const PageBands b = ComputePageBands(s, A4At600());
    const int m = 23;  // trunc(600 / 25.4) pixels per millimetre
    EXPECT_TRUE(b.header);
    EXPECT_TRUE(b.footer);
    EXPECT_EQ(b.headerBand, CRect(472, 472, 4961 - 472, 472 + 8 * m));
    EXPECT_EQ(b.area, CRect(472, 472 + 10 * m, 4961 - 472, 7016 - 472 - 10 * m));
    // The page number's band lies 2 to 10 mm below the bottom margin's edge, the area
    // ending 10 mm above that edge.
    const int marginEdge = 7016 - 472;
    EXPECT_EQ(b.footerBand, CRect(472, marginEdge + 2 * m, 4961 - 472, marginEdge + 10 * m));
}

TEST(ReportPageFrame, PageNumberTexts) {
    struct Case { int format, page, total; const char* text; };
    const Case cases[] = {
        {0, 7, 9, "7"}, {1, 7, 9, ".7."}, {2, 7, 9, "-7-"}, {3, 7, 9, "第7页"}, {4, 7, 9, "第7页 共9页"},
        {5, 7, 9, ""}, {-1, 7, 9, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatPageNumber(c.format, c.page, c.total), QString::fromUtf8(c.text)) << c.format;
    // Format 4 starting at 3 over a job of two pages, no fixed total.
    const int total = PrintedPageTotal(0, 2, 3);
    EXPECT_EQ(FormatPageNumber(4, PrintedPageNumber(3, 1), total), QString::fromUtf8("第3页 共4页"));
    EXPECT_EQ(FormatPageNumber(4, PrintedPageNumber(3, 2), total), QString::fromUtf8("第4页 共4页"));
    EXPECT_EQ(PrintedPageTotal(12, 2, 3), 12);
}

TEST(ReportPageFrame, BandFontSizes) {
    EXPECT_EQ(BandPointSize(0), 8);
    EXPECT_EQ(BandPointSize(4), 12);
    EXPECT_EQ(BandPointSize(15), 72);
    EXPECT_EQ(BandPointSize(16), -1);
    EXPECT_EQ(BandPointSize(-1), -1);
    // Point sizes at the context's resolution: 12 points are a sixth of an inch.
    struct Case { int points, dpi, height; };
    for (const Case& c : {Case{12, 600, -100}, Case{12, 300, -50}, Case{12, 96, -16}, Case{8, 96, -11}, Case{72, 600, -600}})
        EXPECT_EQ(BandFontHeight(c.points, c.dpi), c.height) << c.points << " pt at " << c.dpi;
}

TEST(ReportPageFrame, BandTextsHaveTheirPointSizeUnlessTheBandIsTooLow) {
    // The top of a page at 600 dpi, header and page number on, no margins.
    DeviceGeometry d = A4At600();
    d.vertRes = 1200;
    CPrintInfos s;
    s.MarginLeft = s.MarginRight = s.MarginUp = s.MarginDown = 0;
    s.PrintHeader = 1;
    s.HeaderFont = "Arial";
    s.HeaderContent = "HHHH";
    const PageBands b = ComputePageBands(s, d);
    // The ink rows of the header text: its capitals' height.
    auto capitals = [&](int sizeIndex, int* top = nullptr, int* bottom = nullptr) {
        s.HeaderHeight = sizeIndex;
        QImage page(d.horzRes, d.vertRes, QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            CDC dc(&page, 600, 600, true);
            DrawPageHeaderFooter(dc, s, b, 1, 1);
        }
        int first = -1, last = -1;
        for (int y = 0; y < page.height(); ++y)
            if (HasInk(page, CRect(0, y, page.width(), y + 1))) {
                if (first < 0) first = y;
                last = y;
            }
        if (top) *top = first;
        if (bottom) *bottom = last;
        return first < 0 ? 0 : last - first + 1;
    };
    // 12 points: an em of 100 pixels (4.2 mm), capitals of about 0.7 em.
    const int twelve = capitals(4);
    EXPECT_GE(twelve, 62);
    EXPECT_LE(twelve, 76);
    // 8 points against 12: in proportion.
    EXPECT_NEAR(capitals(0), twelve * 8 / 12, 3);
    // 72 points would be clipped by the 8 mm band: the text is as large as the band
    // holds, whole inside it.
    int top = 0, bottom = 0;
    const int large = capitals(15, &top, &bottom);
    EXPECT_GT(large, twelve * 3 / 2);
    EXPECT_GT(top, b.headerBand.top);
    EXPECT_LT(bottom, b.headerBand.bottom - 1);
}

TEST(ReportPageFrame, HeaderFooterAndPageNumberAreDrawnInTheirBandsByAlignment) {
    CPrintInfos s;
    s.PrintHeader = 1;
    s.PrintFooter = 1;
    s.PrintPage = 1;
    s.HeaderContent = "HEADER TEXT";
    s.HeaderPosition = 0;    // left
    s.FooterContent = "FOOT";
    s.FooterPosition = 2;    // right
    s.PagePosition = 1;      // centre
    s.HeaderHeight = 20;     // out of range: becomes 12 points
    s.HeaderFont = "";       // empty: a fallback face still draws
    DeviceGeometry d;
    d.dpiX = d.dpiY = 300;
    d.horzRes = 2480;
    d.vertRes = 3508;
    const PageBands b = ComputePageBands(s, d);
    QImage page(d.horzRes, d.vertRes, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        CDC dc(&page, 300, 300, true);
        DrawPageHeaderFooter(dc, s, b, 1, 1);
    }
    EXPECT_EQ(s.HeaderHeight, 4);
    const CRect& h = b.headerBand;
    const int third = h.Width() / 3;
    EXPECT_TRUE(HasInk(page, CRect(h.left, h.top, h.left + third, h.bottom)));
    EXPECT_FALSE(HasInk(page, CRect(h.right - third, h.top, h.right, h.bottom)));
    const CRect& f = b.footerBand;
    EXPECT_TRUE(HasInk(page, CRect(f.right - third, f.top, f.right, f.bottom)));          // the footer text
    EXPECT_TRUE(HasInk(page, CRect(f.left + third, f.top, f.right - third, f.bottom)));   // the page number
    EXPECT_FALSE(HasInk(page, CRect(f.left, f.top, f.left + third, f.bottom)));
    EXPECT_FALSE(HasInk(page, b.area));
}
