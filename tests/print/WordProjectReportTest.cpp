// The word-processor project report: the block layout and information grid as values, the
// one-bit picture rule, and the documents of layouts A and B from the report builder: one
// page table per page in its own section, the heading line, the blocks' texts and
// pictures, read back by LibreOffice; a pile damaged after collection ends the export
// with its error and writes nothing.
#include "export/WordBlockLayout.h"
#include "export/WordOffice.h"
#include "model/PrintInfos.h"
#include "platform/BitmapFile.h"
#include "platform/WordDocument.h"
#include "print/RepProjectA.h"
#include "print/RepProjectB.h"
#include "tools/lib/ReportTemplates.h"
#include "tools/lib/TestDataFiles.h"

#include "support/EmfReader.h"
#include "support/LibreOffice.h"
#include "support/PdfText.h"
#include "support/ScriptedMessageService.h"
#include "support/TempDir.h"
#include "support/TestReportHost.h"
#include "support/WordReportFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

CString U(const char* utf8) { return QString::fromUtf8(utf8); }

class WordProjectReportTest : public WordReportFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(WordReportFixture::SetUp());
        m_host.m_doc.m_bLoaded = 1;
        m_host.m_doc.m_Project.ProjectName = U("工程<一>");
    }
    // The document of layout A (or B when coded) for count piles, opened.
    bool Write(int count, bool coded, WordDocument& doc) {
        const QStringList piles = Piles(count);
        CString docx;
        if (coded) {
            CRepProjectB rep(m_host, nullptr);
            rep.SetItemPaths(piles);
            docx = rep.WriteWordDocument();
        } else {
            CRepProjectA rep(m_host, nullptr);
            rep.SetItemPaths(piles);
            docx = rep.WriteWordDocument();
        }
        m_docx = docx;
        return !docx.isEmpty() && doc.Open(docx);
    }
    void Items(int count) {
        for (int i = 1; i <= 15; ++i) m_host.Settings().HeadInfo[i] = i <= count ? 1 : 0;
    }
    // The default settings with count items on a grid of rows x columns blocks.
    void DefaultsWith(int count, int rows, int columns) {
        CPrintInfos& s = m_host.Settings();
        s = CPrintInfos();
        Items(count);
        s.Row = rows;
        s.Column = columns;
    }
    CString m_docx;
    QStringList Piles(int count) {
        QStringList paths;
        for (int i = 1; i <= count; ++i) {
            TestData::FileSpec spec = TestData::MakeFileSpec(i % 2 ? 1405 : 2001, 2, 1024, 1);
            spec.Analysis.PileNumber = QString("W-%1").arg(i);
            spec.Analysis.PrintSampleCount = 1024;
            spec.Analysis.ShapeIndex = 1;  // square: "600.00*600.00"
            spec.Analysis.Diameter = 600;
            spec.Analysis.SecondSize = 600;
            const QString path = m_dir.file(QString("W%1.KDQ").arg(i));
            EXPECT_TRUE(TestData::WriteFile(path, spec));
            paths << path;
        }
        return paths;
    }
};

}  // namespace

