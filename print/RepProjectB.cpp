/*
 * Draws the pile blocks of a project report in one fixed arrangement. LayoutPage splits a block
 * into information, curve and assessment rectangles and keeps them in members, which DrawBlock
 * reads, so a block has to be laid out before it is drawn. DrawBlock cuts the three parts into
 * cells, fills them with the record's texts and the legend, draws the curves, and closes with the
 * bottom line and the outline. It works on the caller's context and puts pen, font, text colour
 * and background mode back at the end.
 */
#include "print/RepProjectB.h"

#include "model/PrintInfos.h"
#include "model/StartupTables.h"
#include "model/ZYN_KAPDoc.h"
#include "platform/NumericCast.h"
#include "print/ReportDrawing.h"
#include "print/ReportHost.h"

#include <cmath>

namespace {
constexpr COLORREF kBlack = 0;
}  // namespace

CRepProjectB::CRepProjectB(ReportHost& host, const ReportFileList* files) : CRepProjectA(host, files) {}

CRepProjectB::~CRepProjectB() = default;

void CRepProjectB::LayoutPage(CRect block, CDC&) {
    // Without a loaded document the three rectangles keep what the last layout gave them.
    if (!Document().m_bLoaded) return;
    const ProjectBlockParts p = LayoutBlockB(block);
    m_InfoRect = p.info;
    m_CurveRect = p.curves;
    m_AssessRect = p.assessment;
}

GdiFont CRepProjectB::LegendFont(const CDC& dc) const {
    GdiFont f{QStringLiteral("courier new"), -13, 400};
    if (m_bPreview) f.height = -5;
    else if (m_bRender) f.height = -13;
    else {
        // The resolution of the context printed to (a PDF or the printer of the job).
        const int dpi = dc.IsPrinting() ? dc.GetDeviceCaps(LOGPIXELSY) : PrinterResolution();
        // At 600 dpi this gives -13 x 600 / 100 = -78.
        f.height = SaturatingTrunc(-13.0 * double(dpi) / 100.0);
    }
    return f;
}

std::array<CString, 6> CRepProjectB::LegendTexts(const ProjectPileRecord& r) {
    // The diameter is shown rounded to whole millimetres.
    const int diameter = SaturatingTrunc(std::round(double(r.diameter)));
    // DrawBlock pairs these texts with cells.legend by index, so their order decides which cell
    // each one lands in.
    return {QString::asprintf("SZPI:%d m", diameter), QString::asprintf("LGPI:%.1f m", double(r.length)),
            QString::asprintf("WSPI:%d m/s", r.waveSpeed), QString::asprintf("PALO:%d Hz", r.highPass),
            QString::asprintf("PAHI:%d Hz", r.lowPass), QString::asprintf("FXEX:%d", r.gain)};
}

void CRepProjectB::DrawBlock(CDC& dc, const ProjectPileRecord& record, bool) {
    // At least 1, so that the pen width and the text indents, all multiples of d, do not shrink to
    // nothing at a small scale.
    const int d = std::max(1, LayoutScaleInt(dc));
    const GdiPen pen = MakeCurvePen(CurveFormatAt(5), float(d));
    const GdiPen oldPen = dc.SelectPen(pen);
    const GdiFont font = LegendFont(dc);
    const GdiFont oldFont = dc.SelectFont(font);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldText = dc.SetTextColor(kBlack);

    const ProjectBlockParts parts{m_InfoRect, m_CurveRect, m_AssessRect};
    const CodedBlockCells cells = LayoutCodedBlock(parts, d);

    // Information cells.
    const CString info[4] = {" " + Document().m_Project.ProjectName, " " + record.instrumentModel, " " + record.pileNumber,
                             " " + (record.testDate.isValid() ? record.testDate.toString("yyyy-MM-dd") : CString())};
    // Every text keeps off its cell's right line; one too long for its cell says so with "…".
    const int margin = CellMargin(dc);
    for (int i = 0; i < 4; ++i) {
        DrawEdges(dc, cells.info[i], EdgeRight | EdgeBottom);
        DrawLineInCell(dc, info[i], cells.info[i], 3 * d, margin);
    }

    // Legend with the curves.
    const std::array<CString, 6> legend = LegendTexts(record);
    for (int i = 0; i < 6; ++i) {
        DrawLineInCell(dc, legend[size_t(i)], cells.legend[i], 2 * d, margin);
        DrawEdges(dc, cells.legend[i], EdgeRight | EdgeBottom);
    }
    DrawRecordCurves(dc, record, cells.curves, font);
    // The bottom line and the outline need the block's own settings, so they are set again after
    // the curves were drawn through the same context.
    dc.SelectPen(pen);
    dc.SelectFont(font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kBlack);

    // Bottom line.
    const CRect& b = m_AssessRect;
    if (Document().m_bLoaded) {
        dc.Line(cells.bottomSplit, b.top, cells.bottomSplit, b.bottom);
        DrawLineInCell(dc, " " + record.testingCompany, CRect(b.left, b.top, cells.bottomSplit, b.bottom), 2 * d, margin);
        DrawLineInCell(dc, " " + Host().ApplicationTitle(), CRect(cells.bottomSplit, b.top, b.right, b.bottom), 4 * d, margin);
    }

    // Outline.
    const CRect& c = m_CurveRect;
    const CRect& i = m_InfoRect;
    // One stroke runs up the left side of the curves and the information row together; it is
    // upright only while both rectangles share their left edge.
    dc.MoveTo(c.left, c.bottom);
    dc.LineTo(i.left, i.top);
    dc.LineTo(i.right, i.top);
    dc.Line(c.right, c.top, c.right, c.bottom);
    dc.LineTo(cells.legendRight, c.bottom);
    dc.MoveTo(b.right, b.top);
    dc.LineTo(b.right, b.bottom);
    dc.LineTo(b.left, b.bottom);
    dc.LineTo(b.left, b.top);

    dc.SetTextColor(oldText);
    dc.SetBkMode(oldMode);
    dc.SelectFont(oldFont);
    dc.SelectPen(oldPen);
}
