/*
 * Turns chosen pile data files into records and paints them, block by block, for printing, page
 * bitmaps, metafiles and single-block pictures. Collection fills m_Records; SetPrintArea,
 * RenderPageBitmap or ExportEmf then sets m_PageRects, and PaintBlocks matches records to those
 * rectangles, so both must be ready before a page is painted. For each block LayoutPage sets the
 * part rectangles, and DrawRecordBlock loads the curves if needed, draws and releases them. The
 * rectangles, font heights and assessment lines are members rewritten block by block, so a drawing
 * step relies on the layout steps run just before it.
 */
#include "print/RepProjectA.h"

#include "model/PileData.h"
#include "model/PileWave.h"
#include "model/PrintInfos.h"
#include "model/ReportPaint.h"
#include "model/StartupTables.h"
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

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = 0;
constexpr unsigned kLine = DT_SINGLELINE | DT_VCENTER | DT_LEFT;

// Two decimals whatever the value: 0.8 becomes "0.80" and 12 becomes "12.00".
CString Fixed2(float v) { return QString::asprintf("%.2f", double(v)); }

}  // namespace

// Defined where PileWave.h is included: destroying a record also destroys the CPileWave it holds,
// which needs the complete type.
ProjectPileRecord::ProjectPileRecord() = default;
ProjectPileRecord::~ProjectPileRecord() = default;

// The position in both label tables, in the values and in Settings().HeadInfo is the same item
// number. A reordered or added item has to change in all of them together, along with the loop
// bounds here and in EnabledItems.
void BuildPileInfoLines(const CPrintInfos& settings, const ProjectPileRecord& r, PileInfoLines& lines) {
    static const char* const kCn[16] = {" 工程名称:", " 桩号:",   " 桩长:",     " 有效桩长:", " 桩径:",   " 波速:",
                                        " 强度等级:", " 桩类别:", " EXP:",      " 低通:",     " 测试日期:", " 仪器型号:",
                                        " 高度1:",    " 高度2:",  " 高度差:",   " 备注:"};
    static const char* const kEn[16] = {" Project Name:", " ID:",       " LE(m):",  " LRE(m):",         " D:",     " WS(m/s):",
                                        " Con-L:",        " Pile Type:", " EXP:",    " LP:",             " Test Date:", " Instrument Type:",
                                        " H1(m):",        " H2(2):",    " H1-2(m):", " Remark:"};
    // Language 0 selects the Chinese labels, any other value the English ones.
    const bool english = settings.Language != 0;
    for (int i = 0; i < 16; ++i) lines.label[size_t(i)] = QString::fromUtf8(english ? kEn[i] : kCn[i]);
    auto& v = lines.value;
    // The heading takes at most 16 characters of the name; a 20-character name loses its last
    // four.
    v[0] = r.projectName.size() > 16 ? r.projectName.left(16) : r.projectName;
    v[1] = r.pileNumber;
    v[2] = Fixed2(r.length);
    v[3] = Fixed2(r.effectiveLength);
    // Shape 0 shows one size, such as "0.80", and shape 1 two, such as "0.80*1.20". For any other
    // shape the value stays empty and only the label is printed.
    if (r.shape == 0) v[4] = Fixed2(r.diameter);
    else if (r.shape == 1) v[4] = Fixed2(r.diameter) + "*" + Fixed2(r.secondDimension);
    else v[4] = CString();
    v[5] = QString::number(r.waveSpeed);
    v[6] = ConcreteGradeName(r.gradeIndex);
    v[7] = r.pileClass;
    v[8] = QString::number(r.gain);
    v[9] = QString::number(r.lowPass);
    v[10] = r.testDate.isValid() ? r.testDate.toString("yyyy-MM-dd") : CString();
    v[11] = r.instrumentModel;
    v[12] = Fixed2(r.height1);
    v[13] = Fixed2(r.height2);
    v[14] = Fixed2(r.heightDifference);
    v[15] = r.remark;
}

// The list is kept as a plain pointer and is not deleted by the builder, so it must outlive it. A
// null list makes ChosenFiles use m_ItemPaths instead.
CRepProjectA::CRepProjectA(ReportHost& host, const ReportFileList* files) : CReportBuilder(host), m_pFiles(files) {}

CRepProjectA::~CRepProjectA() = default;

bool CRepProjectA::English() const { return Settings().Language != 0; }

