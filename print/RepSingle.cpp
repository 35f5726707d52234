/*
 * Lays out, draws and exports the report page of one pile at a time. m_pPile names the pile being
 * drawn: LoadItem points it at a ticked file's data, while thumbnails, metafiles and the curve
 * bitmap use the report's own pile. PrintPage is the centre: it chooses the pile, has LayoutPage
 * set the four rectangles, gathers the texts and draws the parts switched on in the settings.
 * Fonts are derived from those rectangles, so layout has to come before any drawing. The
 * word-processor export bypasses PrintPage and feeds texts and curves to the writer through a
 * source object.
 */
#include "print/RepSingle.h"

#include "export/WordOffice.h"
#include "export/WordReportSources.h"
#include "model/PileData.h"
#include "model/PrintInfos.h"
#include "model/ReportPaint.h"
#include "model/ZYN_KAPDoc.h"
#include "platform/BitmapFile.h"
#include "platform/FileException.h"
#include "platform/NumericCast.h"
#include "platform/PromptService.h"
#include "platform/UiLanguage.h"
#include "print/MetafileCanvas.h"
#include "print/ReportDrawing.h"
#include "print/ReportFileList.h"
#include "print/ReportHost.h"
#include "print/ReportPageFrame.h"
#include "print/SingleReportTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <vector>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// A report text in the report language.
CString Tr(bool english, const char* cn, const char* en) { return english ? QString::fromUtf8(en) : QString::fromUtf8(cn); }

// A label and the value to its right, drawn as neighbours in the information table.
struct Cell {
    CRect label;
    CRect value;
};

}  // namespace

const CDC* ReportPreviewDC = nullptr;

// Both pointers start at the caller's pile, which the report does not own and which must outlive
// it. The file list may be null; the items then come from SetItems.
CRepSingle::CRepSingle(ReportHost& host, CPileData& pile, const ReportFileList* files)
    : CReportBuilder(host), m_pPile(&pile), m_pOwnPile(&pile), m_pFiles(files) {}

CRepSingle::~CRepSingle() = default;

// Language 1 selects the English texts, and any other value the Chinese ones.
bool CRepSingle::English() const { return Settings().Language == 1; }

bool CRepSingle::SetPageRange(ReportPrintInfo& info) {
    info.minPage = 1;
    // Pages count from 1 and items from 0, so page p shows item p - 1. Without items maxPage is 0,
    // and PrintPage draws nothing for a numbered page.
    info.maxPage = int(m_Items.size());
    return true;
}

void CRepSingle::SetPrintArea(const CRect& area, CDC&) {
    // The list is replaced by a single rectangle, since PrintPage lays every page out in the front
    // one.
    m_PageRects.clear();
    m_PageRects.push_back(area);
}

void CRepSingle::CollectItems() { m_Items = TickedFilePaths(m_pFiles); }

CPileData& CRepSingle::LoadItem(int index) {
    const CString& path = m_Items[index];
    // The paths are compared as plain text, so another spelling of the own pile's path counts as a
    // different file and is read from disk.
    if (path == m_pOwnPile->m_Path) {
        m_pPile = m_pOwnPile;
        return *m_pPile;
    }
    // One object serves all the other files in turn. A reference returned for an earlier item
    // therefore shows the new file's data after the next load.
    if (!m_pItemPile) m_pItemPile = std::make_unique<CPileData>();
    Host().LoadPileFile(*m_pItemPile, path);
    // Switched only after the read has returned, so an exception from it leaves m_pPile pointing
    // where it did.
    m_pPile = m_pItemPile.get();
    return *m_pPile;
}

void CRepSingle::SetPreviewMode(bool on) {
    m_bPreview = on;
    if (on) {
        m_TopBand = kPreviewTopBand;
        m_Gap = kPreviewGap;
        m_BottomBand = kPreviewBottomBand;
    } else {
        m_TopBand = kTopBand;
        m_Gap = kGap;
        m_BottomBand = kBottomBand;
        // Zero means "not fitted yet" and makes TableFont measure again.
        m_TableFontHeight = 0;
    }
    m_RecordBottomMargin = on ? 5 : 23;
}