TEST(WordBlockLayout, DefaultsAndTheCodedLayout) {
    CPrintInfos s;  // one column, five rows, items 1 to 7, assessment on, spectrum off
    int f = 0, n = 0;
    ComputeInfoGrid(s, f, n);
    EXPECT_EQ(f, 1);
    EXPECT_EQ(n, 7);
    const WordBlockLayout L = ComputeBlockLayout(s, 496.06f, 740.68f, 5, 1, f, n, false);
    EXPECT_NEAR(L.width, 492.06, 0.01);
    // The page row (740.68 - 27) / 5 less the cell's padding (2) and the block's four
    // border lines (2): the block's rows add up to what the cell holds.
    EXPECT_NEAR(PageRowHeight(s, 740.68f, 5), 142.736, 0.01);
    EXPECT_NEAR(L.height, 138.736, 0.01);
    EXPECT_NEAR(L.unit, 138.736 / 8 - 0.3, 0.01);
    EXPECT_EQ(L.rows, 3);
    EXPECT_EQ(L.columns, 6);
    EXPECT_FLOAT_EQ(L.fontSize, 7.5f);
    EXPECT_FLOAT_EQ(L.lineRule, 4.0f);
    EXPECT_FLOAT_EQ(L.lineSpacing, 8.0f);
    EXPECT_EQ(L.pictureUnits, 6);

    s.Spectrum = 1;  // one more row, six units, after the picture row
    EXPECT_EQ(ComputeBlockLayout(s, 496.06f, 740.68f, 5, 1, f, n, false).rows, 4);
    s.Spectrum = 0;

    const WordBlockLayout coded = ComputeBlockLayout(s, 496.06f, 740.68f, 3, 1, f, n, true);
    EXPECT_FLOAT_EQ(coded.fontSize, 10.0f);
    EXPECT_FLOAT_EQ(coded.lineRule, 0.5f);
    const float p = coded.unit * 6 / (coded.width - coded.width / 6);
    EXPECT_FLOAT_EQ(coded.pictureRatio2, p * 0.93f);
    EXPECT_FLOAT_EQ(ComputeBlockLayout(s, 496.06f, 740.68f, 6, 1, f, n, true).fontSize, 6.0f);

    // Items by count: two rows of 8 beyond 8 items; none gives no cell.
    struct Case {
        int items, rows, cells;
    } cases[] = {{0, 1, 0}, {5, 1, 5}, {8, 1, 8}, {9, 2, 8}, {15, 2, 8}};
    for (const Case& c : cases) {
        for (int i = 1; i <= 15; ++i) s.HeadInfo[i] = i <= c.items ? 1 : 0;
        ComputeInfoGrid(s, f, n);
        EXPECT_EQ(f, c.rows) << c.items;
        EXPECT_EQ(n, c.cells) << c.items;
    }
    // Few items widen the text: five items on one column of five rows.
    const WordBlockLayout few = ComputeBlockLayout(s, 496.06f, 740.68f, 5, 1, 1, 5, false);
    EXPECT_EQ(few.columns, 5);
    EXPECT_FLOAT_EQ(few.lineSpacing, 9.0f);
    EXPECT_FLOAT_EQ(few.fontSize, 8.5f);  // 2 + 6.5 + 0.5 + 0.5 capped at 8.5
}

TEST(WordBlockLayout, LightCurvesSurviveTheOneBitPicture) {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Its grey value is 243 of 255, so close to white that a reduction to the nearer of black and
    // white drops it.
    painter.setPen(QColor(255, 255, 180));  // a light yellow line
    painter.drawLine(0, 10, 39, 10);
    painter.end();
    const QImage mono = OneBitPicture(image);
    ASSERT_EQ(mono.depth(), 1);
    EXPECT_EQ(qGray(mono.pixel(20, 10)), 0);
    // A row away from the line must stay white; otherwise a wholly black picture would pass too.
    EXPECT_EQ(qGray(mono.pixel(20, 3)), 255);
    // The nearest-colour reduction of the bitmap file would lose the line.
    QImage nearest;
    ASSERT_TRUE(nearest.loadFromData(BitmapFileBytes(image, 1), "BMP"));
    EXPECT_EQ(qGray(nearest.pixel(20, 10)), 255);
}