// The page count comes from the records held at this moment, so they must be collected before the
// range is asked for.
bool CRepProjectA::SetPageRange(ReportPrintInfo& info) {
    info.minPage = 1;
    info.maxPage = ProjectPageCount(RecordCount(), Grid().PerPage());
    return true;
}

void CRepProjectA::SetPrintArea(const CRect& area, CDC& dc) {
    // The gap between blocks is 3 mm in device pixels, truncated: at 600 dpi, 600 / 25.4 * 3 =
    // 70.87 gives 70.
    const int g = SaturatingTrunc(float(dc.GetDeviceCaps(LOGPIXELSX)) / 25.40005111694336f * 3.0f);
    m_PageRects = ProjectBlockGrid(area, Grid(), g);
}

// LayoutAssessment may move the border between curves and assessment, so the parts are laid out
// afresh for each block. Without a loaded document the three rectangles keep their former values.
void CRepProjectA::LayoutPage(CRect block, CDC& dc) {
    if (!Document().m_bLoaded) return;
    const ProjectBlockParts p = LayoutBlockA(block, Settings().QualityAssess != 0, dc.GetDeviceCaps(LOGPIXELSX));
    m_InfoRect = p.info;
    m_CurveRect = p.curves;
    m_AssessRect = p.assessment;
}

// With a list, the ticked rows are taken in list order, or just the row at the selection mark.
// Without one, the item paths are taken in order, or just the first.
std::vector<std::pair<CString, CString>> CRepProjectA::ChosenFiles(bool selectionOnly) const {
    std::vector<std::pair<CString, CString>> files;  // path, pile number (empty: the file's own)
    if (!m_pFiles) {
        for (const QString& p : m_ItemPaths) {
            files.emplace_back(p, CString());
            if (selectionOnly) break;
        }
        return files;
    }
    const int mark = m_pFiles->GetSelectionMark();
    for (int row = 0; row < m_pFiles->GetItemCount(); ++row) {
        // In selection mode the tick does not matter, only the mark; a negative mark matches no
        // row and leaves the result empty.
        if (selectionOnly ? row != mark : m_pFiles->GetStateImage(row) == ReportFileList::kUntickedImage) continue;
        CString name = m_pFiles->GetItemText(row, 1);
        name.chop(1);  // the list shows each name followed by one marker character
        files.emplace_back(Document().m_Project.GetPathByName(name), m_pFiles->GetItemText(row, 2));
    }
    return files;
}

namespace {

// The memory a record's curves take (the record object and its sample arrays).
std::size_t HeldCurveBytes(const CPileWave& w) {
    // Capacities are counted, not sizes, because the allocated memory is what the bound limits.
    // Five arrays of 1024 floats count as 5 * 1024 * 4 = 20480 bytes besides the object itself.
    const std::size_t samples = w.m_pDisplayV1.capacity() + w.m_pDisplayV2.capacity() + w.m_pV1.capacity() +
                                w.m_pV2.capacity() + w.m_pVup.capacity();
    return sizeof(CPileWave) + samples * sizeof(float);
}

}  // namespace

// Records gather in a local vector and are installed at the end. Should an exception other than
// CFileException leave the loop, m_Records stays empty rather than half filled.
void CRepProjectA::CollectFrom(const std::vector<std::pair<CString, CString>>& files) {
    m_Records.clear();
    m_Unread.clear();
    std::vector<std::unique_ptr<ProjectPileRecord>> records;
    records.reserve(files.size());
    std::size_t held = 0;
    for (const auto& [path, number] : files) {
        auto record = std::make_unique<ProjectPileRecord>();
        try {
            // A file without any record is turned into the same exception as an unreadable one, so
            // both end up in m_Unread.
            if (!ReadPileFile(*record, path)) CFileException::Throw(CFileException::invalidFile, -1, path);
        } catch (const CFileException& e) {
            // A file that cannot be read is named; the report goes on with the others.
            m_Unread.push_back(e);
            continue;
        }
        // With a file list its pile number wins even when blank; without one the empty number
        // leaves the value read from the file.
        if (!number.isEmpty() || m_pFiles) record->pileNumber = number;
        // The curves read here serve the drawing of the same job and are let go after
        // their page; beyond a bound they are let go now and read again for their page,
        // so that the memory of a report does not grow with its piles.
        const std::size_t bytes = HeldCurveBytes(*record->record);
        // Only curves that stay are added to held, so a smaller record can still fit after a
        // larger one was refused. With the 16 MiB bound, records of 6, 6, 6 and 4 MiB keep the
        // first, second and fourth: 12, then 18 refused, then 16.
        if (held + bytes <= kHeldCurveBytes) held += bytes;
        else record->record.reset();
        records.push_back(std::move(record));
    }
    m_Records = std::move(records);
    // One message after the loop names all unread files, instead of one per file.
    if (!m_Unread.empty()) ReportFilesNotRead(m_Unread);
}