// Every height is a fraction of the information table's height, so m_InfoRect must be laid out
// first. With a height of 166, kind 1 (the title) gets 166 / 8 + 1 = 21, kind 2 (tables and
// captions) 20 by default or 9 in the preview form, and kind 3 (the date line) 9. Any other kind
// keeps height 0.
const GdiFont* CRepSingle::CreateReportFont(int kind, CDC&, int height) {
    const CString face = UiLanguage::IsEnglish() ? QStringLiteral("Arial") : QStringLiteral("新宋体");
    const int info = m_InfoRect.Height();
    GdiFont f{face, 0, 400};
    switch (kind) {
    case 1:
        f.weight = 700;
        f.height = info / 8 + 1;
        break;
    case 2:
        // The preview form ignores the height passed in, so a height fitted by TableFont has no
        // effect there.
        f.height = m_bPreview ? info / 18 : (height != 0 ? height : info / 8);
        break;
    case 3:
        f.height = info / 17;
        break;
    default:
        break;
    }
    return KeepFont(f);
}

GdiFont CRepSingle::DefaultKindFont(CDC& dc, int kind) {
    const GdiFont* f = CreateReportFont(kind, dc, 0);
    // When no font was made, the one already selected in the context is used.
    return f ? *f : dc.CurrentFont();
}

GdiFont CRepSingle::TableFont(CDC& dc, const SingleReportTexts& t) {
    // Fitted once per page: the information table asks first and the design table reuses the
    // height, so both tables share one size. Fitting measures against m_DesignRect, even though
    // the information table is drawn earlier.
    if (m_TableFontHeight == 0) {
        // The font that fits "设计桩顶标高(m)" into a column, smaller still when a word of
        // another text of the design table would not fit its cell: every text keeps a
        // margin to both lines of its cell, and no word is wider than its cell.
        const int margin = CellMargin(dc);
        const std::vector<CRect> cells = DesignCells();
        const std::array<CString, 28> texts = DesignTexts(t);
        const CString sample = QString::fromUtf8("设计桩顶标高(m)");
        const int column = m_DesignRect.Width() / 6 - 2 * margin;
        // Returns by how many pixels the worst text is too wide; zero or less means that
        // everything fits. With a column of 94 and a sample 120 wide the result is at least 26.
        // Texts are measured word by word because the cells wrap them.
        const auto overflow = [&](CDC& d) {
            int worst = MeasureSingleLine(d, sample).cx - column;
            for (size_t i = 0; i < cells.size() && i < texts.size(); ++i)
                for (const QString& word : texts[i].split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
                    worst = std::max(worst, MeasureSingleLine(d, word).cx - (cells[i].Width() - 2 * margin));
            return worst;
        };
        m_TableFontHeight = FitTextFont(0, dc, *this, 2, overflow, m_DesignRect.Height() / 10, SmallestFitHeight(dc), 30);
    }
    const GdiFont* f = CreateReportFont(2, dc, m_TableFontHeight);
    return f ? *f : dc.CurrentFont();
}

void CRepSingle::LayoutPage(CRect page, CDC& dc) {
    // Without a loaded document the rectangles of the previous layout stay in force.
    if (!Document().m_bLoaded) return;
    const float x = LayoutScale(dc);
    const int e = SaturatingTrunc(float(m_TopBand) * x);
    const int f = SaturatingTrunc(float(m_Gap) * x);
    const int h = SaturatingTrunc(float(m_BottomBand) * x);
    const int L = page.left, T = page.top, R = page.right, B = page.bottom;
    // The height left after the three bands is shared out as 1/6 information, 1.5/6 design, 2/6
    // curves and the rest result. At scale 1, a page from 0 to 1090 leaves l = 1000: information
    // 50 to 216, design 236 to 486, curves 486 to 819, result 819 to 1070.
    const int l = B - T - h - f - e;
    m_InfoRect = CRect(L, T + e, R, T + e + l / 6);
    const int designTop = m_InfoRect.bottom + f;
    m_DesignRect = CRect(L, designTop, R, SaturatingTrunc(double(l) * 1.5 / 6.0 + designTop));
    m_CurveRect = CRect(L, m_DesignRect.bottom, R, m_DesignRect.bottom + (2 * l) / 6);
    // Its bottom is tied to the page and not to a share of l, so the pixels lost by rounding above
    // end up in this box.
    m_ResultRect = CRect(L, m_CurveRect.bottom, R, B - h);
}

void CRepSingle::PrintPage(CDC& dc, ReportPrintInfo* info) {
    // Only a printing context with page information walks through the items. Every other call,
    // such as the one from ExportEmf, draws the report's own pile.
    if (dc.IsPrinting() && info) {
        const int p = info->currentPage;
        if (p > int(m_Items.size()) || p < 1) return;
        LoadItem(p - 1);
    } else {
        m_pPile = m_pOwnPile;
    }
    // Each page may hold another pile with longer or shorter texts, so the table font is fitted
    // anew.
    m_TableFontHeight = 0;
    if (m_PageRects.empty() || m_pPile->m_Records.empty()) return;
    // Has to run before the Draw calls, which place their lines and size their fonts by the
    // rectangles set here.
    LayoutPage(m_PageRects.front(), dc);

    SingleReportTexts texts;
    FillSingleReportTexts(*this, *m_pPile, texts);
    const CPrintInfos& s = Settings();
    const COLORREF oldText = dc.SetTextColor(0);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const GdiPen oldPen = dc.SelectPen(GdiPen{PS_SOLID, 1, 0});
    // Only read here, since each part selects its own fonts; it is selected again at the end so
    // that the caller's context is unchanged.
    const GdiFont oldFont = dc.CurrentFont();
    if (s.Head1) DrawInfoTable(dc, texts);
    if (s.Head2) DrawDesignTable(dc, texts);
    if (s.WaveGraph) DrawCurves(dc);
    if (s.DetectResult) DrawResult(dc, texts);
    dc.SelectFont(oldFont);
    dc.SelectPen(oldPen);
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldText);
}

