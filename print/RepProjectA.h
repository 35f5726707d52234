#pragma once
// The project report of the dynamic types: every page a grid of Row x Column pile blocks,
// each with a strip of the chosen pile information items, the pile's curves and, when
// the settings ask, the integrity assessment line. It reads the ticked data files itself
// (the document's open file stays as it is), prints and previews through the print host,
// exports one metafile per page, renders the page preview and one pile's block as a
// bitmap, and draws one pile's block for the database picture.
//
// Every chosen file is read through the program's checked reader, whatever its version;
// a file that cannot be read (missing, unreadable, damaged) is named in a message and the
// report goes on with the others. The records keep the values of their blocks and the
// curves read with them, which the drawing of the same job takes and lets go after their
// page; past a bound of memory the curves are let go at once and read again for their
// page, so the memory of a report does not grow with its piles. A file that can no
// longer be read then raises its error from the drawing (PrintPage, RenderPageBitmap,
// ExportEmf, DrawPilePage).
#include "platform/FileException.h"
#include "print/ProjectLayout.h"
#include "print/ProjectPileRecord.h"
#include "print/ReportBuilder.h"

#include <QImage>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

class ReportFileList;

// The 16 labels and values of the information items (0 the project name, 1 to 15 the
// strip's items), labels in the report language.
struct PileInfoLines {
    std::array<CString, 16> label;
    std::array<CString, 16> value;
};
void BuildPileInfoLines(const CPrintInfos& settings, const ProjectPileRecord& record, PileInfoLines& lines);

class CRepProjectA : public CReportBuilder {
public:
    CRepProjectA(ReportHost& host, const ReportFileList* files);
    ~CRepProjectA() override;

    bool SetPageRange(ReportPrintInfo& info) override;
    void PrintPage(CDC& dc, ReportPrintInfo* info) override;
    void SetPrintArea(const CRect& area, CDC& dc) override;
    void LayoutPage(CRect block, CDC& dc) override;
    void CollectItems() override;
    // The word-processor document of the chosen piles, opened with the desktop's handler.
    void ExportWord() override;
    // The document itself: its path (outputPath, or a new name in the work folder), or
    // empty after the message that said why none was written.
    CString WriteWordDocument(const CString& outputPath = CString());
    // Record r's curves into rect of dc for its word-processor block, read for the drawing
    // and let go after it; raises CFileException when its file can no longer be read.
    void DrawWordPicture(int r, CDC& dc, const CRect& rect, const GdiFont& font);
    bool ExportEmf() override;
    const QImage* RenderBitmap(const CRect& target) override;
    void SetPreviewMode(bool on) override;
    const GdiFont* CreateReportFont(int kind, CDC& dc, int height) override;

    // Page 1 into bitmap at the rectangle's size (left and top 0), laid out for the
    // reference context when one is given; false when the bitmap cannot be made.
    virtual bool RenderPageBitmap(QImage& bitmap, const CRect& rect, const CDC* reference);

    // The data files the report reads when it has no file list (in order, all chosen);
    // the pile number is then the file's own.
    void SetItemPaths(const QStringList& paths) { m_ItemPaths = paths; }
    // Reads one data file of any version into a record, its curves prepared for drawing;
    // false when it holds no record. Raises CFileException naming the file when it cannot
    // be read.
    bool ReadPileFile(ProjectPileRecord& record, const CString& path);

    // One pile's block: the database picture and the word-processor blocks draw record r
    // (collected first when there are none) into block on any context, fonts fitted to
    // the block when none were fitted yet.
    void DrawPilePage(CDC& dc, int r, const CRect& block);
    // The block of the pile at the file list's selection mark (the first item without a
    // list) as an 800 x 400 colour bitmap at path, opened with the shell; false when the
    // pile cannot be read or the bitmap not written.
    bool ExportPileBitmap(const CString& path);
    // A normal-weight font of trunc(value font height x scale) for the word-processor report.
    GdiFont CreateInfoFont(float scale) const;

    // The metafiles written by the last ExportEmf and the pages whose file could not be made.
    const QStringList& EmfFilesWritten() const { return m_EmfWritten; }
    const QStringList& EmfFilesFailed() const { return m_EmfFailed; }

    const std::vector<std::unique_ptr<ProjectPileRecord>>& Records() const { return m_Records; }
    // The errors of the chosen files the last collection could not read, in list order.
    const std::vector<CFileException>& UnreadFiles() const { return m_Unread; }
    // The most memory the curves read by a collection take while they wait for their page.
    static constexpr std::size_t kHeldCurveBytes = 16u << 20;
    int RecordCount() const { return int(m_Records.size()); }
    ProjectGrid Grid() const { return ProjectGridOf(Settings(), IsCoded()); }
    virtual bool IsCoded() const { return false; }

    // The parts of the block laid out last.
    CRect m_InfoRect, m_CurveRect, m_AssessRect;
    InfoStripCells m_InfoCells;   // the strip's cells of the block drawn last
    QStringList m_AssessLines;    // the assessment's lines of the block laid out last
    int m_AssessFontHeight = 0;   // and their font height
    int m_LabelFontHeight = 0;
    int m_ValueFontHeight = 0;
    int m_ItemCount = 0;
    bool m_bHeadingDrawn = false;

protected:
    // The blocks of one page of n = rows x columns into dc (page from 1).
    void PaintBlocks(CDC& dc, int page);
    // One pile's block into the block rectangle laid out last.
    virtual void DrawBlock(CDC& dc, const ProjectPileRecord& record, bool fitFonts);
    // Reads the record's curves again when they are not held (any more).
    // Raises CFileException naming the file when it can no longer be read.
    void LoadCurves(ProjectPileRecord& record);
    // DrawBlock with the record's curves read for the drawing and let go after it.
    void DrawRecordBlock(CDC& dc, ProjectPileRecord& record, bool fitFonts);
    void DrawPileInfoBlock(CDC& dc, const ProjectPileRecord& record, bool skipFitting);
    // The strip's font fitted to texts (label + value of each enabled item) in their
    // columns within rect; the curve labels' font to firstEight.
    void FitInfoBlockFont(CDC& dc, const std::vector<CString>& texts, const CString& firstEight, const CRect& rect);
    CString BuildInfoLabelList(const PileInfoLines& lines);
    CString AssessmentText(const ProjectPileRecord& record) const;
    // The assessment's lines and font, the row grown into the curve area when it needs.
    void LayoutAssessment(CDC& dc, const ProjectPileRecord& record);
    void DrawAssessmentText(CDC& dc, const ProjectPileRecord& record);
    // The record's curves into rect with a label font.
    void DrawRecordCurves(CDC& dc, const ProjectPileRecord& record, const CRect& rect, const GdiFont& font);
    std::vector<int> EnabledItems() const;
    bool English() const;
    // Reads the chosen files into records (the list's ticked rows, else the item paths).
    void CollectFrom(const std::vector<std::pair<CString, CString>>& files);
    std::vector<std::pair<CString, CString>> ChosenFiles(bool selectionOnly) const;

    const ReportFileList* m_pFiles;
    QStringList m_ItemPaths;
    std::vector<std::unique_ptr<ProjectPileRecord>> m_Records;
    std::vector<CFileException> m_Unread;
    bool m_bCollected = false;  // a collection was made (an export of this builder reads no more)
    QImage m_PageBitmap;
    QStringList m_EmfWritten, m_EmfFailed;
};