void CRepProjectA::CollectItems() {
    CollectFrom(ChosenFiles(false));
    // Set only once CollectFrom has returned, but also when it yielded no record; ExportEmf then
    // does not read the files a second time.
    m_bCollected = true;
}

// Values of the project come from the open document, the others from the pile file. The record is
// written to before the read can fail, so callers pass a new one and drop it on failure.
// LoadCurves relies on this method preparing the wave the same way at each reading.
bool CRepProjectA::ReadPileFile(ProjectPileRecord& r, const CString& path) {
    const CZYN_KAPDoc& doc = Document();
    r.path = path;
    r.projectName = doc.m_Project.ProjectName;
    r.testingCompany = doc.m_Project.DetectCompany;
    r.testAddress = doc.m_Project.TestAddress;
    r.secondText = doc.m_Project.ConstructCompany;
    r.instrumentModel = InstrumentModelName(doc.YiqiXinghao);

    // The program's checked reader: a damaged file raises its file error, naming it, and
    // every length and offset is held to the file's size before it sizes anything.
    CPileData pile;
    Host().LoadPileFile(pile, path);

    r.pileNumber = pile.m_PileNumber;
    r.buildDate = pile.m_BuildDate;
    r.fileProjectName = pile.m_ProjectName;
    r.testDate = pile.m_TestDate;
    r.secondText = pile.m_ExtraText2;
    r.length = pile.m_Length;
    r.waveSpeed = pile.m_WaveSpeed;
    r.pileClass = pile.m_ClassText;
    r.gradeIndex = pile.m_GradeIndex;
    r.shape = pile.m_ShapeIndex;
    r.height1 = pile.m_H1;
    r.height2 = pile.m_H2;
    r.heightDifference = pile.m_Spacing;
    r.sensorVelocity = pile.m_Cv;
    r.diameter = pile.m_Diameter;
    r.conclusion = pile.m_Description;
    r.remark = pile.m_Remarks;
    r.firstSample = pile.m_PrintFirstSample;
    r.sampleCount = pile.m_PrintSampleCount;
    // Version 1205 holds no second dimensions: the diameter stands in, the base's is 0.
    // The reader gives every other version its own (from the header for a file without
    // a saved analysis).
    r.secondDimension = pile.m_Version == 1205 ? pile.m_Diameter : pile.m_SecondSize;
    r.baseSecondDimension = pile.m_Version == 1205 ? 0.0f : pile.m_SecondBaseSize;

    // The current record (record 0 when the file names none) is taken over whole.
    int index = pile.m_CurrentRecord;
    // An index outside the list falls back to 0: with three records, 5 or -1 selects the first.
    // The index is not used until the empty list has been ruled out.
    if (index < 0 || index >= int(pile.m_Records.size())) index = 0;
    if (pile.m_Records.empty()) return false;
    // The wave is moved out, as pile is local and ends with this call; its samples need no copy.
    r.record = std::move(pile.m_Records[size_t(index)]);
    CPileWave& w = *r.record;

    // The curve mode is the file's own (after the last record block), 2 when it holds none.
    r.curveMode = pile.m_CurveMode >= 0 && pile.m_CurveMode <= 2 ? pile.m_CurveMode : 2;
    // The mode decides which height is taken off the length. With length 12.00, height1 0.50 and
    // height2 1.25, mode 0 gives 11.50 and modes 1 and 2 give 10.75.
    if (r.curveMode == 0) {
        r.effectiveLength = r.length - r.height1;
        w.m_CurveMode = 0;
    } else {
        r.effectiveLength = r.length - r.height2;
        w.m_CurveMode = r.curveMode;
    }
    w.SetFillMode(doc.m_Project.FillWave);
    // Only styles 1 and 2 override the axis mode; with any other the wave keeps its own.
    if (doc.ShowStyle == 1 || doc.ShowStyle == 2) w.m_AxisMode = doc.ShowStyle;
    w.m_LineWidth = doc.WaveWidth;
    w.m_LengthFromMarkers = r.length;
    w.m_Diameter = r.diameter;
    w.AutoLocateHead(doc.m_PileData.m_ModesRead ? doc.m_PileData.m_HeadLocateMode : 2);
    // Copied into the record because BuildPileInfoLines takes its values from there and not from
    // the wave, which may be released and read again.
    r.gain = w.m_Gain;
    r.lowPass = w.m_LowPass;
    r.highPass = w.m_HighPass;
    // A print window never set holds no samples: the whole record is shown.
    if (r.sampleCount <= 0) r.sampleCount = w.m_nSamples;
    return true;
}

