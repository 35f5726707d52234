#pragma once
// The base of every report: one builder lays out and draws the pages of one report,
// answers the print loop, and exports the report as a word-processor document, a
// metafile picture or a bitmap. The derived builders override the virtual operations;
// the base keeps the page rectangles, the transient render and preview flags, the last
// font it made and the page-geometry services that all builders share.
//
// Calling order: CollectItems once after construction; for print and preview
// SetPageRange, then for every page SetPrintArea and PaintPage; ExportWord, ExportEmf;
// a thumbnail is SetPreviewMode(true), RenderBitmap, SetPreviewMode(false).
#include "platform/DrawContext.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"
#include "print/ReportPrintInfo.h"

#include <QImage>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class CPrintInfos;
class CZYN_KAPDoc;
class ReportHost;
struct PageBands;

class CReportBuilder {
public:
    explicit CReportBuilder(ReportHost& host);
    virtual ~CReportBuilder();
    CReportBuilder(const CReportBuilder&) = delete;
    CReportBuilder& operator=(const CReportBuilder&) = delete;

    // ---- The virtual operations (defaults: nothing) ----
    virtual bool SetPageRange(ReportPrintInfo& info);
    // One page into dc; info is null when drawing into a bitmap or a metafile.
    virtual void PrintPage(CDC& dc, ReportPrintInfo* info);
    // The printable rectangle in device units (margins, header and footer taken off).
    virtual void SetPrintArea(const CRect& area, CDC& dc);
    virtual void LayoutPage(CRect page, CDC& dc);
    virtual void CollectItems();
    virtual void ExportWord();
    // true when written (or nothing to do), false when cancelled or not written.
    virtual bool ExportEmf();
    // A thumbnail of the page; owned by the builder, valid until it renders again or dies.
    virtual const QImage* RenderBitmap(const CRect& target);
    virtual void SetPreviewMode(bool on);
    // A font of a kind for a height in device units; owned by the builder and valid until
    // the next call. None from the base.
    virtual const GdiFont* CreateReportFont(int kind, CDC& dc, int height);

    // ---- Shared services ----
    // The one page painting of every output: the header, footer and page number into
    // their bands (when bands are given), then the builder's page.
    void PaintPage(CDC& dc, const PageBands* bands, ReportPrintInfo* info);
    // The default printer's resolution, 300 without a printer.
    void ReadPrinterResolution();
    // The printable size of the A4 page in millimetres (margins, header and footer bands off).
    void GetPrintableSize(float& width, float& height) const;
    // The size of a metafile page in screen pixels (the printable size at the screen's
    // resolution and desktop scale) and its two insets: g = 2 and d5 = 5 screen units.
    struct MetafilePage {
        int width = 0, height = 0, g = 0, d5 = 0;
    };
    MetafilePage MetafilePageSize() const;
    // Makes ever smaller fonts of a kind until the text fits target.cx; the final height.
    static int FitTextFont(CSize target, CDC& dc, CReportBuilder& builder, int kind, const CString& text, int h0);
    // The same for what neededWidth measures with the font selected (several texts side
    // by side), in at most maxSteps steps, no smaller than minimum.
    static int FitTextFont(int targetWidth, CDC& dc, CReportBuilder& builder, int kind,
                           const std::function<int(CDC&)>& neededWidth, int h0, int minimum, int maxSteps);
    // The smallest height FitTextFont makes on dc.
    static int SmallestFitHeight(const CDC& dc);

    ReportHost& Host() const { return m_Host; }
    CZYN_KAPDoc& Document() const { return *m_pDoc; }
    CPrintInfos& Settings() const { return *m_pSettings; }
    bool IsRendering() const { return m_bRender; }
    bool IsPreview() const { return m_bPreview; }
    int PrinterResolution() const { return m_PrinterResolution; }
    const std::vector<CRect>& PageRects() const { return m_PageRects; }

protected:
    // The message that names the picture files an export could not write.
    static void ReportFilesNotWritten(const QStringList& paths);
    // The message that names the chosen data files a report could not read, each with its
    // error; the report is made of the others.
    static void ReportFilesNotRead(const std::vector<class CFileException>& errors);
    // The paths of the ticked rows of a report page's file list, in list order.
    QStringList TickedFilePaths(const class ReportFileList* files) const;
    // The font slot that CreateReportFont fills.
    const GdiFont* KeepFont(const GdiFont& font);

    ReportHost& m_Host;
    CZYN_KAPDoc* m_pDoc;
    CPrintInfos* m_pSettings;
    std::optional<GdiFont> m_Font;
    std::vector<CRect> m_PageRects;
    bool m_bRender = false;
    bool m_bPreview = false;
    int m_PrinterResolution = 300;
};

// The resolution of a printer's print-quality value: positive values are dots per inch;
// the negative quality codes (draft to high) take the device's own resolution; 0 is 300.
int ResolutionFromPrintQuality(std::int16_t quality, int deviceDpi);

// The ratio of the desktop's physical resolution to the one it reports (1 and 1 on a
// display without scaling); a factor that comes out 0 or cannot be formed is 1.
void GetDesktopScale(const CDC* dc, float& sx, float& sy);
float DesktopScaleFactor(float physical, float reported);

// Millimetres of the A4 page.
constexpr float kA4WidthMm = 210.0f;
constexpr float kA4HeightMm = 297.0f;