TEST_F(WordProjectReportTest, ChineseLayoutAPagesWithHeadingReadBackByLibreOffice) {
    ScriptedMessageService prompts;
    CPrintInfos& s = m_host.Settings();
    s.HeadInfo[0] = 1;
    s.PrintPage = 1;
    s.PageFormat = 3;
    CRepProjectA rep(m_host, nullptr);
    rep.SetItemPaths(Piles(12));
    rep.ExportWord();
    EXPECT_TRUE(prompts.shown().empty()) << prompts.last().text.toStdString();
    ASSERT_EQ(m_host.m_opened.size(), 1u);
    WordDocument doc;
    ASSERT_TRUE(doc.Open(m_host.m_opened[0])) << doc.LastError().toStdString();
    EXPECT_EQ(doc.SectionCount(), 3);
    ASSERT_EQ(doc.TableCount(), 3);
    const WordTable last = doc.Table(3);
    EXPECT_EQ(doc.RowCount(last), 5);
    // Blocks in the first two cells of the last page, the other three empty.
    EXPECT_TRUE(doc.NestedTable(doc.Cell(last, 2, 1), 1));
    EXPECT_FALSE(doc.NestedTable(doc.Cell(last, 3, 1), 1));
    const WordTable block = doc.NestedTable(doc.Cell(doc.Table(1), 1, 1), 1);
    ASSERT_TRUE(block);
    EXPECT_EQ(doc.RowCount(block), 3);  // information, picture, assessment
    const WordTable info = doc.NestedTable(doc.Cell(block, 1, 1), 1);
    ASSERT_TRUE(info);
    EXPECT_EQ(doc.CellCount(info, 1), 7);
    EXPECT_TRUE(doc.CellText(doc.Cell(info, 1, 1)).contains("W-1"));
    EXPECT_TRUE(doc.CellText(doc.Cell(block, 3, 1)).startsWith(U(" 完整性评价:")));
    int emf = 0;
    for (const auto& [name, bytes] : doc.Parts())
        if (name.endsWith(".emf")) ++emf;
    EXPECT_EQ(emf, 12);
    EXPECT_TRUE(QDir(m_host.m_workFolder).entryList({"*.TMP", "*.emf"}, QDir::Files).isEmpty());

    QString error;
    const QString pdf = ConvertWithLibreOffice(m_host.m_opened[0], "pdf", m_dir.path(), &error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    ASSERT_EQ(PdfPageCount(pdf), 3);
    for (int page = 1; page <= 3; ++page) {
        const QString text = NoSpace(PdfText(pdf, page));
        EXPECT_TRUE(text.contains(U("工程名称：工程<一>"))) << page;
        EXPECT_TRUE(text.contains(QString(U("第%1页")).arg(page))) << page << text.toStdString();
        const int first = (page - 1) * 5 + 1;
        EXPECT_TRUE(text.contains(QString("W-%1").arg(first))) << page << text.toStdString();
    }
    EXPECT_FALSE(NoSpace(PdfText(pdf, 3)).contains("W-1" + QString("3")));
}

TEST_F(WordProjectReportTest, EnglishAndCodedBlocksTakeOneBitPictures) {
    ScriptedMessageService prompts;
    m_host.Settings().Language = 1;
    m_host.Settings().Column = 2;
    m_host.Settings().Row = 2;
    {
        CRepProjectA rep(m_host, nullptr);
        rep.SetItemPaths(Piles(4));
        const CString docx = rep.WriteWordDocument();
        ASSERT_FALSE(docx.isEmpty()) << prompts.last().text.toStdString();
        WordDocument doc;
        ASSERT_TRUE(doc.Open(docx));
        ASSERT_EQ(doc.TableCount(), 1);  // 2 x 2 blocks on one page
        EXPECT_EQ(doc.CellCount(doc.Table(1), 1), 2);
        int png = 0;
        for (const auto& [name, bytes] : doc.Parts())
            if (name.endsWith(".png")) {
                ++png;
                QImage picture;
                ASSERT_TRUE(picture.loadFromData(bytes, "PNG"));
                EXPECT_EQ(picture.width(), 1000);
            }
        EXPECT_EQ(png, 4);
        // The pictures go from memory into the document: no picture file is left behind.
        EXPECT_TRUE(QDir(m_host.m_workFolder).entryList({"*.TMP", "*.emf"}, QDir::Files).isEmpty());
    }
    {
        // The coded layout keeps one column whatever the settings say.
        CRepProjectB rep(m_host, nullptr);
        rep.SetItemPaths(Piles(3));
        const CString docx = rep.WriteWordDocument();
        ASSERT_FALSE(docx.isEmpty());
        WordDocument doc;
        ASSERT_TRUE(doc.Open(docx));
        EXPECT_EQ(doc.TableCount(), 2);
        EXPECT_EQ(doc.CellCount(doc.Table(1), 1), 1);
        const WordTable block = doc.NestedTable(doc.Cell(doc.Table(1), 2, 1), 1);
        ASSERT_TRUE(block);
        EXPECT_EQ(doc.RowCount(block), 4);
        EXPECT_EQ(doc.CellText(doc.Cell(block, 2, 1)), " W-2");
        const WordTable legend = doc.NestedTable(doc.Cell(block, 3, 1), 1);
        ASSERT_TRUE(legend);
        EXPECT_EQ(doc.RowCount(legend), 6);
        EXPECT_TRUE(doc.CellText(doc.Cell(legend, 1, 1)).startsWith(" SZPI:"));
        QString error;
        const QString pdf = ConvertWithLibreOffice(docx, "pdf", m_dir.path(), &error);
        ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
        EXPECT_EQ(PdfPageCount(pdf), 2);
        const QString text = NoSpace(PdfText(pdf, 1));
        for (const char* want : {"W-1", "W-2", "SZPI:", "FXEX:"}) EXPECT_TRUE(text.contains(want)) << want;
    }
}

TEST_F(WordProjectReportTest, APileDamagedAfterCollectionWritesNothing) {
    ScriptedMessageService prompts;
    const QStringList piles = Piles(3);
    CRepProjectA rep(m_host, nullptr);
    rep.SetItemPaths(piles);
    rep.CollectItems();
    // The first document takes the curves the collection read; they go with their picture.
    ASSERT_FALSE(rep.WriteWordDocument(m_dir.file("first.docx")).isEmpty());
    EXPECT_EQ(m_host.m_loaded.size(), 3u);
    ASSERT_TRUE(m_dir.write("W2.KDQ", "damaged"));
    EXPECT_TRUE(rep.WriteWordDocument().isEmpty());
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.last().text.contains("W2.KDQ")) << prompts.last().text.toStdString();
    EXPECT_TRUE(QDir(m_host.m_workFolder).entryList({"*.docx"}).isEmpty());
}