void CRepProjectA::SetPreviewMode(bool on) { m_bPreview = on; }

// Kind 1 is bold and sized from the curve area, 2 serves the curve labels, 4 takes the caller's
// height and 8 is the strip's font; other kinds leave the height 0. Kinds 1 and 2 can depend on
// m_CurveRect, so the block must be laid out first. The typeface follows the interface language,
// whereas the labels follow the report settings.
const GdiFont* CRepProjectA::CreateReportFont(int kind, CDC&, int height) {
    GdiFont f{UiLanguage::IsEnglish() ? QStringLiteral("Arial") : QStringLiteral("新宋体"), 0, 400};
    switch (kind) {
    case 1:
        f.weight = 700;
        f.height = m_CurveRect.Height() / 7;
        break;
    // A nonzero label height shows that a fit has set both heights. Before that a ninth of the
    // curve area is used: 450 pixels give 50.
    case 2: f.height = m_LabelFontHeight != 0 ? m_ValueFontHeight : m_CurveRect.Height() / 9; break;
    case 4: f.height = height; break;
    case 8: f.height = m_LabelFontHeight; break;
    default: break;
    }
    return KeepFont(f);
}

// Returned by value and not handed to KeepFont. It builds on the last fitted value height: 21 at
// scale 1.5 gives 31, and 0 before any fit.
GdiFont CRepProjectA::CreateInfoFont(float scale) const {
    GdiFont f{UiLanguage::IsEnglish() ? QStringLiteral("Arial") : QStringLiteral("新宋体"), 0, 400};
    f.height = SaturatingTrunc(float(m_ValueFontHeight) * scale);
    return f;
}

std::vector<int> CRepProjectA::EnabledItems() const {
    std::vector<int> items;
    // Item 0, the project name, is left out because it is drawn as the page heading and not in a
    // cell.
    for (int j = 1; j <= 15; ++j)
        if (Settings().HeadInfo[j]) items.push_back(j);
    return items;
}

// Joins the first eight enabled items into one string for fitting the curve labels' font. It also
// sets m_ItemCount, which FitInfoBlockFont reads; as an argument of that call it is evaluated
// beforehand.
CString CRepProjectA::BuildInfoLabelList(const PileInfoLines& lines) {
    const std::vector<int> items = EnabledItems();
    m_ItemCount = int(items.size());
    CString text;
    for (size_t i = 0; i < items.size() && i < 8; ++i) text += lines.label[size_t(items[i])] + lines.value[size_t(items[i])];
    return text;
}

namespace {

std::vector<int> MeasureTexts(CDC& dc, const std::vector<CString>& texts) {
    std::vector<int> widths;
    widths.reserve(texts.size());
    for (const CString& t : texts) widths.push_back(MeasureSingleLine(dc, t).cx);
    return widths;
}

}  // namespace

void CRepProjectA::FitInfoBlockFont(CDC& dc, const std::vector<CString>& texts, const CString& firstEight, const CRect& rect) {
    const ProjectGrid grid = Grid();
    // A single column of more than five rows fits its text to half the width: 1200 pixels become
    // 600 at 1 x 6 but stay 1200 at 1 x 5.
    const int targetWidth = grid.columns == 1 && grid.rows > 5 ? rect.Width() / 2 : rect.Width();
    const int h = rect.Height();
    const int rate = Document().FontRate;
    // The enlargement is given for 96 dpi and scaled to the device: rate 2 at 600 dpi adds 12.5
    // pixels. The preview gets none.
    const float add = rate != 0 && !m_bPreview ? float(rate) * float(dc.GetDeviceCaps(LOGPIXELSX)) / 96.0f : 0.0f;
    // The strip's font is fitted to every text it shows, side by side in their columns
    // with the cells' margins, the enlargement of the settings taken in before fitting so
    // that no text outgrows its cell; it stays within the row's height.
    const int margin = CellMargin(dc);
    const auto needed = [&texts, margin](CDC& d) { return InfoStripNeededWidth(MeasureTexts(d, texts), margin); };
    // Half the row plus the enlargement, held within the row: h = 80 and add = 12.5 start at 52.
    // The inner max keeps the upper bound at 1 or more, since std::clamp needs it not to be below
    // the lower one.
    const int start = std::clamp(SaturatingTrunc(float(h / 2) + add), 1, std::max(1, h));
    const int h1 = FitTextFont(targetWidth, dc, *this, 4, needed, start, std::min(start, SmallestFitHeight(dc)), 1000);
    int h2 = h1;
    // With fewer than eight items the curve labels share the strip's font height.
    if (m_ItemCount >= 8) h2 = SaturatingTrunc(float(FitTextFont(CSize(targetWidth, h), dc, *this, 4, firstEight, h)) + add);
    // The preview replaces the fitted heights with small ones set by the column count: 3 for one
    // column, 2 for two.
    if (m_bPreview) {
        m_LabelFontHeight = m_ValueFontHeight = 4 - grid.columns;
    } else {
        m_LabelFontHeight = h1;
        m_ValueFontHeight = h2;
    }
}

