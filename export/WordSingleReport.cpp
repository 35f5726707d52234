// The single-pile document: the template's page repeated once per pile (each copy a
// section of its own), both tables of every copy filled, the test result typed and the
// pile's curves inserted as an enhanced metafile drawn by the report.
#include "export/EmfCanvas.h"
#include "export/WordOffice.h"
#include "export/WordReportSources.h"
#include "model/PrintInfos.h"
#include "platform/NumericCast.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <utility>

namespace {

CString U(const char* utf8) { return QString::fromUtf8(utf8); }

// row and column count from 1 within a table; text is an index into the 23 report texts.
struct CellText {
    int row, column, text;
};

// The cells of the information table and of the design-and-result table, in the order
// they are filled, with the number of their report text.
constexpr CellText kInfoCells[] = {{1, 2, 0}, {1, 4, 4}, {2, 2, 1}, {2, 4, 5}, {3, 2, 2}, {4, 2, 3}, {4, 4, 6}};
// Together the two lists place texts 0 to 14 and 16 to 21. Text 22, the conclusion, goes to
// kResultCell through SingleResultTexts, and 15 has no cell here.
constexpr CellText kDesignCells[] = {{1, 2, 8},  {1, 4, 9},  {2, 2, 10}, {2, 4, 7},  {2, 6, 16},
                                     {3, 2, 12}, {3, 4, 13}, {3, 6, 14}, {4, 2, 17}, {4, 4, 18},
                                     {4, 6, 19}, {5, 2, 20}, {5, 4, 21}, {5, 6, 11}};
constexpr std::pair<int, int> kCurveCell{6, 1}, kResultCell{7, 1};

// The line spacing the word processor reports for a single-spaced line.
constexpr float kSingleLinePoints = 12.0f;

// What the template lacks of what the writer addresses; empty when complete.
CString MissingCells(const WordDocument& doc) {
    // Looks at tables 1 and 2 only, before a pile is written; further copies come from the
    // template body. It stops at the first gap and names it for the message.
    if (doc.TableCount() < 2) return U("两个表格");
    for (const CellText& c : kInfoCells)
        if (!doc.Cell(doc.Table(1), c.row, c.column)) return QString(U("表格1的单元格(%1,%2)")).arg(c.row).arg(c.column);
    for (const CellText& c : kDesignCells)
        if (!doc.Cell(doc.Table(2), c.row, c.column)) return QString(U("表格2的单元格(%1,%2)")).arg(c.row).arg(c.column);
    for (auto [r, col] : {kCurveCell, kResultCell})
        if (!doc.Cell(doc.Table(2), r, col)) return QString(U("表格2的单元格(%1,%2)")).arg(r).arg(col);
    return CString();
}

}  // namespace

// When the conclusion is 桩身完整, the heading ends with it and the description is empty; otherwise
// the conclusion follows a defect prefix in the description. An English conclusion containing
// Integrity stands alone as the description, without that prefix. The search is case-sensitive.
void SingleResultTexts(bool english, const CString& conclusion, CString& heading, CString& description) {
    const CString whole = U("桩身完整");
    if (!english) {
        heading = U("测试结果:");
        description = U("缺陷描述: ") + conclusion;
    } else {
        heading = "TOVAK Test Results:";
        description = conclusion.contains("Integrity") ? conclusion : "Defect Description: " + conclusion;
        if (conclusion.contains("Integrity")) return;
    }
    if (conclusion == whole) {
        heading += whole;
        description.clear();
    }
}

// At 96 dpi, with a 12-point line (4.23 mm) and no scaling, the width is 96 * 151 / 25.4 = 570
// pixels, the height 96 * 56.77 / 25.4 = 214, and the drawing rectangle runs from (2, 2) to (565,
// 212). Fractions are cut off. The scale factors change draw but not width and height.
SinglePictureGeometry ComputeSinglePicture(int dpiX, int dpiY, float lineSpacingPt, float sx, float sy) {
    const float lineMm = lineSpacingPt * 25.4f / 72.0f;
    SinglePictureGeometry g;
    g.width = SaturatingTrunc(float(dpiX) * 151.0f / 25.4f);
    g.height = SaturatingTrunc(float(dpiY) * (61.0f - lineMm) / 25.4f);
    g.draw = CRect(SaturatingTrunc(2.0f * sx), SaturatingTrunc(2.0f * sy), SaturatingTrunc(float(g.width - 5) * sx),
                   SaturatingTrunc(float(g.height - 2) * sy));
    return g;
}

