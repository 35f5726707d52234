#pragma once
// The report printing host of the analysis view: it owns the one report builder of the
// program's print loop, replaces it for every report action, and drives the outputs
// (print preview, print, PDF, word-processor and metafile export, page thumbnail). Every
// output paints its pages through one call: the page frame (printable area, header,
// footer and page number from the print settings) and then the builder's page. After a
// job it reads the report's current data file back into the pile data that the report
// used, so that the report page shows its own file again.
#include "platform/Geometry.h"
#include "platform/WinTypes.h"
#include "print/ReportPageFrame.h"
#include "print/ReportPrintInfo.h"

#include <QImage>
#include <functional>
#include <memory>

class CDC;
class CPileData;
class CPileWave;
class CRepCountInfo;
class CRepProjectA;
class CRepSingle;
class CReportBuilder;
class QPagedPaintDevice;
class QPrinter;
class QWidget;
class ReportFileList;
class ReportHost;

class CReportPrintHost {
public:
    // Output kinds of the drivers.
    enum Kind { KindPreview = 0, KindPrint = 1, KindWord = 2, KindEmf = 3 };

    explicit CReportPrintHost(ReportHost* host = nullptr);
    virtual ~CReportPrintHost();
    CReportPrintHost(const CReportPrintHost&) = delete;
    CReportPrintHost& operator=(const CReportPrintHost&) = delete;

    void SetReportHost(ReportHost* host) { m_pHost = host; }
    ReportHost* GetReportHost() const { return m_pHost; }
    CReportBuilder* Builder() const { return m_pBuilder.get(); }
    bool HasBuilder() const { return m_pBuilder != nullptr; }

    // ---- Drivers ----
    // A new single-pile builder for the pile (its items collected from the list); the
    // pile's path is kept for the reload after printing, the report mode becomes 1.
    CRepSingle* CreateSingleReport(CPileData& pile, const ReportFileList* files);
    // The same, then the output of the kind.
    void PrintSingleReport(CPileData& pile, int kind, const ReportFileList* files, QWidget* parent = nullptr);
    // A new project report builder, layout A or the coded layout B, its piles collected
    // from the ticked rows of the list. A file that cannot be read is shown in the error
    // box and leaves no builder (no report of part of the piles).
    CRepProjectA* CreateProjectReport(const ReportFileList* files, bool layoutA);
    // The same, then the output of the kind.
    void PrintProjectReport(const ReportFileList* files, int kind, bool layoutA, QWidget* parent = nullptr);
    // A new count-information builder of the list's ticked files in a layout (0 A, 1 B),
    // its piles collected and its document written at once: the report exists only as a
    // word-processor document. The builder tells of a missing template or a failed write.
    CRepCountInfo* PrintCountInfo(const ReportFileList* files, int layout);
    // A thumbnail of the pile's page (items not collected); owned by the builder.
    const QImage* RenderSingleReportBitmap(CPileData& pile, const CRect& target);
    // Replaces the builder by another report's (the previous one is deleted).
    void SetBuilder(std::unique_ptr<CReportBuilder> builder);
    // The output of the kind for the current builder.
    void Run(int kind, QWidget* parent = nullptr);

    // ---- The print loop ----
    // The builder's page range; false without a builder.
    bool OnPreparePrinting(ReportPrintInfo& info);
    // The page frame of a printing context; the builder gets the printable area.
    void OnPrepareDC(CDC& dc, const DeviceGeometry& device);
    // Header, footer and page number, then the builder's page.
    void OnPrint(CDC& dc, ReportPrintInfo& info);
    void OnEndPrinting();
    // Every page of the job onto a paged device. A file error of a page ends the job
    // (OnEndPrinting still runs) and is raised again.
    void PrintJob(QPagedPaintDevice& device, const DeviceGeometry& geometry, ReportPrintInfo& info,
                  bool preview = false);

    // ---- Outputs ----
    // The report as a PDF of A4 pages at dpi. Only a complete job leaves a file; false
    // with the error text otherwise (a file error names the file). A page range from
    // fromPage to toPage (from 1; 0: the report's first or last) prints those pages only.
    bool PrintToPdf(const CString& path, int dpi, CString* error = nullptr, int fromPage = 0, int toPage = 0);
    // Qt's print preview dialog and the print dialog (then the job).
    virtual void Preview(QWidget* parent);
    virtual void Print(QWidget* parent);
    // The print command of the preview and of the frame: stores the print window of the
    // record the view shows (single-pile reports), then Print.
    void StartPrinting(CPileData* pile, const CPileWave* record, int scrollX, QWidget* parent);

    // The first sample of the print window of a record laid out at plot, the view scrolled
    // to scrollX: the sample after the one at the left edge.
    static int PrintWindowFirstSample(int scrollX, const CRect& plot, int n);
    // The device values of a printer (printable origin, resolution and printable size).
    static DeviceGeometry PrinterGeometry(const QPrinter& printer);

    // Called after each job: the view's layout is no longer valid and it repaints.
    std::function<void()> m_OnPrinted;
    // Errors of a job shown to the user (the file error box by default).
    std::function<void(const CString&)> m_OnError;

    // The page frame of the last prepared page.
    PageBands m_Bands;

private:
    void ReportError(const CString& text);
    ReportHost* m_pHost;
    std::unique_ptr<CReportBuilder> m_pBuilder;
};
