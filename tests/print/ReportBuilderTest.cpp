// The report builder's base: printable size, font fitting, printer resolution and the
// desktop scale.
#include "model/PrintInfos.h"
#include "print/ReportBuilder.h"

#include "support/TestReportHost.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// A builder whose fonts are plain Arial of the asked height, counting the fonts made.
class FontCountingBuilder : public CReportBuilder {
public:
    using CReportBuilder::CReportBuilder;
    const GdiFont* CreateReportFont(int, CDC&, int height) override {
        ++made;
        return KeepFont(GdiFont{"Arial", height, 400});
    }
    int made = 0;
};

}  // namespace

TEST(ReportBuilder, PrintableSizeOfTheA4Page) {
    TestReportHost host;
    CReportBuilder builder(host);
    CPrintInfos& s = host.Settings();
    struct Case { int header, footer, page; float height; };
    const Case cases[] = {
        {0, 0, 0, 262.0f},  // default margins 20, 20, 15, 15
        {0, 0, 1, 252.0f},  // the page number alone still takes the footer band
        {0, 1, 0, 252.0f},
        {1, 0, 0, 252.0f},
        {1, 1, 1, 242.0f},
    };
    for (const Case& c : cases) {
        s.PrintHeader = c.header;
        s.PrintFooter = c.footer;
        s.PrintPage = c.page;
        float w = 0, h = 0;
        builder.GetPrintableSize(w, h);
        EXPECT_FLOAT_EQ(w, 175.0f);
        EXPECT_FLOAT_EQ(h, c.height) << c.header << c.footer << c.page;
    }
}

TEST(ReportBuilder, FitTextFontShrinksUntilTheTextFits) {
    TestReportHost host;
    FontCountingBuilder builder(host);
    QImage image(100, 100, QImage::Format_RGB32);
    CDC dc(&image, 96, 96);
    const GdiFont before = dc.CurrentFont();
    const CString text = QString::fromUtf8("设计桩顶标高(m)");

    // Fits at once: the start height, one font made.
    EXPECT_EQ(CReportBuilder::FitTextFont(CSize(100000, 10), dc, builder, 2, text, 40), 40);
    EXPECT_EQ(builder.made, 1);

    // Never fits: 31 reductions of 2/3 pixel from 100, and the last is not measured.
    builder.made = 0;
    EXPECT_EQ(CReportBuilder::FitTextFont(CSize(0, 10), dc, builder, 2, text, 100), 79);
    EXPECT_EQ(builder.made, 32);

    // Never fits from a small start: stops at the minimum height of 5 pixels.
    builder.made = 0;
    EXPECT_EQ(CReportBuilder::FitTextFont(CSize(0, 10), dc, builder, 2, text, 10), 5);

    // A width that fits part way: the height found makes the text fit.
    const int h = CReportBuilder::FitTextFont(CSize(200, 10), dc, builder, 2, text, 40);
    EXPECT_LT(h, 40);
    dc.SelectFont(GdiFont{"Arial", h, 400});
    EXPECT_LE(dc.GetTextExtent(text).cx, 200);
    dc.SelectFont(before);

    // The font selected before is selected again.
    CReportBuilder::FitTextFont(CSize(0, 10), dc, builder, 2, text, 50);
    EXPECT_EQ(dc.CurrentFont().height, before.height);
    EXPECT_EQ(dc.CurrentFont().face, before.face);
}

TEST(ReportBuilder, ResolutionOfThePrintQuality) {
    struct Case { int quality, device, dpi; };
    const Case cases[] = {{600, 300, 600}, {1200, 600, 1200}, {-4, 600, 600}, {-1, 360, 360}, {-3, 0, 300}, {0, 600, 300}};
    for (const Case& c : cases) EXPECT_EQ(ResolutionFromPrintQuality(std::int16_t(c.quality), c.device), c.dpi) << c.quality;
    TestReportHost host;
    CReportBuilder builder(host);
    EXPECT_GT(builder.PrinterResolution(), 0);  // 300 without a printer
}

TEST(ReportBuilder, DesktopScale) {
    EXPECT_FLOAT_EQ(DesktopScaleFactor(1920, 1920), 1.0f);
    EXPECT_FLOAT_EQ(DesktopScaleFactor(2880, 1920), 1.5f);
    EXPECT_FLOAT_EQ(DesktopScaleFactor(1920, 0.5f), 1.0f);  // a resolution that truncates to 0
    EXPECT_FLOAT_EQ(DesktopScaleFactor(0, 1920), 1.0f);
    float sx = 0, sy = 0;
    GetDesktopScale(nullptr, sx, sy);
    EXPECT_FLOAT_EQ(sx, 1.0f);
    EXPECT_FLOAT_EQ(sy, 1.0f);
    QImage image(200, 100, QImage::Format_RGB32);
    CDC dc(&image, 96, 96);
    GetDesktopScale(&dc, sx, sy);
    EXPECT_FLOAT_EQ(sx, 1.0f);
    EXPECT_FLOAT_EQ(sy, 1.0f);
}

TEST(ReportBuilder, BaseOperationsDoNothing) {
    TestReportHost host;
    CReportBuilder builder(host);
    ReportPrintInfo info;
    EXPECT_TRUE(builder.SetPageRange(info));
    EXPECT_EQ(info.maxPage, 0xFFFF);
    EXPECT_TRUE(builder.ExportEmf());
    EXPECT_EQ(builder.RenderBitmap(CRect(0, 0, 10, 10)), nullptr);
    QImage image(10, 10, QImage::Format_RGB32);
    CDC dc(&image, 96, 96);
    EXPECT_EQ(builder.CreateReportFont(1, dc, 10), nullptr);
    EXPECT_FALSE(builder.IsRendering());
    EXPECT_FALSE(builder.IsPreview());
    EXPECT_TRUE(builder.PageRects().empty());
}