// Each block's rows, with its border lines, add up to no more than its page cell holds
// (the row's height less the cell's padding), read back from the written document, in
// every layout and grid; the information rows fit their row of the block.
TEST_F(WordProjectReportTest, BlockRowsFitTheirPageCellInEveryLayout) {
    ScriptedMessageService prompts;
    const struct Case {
        const char* name;
        bool coded, english, heading, headerFooter, spectrum;
        int items, rows, columns;
    } cases[] = {
        {"Chinese 10 items 5x1", false, false, false, false, false, 10, 5, 1},
        {"Chinese 7 items 10x1", false, false, false, false, false, 7, 10, 1},
        {"Chinese 10 items 8x1", false, false, true, false, false, 10, 8, 1},
        {"Chinese 10 items 10x2", false, false, false, false, false, 10, 10, 2},
        {"Chinese spectrum 3x2", false, false, false, false, true, 7, 3, 2},
        {"English 10 items, name line, header, footer 5x1", false, true, true, true, false, 10, 5, 1},
        {"English 10 items, name line, header, footer 10x2", false, true, true, true, false, 10, 10, 2},
        {"coded 2 rows", true, false, false, false, false, 7, 2, 1},
        {"coded 6 rows, name line, header, footer", true, false, true, true, false, 7, 6, 1},
    };
    for (const Case& c : cases) {
        CPrintInfos& s = m_host.Settings();
        s = CPrintInfos();
        s.Language = c.english ? 1 : 0;
        s.HeadInfo[0] = c.heading ? 1 : 0;
        Items(c.items);
        s.Spectrum = c.spectrum ? 1 : 0;
        s.PrintHeader = s.PrintFooter = s.PrintPage = c.headerFooter ? 1 : 0;
        s.HeaderContent = c.headerFooter ? CString("Header") : CString();
        s.FooterContent = c.headerFooter ? CString("Footer") : CString();
        s.Row = c.rows;
        s.Column = c.columns;
        WordDocument doc;
        ASSERT_TRUE(Write(2, c.coded, doc)) << c.name << " " << prompts.last().text.toStdString();
        const WordTable page = doc.Table(1);
        const double cell = doc.RowHeight(page, 1) - doc.CellPadding(page, "w:top") - doc.CellPadding(page, "w:bottom");
        ASSERT_GT(cell, 0) << c.name;
        const WordTable block = doc.NestedTable(doc.Cell(page, 1, 1), 1);
        ASSERT_TRUE(block) << c.name;
        const int rows = doc.RowCount(block);
        double sum = BlockBorderAllowance(rows);
        for (int r = 1; r <= rows; ++r) {
            EXPECT_GT(doc.RowHeight(block, r), 0) << c.name << " row " << r;
            sum += doc.RowHeight(block, r);
        }
        EXPECT_LE(sum, cell + 0.1) << c.name;
        EXPECT_GT(sum, cell - 3) << c.name << ": the block uses its cell";
        // The nested table of the information row (layout A) or of the legend (layout B).
        const int nestedRow = c.coded ? 3 : 1;
        const WordTable nested = doc.NestedTable(doc.Cell(block, nestedRow, 1), 1);
        ASSERT_TRUE(nested) << c.name;
        double inner = BlockBorderAllowance(doc.RowCount(nested));
        for (int r = 1; r <= doc.RowCount(nested); ++r) inner += doc.RowHeight(nested, r);
        EXPECT_LE(inner, doc.RowHeight(block, nestedRow) + 0.1) << c.name;
    }
}