// Works in two passes: the strip's row gives the font, then the texts measured in that font give
// the cells. With skipFitting the heights of an earlier fit are used again.
void CRepProjectA::DrawPileInfoBlock(CDC& dc, const ProjectPileRecord& record, bool skipFitting) {
    PileInfoLines lines;
    BuildPileInfoLines(Settings(), record, lines);
    const std::vector<int> items = EnabledItems();
    m_ItemCount = int(items.size());
    std::vector<CString> texts;
    texts.reserve(items.size());
    for (int j : items) texts.push_back(lines.label[size_t(j)] + lines.value[size_t(j)]);
    // The fonts are fitted to the strip's row (the strip or its upper half).
    const CRect row1 = LayoutInfoStrip(m_InfoRect, std::vector<int>(items.size(), 0)).fitRow;
    if (!skipFitting) FitInfoBlockFont(dc, texts, BuildInfoLabelList(lines), row1);

    const GdiFont* font = CreateReportFont(8, dc, 0);
    const GdiFont oldFont = dc.SelectFont(*font);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldText = dc.SetTextColor(kBlack);
    const GdiPen oldPen = dc.SelectPen(GdiPen{PS_SOLID, LayoutScaleInt(dc), kBlack});

    // The measuring has to come after SelectFont, so that the column widths belong to the font the
    // texts are drawn in.
    m_InfoCells = LayoutInfoStrip(m_InfoRect, MeasureTexts(dc, texts), CellMargin(dc));
    const InfoStripCells& cells = m_InfoCells;
    for (size_t c = 0; c < cells.row1.size(); ++c) {
        DrawEdges(dc, cells.row1[c], EdgeRight | EdgeBottom);
        // The lower row can have fewer cells than the upper one, hence the separate check.
        if (c < cells.row2.size()) DrawEdges(dc, cells.row2[c], EdgeRight | EdgeBottom);
    }
    // A text that even the smallest font cannot fit into its cell says so with "…".
    for (size_t i = 0; i < texts.size() && i < cells.items.size(); ++i) DrawLineInCell(dc, texts[i], cells.items[i], 0, 0);
    // The heading appears once per page: PaintBlocks clears the flag, the first block drawn sets
    // it, and DrawPilePage sets it beforehand to suppress the heading.
    if (!m_bHeadingDrawn && Settings().HeadInfo[0]) {
        const CString heading = lines.label[0] + lines.value[0];
        const int w = MeasureSingleLine(dc, lines.label[0] + lines.label[1]).cx;
        const int need = MeasureSingleLine(dc, heading).cx + CellMargin(dc);
        DrawTextIn(dc, heading, InfoHeadingRect(m_InfoRect, w, need, LineHeight(dc)), kLine);
        m_bHeadingDrawn = true;
    }
    dc.SelectPen(oldPen);
    dc.SetTextColor(oldText);
    dc.SetBkMode(oldMode);
    dc.SelectFont(oldFont);
}

// An English conclusion that already contains "Integrity", in exactly this case, is shown as it
// is; otherwise "Class I" becomes "Test Results:Class I".
CString CRepProjectA::AssessmentText(const ProjectPileRecord& record) const {
    if (!English()) return QString::fromUtf8("完整性评价:") + record.conclusion;
    if (record.conclusion.contains("Integrity")) return record.conclusion;
    return "Test Results:" + record.conclusion;
}

