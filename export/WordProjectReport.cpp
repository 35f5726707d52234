// The project document: one borderless page table per report page (each page a section),
// the optional project-name line above it, and in every cell one pile block: a nested
// table of the pile's information items, its curve picture and its assessment, in the
// Chinese, English or coded arrangement.
#include "export/EmfCanvas.h"
#include "export/WordBlockLayout.h"
#include "export/WordOffice.h"
#include "export/WordReportSources.h"
#include "model/PrintInfos.h"
#include "platform/BitmapFile.h"
#include "platform/NumericCast.h"

#include <QFontMetricsF>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

CString U(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr COLORREF kWhite = RGB(255, 255, 255);
// The pictures' label font, in pixels of a picture at the screen's resolution.
constexpr int kPictureFontHeight = 13;
// The pixel height of the Chinese block's picture at the default grid (five rows).
constexpr int kMinPictureHeight = 120;

// The pictures go into the document from memory; each writer still names them in turn
// from its own counter, for the messages.
CString NextName(int& counter, const char* extension) {
    // Counters 0 to 4 give PRO-0010 to PRO-0014 and then start over, so the sixth picture of a
    // counter takes the file name of its first. A picture file therefore lasts only until its name
    // comes round again.
    const CString name = QString("PRO-%1.%2").arg(10 + counter, 4, 10, QChar('0')).arg(extension);
    counter = (counter + 1) % 5;
    return name;
}
int g_CnCounter = 0, g_EnCounter = 0, g_CodedCounter = 0;

// Each text's width in em of the block font ("宋体"), measured at a large size.
std::vector<float> TextEms(const std::vector<CString>& texts) {
    constexpr int kEm = 200;
    const QFontMetricsF fm(CDC::MakeQFont(GdiFont{QString::fromUtf8("宋体"), -kEm, 400}));
    std::vector<float> ems;
    ems.reserve(texts.size());
    for (const CString& t : texts) ems.push_back(float(fm.horizontalAdvance(t) / kEm));
    return ems;
}

}  // namespace

QImage OneBitPicture(const QImage& image) {
    QImage picture = image;
    // The reduction works in place, hence the copy of the caller's image. After it the pixels are
    // just black or white, so the conversion to one bit, with index 0 black and 1 white, has no
    // shades left to decide on.
    ReduceToBlackAndWhite(picture);
    return picture.convertToFormat(QImage::Format_Mono, {qRgb(0, 0, 0), qRgb(255, 255, 255)}, Qt::ThresholdDither);
}

// The pile blocks of one export: the page tables and their cells.
class WordProjectWriter {
public:
    WordProjectWriter(CWordOffice& office, WordProjectSource& source, const CPrintInfos& s, bool coded)
        : m_office(office), m_doc(office.Document()), m_source(source), m_s(s), m_coded(coded) {
        m_source.Grid(m_rows, m_columns);
        if (coded) m_columns = 1;
        m_rows = std::max(1, m_rows);
        m_columns = std::max(1, m_columns);
        m_source.DesktopScale(m_sx, m_sy);
        const EmfPaintDevice::Reference screen = CEmfCanvas::ScreenReference();
        m_dpiX = screen.logicalDpi.width();
        m_dpiY = screen.logicalDpi.height();
    }

    bool WritePages(int& pages);

private:
    bool Block(int index, const WordCell& cell, const WordProjectPile& pile);
    bool CodedBlock(int index, const WordCell& cell, const WordProjectPile& pile);
    // The pile's curves as picture bytes, drawn in memory: an enhanced metafile (Chinese
    // block) or a one-bit bitmap (the others); empty after the message that it could not
    // be made. name is the picture's name for the messages.
    QByteArray MetafilePicture(int index, int width, int height, float zoom, int fontHeight, CString& name);
    QByteArray BitmapPicture(int index, int height, int& counter, CString& name);
    bool InsertPicture(const WordCell& cell, const QByteArray& picture, const CString& name, float widthPt,
                       float heightPt);
    void Text(const WordCell& cell, const CString& text) {
        m_doc.SetCellText(cell, text);
        m_doc.SetVerticalCenter(cell);
    }
    void FormatBlockTable(const WordTable& t, const WordBlockLayout& L) {
        m_doc.SetTableWidth(t, L.width);
        m_doc.SetColumnWidths(t, L.width / float(L.columns));
        m_doc.SetAutoFit(t, WordAutoFit::Fixed);
        m_doc.SetBorders(t, true);
        m_doc.SetFont(t, U("宋体"), L.fontSize, false);
        m_doc.SetAlignment(t, WordAlign::Left);
        m_doc.SetLineSpacing(t, L.lineRule == 4.0f ? L.lineSpacing : 0.0);
        m_doc.SetCellPadding(t, 0, 0, 0, 0);
    }

