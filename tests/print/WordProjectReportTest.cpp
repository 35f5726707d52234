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
    QStringList Piles(int count) {
        QStringList paths;
        for (int i = 1; i <= count; ++i) {
            TestData::FileSpec spec = TestData::MakeFileSpec(i % 2 ? 1405 : 2001, 2, 1024, 1);
            spec.Analysis.PileNumber = QString("W-%1").arg(i);
            spec.Analysis.PrintSampleCount = 1024;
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
    EXPECT_NEAR(L.height, 142.34, 0.01);
    EXPECT_NEAR(L.unit, 17.49, 0.01);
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
    painter.setPen(QColor(255, 255, 180));  // a light yellow line
    painter.drawLine(0, 10, 39, 10);
    painter.end();
    const QImage mono = OneBitPicture(image);
    ASSERT_EQ(mono.depth(), 1);
    EXPECT_EQ(qGray(mono.pixel(20, 10)), 0);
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