// Has to run after the strip is drawn, which settles m_LabelFontHeight, and before the curves,
// whose rectangle it may shorten.
void CRepProjectA::LayoutAssessment(CDC& dc, const ProjectPileRecord& record) {
    m_AssessLines.clear();
    m_AssessFontHeight = m_LabelFontHeight;
    if (!Document().m_bLoaded || m_AssessRect.IsRectEmpty()) return;
    // The assessment wraps into its row; a row too low for its lines grows upwards into
    // the curve area up to twice its height, then the font gets smaller, and only at the
    // smallest font is the rest left out, the last line ending with "…".
    const CString text = AssessmentText(record);
    const int margin = CellMargin(dc);
    const int rowHeight = m_AssessRect.Height();
    // Growth stops at twice the row or half of curves and row together, and never goes below the
    // row itself. A row of 40 within 400 may reach 80; within 60 the half is 30, so it stays 40.
    const int tallest = std::max(rowHeight, std::min(2 * rowHeight, (m_AssessRect.bottom - m_CurveRect.top) / 2));
    const int smallest = std::min(m_AssessFontHeight, SmallestFitHeight(dc));
    // The font shrinks by two thirds of a pixel per 96 dpi, but at least 1. At 600 dpi the step is
    // about 4.17, so a height of 50 goes to 45 and then 41.
    const float step = std::max(1.0f, float(dc.GetDeviceCaps(LOGPIXELSY)) / 96.0f * 0.6666667f);
    const GdiFont oldFont = dc.CurrentFont();
    // The height falls with each pass until it reaches smallest, where the loop ends even if the
    // text is not whole.
    for (int i = 0;; ++i) {
        const int height = std::max(smallest, SaturatingTrunc(float(m_LabelFontHeight) - step * float(i)));
        dc.SelectFont(*CreateReportFont(4, dc, height));
        const CRect widest(m_AssessRect.left + margin, 0, m_AssessRect.right - margin, tallest - 2);
        bool whole = false;
        m_AssessLines = FitTextLines(dc, text, widest, &whole);
        m_AssessFontHeight = height;
        if (whole || height <= smallest) {
            // The 2 added here is the same 2 taken off tallest for the wrapping. Three lines of 22
            // need 68; in a row of 40 that may reach 80, the top moves up to bottom - 68 and the
            // curve area ends there.
            const int need = int(m_AssessLines.size()) * LineHeight(dc) + 2;
            if (need > rowHeight) {
                m_AssessRect.top = m_AssessRect.bottom - std::min(need, tallest);
                m_CurveRect.bottom = m_AssessRect.top;
            }
            break;
        }
    }
    dc.SelectFont(oldFont);
}

// Draws the lines and font height left by LayoutAssessment, which must have run for the same
// block.
void CRepProjectA::DrawAssessmentText(CDC& dc, const ProjectPileRecord&) {
    if (!Document().m_bLoaded || m_AssessRect.IsRectEmpty()) return;
    CRect box = m_AssessRect;
    box.DeflateRect(CellMargin(dc), 1);
    const GdiPen oldPen = dc.SelectPen(GdiPen{PS_SOLID, 1, kBlack});
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldText = dc.SetTextColor(kBlack);
    const GdiFont oldFont = dc.SelectFont(*CreateReportFont(4, dc, m_AssessFontHeight));
    // The lines are centred in the row as one block.
    const int height = int(m_AssessLines.size()) * LineHeight(dc);
    const int top = box.top + std::max(0, (box.Height() - height) / 2);
    DrawTextLines(dc, m_AssessLines, CRect(box.left, top, box.right, box.bottom));
    dc.SelectFont(oldFont);
    dc.SetTextColor(oldText);
    dc.SetBkMode(oldMode);
    dc.SelectPen(oldPen);
}

void CRepProjectA::DrawRecordCurves(CDC& dc, const ProjectPileRecord& record, const CRect& rect, const GdiFont& font) {
    if (!record.record) return;
    const CZYN_KAPDoc& doc = Document();
    ReportPaintParams p = ReportPaintParams::FromSettings(Settings());
    p.row = Grid().rows;
    p.column = Grid().columns;
    p.cell = rect;
    p.firstSample = record.firstSample;
    p.sampleCount = record.sampleCount;
    p.sketchOption = m_bRender;
    p.labelFont = font;
    p.marginBottom = m_bPreview ? 5 : 23;
    // A project fill mode from 0 to 3 replaces the one from the settings; any other value leaves
    // that in place.
    if (doc.m_Project.FillWave >= 0 && doc.m_Project.FillWave <= 3) p.fillMode = doc.m_Project.FillWave;
    // Only contexts that are not printing take the desktop scale; for printing the factors stay as
    // FromSettings gave them.
    if (!dc.IsPrinting()) GetDesktopScale(&dc, p.factorX, p.factorY);
    record.record->DrawForProjectReport(dc, p);
}

