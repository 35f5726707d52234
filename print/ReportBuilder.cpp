/*
 * Supplies do-nothing page operations for a concrete report to replace, and the working code they
 * share: painting a page, page geometry, shrinking text to a width, and messages about failed
 * files. Construction takes the document and settings from the host and reads the printer
 * resolution. Sizes start as millimetres in GetPrintableSize and become pixels in MetafilePageSize
 * through the screen's dpi and desktop scale. FitTextFont calls back into the virtual
 * CreateReportFont for each height it tries, and KeepFont holds one font per builder.
 */
#include "print/ReportBuilder.h"

#include "model/PrintInfos.h"
#include "model/ZYN_KAPDoc.h"
#include "platform/FileException.h"
#include "platform/NumericCast.h"
#include "print/ReportFileList.h"
#include "print/ReportHost.h"
#include "print/ReportPageFrame.h"
#include "platform/PromptService.h"
#include "platform/UiLanguage.h"

#include <QGuiApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <cmath>

namespace {
// The header and footer bands of a printed page are 10 mm each (the print host's bands).
constexpr float kBandMm = 10.0f;
}  // namespace

// Keeps a reference and pointers into the host's objects and owns none of them, so they must
// outlive the builder.
CReportBuilder::CReportBuilder(ReportHost& host)
    : m_Host(host), m_pDoc(&host.Document()), m_pSettings(&host.Settings()) {
    ReadPrinterResolution();
}

CReportBuilder::~CReportBuilder() = default;

// Leaves the info untouched: maxPage stays at kUnknownMaxPage, so LastPage ends the job after its
// first page.
bool CReportBuilder::SetPageRange(ReportPrintInfo&) { return true; }
void CReportBuilder::PrintPage(CDC&, ReportPrintInfo*) {}
void CReportBuilder::SetPrintArea(const CRect&, CDC&) {}
void CReportBuilder::LayoutPage(CRect, CDC&) {}
void CReportBuilder::CollectItems() {}
void CReportBuilder::ExportWord() {}
bool CReportBuilder::ExportEmf() { return true; }
const QImage* CReportBuilder::RenderBitmap(const CRect&) { return nullptr; }
void CReportBuilder::SetPreviewMode(bool) {}
const GdiFont* CReportBuilder::CreateReportFont(int, CDC&, int) { return nullptr; }

// The box appears even for an empty list, so call this only when something failed.
void CReportBuilder::ReportFilesNotWritten(const QStringList& paths) {
    Prompts().PlainMessageBox((UiLanguage::IsEnglish() ? CString("Not written: ") : QString::fromUtf8("未能写出: ")) +
                                  paths.join("; "),
                              AppMessageCaption(), MB_OK | MB_ICONEXCLAMATION);
}

void CReportBuilder::ReportFilesNotRead(const std::vector<CFileException>& errors) {
    const bool english = UiLanguage::IsEnglish();
    QStringList lines;
    for (const CFileException& e : errors) lines << e.GetErrorMessage(english);
    Prompts().PlainMessageBox((english ? CString("Left out of the report:\n") : QString::fromUtf8("未列入报告:\n")) +
                                  lines.join("\n"),
                              AppMessageCaption(), MB_OK | MB_ICONEXCLAMATION);
}

// Copies the font into the slot and returns the slot's address. The next call overwrites the same
// slot, so an earlier pointer no longer shows the font it was returned for.
const GdiFont* CReportBuilder::KeepFont(const GdiFont& font) {
    m_Font = font;
    return &*m_Font;
}

void CReportBuilder::PaintPage(CDC& dc, const PageBands* bands, ReportPrintInfo* info) {
    if (bands) {
        // Without a print info the page counts as 1 of 1.
        const int current = info ? info->currentPage : 1;
        // The footer's total counts the report's pages, not the end of the range printed.
        const int highest = info ? info->HighestPage() : 1;
        DrawPageHeaderFooter(dc, Settings(), *bands, current, highest);
    }
    PrintPage(dc, info);
}

// For example, 600 gives 600; -4 on a 1200 dpi device gives 1200; -4 with an unknown device
// resolution of 0 gives 300.
int ResolutionFromPrintQuality(std::int16_t quality, int deviceDpi) {
    if (quality > 0) return quality;
    if (quality < 0 && deviceDpi > 0) return deviceDpi;
    return 300;
}

void CReportBuilder::ReadPrinterResolution() {
    // Set before the early return, so a repeated call without a printer does not keep an older
    // value.
    m_PrinterResolution = 300;
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return;
    QPrinter printer(info, QPrinter::HighResolution);
    const int dpi = printer.resolution();
    // Clamping comes before the narrowing: 40000 would otherwise wrap to a negative number and be
    // taken for a quality code.
    m_PrinterResolution = ResolutionFromPrintQuality(std::int16_t(std::clamp(dpi, -32768, 32767)), dpi);
}

void CReportBuilder::GetPrintableSize(float& width, float& height) const {
    width = kA4WidthMm;
    height = kA4HeightMm;
    if (!m_pSettings) return;
    const CPrintInfos& s = *m_pSettings;
    width = kA4WidthMm - float(s.MarginLeft) - float(s.MarginRight);
    height = kA4HeightMm - float(s.MarginUp) - float(s.MarginDown);
    if (s.PrintHeader) height -= kBandMm;
    // Footer text and page number share one band, so it comes off once. With 20 mm margins all
    // round, a header and a page number, the size is 170 x 237 mm.
    if (s.PrintFooter || s.PrintPage) height -= kBandMm;
}

