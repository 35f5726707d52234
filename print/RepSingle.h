#pragma once
// The single-pile report: one A4 page per pile with a title and information table, the
// pile design table, the test curves and the test result. It prints and previews a page
// for every ticked file of the report page's list, renders the page thumbnail, exports
// the page as a metafile and the pile's curves as a bitmap. Texts follow the report
// language of the settings; only the font face follows the interface language.
#include "print/ReportBuilder.h"

#include <QImage>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

class CPileData;
class ReportFileList;
struct SingleReportTexts;

// The reference context of page thumbnails: a report page sets it around a thumbnail so
// that the page is laid out at that context's resolution; none: the screen's 96 dpi.
extern const CDC* ReportPreviewDC;

class CRepSingle : public CReportBuilder {
public:
    // Bands of the page in 1/96 inch: the title band, the gap under the information table
    // and the band under the result, for printing and for the preview form.
    static constexpr int kTopBand = 50, kGap = 20, kBottomBand = 20;
    static constexpr int kPreviewTopBand = 12, kPreviewGap = 5, kPreviewBottomBand = 5;

    CRepSingle(ReportHost& host, CPileData& pile, const ReportFileList* files);
    ~CRepSingle() override;

    bool SetPageRange(ReportPrintInfo& info) override;
    void PrintPage(CDC& dc, ReportPrintInfo* info) override;
    void SetPrintArea(const CRect& area, CDC& dc) override;
    void LayoutPage(CRect page, CDC& dc) override;
    void CollectItems() override;
    // The word-processor document of the ticked files, opened with the desktop's handler.
    void ExportWord() override;
    // The document itself: its path (outputPath, or a new name in the work folder), or
    // empty after the message that said why none was written.
    CString WriteWordDocument(const CString& outputPath = CString());
    bool ExportEmf() override;
    const QImage* RenderBitmap(const CRect& target) override;
    void SetPreviewMode(bool on) override;
    const GdiFont* CreateReportFont(int kind, CDC& dc, int height) override;

    // A bitmap of the pile's curves (768 x 400) at path; true when written.
    bool ExportWaveBitmap(const CString& path);

    // The full paths of the ticked files, one page each.
    const QStringList& Items() const { return m_Items; }
    void SetItems(const QStringList& paths) { m_Items = paths; }
    // The pile data drawn: the report's own pile, or the ticked file read last by LoadItem.
    CPileData& Pile() const { return *m_pPile; }
    // Makes ticked file index the pile drawn: the report's own pile as it is in memory (with
    // the edits not yet written into its file) when it is that file, else the file read
    // into the builder's pile data of the other files.
    CPileData& LoadItem(int index);

    CRect m_InfoRect, m_DesignRect, m_CurveRect, m_ResultRect;
    // The part of the result box the conclusion is drawn into, as laid out last.
    CRect m_ConclusionBox;

private:
    bool English() const;
    void DrawInfoTable(CDC& dc, const SingleReportTexts& t);
    void DrawDesignTable(CDC& dc, const SingleReportTexts& t);
    void DrawCurves(CDC& dc);
    void DrawResult(CDC& dc, const SingleReportTexts& t);
    // The fitted table font, fitting it first when the page has none yet.
    GdiFont TableFont(CDC& dc, const SingleReportTexts& t);
    // The 28 cells of the design table in reading order, and their labels and values.
    std::vector<CRect> DesignCells() const;
    std::array<CString, 28> DesignTexts(const SingleReportTexts& t) const;
    GdiFont DefaultKindFont(CDC& dc, int kind);

    QImage m_PageBitmap;
    int m_TopBand = kTopBand;
    int m_Gap = kGap;
    int m_BottomBand = kBottomBand;
    CPileData* m_pPile;
    CPileData* m_pOwnPile;
    std::unique_ptr<CPileData> m_pItemPile;
    const ReportFileList* m_pFiles;
    QStringList m_Items;
    int m_TableFontHeight = 0;
    int m_RecordBottomMargin = 23;  // the record's bottom margin in the drawing (5 in the preview form)
};