CString CWordOffice::NextSinglePictureName() {
    static const CString names[3] = {"SIN-08AE.emf", "SIN-08BE.emf", "SIN-08CE.emf"};
    static int counter = 0;
    // After a call counter is 1 to 3, and 3 wraps to index 0, so the fourth picture reuses the
    // first name.
    const int index = counter % 3;
    counter = index + 1;
    return names[index];
}

// Template and folder are checked before the first cell is filled. A failure on a later pile, or
// an exception from LoadPile, which isn't caught here, leaves the earlier pages in the document.
bool CWordOffice::WriteSingleReport(WordSinglePileSource& source, const CPrintInfos& settings,
                                    const CString& pictureFolder) {
    if (!HasDocument()) return false;
    WordDocument& doc = *m_pDoc;
    if (const CString missing = MissingCells(doc); !missing.isEmpty()) {
        Fail(U("模板文件缺少") + missing + ": " + QFileInfo(m_TemplatePath).fileName());
        return false;
    }
    if (!EnsureTempFolder(pictureFolder)) {
        Fail(U("无法创建文件夹: ") + pictureFolder);
        return false;
    }
    const bool english = settings.Language != 0;
    const int count = source.PileCount();
    for (int i = 0; i < count; ++i) {
        // The opened document already holds one copy of the template body, which pile 0 uses, so a
        // copy is added just for the later ones.
        if (i > 0) doc.AppendTemplateBody();
        std::array<CString, 23> texts;
        // Must precede the page: DrawCurves takes no index and draws the loaded pile.
        source.LoadPile(i, texts);
        bool ok = true;
        WriteSinglePilePage(i + 1, english, texts, source, pictureFolder, ok);
        if (!ok) return false;
    }
    if (WantsHeaderFooter(settings)) WriteHeaderFooter(settings, count);
    return true;
}

void CWordOffice::WriteSinglePilePage(int page, bool english, const std::array<CString, 23>& texts,
                                      WordSinglePileSource& source, const CString& pictureFolder, bool& ok) {
    WordDocument& doc = *m_pDoc;
    // Each copy brings two tables, so page 3 owns tables 5 and 6. This numbering needs a template
    // with exactly two tables.
    const WordTable info = doc.Table(2 * page - 1);
    doc.SetAutoFit(info, WordAutoFit::Fixed);
    for (const CellText& c : kInfoCells) doc.SetCellText(doc.Cell(info, c.row, c.column), texts[size_t(c.text)]);
    const WordTable design = doc.Table(2 * page);
    for (const CellText& c : kDesignCells) doc.SetCellText(doc.Cell(design, c.row, c.column), texts[size_t(c.text)]);

    CString heading, description;
    SingleResultTexts(english, texts[22], heading, description);
    doc.SetCellText(doc.Cell(design, kResultCell.first, kResultCell.second), heading + "\r" + description);

    // The picture, in the display's pixels as the word processor would size it.
    float sx = 1.0f, sy = 1.0f;
    source.DesktopScale(sx, sy);
    const EmfPaintDevice::Reference screen = CEmfCanvas::ScreenReference();
    const SinglePictureGeometry g =
        ComputeSinglePicture(screen.logicalDpi.width(), screen.logicalDpi.height(), kSingleLinePoints, sx, sy);
    const CString path = QDir(pictureFolder).filePath(NextSinglePictureName());
    if (QFileInfo::exists(path)) QFile::remove(path);
    {
        // The canvas is closed and gone before the file is inserted below.
        CEmfCanvas canvas;
        CDC* dc = canvas.Create(path, g.width, g.height);
        if (!dc) {
            Fail(U("图片文件无法写入: ") + path);
            ok = false;
            return;
        }
        dc->FillSolidRect(CRect(0, 0, g.width, g.height), RGB(255, 255, 255));
        const GdiFont font{english ? CString("Arial") : U("宋体"), SaturatingTrunc(16.0f * sy), 400};
        source.DrawCurves(*dc, g.draw, font);
        if (!canvas.Close()) {
            Fail(U("图片文件无法写入: ") + path);
            ok = false;
            return;
        }
    }
    const WordCell curve = doc.Cell(design, kCurveCell.first, kCurveCell.second);
    // The caption is set first and the picture appended after it; ComputeSinglePicture took one
    // text line off the picture's height.
    doc.SetCellText(curve, english ? U("Original Test Curve：") : U("原始测试曲线："));
    if (!doc.AppendCellPicture(curve, path)) {
        Fail(U("图片插入失败: ") + doc.LastError());
        ok = false;
    }
}
