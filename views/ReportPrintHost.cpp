/*
 * Turns a report builder into output: each report action deletes the current builder, installs a
 * new one, and Run sends it to a dialog or to one of the builder's own exports. Preview, printer
 * and PDF output first ask OnPreparePrinting for the page range and then share PrintJob, which
 * calls OnPrepareDC and OnPrint for each page and OnEndPrinting once at the end. The host pointer
 * is borrowed and supplies the print settings; without it no report is created. A builder pointer
 * handed out here dies with the next report action.
 */
#include "views/ReportPrintHost.h"

#include "model/PileData.h"
#include "model/PrintInfos.h"
#include "model/TimeZoom.h"
#include "model/ZYN_KAPDoc.h"
#include "platform/DrawContext.h"
#include "platform/FileException.h"
#include "platform/NumericCast.h"
#include "platform/PromptService.h"
#include "platform/UiLanguage.h"
#include "platform/WholeFile.h"
#include "print/RepCountInfo.h"
#include "print/RepProjectA.h"
#include "print/RepProjectB.h"
#include "print/RepSingle.h"
#include "print/ReportHost.h"

#include <QPageLayout>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QBuffer>

CReportPrintHost::CReportPrintHost(ReportHost* host) : m_pHost(host) {}

CReportPrintHost::~CReportPrintHost() = default;

void CReportPrintHost::SetBuilder(std::unique_ptr<CReportBuilder> builder) {
    m_pBuilder.reset();  // the previous builder goes before the next one exists
    m_pBuilder = std::move(builder);
}

CRepSingle* CReportPrintHost::CreateSingleReport(CPileData& pile, const ReportFileList* files) {
    if (!m_pHost) return nullptr;
    // The old builder is destroyed before the new one is constructed, so two never exist at once;
    // any pointer returned for the earlier report dangles from here on.
    m_pBuilder.reset();
    auto builder = std::make_unique<CRepSingle>(*m_pHost, pile, files);
    CRepSingle* single = builder.get();
    m_pBuilder = std::move(builder);
    m_pHost->Settings().m_ReportMode = 1;
    m_pBuilder->CollectItems();
    return single;
}

void CReportPrintHost::PrintSingleReport(CPileData& pile, int kind, const ReportFileList* files, QWidget* parent) {
    if (CreateSingleReport(pile, files)) Run(kind, parent);
}

CRepProjectA* CReportPrintHost::CreateProjectReport(const ReportFileList* files, bool layoutA) {
    if (!m_pHost) return nullptr;
    m_pBuilder.reset();
    // The builder stays in this local until its piles are collected. A file error therefore
    // destroys it on return and leaves the host without a builder, so PrintProjectReport skips
    // Run.
    std::unique_ptr<CRepProjectA> builder =
        layoutA ? std::make_unique<CRepProjectA>(*m_pHost, files) : std::make_unique<CRepProjectB>(*m_pHost, files);
    try {
        builder->CollectItems();
    } catch (const CFileException& e) {
        ReportError(e.GetErrorMessage(UiLanguage::IsEnglish()));
        return nullptr;
    }
    CRepProjectA* project = builder.get();
    m_pBuilder = std::move(builder);
    return project;
}

void CReportPrintHost::PrintProjectReport(const ReportFileList* files, int kind, bool layoutA, QWidget* parent) {
    if (CreateProjectReport(files, layoutA)) Run(kind, parent);
}

// A non-null result tells only that a host was set, not that a document was written.
CRepCountInfo* CReportPrintHost::PrintCountInfo(const ReportFileList* files, int layout) {
    if (!m_pHost) return nullptr;
    m_pBuilder.reset();
    auto builder = std::make_unique<CRepCountInfo>(*m_pHost, files, layout);
    CRepCountInfo* count = builder.get();
    m_pBuilder = std::move(builder);
    m_pBuilder->ExportWord();  // the export collects the ticked files itself
    return count;
}