    CWordOffice& m_office;
    WordDocument& m_doc;
    WordProjectSource& m_source;
    const CPrintInfos& m_s;
    bool m_coded;
    int m_rows = 5, m_columns = 1;
    float m_sx = 1, m_sy = 1;
    int m_dpiX = 96, m_dpiY = 96;
};

bool WordProjectWriter::WritePages(int& pages) {
    const bool english = m_s.Language != 0;
    const bool heading = m_s.HeadInfo[0] != 0;
    const float W = m_office.m_UsableWidth;
    const float rowHeight = PageRowHeight(m_s, m_office.m_UsableHeight, m_rows);
    ComputeInfoGrid(m_s, m_office.m_InfoRows, m_office.m_InfoCells);
    const int perPage = m_rows * m_columns;
    const int count = m_source.RecordCount();
    WordTable page;
    int row = 1, column = 1;
    pages = 0;
    for (int k = 0; k < count; ++k) {
        WordProjectPile pile;
        m_source.Pile(k, pile);
        if (k % perPage == 0) {
            if (k > 0) m_doc.AppendSectionBreak();
            ++pages;
            if (heading) {
                WordParagraph p;
                p.font = U("宋体");
                p.sizePt = 11;
                p.exactLineSpacingPt = 12;
                p.runs.push_back(WordRun::Plain((english ? CString("ProjectName:") : U("工程名称：")) + pile.projectName));
                m_doc.AppendParagraph(p);
            }
            page = m_doc.AppendTable(m_rows, m_columns);
            m_doc.SetTableWidth(page, W);
            m_doc.SetAutoFit(page, WordAutoFit::Fixed);
            m_doc.SetAlignment(page, WordAlign::Center);
            m_doc.SetRowHeight(page, 0, rowHeight, WordHeightRule::Exactly);
            m_doc.SetColumnWidths(page, (W - 2) / float(m_columns));
            m_doc.SetBorders(page, false);
            m_doc.SetCellPadding(page, kPageCellPadding, kPageCellPadding, 1, 1);
            row = column = 1;
        }
        const WordCell cell = m_doc.Cell(page, row, column);
        if (!(m_coded ? CodedBlock(k, cell, pile) : Block(k, cell, pile))) return false;
        if (column < m_columns) {
            ++column;
        } else {
            ++row;
            column = 1;
        }
    }
    return true;
}

QByteArray WordProjectWriter::MetafilePicture(int index, int width, int height, float zoom, int fontHeight,
                                              CString& name) {
    name = NextName(g_CnCounter, "emf");
    // zoom times the pixels of the picture's size at the screen's resolution, framed at
    // that size all the same.
    width = std::max(1, SaturatingTrunc(float(width) * zoom));
    height = std::max(1, SaturatingTrunc(float(height) * zoom));
    CEmfCanvas canvas;
    CDC* dc = canvas.CreateInMemory(width, height, SaturatingTrunc(float(m_dpiX) * zoom), SaturatingTrunc(float(m_dpiY) * zoom));
    if (!dc) {
        m_office.Fail(U("图片文件无法写入: ") + name);
        return QByteArray();
    }
    dc->FillSolidRect(CRect(0, 0, width, height), kWhite);
    m_source.DrawCurves(index, *dc, CRect(0, 0, SaturatingTrunc(float(width) * m_sx), SaturatingTrunc(float(height) * m_sy)),
                        m_source.PictureFont(m_sy, fontHeight));
    if (!canvas.Close()) {
        m_office.Fail(U("图片文件无法写入: ") + name);
        return QByteArray();
    }
    return canvas.Bytes();
}

QByteArray WordProjectWriter::BitmapPicture(int index, int height, int& counter, CString& name) {
    name = NextName(counter, "TMP");
    QImage image = CDC::CreateCompatibleBitmap(1000, std::max(1, height));
    if (image.isNull()) {
        m_office.Fail(U("位图无法创建: ") + name);
        return QByteArray();
    }
    {
        CDC dc(&image, 96, 96, false);
        dc.FillSolidRect(CRect(0, 0, image.width(), image.height()), kWhite);
        m_source.DrawCurves(index, dc, CRect(0, 0, 1000, image.height()), m_source.PictureFont(m_sy, kPictureFontHeight));
    }
    return BitmapFileBytes(OneBitPicture(image), 1);
}

bool WordProjectWriter::InsertPicture(const WordCell& cell, const QByteArray& picture, const CString& name,
                                      float widthPt, float heightPt) {
    m_doc.SetLineSpacing(cell, 0);
    if (!m_doc.AppendCellPictureBytes(cell, picture, name, widthPt, heightPt)) {
        m_office.Fail(U("图片插入失败: ") + m_doc.LastError());
        return false;
    }
    return true;
}