void CRepSingle::DrawInfoTable(CDC& dc, const SingleReportTexts& t) {
    const bool en = English();
    const CRect& info = m_InfoRect;
    // The table draws its left and top lines once and each cell adds its right and bottom ones, so
    // no inner line is drawn twice.
    DrawEdges(dc, info, EdgeLeft | EdgeTop);
    const int d = LayoutScaleInt(dc);

    dc.SelectFont(DefaultKindFont(dc, 1));
    DrawTextIn(dc, Tr(en, "低应变反射波法单桩检测报告单", "Low Strain Pile Integrity Testing Report"),
               CRect(info.left, info.top - m_TopBand * d, info.right, info.top), DT_CENTER | DT_SINGLELINE);

    dc.SelectFont(TableFont(dc, t));
    DrawTextIn(dc, Tr(en, "编号:", "Num:") + QString(9, ' '),
               CRect(info.left, info.top - m_TopBand * d, info.right, info.top - 5 * d), DT_RIGHT | DT_SINGLELINE | DT_BOTTOM);

    // A quarter of the height, rounded to the nearest pixel. For a height of 166 it is 42, and the
    // fourth row, which runs to the table's bottom, gets the remaining 40.
    const int r = SaturatingTrunc(double(info.Height()) * 0.25 + 0.5);
    const int W = info.Width();
    // The left block takes two thirds of the width, a third of that for its labels. With W = 700
    // the block is 466 wide, its labels 155 and its values 311.
    const int e2 = info.left + (W * 2) / 3;
    const int labelW = ((W * 2) / 3) / 3;
    std::vector<Cell> cells;
    for (int i = 0; i < 4; ++i) {
        const int top = info.top + i * r;
        const int bottom = i == 3 ? info.bottom : top + r;
        cells.push_back({CRect(info.left, top, info.left + labelW, bottom), CRect(info.left + labelW, top, e2, bottom)});
    }
    const int m = e2 + (info.right - e2) / 2;
    // The right block has three rows beside the left block's four; its middle row spans two of
    // them, from r to 3r.
    const int rows[4] = {info.top, info.top + r, info.top + 3 * r, info.bottom};
    for (int i = 0; i < 3; ++i)
        cells.push_back({CRect(e2, rows[i], m, rows[i + 1]), CRect(m, rows[i], info.right, rows[i + 1])});

    CString company = t.text[SingleReportTexts::Company];
    // Cut without a mark: a company of 17 characters or more shows its first 16, a tester of 7 or
    // more the first 6.
    if (company.size() >= 17) company = company.left(16);
    CString tester = t.text[SingleReportTexts::Tester];
    if (tester.size() >= 7) tester = tester.left(6);
    // Labels and values follow the order in which the cells were added: four rows on the left,
    // then three on the right.
    const CString labels[7] = {Tr(en, "工程名称", "Project Name"), Tr(en, "检测单位", "Test Department"),
                               Tr(en, "测试日期", "Test Date"),    Tr(en, "检测依据", "Analysis Software"),
                               Tr(en, "桩号", "Pile ID"),          Tr(en, "测试人", "Tested By"),
                               Tr(en, "审核人", "Verified By")};
    const CString values[7] = {t.text[SingleReportTexts::ProjectName], company, t.text[SingleReportTexts::TestDate],
                               t.text[SingleReportTexts::TestStandard], t.text[SingleReportTexts::PileNumber], tester,
                               t.text[SingleReportTexts::Verifier]};
    // Every text keeps a margin to its cell's lines; one wider than its cell ends with "…".
    const unsigned centred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    const int margin = CellMargin(dc);
    const auto inner = [margin](const CRect& r) { return CRect(r.left + margin, r.top, r.right - margin, r.bottom); };
    for (int i = 0; i < 7; ++i) {
        const Cell& c = cells[size_t(i)];
        DrawEdges(dc, c.label, EdgeRight | EdgeBottom);
        DrawEdges(dc, c.value, EdgeRight | EdgeBottom);
        DrawElided(dc, labels[i], inner(c.label), centred);
        if (i == 0 && values[0].size() >= 17) {
            // A long project name takes two lines: its first 16 characters, then the rest.
            const CRect v = inner(c.value);
            // The cell is halved for the two lines. A name of 20 characters puts 16 in the upper
            // half and 4 in the lower one.
            const int half = v.top + v.Height() / 2;
            DrawElided(dc, values[0].left(16), CRect(v.left, v.top, v.right, half), DT_LEFT | DT_VCENTER | DT_SINGLELINE);
            DrawElided(dc, values[0].mid(16), CRect(v.left, half, v.right, v.bottom), DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        } else {
            DrawElided(dc, values[i], inner(c.value), centred);
        }
    }
}

std::vector<CRect> CRepSingle::DesignCells() const {
    const CRect& g = m_DesignRect;
    // Whole-number division leaves a remainder, which the last column and row absorb by running to
    // the table's edge. A width of 700 gives five columns of 116 and a last one of 120.
    const int rh = g.Height() / 5, cw = g.Width() / 6;
    std::vector<CRect> cells;
    // Row 1: label, value over two columns, label, value to the right edge.
    cells.emplace_back(g.left, g.top, g.left + cw, g.top + rh);
    cells.emplace_back(g.left + cw, g.top, g.left + 3 * cw, g.top + rh);
    cells.emplace_back(g.left + 3 * cw, g.top, g.left + 4 * cw, g.top + rh);
    cells.emplace_back(g.left + 4 * cw, g.top, g.right, g.top + rh);
    // Four rows of six cells follow the four cells of the first row, which makes 28, the size of
    // the array DesignTexts returns.
    for (int row = 1; row < 5; ++row) {
        const int top = g.top + row * rh;
        const int bottom = row == 4 ? g.bottom : top + rh;
        for (int col = 0; col < 6; ++col)
            cells.emplace_back(g.left + col * cw, top, col == 5 ? g.right : g.left + (col + 1) * cw, bottom);
    }
    return cells;
}

std::array<CString, 28> CRepSingle::DesignTexts(const SingleReportTexts& t) const {
    const bool en = English();
    // The order must match DesignCells, because texts and cells are paired by index. The diameter
    // is read from m_pPile and the other values from t, so t must have been filled from that same
    // pile.
    return {
        Tr(en, "施工日期", "Construction Date"), t.text[SingleReportTexts::BuildDate],
        Tr(en, "测试仪器", "Technical Code"), t.text[SingleReportTexts::Instrument],
        Tr(en, "桩型", "Pile type"), t.text[SingleReportTexts::PileShape],
        Tr(en, "设计强度等级", "Material"), t.text[SingleReportTexts::Grade],
        Tr(en, "设计桩径\n(mm)", "Size/n(mm)"), DiameterText(*m_pPile, true),
        Tr(en, "高度1(m)", "Height1(m)"), t.text[SingleReportTexts::Height1],
        Tr(en, "高度2(m)", "Height2(m)"), t.text[SingleReportTexts::Height2],
        Tr(en, "距离差(m)", "Distance(m)"), t.text[SingleReportTexts::HeightDifference],
        Tr(en, "设计桩顶标高(m)", "DsPileTop  (m)"), t.text[SingleReportTexts::DesignTop],
        Tr(en, "设计桩端标高(m)", "DsPileTip  (m)"), t.text[SingleReportTexts::DesignToe],
        Tr(en, "实测桩顶标高(m)", "DtPileTip  (m)"), t.text[SingleReportTexts::MeasuredTop],
        Tr(en, "桩长", "Length(m)"), t.text[SingleReportTexts::Length],
        Tr(en, "波速(m/s)", "Speed(m/s)"), t.text[SingleReportTexts::WaveSpeed],
        Tr(en, "桩类别", "Pile Type"), t.text[SingleReportTexts::PileClass],
    };
}

void CRepSingle::DrawDesignTable(CDC& dc, const SingleReportTexts& t) {
    const CRect& g = m_DesignRect;
    dc.SelectFont(TableFont(dc, t));
    DrawEdges(dc, g, EdgeLeft | EdgeTop);
    const std::vector<CRect> cells = DesignCells();
    const std::array<CString, 28> texts = DesignTexts(t);
    for (size_t i = 0; i < cells.size() && i < texts.size(); ++i) {
        DrawEdges(dc, cells[i], EdgeRight | EdgeBottom);
        DrawWrappedCentred(dc, texts[i], cells[i]);
    }
}

void CRepSingle::DrawCurves(CDC& dc) {
    const bool en = English();
    const CRect& c = m_CurveRect;
    const float x = LayoutScale(dc);
    const int s = SaturatingTrunc(float(m_Gap) * x);
    DrawEdges(dc, c, EdgeLeft | EdgeRight | EdgeBottom);
    const GdiFont label = DefaultKindFont(dc, 2);
    dc.SelectFont(label);
    DrawTextIn(dc, Tr(en, "原始测试曲线：", "Original Test Curve:"), CRect(c.left + s, c.top, c.right, c.top + 2 * s),
               DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    // The caption keeps a strip two gaps high, and the plot gets what is below it, drawn in a
    // little so that it stays off the frame.
    CRect plot(c.left, c.top + 2 * s, c.right, c.bottom);
    const int inset = SaturatingTrunc(x * 2.0f);
    plot.DeflateRect(inset, inset);
    const CPileWave* record = SingleReportRecord(*m_pPile);
    // Without a record the frame and the caption remain and the plot stays empty.
    if (!record) return;
    ReportPaintParams p = SingleReportPaint(*this, *m_pPile);
    p.cell = plot;
    p.firstSample = 0;
    p.sampleCount = 1024;
    // On while RenderBitmap or ExportEmf is drawing, since both set m_bRender around the page.
    p.sketchOption = m_bRender;
    p.labelFont = label;
    p.forceLayout = false;
    p.marginBottom = m_RecordBottomMargin;
    // Off the printer the factors come from the desktop scale for this context; a printed page
    // keeps those SingleReportPaint filled in.
    if (!dc.IsPrinting()) GetDesktopScale(&dc, p.factorX, p.factorY);
    record->DrawForSingleReport(dc, p);
}

void CRepSingle::DrawResult(CDC& dc, const SingleReportTexts& t) {
    const bool en = English();
    const CRect& r = m_ResultRect;
    const float x = LayoutScale(dc);
    const int s = SaturatingTrunc(float(m_Gap) * x);
    const GdiFont before = dc.CurrentFont();
    DrawEdges(dc, r, EdgeLeft | EdgeRight | EdgeBottom);
    dc.SelectFont(DefaultKindFont(dc, 2));
    const int ten = SaturatingTrunc(x * 10.0f);
    // The conclusion takes the whole result box, line under line; only what the box
    // cannot hold is left out, and then its last line says so with "…".
    m_ConclusionBox = CRect(r.left + s, r.top + ten, r.right - s, r.bottom - ten);
    const CString conclusion = Tr(en, "测试结果：", "Detect Result:") + t.text[SingleReportTexts::Conclusion];
    DrawTextLines(dc, FitTextLines(dc, conclusion, m_ConclusionBox), m_ConclusionBox);
    // Selected before the measuring below, because the date is placed by its width in this font.
    dc.SelectFont(DefaultKindFont(dc, 3));
    const CString date = Tr(en, "提交报告时间:    年  月  日", "Submit Date:    Year  Month  Day");
    const CSize size = MeasureSingleLine(dc, date);
    // The date stands under the result box, in the bottom band that LayoutPage left free, and ends
    // flush with the box's right edge.
    DrawTextIn(dc, date, CRect(r.right - size.cx, r.bottom, r.right, r.bottom + size.cy + SaturatingTrunc(x * 5.0f)),
               DT_SINGLELINE | DT_BOTTOM);
    dc.SelectFont(before);
}

// The image returned belongs to the report and is replaced by the next call, so a caller who needs
// it longer must copy it.
const QImage* CRepSingle::RenderBitmap(const CRect& target) {
    m_bRender = true;
    m_PageBitmap = CDC::CreateCompatibleBitmap(target.Width(), target.Height());
    if (m_PageBitmap.isNull()) {
        m_bRender = false;
        return nullptr;
    }
    {
        // A thumbnail never prints: it draws the pile as it is, whatever the reference.
        const int dpiX = ReportPreviewDC ? ReportPreviewDC->DpiX() : 96;
        const int dpiY = ReportPreviewDC ? ReportPreviewDC->DpiY() : 96;
        CDC dc(&m_PageBitmap, dpiX, dpiY, false);
        SetPrintArea(target, dc);
        dc.FillSolidRect(CRect(0, 0, target.Width(), target.Height()), kWhite);
        if (m_bPreview) {
            CRect inner = target;
            inner.left += 5;
            inner.top += 5;
            inner.right -= 5;
            inner.bottom -= 10;
            // SetPrintArea has just stored one rectangle, so front() exists. The preview form
            // narrows it by 5 pixels on three sides and 10 at the bottom: a 600 x 800 target
            // leaves 5 to 595 across and 5 to 790 down.
            m_PageRects.front() = inner;
            PaintPage(dc, nullptr, nullptr);
        } else {
            DeviceGeometry g;
            // The bitmap's own size stands in for the device resolution, so the bands are worked
            // out for the thumbnail and not for a printer.
            g.horzRes = target.Width();
            g.vertRes = target.Height();
            const PageBands bands = ComputePageBands(Settings(), g);
            PaintPage(dc, &bands, nullptr);
        }
    }
    m_bRender = false;
    return &m_PageBitmap;
}

bool CRepSingle::ExportEmf() {
    m_pPile = m_pOwnPile;
    // Without a record there is no page to picture: no dialog, no file.
    if (m_pPile->m_Records.empty()) return false;
    const CString path = Host().AskSavePath("Single_" + m_pPile->m_PileNumber, "emf", "emf");
    if (path.isEmpty()) return false;
    std::unique_ptr<MetafileCanvas> canvas = Host().NewMetafileCanvas();
    if (!canvas) return false;

    m_bRender = true;
    const MetafilePage size = MetafilePageSize();
    const int W = size.width, H = size.height, g = size.g;
    const CRect page(g, g, W - size.d5, H - g);
    // The page rectangle is left at the metafile's size afterwards; printing or rendering again
    // needs a new SetPrintArea first.
    if (m_PageRects.empty()) m_PageRects.push_back(page);
    else m_PageRects.front() = page;

    CDC* dc = canvas->Create(path, W, H);
    if (!dc) {
        // Refused or not made: the user learns which file is missing, as for the project report.
        m_bRender = false;
        ReportFilesNotWritten({path});
        return false;
    }
    PrintPage(*dc, nullptr);
    // Only Close tells whether the metafile was written, so the file is opened for the user after
    // it and not before.
    const bool written = canvas->Close();
    m_bRender = false;
    if (!written) {
        ReportFilesNotWritten({path});
        return false;
    }
    Host().OpenWithShell(path);
    return true;
}

namespace {

// The piles of the report as the word-processor writer takes them: each file loaded in
// turn into the report's pile data, its texts filled and its curves drawn.
class SingleWordSource : public WordSinglePileSource {
public:
    explicit SingleWordSource(CRepSingle& report) : m_report(report) {}
    int PileCount() const override { return int(m_report.Items().size()); }
    // Must come before DrawCurves for the same pile: it sets both the report's current pile and
    // m_texts, from which the curves are drawn.
    void LoadPile(int index, std::array<CString, 23>& texts) override {
        m_report.LoadItem(index);
        FillSingleReportTexts(m_report, m_report.Pile(), m_texts);
        texts = m_texts.text;
    }
    void DrawCurves(CDC& dc, const CRect& rect, const GdiFont& font) override {
        if (!m_texts.record) return;
        ReportPaintParams p = SingleReportPaint(m_report, m_report.Pile());
        p.cell = rect;
        // The sample range comes from the filled texts, unlike on the printed page, which starts
        // at 0 and takes 1024 samples.
        p.firstSample = m_texts.firstSample;
        p.sampleCount = m_texts.sampleCount;
        p.sketchOption = true;
        p.labelFont = font;
        p.forceLayout = false;
        m_texts.record->DrawForSingleReport(dc, p);
    }
    void DesktopScale(float& sx, float& sy) const override { GetDesktopScale(nullptr, sx, sy); }

private:
    CRepSingle& m_report;
    SingleReportTexts m_texts;
};

}  // namespace

CString CRepSingle::WriteWordDocument(const CString& outputPath) {
    const WordTemplate which = CWordOffice::SingleTemplate(Settings().Language);
    const CString folder = Host().TemplateFolder();
    if (!CWordOffice::TemplateExists(which, folder)) return CString();
    CWordOffice& word = GetWordOffice();
    if (!word.NewFromTemplate(QDir(folder).filePath(CWordOffice::TemplateName(which)))) return CString();
    if (m_pFiles) CollectItems();  // without a list the items were given
    SingleWordSource source(*this);
    bool written = false;
    try {
        // An exception leaves written false, so the code below still restores the pile and then
        // returns an empty path.
        written = word.WriteSingleReport(source, Settings(), Host().WorkFolder());
    } catch (const CFileException& e) {
        ReportFileException(e);
    }
    // The writer moved m_pPile through the items; it goes back to the own pile whether or not the
    // export succeeded.
    m_pPile = m_pOwnPile;
    if (!written) return CString();
    if (!outputPath.isEmpty()) return word.SaveDocument(outputPath) ? outputPath : CString();
    return word.SaveOutput(Host().WorkFolder(), QFileInfo(CWordOffice::TemplateName(which)).completeBaseName());
}

void CRepSingle::ExportWord() {
    const CString path = WriteWordDocument();
    if (!path.isEmpty()) Host().OpenWithShell(path);
}

bool CRepSingle::ExportWaveBitmap(const CString& path) {
    m_pPile = m_pOwnPile;
    QImage image = CDC::CreateCompatibleBitmap(768, 400);
    // Tested before the texts are filled, so a pile without records yields false and no file.
    if (image.isNull() || m_pPile->m_Records.empty()) return false;
    SingleReportTexts texts;
    FillSingleReportTexts(*this, *m_pPile, texts);
    {
        // The context lives in its own block and is gone before the image is saved.
        CDC dc(&image, 96, 96, false);
        ReportPaintParams p = SingleReportPaint(*this, *m_pPile);
        p.cell = CRect(0, 0, 768, 400);
        p.firstSample = texts.firstSample;
        p.sampleCount = texts.sampleCount;
        p.sketchOption = true;
        p.forceLayout = true;
        p.marginBottom = m_RecordBottomMargin;
        texts.record->DrawForSingleReport(dc, p);
    }
    if (!SaveBitmapFile(image, path)) {
        ReportFilesNotWritten({path});
        return false;
    }
    Host().OpenWithShell(path);
    return true;
}
