// The single-pile word-processor document from the report builder: one section per pile
// with both tables filled, the test result, the curve metafile and the page numbers, read
// back by LibreOffice; and the refusals: a template without the cells the writer fills, a
// pile file that does not load, an output that cannot be written.
#include "export/WordOffice.h"
#include "model/PileData.h"
#include "model/PrintInfos.h"
#include "platform/WordDocument.h"
#include "print/RepSingle.h"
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
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

CString U(const char* utf8) { return QString::fromUtf8(utf8); }

class WordSingleReportTest : public WordReportFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(WordReportFixture::SetUp());
        m_host.m_doc.m_bLoaded = 1;
        // Pile numbers with the characters XML reserves and one it forbids.
        const QStringList numbers = {"A<1>&", U("桩-2"), QString("P3") + QChar(0x01)};
        const QStringList conclusions = {U("桩身完整"), U("2.5m处缩径"), U("桩身完整")};
        for (int i = 0; i < 3; ++i) {
            TestData::FileSpec spec = TestData::MakeFileSpec(1505, 2, 1024, 1);
            spec.Analysis.PileNumber = numbers[i];
            spec.Analysis.Description = conclusions[i];
            const QString path = m_dir.file(QString("P%1.KDQ").arg(i + 1));
            ASSERT_TRUE(TestData::WriteFile(path, spec));
            m_files << path;
        }
    }
    CPileData m_pile;
    QStringList m_files;
};

}  // namespace