bool WordProjectWriter::Block(int index, const WordCell& cell, const WordProjectPile& pile) {
    const bool english = m_s.Language != 0;
    const int f = m_office.m_InfoRows, n = m_office.m_InfoCells;
    const int S = m_s.Spectrum ? 1 : 0, Q = m_s.QualityAssess ? 1 : 0;
    const WordBlockLayout L =
        ComputeBlockLayout(m_s, m_office.m_UsableWidth, m_office.m_UsableHeight, m_rows, m_columns, f, n, false);
    const WordTable t = m_doc.AddNestedTable(cell, L.rows, L.columns);
    FormatBlockTable(t, L);
    const int r = L.pictureUnits;
    const bool twoColumns = m_columns == 2;
    // The rows take the units the layout's unit was divided by: f for the information,
    // r for the picture, 6 for the spectrum, 1 for the assessment (two columns: the
    // picture gives one unit to a two-unit assessment row).
    m_doc.SetRowHeight(t, 1, float(f) * L.unit, WordHeightRule::Exactly);
    m_doc.SetRowHeight(t, 2, float(r) * L.unit, WordHeightRule::Exactly);
    if (S) m_doc.SetRowHeight(t, 3, 6 * L.unit, WordHeightRule::Exactly);
    if (Q) m_doc.SetRowHeight(t, S ? 4 : 3, L.unit, WordHeightRule::Exactly);
    if (Q && twoColumns) {
        m_doc.SetRowHeight(t, 2, float(r - 1) * L.unit, WordHeightRule::Exactly);
        m_doc.SetRowHeight(t, S ? 4 : 3, 2 * L.unit, WordHeightRule::Exactly);
    }

    // The information row: one cell over the width, holding f rows of n item cells.
    m_doc.MergeCells(t, 1, 1, L.columns);
    int pictureRow = 2;
    if (n == 0) {
        m_doc.DeleteRow(t, 1);
        pictureRow = 1;
    } else {
        std::vector<CString> texts;
        for (int j = 1; j <= 15; ++j)
            if (m_s.HeadInfo[j]) texts.push_back(pile.label[size_t(j)] + pile.value[size_t(j)]);
        // Every text on one line of its cell: the columns as wide as their texts, the
        // font smaller where the width holds them no other way.
        const InfoCellFit fit = FitInfoCells(TextEms(texts), n, L.width, L.fontSize);
        const WordTable info = m_doc.AddNestedTable(m_doc.Cell(t, 1, 1), f, n);
        m_doc.SetTableWidth(info, L.width);
        m_doc.SetColumnWidths(info, std::vector<double>(fit.widths.begin(), fit.widths.end()));
        m_doc.SetBorders(info, true);
        m_doc.SetFont(info, U("宋体"), fit.fontSize, false);
        m_doc.SetLineSpacing(info, L.lineRule == 4.0f ? L.lineSpacing : 0.0);
        m_doc.SetCellPadding(info, 0, 0, 0, 0);
        // The nested rows with their own border lines fill the information row.
        m_doc.SetRowHeight(info, 0, (float(f) * L.unit - BlockBorderAllowance(f)) / float(f), WordHeightRule::Exactly);
        // Items 9 and on go to the second row, under the first ones.
        for (size_t i = 0; i < texts.size(); ++i) Text(m_doc.Cell(info, int(i) / 8 + 1, int(i) % 8 + 1), texts[i]);
        m_doc.SetAutoFit(info, WordAutoFit::Fixed);
    }

    // The picture over the whole width of its row.
    const float pictureHeightPt = float(Q && twoColumns ? r - 1 : r) * L.unit;
    CString name;
    QByteArray picture;
    float widthPt = L.width, heightPt = 0;
    if (!english) {
        const float line = L.lineRule == 4.0f ? L.lineSpacing : 12.0f;
        float h = (pictureHeightPt - line) * float(m_dpiY) / 72.0f;
        if (f == 2) h -= line * float(m_dpiY) / 72.0f;
        const int w = SaturatingTrunc(L.width * float(m_dpiX) / 72.0f);
        const int hp = std::max(1, SaturatingTrunc(h));
        // The curve drawing keeps fixed parts in screen pixels (margins, ticks, the label
        // lines, the sketch): in a short picture they leave the curve no room. A picture
        // lower than the default grid's is drawn at a finer resolution, as many pixels
        // high as that one, so that the curve keeps the share of it it has there; the
        // labels keep their pixels and so shrink with the picture on the page.
        const float zoom = std::max(1.0f, float(kMinPictureHeight) / float(hp));
        const int font = std::min(kPictureFontHeight, SaturatingTrunc(float(hp) * zoom / 9.0f));
        picture = MetafilePicture(index, w, hp, zoom, font, name);
        heightPt = float(hp) * 72.0f / float(m_dpiY);
        widthPt = float(w) * 72.0f / float(m_dpiX);
    } else {
        const int h = SaturatingTrunc(L.pictureRatio * 1000.0f);
        picture = BitmapPicture(index, h, g_EnCounter, name);
        heightPt = widthPt * float(std::max(1, h)) / 1000.0f;
    }
    if (picture.isEmpty()) return false;
    m_doc.MergeCells(t, pictureRow, 1, L.columns);
    if (!InsertPicture(m_doc.Cell(t, pictureRow, 1), picture, name, widthPt, heightPt)) return false;

    if (Q) {
        // With the spectrum row reserved the assessment takes the last row.
        const int row = S ? m_doc.RowCount(t) : pictureRow + 1;
        m_doc.MergeCells(t, row, 1, L.columns);
        Text(m_doc.Cell(t, row, 1), U(" 完整性评价:") + pile.assessment);
    }
    return true;
}