// The order matters: the strip fits the fonts, the assessment layout uses them and may take height
// from the curves, the curves then fill what remains, and the assessment text follows.
void CRepProjectA::DrawBlock(CDC& dc, const ProjectPileRecord& record, bool fitFonts) {
    const GdiPen oldPen = dc.SelectPen(GdiPen{PS_SOLID, std::max(1, LayoutScaleInt(dc)), kBlack});
    DrawPileInfoBlock(dc, record, !fitFonts);
    LayoutAssessment(dc, record);
    DrawRecordCurves(dc, record, m_CurveRect, *CreateReportFont(2, dc, 0));
    DrawAssessmentText(dc, record);
    dc.SelectPen(GdiPen{PS_SOLID, std::max(1, LayoutScaleInt(dc)), kBlack});
    const CRect& c = m_CurveRect;
    const CRect& i = m_InfoRect;
    // An open outline round strip and curves: up the left side, across the top and down the right
    // side. It uses m_CurveRect after any shortening, so the sides end where the assessment's
    // frame begins.
    dc.MoveTo(c.left, c.bottom);
    dc.LineTo(i.left, i.top);
    dc.LineTo(i.right, i.top);
    dc.LineTo(c.right, c.bottom);
    if (!m_AssessRect.IsRectEmpty()) DrawEdges(dc, m_AssessRect, EdgeAll);
    dc.SelectPen(oldPen);
}

// Reads into a separate record and takes over only the curves, so the values already collected,
// such as a pile number from the file list, are not overwritten.
void CRepProjectA::LoadCurves(ProjectPileRecord& record) {
    if (record.record) return;
    ProjectPileRecord fresh;
    if (!ReadPileFile(fresh, record.path)) CFileException::Throw(CFileException::invalidFile, -1, record.path);
    record.record = std::move(fresh.record);
}

// The curves are released on success and on failure alike. Drawing the same record again therefore
// reads its file again.
void CRepProjectA::DrawRecordBlock(CDC& dc, ProjectPileRecord& record, bool fitFonts) {
    LoadCurves(record);
    try {
        DrawBlock(dc, record, fitFonts);
    } catch (...) {
        record.record.reset();
        throw;
    }
    record.record.reset();  // the curves are let go after their block
}

void CRepProjectA::PaintBlocks(CDC& dc, int page) {
    m_bHeadingDrawn = false;
    const int n = Grid().PerPage();
    // The product is formed in 64 bits so that a large page number cannot overflow int. With six
    // blocks per page, page 3 starts at record 12.
    const qint64 first = qint64(page - 1) * n;
    if (page < 1) return;
    for (size_t c = 0; c < m_PageRects.size(); ++c) {
        const qint64 r = first + qint64(c);
        // The last page may have fewer records than rectangles; the remaining blocks stay empty.
        if (r >= RecordCount()) break;
        LayoutPage(m_PageRects[c], dc);
        DrawRecordBlock(dc, *m_Records[size_t(r)], true);
    }
}

// Without print info the first page is drawn.
void CRepProjectA::PrintPage(CDC& dc, ReportPrintInfo* info) { PaintBlocks(dc, info ? info->currentPage : 1); }

void CRepProjectA::DrawPilePage(CDC& dc, int r, const CRect& block) {
    if (m_Records.empty()) CollectItems();
    if (r < 0 || r >= RecordCount()) return;
    const bool wasRendering = m_bRender;
    m_bRender = true;
    // Must be set before drawing, as DrawPileInfoBlock looks at this flag.
    m_bHeadingDrawn = true;  // a single block carries no page heading
    LayoutPage(block, dc);
    try {
        // Fonts are fitted only while no height is set, so blocks drawn one after another share
        // the size fitted for the first.
        DrawRecordBlock(dc, *m_Records[size_t(r)], m_LabelFontHeight == 0);
    } catch (...) {
        m_bRender = wasRendering;
        throw;
    }
    m_bRender = wasRendering;
}