const QImage* CReportPrintHost::RenderSingleReportBitmap(CPileData& pile, const CRect& target) {
    if (!m_pHost) return nullptr;
    m_pBuilder.reset();
    m_pBuilder = std::make_unique<CRepSingle>(*m_pHost, pile, nullptr);
    // Preview mode is on only while the bitmap is drawn. The report mode in the settings is left
    // as it was, unlike in CreateSingleReport.
    m_pBuilder->SetPreviewMode(true);
    const QImage* bitmap = m_pBuilder->RenderBitmap(target);
    m_pBuilder->SetPreviewMode(false);
    return bitmap;
}

void CReportPrintHost::Run(int kind, QWidget* parent) {
    if (!m_pBuilder) return;
    switch (kind) {
    case KindPreview: Preview(parent); break;
    case KindPrint: Print(parent); break;
    case KindWord: m_pBuilder->ExportWord(); break;
    case KindEmf: m_pBuilder->ExportEmf(); break;
    default: break;
    }
}

bool CReportPrintHost::OnPreparePrinting(ReportPrintInfo& info) {
    if (!m_pBuilder) return false;
    return m_pBuilder->SetPageRange(info);
}

// Must run before OnPrint for the same page, because OnPrint paints with the bands stored here.
// For a context that is not printing, the bands keep their last values.
void CReportPrintHost::OnPrepareDC(CDC& dc, const DeviceGeometry& device) {
    if (!m_pBuilder || !m_pHost || !dc.IsPrinting()) return;
    m_Bands = ComputePageBands(m_pHost->Settings(), device);
    m_pBuilder->SetPrintArea(m_Bands.area, dc);
}

void CReportPrintHost::OnPrint(CDC& dc, ReportPrintInfo& info) {
    if (m_pBuilder) m_pBuilder->PaintPage(dc, &m_Bands, &info);
}

void CReportPrintHost::OnEndPrinting() {
    if (m_OnPrinted) m_OnPrinted();
}

void CReportPrintHost::PrintJob(QPagedPaintDevice& device, const DeviceGeometry& geometry, ReportPrintInfo& info,
                                bool preview) {
    info.preview = preview;
    const int first = info.FirstPage(), last = info.LastPage();
    try {
        // The context lives inside the try block, so it is destroyed before OnEndPrinting on both
        // the normal and the error path.
        CDC dc(&device, geometry.dpiX, geometry.dpiY, true);
        for (int page = first; page <= last; ++page) {
            // A paged device already starts on its first page, so a break is needed only between
            // pages: a job of pages 2 to 4 calls newPage twice. Calling it for the first page too
            // would put out a blank sheet.
            if (page > first) device.newPage();
            info.currentPage = page;
            OnPrepareDC(dc, geometry);
            OnPrint(dc, info);
        }
    } catch (...) {
        OnEndPrinting();
        throw;
    }
    OnEndPrinting();
}

bool CReportPrintHost::PrintToPdf(const CString& path, int dpi, CString* error, int fromPage, int toPage) {
    auto fail = [error](const CString& text) {
        if (error) *error = text;
        return false;
    };
    ReportPrintInfo info;
    if (!OnPreparePrinting(info)) return fail("No report to print.");
    if (fromPage > 0) info.fromPage = fromPage;
    if (toPage > 0) info.toPage = toPage;
    if (info.LastPage() < info.FirstPage()) return fail("The report has no pages.");
    // The document is built in memory and written whole once it is complete.
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    {
        // The writer's scope ends before the buffer is read, so it has finished with the buffer by
        // then. A page's file error returns from inside the scope, before anything is written to
        // path.
        QPdfWriter writer(&file);
        writer.setResolution(dpi);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setCreator("ZYN_KAP");
        DeviceGeometry g;
        g.dpiX = g.dpiY = dpi;
        g.horzRes = writer.width();
        g.vertRes = writer.height();
        try {
            PrintJob(writer, g, info);
        } catch (const CFileException& e) {
            return fail(e.GetErrorMessage(true));
        }
    }
    const WholeFile::Result written = WholeFile::Write(path, file.data(), WholeFile::Links::Follow);
    if (!written.ok()) return fail(WholeFile::FileError(written, path, CFileException::diskFull).GetErrorMessage(true));
    return true;
}

DeviceGeometry CReportPrintHost::PrinterGeometry(const QPrinter& printer) {
    DeviceGeometry g;
    g.dpiX = g.dpiY = printer.resolution();
    // The paint rectangle's corner gives the unprintable left and top margin in device pixels at
    // the printer's resolution; width and height below cover the printable area only.
    const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
    g.offX = paint.left();
    g.offY = paint.top();
    g.horzRes = printer.width();
    g.vertRes = printer.height();
    return g;
}