bool WordProjectWriter::CodedBlock(int index, const WordCell& cell, const WordProjectPile& pile) {
    const WordBlockLayout L = ComputeBlockLayout(m_s, m_office.m_UsableWidth, m_office.m_UsableHeight, m_rows, m_columns,
                                                 m_office.m_InfoRows, m_office.m_InfoCells, true);
    const WordTable t = m_doc.AddNestedTable(cell, 4, 6);
    FormatBlockTable(t, L);
    m_doc.SetRowHeight(t, 0, L.unit, WordHeightRule::Exactly);
    m_doc.SetRowHeight(t, 3, 6 * L.unit, WordHeightRule::Exactly);
    // Rows 1, 2 and 4: four cells and two cells merged.
    const CString pairs[3][2] = {{pile.projectName, pile.instrumentModel},
                                 {pile.pileNumber, pile.testDate},
                                 {pile.company, pile.title}};
    const int rowsOf[3] = {1, 2, 4};
    for (int i = 0; i < 3; ++i) {
        const int row = rowsOf[i];
        m_doc.MergeCells(t, row, 1, 4);
        m_doc.MergeCells(t, row, 2, 3);
        Text(m_doc.Cell(t, row, 1), " " + pairs[i][0]);
        Text(m_doc.Cell(t, row, 2), " " + pairs[i][1]);
    }
    // Row 3: the six coded values beside the picture.
    const WordTable legend = m_doc.AddNestedTable(m_doc.Cell(t, 3, 1), 6, 1);
    m_doc.SetTableWidth(legend, L.columnWidth);
    m_doc.SetColumnWidths(legend, L.columnWidth);
    m_doc.SetBorders(legend, true);
    m_doc.SetFont(legend, U("宋体"), L.fontSize, false);
    m_doc.SetCellPadding(legend, 0, 0, 0, 0);
    m_doc.SetRowHeight(legend, 0, (6 * L.unit - BlockBorderAllowance(6)) / 6, WordHeightRule::Exactly);
    const CString values[6] = {QString::asprintf(" SZPI:%d m", SaturatingTrunc(std::round(double(pile.diameter)))),
                               QString::asprintf(" LGPI:%.2f m", double(pile.length)),
                               QString::asprintf(" PWPI:%.2f m/s", double(pile.waveSpeed)),
                               QString::asprintf(" PALO:%d Hz", pile.lowPass),
                               QString::asprintf(" PAHI:%d Hz", pile.highPass),
                               QString::asprintf(" FXEX:%d", pile.gain)};
    for (int i = 0; i < 6; ++i) Text(m_doc.Cell(legend, i + 1, 1), values[i]);
    m_doc.MergeCells(t, 3, 2, 6);
    const int h = SaturatingTrunc(L.pictureRatio2 * 1000.0f);
    CString name;
    const QByteArray picture = BitmapPicture(index, h, g_CodedCounter, name);
    if (picture.isEmpty()) return false;
    const float widthPt = L.width - L.columnWidth;
    return InsertPicture(m_doc.Cell(t, 3, 2), picture, name, widthPt, widthPt * float(std::max(1, h)) / 1000.0f);
}

bool CWordOffice::WriteProjectReport(WordProjectSource& source, const CPrintInfos& settings, bool coded) {
    if (!HasDocument()) return false;
    ApplyPageSetup(settings);
    WordProjectWriter writer(*this, source, settings, coded);
    int pages = 0;
    if (!writer.WritePages(pages)) return false;
    if (WantsHeaderFooter(settings)) WriteHeaderFooter(settings, pages);
    return true;
}