// Eight items fill one row of eight cells; the ninth and tenth start the second row.
// At the dense grids the Chinese block's picture still holds the curve: its longest
// polyline spans a good part of the picture's height.
TEST_F(WordProjectReportTest, InformationItemsAndTheCurveAtDenseGrids) {
    ScriptedMessageService prompts;
    const struct Case {
        int items, rows, columns;
    } cases[] = {{8, 10, 1}, {9, 8, 1}, {10, 10, 2}, {7, 5, 1}};
    for (const Case& c : cases) {
        DefaultsWith(c.items, c.rows, c.columns);
        WordDocument doc;
        ASSERT_TRUE(Write(1, false, doc)) << c.items << " " << prompts.last().text.toStdString();
        const WordTable block = doc.NestedTable(doc.Cell(doc.Table(1), 1, 1), 1);
        ASSERT_TRUE(block);
        const WordTable info = doc.NestedTable(doc.Cell(block, 1, 1), 1);
        ASSERT_TRUE(info);
        EXPECT_EQ(doc.RowCount(info), c.items > 8 ? 2 : 1) << c.items;
        EXPECT_EQ(doc.CellCount(info, 1), std::min(c.items, 8)) << c.items;
        // Item 8 is the gain (" EXP:"), 9 the low pass, 10 the test date.
        if (c.items >= 8) EXPECT_TRUE(doc.CellText(doc.Cell(info, 1, 8)).contains("EXP:")) << c.items;
        if (c.items >= 9) EXPECT_TRUE(doc.CellText(doc.Cell(info, 2, 1)).contains(U("低通"))) << c.items;
        if (c.items >= 10) EXPECT_TRUE(doc.CellText(doc.Cell(info, 2, 2)).contains(U("测试日期"))) << c.items;

        QByteArray picture;
        for (const auto& [name, bytes] : doc.Parts())
            if (name.endsWith(".emf")) picture = bytes;
        const emf::File f = emf::Parse(picture);
        ASSERT_TRUE(f.ok) << f.error.toStdString();
        // The curves are the polylines of many points; the widest vertical span is theirs.
        int span = 0;
        size_t longest = 0;
        for (const emf::Record* r : f.all(emf::POLYLINE16)) {
            const std::vector<QPoint> points = emf::File::points16(*r);
            if (points.size() < 100) continue;
            longest = std::max(longest, points.size());
            int top = points.front().y(), bottom = top;
            for (const QPoint& p : points) top = std::min(top, p.y()), bottom = std::max(bottom, p.y());
            span = std::max(span, bottom - top);
        }
        EXPECT_GT(longest, 100u) << c.rows << "x" << c.columns << ": a curve is drawn";
        EXPECT_GT(span, f.bounds().height() / 8) << c.rows << "x" << c.columns << ": the curve is no flat line";
    }
}

// "桩径:600.00*600.00" stays on one line of its cell, in LibreOffice's layout of the
// document, at the default grid and at a dense one with ten items.
TEST_F(WordProjectReportTest, DiameterTextStaysOnOneLine) {
    ScriptedMessageService prompts;
    const struct Case {
        int items, rows, columns;
    } cases[] = {{7, 5, 1}, {10, 10, 2}};
    for (const Case& c : cases) {
        DefaultsWith(c.items, c.rows, c.columns);
        WordDocument doc;
        ASSERT_TRUE(Write(1, false, doc));
        QString error;
        const QString pdf = ConvertWithLibreOffice(m_docx, "pdf", m_dir.path(), &error);
        ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
        const QString text = PdfText(pdf, 1);
        EXPECT_TRUE(text.contains(U("桩径:600.00*600.00"))) << c.rows << "x" << c.columns << "\n" << text.toStdString();
    }
}