CReportBuilder::MetafilePage CReportBuilder::MetafilePageSize() const {
    float w = 0, h = 0;
    GetPrintableSize(w, h);
    float sx = 1.0f, sy = 1.0f;
    GetDesktopScale(nullptr, sx, sy);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const float dpiX = screen ? float(screen->logicalDotsPerInchX()) : 96.0f;
    const float dpiY = screen ? float(screen->logicalDotsPerInchY()) : 96.0f;
    MetafilePage page;
    // Full A4 at 96 dpi and scale 1.5 gives 1190 x 1683 pixels, with insets g = 3 and d5 = 7 (7.5
    // truncated).
    page.height = SaturatingTrunc(dpiY * h / 25.4f * sy);
    page.width = SaturatingTrunc(dpiX * w / 25.4f * sx);
    const float x = dpiY / 96.0f * sy;
    page.g = SaturatingTrunc(2.0f * x);
    page.d5 = SaturatingTrunc(5.0f * x);
    return page;
}

// The constant is 4 points in 1/96 inch units: 5 pixels at 96 dpi, 33 at 600 dpi.
int CReportBuilder::SmallestFitHeight(const CDC& dc) {
    return SaturatingTrunc(float(dc.GetDeviceCaps(LOGPIXELSY)) / 96.0f * 5.3333335f);
}

// Only target.cx matters; the height of target is ignored. DT_CALCRECT makes DrawText measure
// without drawing.
int CReportBuilder::FitTextFont(CSize target, CDC& dc, CReportBuilder& builder, int kind, const CString& text, int h0) {
    const auto width = [&text](CDC& d) {
        CRect r(0, 0, 0, 0);
        d.DrawText(text, r, DT_CALCRECT | DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        return r.Width();
    };
    return FitTextFont(target.cx, dc, builder, kind, width, h0, SmallestFitHeight(dc), 30);
}

int CReportBuilder::FitTextFont(int targetWidth, CDC& dc, CReportBuilder& builder, int kind,
                                const std::function<int(CDC&)>& neededWidth, int h0, int minimum, int maxSteps) {
    // Half a point in device pixels, about 4.17 at 600 dpi.
    const float step = float(dc.GetDeviceCaps(LOGPIXELSY)) / 96.0f * 0.6666667f;
    const GdiFont* font = builder.CreateReportFont(kind, dc, h0);
    // Held by value, so the caller's font can be restored even after the builder has replaced its
    // own font several times.
    const GdiFont old = font ? dc.SelectFont(*font) : dc.CurrentFont();
    int h = h0;
    for (int i = 1;; ++i) {
        // Tested before measuring: a starting height at or below the minimum comes back unchanged.
        if (h <= minimum) break;
        if (targetWidth >= neededWidth(dc)) break;
        // Counted from h0 each time so that truncation does not add up: from 100 at 600 dpi the
        // heights are 95, 91, 87.
        h = SaturatingTrunc(float(h0) - step * float(i));
        font = builder.CreateReportFont(kind, dc, h);
        if (font) dc.SelectFont(*font);
        if (i > maxSteps) break;
    }
    // The fitted font is not left selected; the caller makes one of the returned height. Font
    // pointers obtained from the builder before this call are stale.
    dc.SelectFont(old);
    return h;
}

float DesktopScaleFactor(float physical, float reported) {
    // A reported size below one pixel would make the quotient meaningless, so it counts as
    // unscaled; 2880 over 1920 gives 1.5.
    float f = SaturatingTrunc(reported) == 0 ? 1.0f : physical / reported;
    // The negated comparison also catches NaN, for which a plain "less than" would be false.
    if (!(std::fabs(f) >= 0.000001f)) f = 1.0f;
    return f;
}

void GetDesktopScale(const CDC* dc, float& sx, float& sy) {
    // The context's own resolution is what it reports; the screen's physical pixels are
    // its logical size times the device pixel ratio.
    float w = 0.0f, h = 0.0f;
    const QScreen* screen = QGuiApplication::primaryScreen();
    qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    if (dc) {
        w = float(dc->GetDeviceCaps(HORZRES));
        h = float(dc->GetDeviceCaps(VERTRES));
        // The context's own device replaces the screen's ratio, so a printer or image is not
        // scaled by the monitor's setting.
        ratio = dc->Device() ? dc->Device()->devicePixelRatioF() : 1.0;
    } else if (screen) {
        w = float(screen->geometry().width());
        h = float(screen->geometry().height());
    }
    const float physW = float(w * ratio), physH = float(h * ratio);
    sx = DesktopScaleFactor(physW, w);
    sy = DesktopScaleFactor(physH, h);
}

QStringList CReportBuilder::TickedFilePaths(const ReportFileList* files) const {
    QStringList paths;
    if (!files) return paths;
    for (int row = 0; row < files->GetItemCount(); ++row) {
        // Any state image other than the unticked one counts as ticked, 0 included.
        if (files->GetStateImage(row) == ReportFileList::kUntickedImage) continue;
        CString name = files->GetItemText(row, 1);
        // Must come before the lookup, which goes by the bare name: "a.dat*" becomes "a.dat".
        name.chop(1);  // the list shows each name followed by one marker character
        paths.push_back(Document().m_Project.GetPathByName(name));
    }
    return paths;
}