void CReportPrintHost::Preview(QWidget* parent) {
    ReportPrintInfo info;
    if (!OnPreparePrinting(info)) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // The upper bound is never below the lower one: a range of 1 to 0 becomes 1 to 1.
    printer.setFromTo(info.minPage, std::max(info.minPage, info.maxPage));
    QPrintPreviewDialog dialog(&printer, parent);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this, &info](QPrinter* p) {
        // The dialog can ask for painting repeatedly, for instance after a change of page setup,
        // so each request works on its own copy and the builder's range in info stays intact. Each
        // request is a full job and ends with the m_OnPrinted callback.
        ReportPrintInfo job = info;
        if (p->fromPage() > 0) job.fromPage = p->fromPage();
        if (p->toPage() > 0) job.toPage = p->toPage();
        // Caught here because an exception must not travel through Qt's event loop.
        try {
            PrintJob(*p, PrinterGeometry(*p), job, true);
        } catch (const CFileException& e) {
            ReportError(e.GetErrorMessage(UiLanguage::IsEnglish()));
        }
    });
    dialog.exec();
}

void CReportPrintHost::Print(QWidget* parent) {
    ReportPrintInfo info;
    if (!OnPreparePrinting(info)) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintDialog dialog(&printer, parent);
    // The page range is preselected.
    dialog.setMinMax(info.minPage, std::max(info.minPage, info.maxPage));
    printer.setFromTo(info.minPage, std::max(info.minPage, info.maxPage));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setPrintRange(QAbstractPrintDialog::PageRange);
    if (dialog.exec() != QDialog::Accepted) return;
    // A page number of 0 means that the printer has no range set, and the builder's own range then
    // stands.
    if (printer.fromPage() > 0) info.fromPage = printer.fromPage();
    if (printer.toPage() > 0) info.toPage = printer.toPage();
    try {
        PrintJob(printer, PrinterGeometry(printer), info);
    } catch (const CFileException& e) {
        printer.abort();
        ReportError(e.GetErrorMessage(UiLanguage::IsEnglish()));
    }
}

// Scales the scroll distance past the plot's left edge to a sample index and takes the next one,
// at most n - 1. With left 50, width 500 and n 1001, scrollX 150 gives 100 * 1000 / 500 = 200, so
// 201; scrollX 650 gives 1200, cut to 1000. A view scrolled less than the left edge, an empty plot
// or no samples gives 0.
int CReportPrintHost::PrintWindowFirstSample(int scrollX, const CRect& plot, int n) {
    const int d = scrollX - plot.left;
    const int w = plot.Width();
    if (d < 0 || w <= 0 || n <= 0) return 0;
    // The product is formed in double, since an int could overflow with long records.
    const int v = SaturatingTrunc(double(d) * double(n - 1) / double(w));
    return v < n - 1 ? v + 1 : n - 1;
}

void CReportPrintHost::StartPrinting(CPileData* pile, const CPileWave* record, int scrollX, QWidget* parent) {
    if (!m_pBuilder || !m_pHost) return;
    // The print window is stored before Print starts the job, and only for the single-pile report
    // (mode 1); other reports leave the pile's window untouched.
    if (m_pHost->Settings().m_ReportMode == 1 && pile && record) {
        pile->m_PrintFirstSample = PrintWindowFirstSample(scrollX, record->m_PlotRect, record->m_nSamples);
        pile->m_PrintSampleCount = VisibleSampleCount(record->m_nSamples, record->m_TimeZoom);
    }
    // Runs before the dialog opens, so it happens even if the user cancels; a job that does run
    // calls it again through OnEndPrinting.
    if (m_OnPrinted) m_OnPrinted();
    Print(parent);
}

void CReportPrintHost::ReportError(const CString& text) {
    // An installed handler replaces the message box entirely.
    if (m_OnError) {
        m_OnError(text);
        return;
    }
    Prompts().PlainMessageBox(text, AppMessageCaption(), MB_OK | MB_ICONEXCLAMATION);
}