TEST_F(WordSingleReportTest, OneSectionPerPileReadBackByLibreOffice) {
    ScriptedMessageService prompts;
    CPrintInfos& s = m_host.Settings();
    s.PrintPage = 1;
    s.PageFormat = 4;
    s.PrintHeader = 1;
    s.HeaderContent = "Head & <text>";
    CRepSingle rep(m_host, m_pile, nullptr);
    rep.SetItems(m_files);
    rep.ExportWord();
    EXPECT_TRUE(prompts.shown().empty()) << prompts.last().text.toStdString();
    ASSERT_EQ(m_host.m_opened.size(), 1u);
    const QString docx = m_host.m_opened[0];
    EXPECT_EQ(QFileInfo(docx).absolutePath() + "/", QDir(m_host.m_workFolder).absolutePath() + "/");
    EXPECT_EQ(QFileInfo(docx).fileName(), "SingleBoltReport-1.docx");

    WordDocument doc;
    ASSERT_TRUE(doc.Open(docx)) << doc.LastError().toStdString();
    EXPECT_EQ(doc.SectionCount(), 3);
    ASSERT_EQ(doc.TableCount(), 6);
    EXPECT_EQ(doc.CellText(doc.Cell(doc.Table(1), 1, 4)), "A<1>&");
    EXPECT_EQ(doc.CellText(doc.Cell(doc.Table(5), 1, 4)), "P3");  // the control character left out
    EXPECT_EQ(doc.CellText(doc.Cell(doc.Table(2), 7, 1)), U("测试结果:桩身完整\r"));
    EXPECT_EQ(doc.CellText(doc.Cell(doc.Table(4), 7, 1)), U("测试结果:\r缺陷描述: 2.5m处缩径"));
    EXPECT_TRUE(doc.CellText(doc.Cell(doc.Table(6), 6, 1)).startsWith(U("原始测试曲线：")));
    // Three curve pictures, each embedded as a metafile.
    int emf = 0;
    for (const auto& [name, bytes] : doc.Parts())
        if (name.endsWith(".emf")) ++emf;
    EXPECT_EQ(emf, 3);
    // Each curve picture is framed at its size on the page: 151 mm wide (570 pixels at 96
    // dpi), whatever the monitor.
    for (const auto& [name, bytes] : doc.Parts())
        if (name.endsWith(".emf")) EXPECT_NEAR(emf::Parse(bytes).frame().width() / 100.0, 570 * 25.4 / 96, 0.3) << name.toStdString();
    for (const char* name : {"SIN-08AE.emf", "SIN-08BE.emf", "SIN-08CE.emf"})
        EXPECT_TRUE(QFileInfo::exists(QDir(m_host.m_workFolder).filePath(name))) << name;

    QString error;
    const QString pdf = ConvertWithLibreOffice(docx, "pdf", m_dir.path(), &error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    ASSERT_EQ(PdfPageCount(pdf), 3);
    const QString numbers[3] = {"A<1>&", U("桩-2"), "P3"};
    for (int page = 1; page <= 3; ++page) {
        const QString text = NoSpace(PdfText(pdf, page));
        EXPECT_TRUE(text.contains(numbers[page - 1])) << page << text.toStdString();
        EXPECT_TRUE(text.contains(QString(U("第%1页共3页")).arg(page))) << page << text.toStdString();
        EXPECT_TRUE(text.contains("Head&<text>")) << page;
        EXPECT_TRUE(text.contains(U("原始测试曲线："))) << page;
    }
    EXPECT_TRUE(NoSpace(PdfText(pdf, 2)).contains(U("缺陷描述:2.5m处缩径")));
    // The curve picture is drawn: the page has ink in the curve row (the picture, not text).
    const QString png = m_dir.file("page1");
    RunTool("pdftoppm", {"-f", "1", "-l", "1", "-r", "40", "-png", "-singlefile", pdf, png});
    const QImage page(png + ".png");
    ASSERT_FALSE(page.isNull());
    int ink = 0;
    for (int y = page.height() * 45 / 100; y < page.height() * 70 / 100; ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128) ++ink;
    EXPECT_GT(ink, 300);
}

TEST_F(WordSingleReportTest, EnglishReportTakesTheEnglishTemplate) {
    ScriptedMessageService prompts;
    m_host.Settings().Language = 1;
    CRepSingle rep(m_host, m_pile, nullptr);
    rep.SetItems({m_files[1]});
    const CString docx = rep.WriteWordDocument();
    ASSERT_FALSE(docx.isEmpty());
    EXPECT_EQ(QFileInfo(docx).fileName(), "SingleBoltReportE-1.docx");
    WordDocument doc;
    ASSERT_TRUE(doc.Open(docx));
    EXPECT_EQ(doc.SectionCount(), 1);
    EXPECT_EQ(doc.CellText(doc.Cell(doc.Table(2), 7, 1)), U("TOVAK Test Results:\rDefect Description: 2.5m处缩径"));
    EXPECT_TRUE(doc.CellText(doc.Cell(doc.Table(2), 6, 1)).startsWith(U("Original Test Curve：")));
}

TEST_F(WordSingleReportTest, RefusalsWriteAndOpenNothing) {
    ScriptedMessageService prompts;
    // A template whose design table lacks the result row.
    {
        WordDocument t;
        ASSERT_TRUE(t.Open(m_dir.file("SingleBoltReport.dotx")));
        t.DeleteRow(t.Table(2), 7);
        ASSERT_TRUE(t.Save(m_dir.file("SingleBoltReport.dotx")));
    }
    CRepSingle rep(m_host, m_pile, nullptr);
    rep.SetItems(m_files);
    EXPECT_TRUE(rep.WriteWordDocument().isEmpty());
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.last().text.contains("(7,1)")) << prompts.last().text.toStdString();
    EXPECT_TRUE(m_host.m_loaded.empty());  // refused before any pile was read

    // A pile file that does not load: its error, no document.
    QString error;
    ASSERT_TRUE(ReportTemplates::WriteAll(m_dir.path(), &error));
    m_dir.write("bad.KDQ", "not a pile file");
    rep.SetItems({m_files[0], m_dir.file("bad.KDQ")});
    prompts.clear();
    EXPECT_TRUE(rep.WriteWordDocument().isEmpty());
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(QDir(m_host.m_workFolder).entryList({"*.docx"}).isEmpty());

    // A work folder that cannot be made: the path named, nothing opened.
    m_dir.write("blocked", "x");
    m_host.m_workFolder = m_dir.file("blocked") + "/";
    rep.SetItems({m_files[0]});
    prompts.clear();
    rep.ExportWord();
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_TRUE(prompts.last().text.contains(m_dir.file("blocked"))) << prompts.last().text.toStdString();
    EXPECT_TRUE(m_host.m_opened.empty());
}