// Paints the records already held and does not collect any itself. m_bRender is on during the
// drawing and is cleared on each way out.
bool CRepProjectA::RenderPageBitmap(QImage& bitmap, const CRect& rect, const CDC* reference) {
    m_bRender = true;
    const int W = rect.right, H = rect.bottom;  // the rectangle's left and top are taken as 0
    // Margins are a thirtieth of the height and a fifteenth of the width: 800 x 400 gives 13 and
    // 53, so the blocks lie within (53, 13) to (747, 387).
    const int mt = H / 30, ml = W / 15;
    m_PageRects = ProjectBlockGrid(CRect(ml, mt, W - ml, H - mt), Grid(), 3);
    bitmap = CDC::CreateCompatibleBitmap(rect.Width(), rect.Height());
    if (bitmap.isNull()) {
        m_bRender = false;
        return false;
    }
    try {
        // The context lives inside the try block, so it is gone before the handler replaces the
        // image it draws on. Without a reference the layout uses 96 dpi.
        CDC dc(&bitmap, reference ? reference->DpiX() : 96, reference ? reference->DpiY() : 96, false);
        dc.FillSolidRect(CRect(0, 0, rect.Width(), rect.Height()), kWhite);
        PaintBlocks(dc, 1);
    } catch (...) {
        m_bRender = false;
        bitmap = QImage();
        throw;
    }
    m_bRender = false;
    return true;
}

// The pointer refers to a member that the next call overwrites; it is null when no bitmap could be
// made.
const QImage* CRepProjectA::RenderBitmap(const CRect& target) {
    return RenderPageBitmap(m_PageBitmap, target, nullptr) ? &m_PageBitmap : nullptr;
}

bool CRepProjectA::ExportPileBitmap(const CString& path) {
    m_Records.clear();
    // Replaces the records held with at most one, the selected pile.
    CollectFrom(ChosenFiles(true));
    if (m_Records.empty()) return false;
    CPrintInfos& s = Settings();
    const int row = s.Row, column = s.Column;
    s.Row = 1;
    s.Column = 1;
    QImage image;
    const bool drawn = RenderPageBitmap(image, CRect(0, 0, 800, 400), nullptr);
    s.Row = row;
    s.Column = column;
    if (!drawn) return false;
    if (!SaveBitmapFile(image, path)) {
        ReportFilesNotWritten({path});
        return false;
    }
    Host().OpenWithShell(path);
    return true;
}

bool CRepProjectA::ExportEmf() {
    m_EmfWritten.clear();
    m_EmfFailed.clear();
    // A builder made for this export has collected already: the files are read once.
    if (!m_bCollected) CollectItems();
    // No pile, no picture: no dialog and nothing opened.
    if (m_Records.empty()) return false;
    m_bRender = true;
    const MetafilePage size = MetafilePageSize();
    const int W = size.width, H = size.height, g = size.g;
    m_PageRects = ProjectBlockGrid(CRect(g, g, W - size.d5, H - g), Grid(), 15);

    const CString chosen = Host().AskSavePath("Project_" + Document().m_Project.ProjectName, "emf", "emf");
    if (chosen.isEmpty()) {
        m_bRender = false;
        return false;
    }
    const int dot = chosen.lastIndexOf('.');
    // The chosen extension is cut off before the page suffix is added: "a.emf" gives "a_第1页.emf",
    // "a_第2页.emf" and so on.
    const CString stem = dot >= 0 ? chosen.left(dot) : chosen;
    const int pages = ProjectPageCount(RecordCount(), Grid().PerPage());
    for (int i = 1; i <= pages; ++i) {
        const CString path = stem + QString::fromUtf8("_第%1页").arg(i) + ".emf";
        std::unique_ptr<MetafileCanvas> canvas = Host().NewMetafileCanvas();
        CDC* dc = canvas ? canvas->Create(path, W, H) : nullptr;
        if (!dc) {
            m_EmfFailed << path;  // refused or not made: that page is skipped
            continue;
        }
        dc->FillSolidRect(CRect(0, 0, W, H), kWhite);
        try {
            PaintBlocks(*dc, i);
        } catch (...) {
            // A pile that can no longer be read ends the export; its page is not reported written.
            canvas->Close();
            QFile::remove(path);
            m_bRender = false;
            throw;
        }
        // A page counts as written only when closing succeeds, not when its drawing ends.
        if (canvas->Close()) m_EmfWritten << path;
        else m_EmfFailed << path;
    }
    m_bRender = false;
    if (!m_EmfFailed.isEmpty()) ReportFilesNotWritten(m_EmfFailed);
    // Only the last page written is opened. The result is true only if no page failed, though
    // others may have been written.
    if (!m_EmfWritten.isEmpty()) Host().OpenWithShell(m_EmfWritten.back());
    return m_EmfFailed.isEmpty();
}

