// The report printing host: one page painting for every output, the page frame of the
// settings on a PDF read back with poppler, the reload of the report's data file after a
// job, a file damaged while printing, the print window, the thumbnail driver and the
// print preview dialog; the count-information driver; the header's text at its point
// size, measured on the page.
#include "model/PileData.h"
#include "model/PrintInfos.h"
#include "platform/UiLanguage.h"
#include "print/RepCountInfo.h"
#include "print/RepSingle.h"
#include "tools/lib/ReportTemplates.h"
#include "tools/lib/TestDataFiles.h"
#include "views/ReportPrintHost.h"

#include "support/PdfReadBack.h"
#include "support/TempDir.h"
#include "support/TestReportHost.h"

#include <QApplication>
#include <QWidget>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Writes a generated pile file under dir and returns its path. The number goes into the pile data,
// so a test can tell from a PDF page's text which file it came from. A failed write is recorded by
// EXPECT only, so the path comes back even then.
QString WritePile(const TempDir& dir, const QString& name, const QString& number) {
    TestData::FileSpec spec = TestData::MakeFileSpec(1505, 3, 1024, 2);
    spec.Analysis.PileNumber = number;
    const QString path = dir.file(name);
    EXPECT_TRUE(TestData::WriteFile(path, spec));
    return path;
}

class PrintHostTest : public ::testing::Test {
protected:
    // Every test starts with three files on disk, the report's own pile already loaded from m_own,
    // and no builder. A test that prints has to create its report first.
    void SetUp() override {
        m_host.m_doc.m_bLoaded = 1;
        m_own = WritePile(m_dir, "OWN.KDQ", "OWN-1");
        m_a = WritePile(m_dir, "A.KDQ", "A-1");
        m_b = WritePile(m_dir, "B.KDQ", "B-1");
        m_pile.LoadFile(m_own);
        m_print.SetReportHost(&m_host);
        // The two callbacks only record, so a test can check how often a job reported its end and
        // whether an error came through.
        m_print.m_OnPrinted = [this] { ++m_printed; };
        m_print.m_OnError = [this](const CString& e) { m_errors << e; };
    }
    TempDir m_dir;
    QString m_own, m_a, m_b;
    TestReportHost m_host;
    CPileData m_pile;
    // Declared after the host and the pile, and so destroyed before them: it is given a pointer to
    // the one and builds reports on the other.
    CReportPrintHost m_print;
    int m_printed = 0;
    QStringList m_errors;
};

}  // namespace

TEST_F(PrintHostTest, HeaderFooterAndPageNumbersOnThePdf) {
    CPrintInfos& s = m_host.Settings();
    s.PrintHeader = 1;
    s.HeaderContent = "Bridge 7 piles";
    s.PrintFooter = 1;
    s.FooterContent = "Site office";
    s.FooterPosition = 0;
    s.PrintPage = 1;
    s.PagePosition = 2;
    s.PageFormat = 4;
    // Numbering starts at 3, so the two pages are 3 and 4 and the total reads 3 + 2 - 1 = 4, not
    // the count of sheets. MaxPages 0 leaves that total to be worked out from the report.
    s.StartPage = 3;
    s.MaxPages = 0;
    CRepSingle* rep = m_print.CreateSingleReport(m_pile, nullptr);
    ASSERT_NE(rep, nullptr);
    // Creating the report also writes its mode into the host's settings.
    EXPECT_EQ(s.m_ReportMode, 1);
    rep->SetItems({m_a, m_b});
    const QString path = m_dir.file("framed.pdf");
    CString error;
    ASSERT_TRUE(m_print.PrintToPdf(path, 600, &error)) << error.toStdString();
    ASSERT_EQ(pdf::PageCount(path), 2);
    const QString first = pdf::PageText(path, 1), second = pdf::PageText(path, 2);
    EXPECT_TRUE(first.contains(QString::fromUtf8("第3页 共4页"))) << first.toStdString();
    EXPECT_TRUE(second.contains(QString::fromUtf8("第4页 共4页"))) << second.toStdString();
    EXPECT_TRUE(first.contains("Bridge 7 piles"));
    EXPECT_TRUE(second.contains("Site office"));
    EXPECT_TRUE(first.contains("A-1"));
    EXPECT_TRUE(second.contains("B-1"));
    // The header band is 8 mm at the top of the area left by the 20 mm margin.
    const int m = 23;  // pixels per millimetre at 600 dpi
    // 20 mm at 600 dpi is 472.4 pixels, cut to 472. The band heights use whole pixels per
    // millimetre instead (600 / 25.4 = 23.6, cut to 23), so the band ends at 472 + 184 = 656 and
    // the area starts at 472 + 230 = 702. Rounding the margin the same way would give 460.
    EXPECT_EQ(m_print.m_Bands.headerBand.top, 472);
    EXPECT_EQ(m_print.m_Bands.headerBand.bottom, 472 + 8 * m);
    EXPECT_EQ(m_print.m_Bands.area.top, 472 + 10 * m);
}

TEST_F(PrintHostTest, APageRangeKeepsTheReportsPageTotalInTheFooter) {
    CPrintInfos& s = m_host.Settings();
    s.PrintPage = 1;
    s.PageFormat = 4;
    s.StartPage = 1;
    s.MaxPages = 0;
    m_print.CreateSingleReport(m_pile, nullptr)->SetItems({m_a, m_b, m_a, m_b, m_a});
    const QString path = m_dir.file("range.pdf");
    CString error;
    // The last two arguments are the first and last page, counted from 1 and both included, so 2
    // to 3 writes two sheets. They hold the second and third items, B and A, while the total stays
    // at the report's five pages.
    ASSERT_TRUE(m_print.PrintToPdf(path, 150, &error, 2, 3)) << error.toStdString();
    ASSERT_EQ(pdf::PageCount(path), 2);
    const QString first = pdf::PageText(path, 1), second = pdf::PageText(path, 2);
    EXPECT_TRUE(first.contains(QString::fromUtf8("第2页 共5页"))) << first.toStdString();
    EXPECT_TRUE(second.contains(QString::fromUtf8("第3页 共5页"))) << second.toStdString();
    EXPECT_TRUE(first.contains("B-1"));
    EXPECT_TRUE(second.contains("A-1"));
}

TEST_F(PrintHostTest, TheHeaderPrintsAtItsPointSizeOnA600DpiPage) {
    CPrintInfos& s = m_host.Settings();
    s.PrintHeader = 1;
    s.HeaderHeight = 4;  // 12 points
    s.HeaderFont = "Arial";
    s.HeaderContent = "HHHH";
    m_print.CreateSingleReport(m_pile, nullptr)->SetItems({m_a});
    const QString path = m_dir.file("header.pdf");
    CString error;
    ASSERT_TRUE(m_print.PrintToPdf(path, 600, &error)) << error.toStdString();
    // The word's box as poppler lays the text out: the font's line, a little above 12 points.
    const QString boxes = pdf::Run("pdftotext", {"-bbox", "-f", "1", "-l", "1", path, "-"});
    // The pattern takes the top and bottom of the one word HHHH. The box is in points, so their
    // difference is the line height whatever the printing resolution.
    const QRegularExpressionMatch word = QRegularExpression(
        "yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">HHHH<").match(boxes);
    ASSERT_TRUE(word.hasMatch()) << boxes.toStdString();
    const double linePoints = word.captured(2).toDouble() - word.captured(1).toDouble();
    // A size taken as device pixels would fall far outside these limits: 12 pixels at 600 dpi are
    // only 1.44 points.
    EXPECT_GE(linePoints, 12.0);
    EXPECT_LE(linePoints, 15.0);
    // The capitals' ink on the page: about 0.7 of the 4.2 mm em, inside the 8 mm band
    // below the 20 mm margin (the report's area starts 10 mm lower).
    const QImage page = pdf::PageImage(path, 1, 300);
    ASSERT_FALSE(page.isNull());
    // The page is rendered at 300 dpi, so one pixel row is about 0.085 mm.
    const auto mm = [](int pixels) { return pixels * 25.4 / 300; };
    int first = -1, last = -1;
    // The scan stops short of 30 mm, where the report's own area begins, so its ink can't be
    // counted as the header's. One pixel that isn't white is enough to mark a row, and the mask
    // leaves out alpha.
    for (int y = 0; mm(y) < 30.0; ++y)
        for (int x = 0; x < page.width() / 2; ++x)
            if ((page.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                if (first < 0) first = y;
                last = y;
                break;
            }
    // On a blank strip first is still -1, which converts to just below zero, so this check stops
    // the test there as well.
    ASSERT_GE(mm(first), 20.0);
    EXPECT_LE(mm(last), 28.0);
    // Both end rows belong to the letters, hence the + 1. Capitals of 0.7 em at 12 points are
    // about 2.96 mm, or 35 rows.
    const double capitals = mm(last - first + 1);
    EXPECT_GT(capitals, 2.6);
    EXPECT_LT(capitals, 3.2);
}

TEST_F(PrintHostTest, TheCountInformationDriverWritesItsDocumentAndPrintsNoPagesOfItsOwn) {
    QString templates;
    ASSERT_TRUE(ReportTemplates::WriteAll(m_dir.path(), &templates)) << templates.toStdString();
    m_host.m_templateFolder = m_dir.path() + "/";
    m_host.m_workFolder = m_dir.file("work") + "/";
    // The document is written and opened within this call: the host has its path before any print
    // job starts. The builder then stays in place for the print command.
    CRepCountInfo* count = m_print.PrintCountInfo(nullptr, 1);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(m_print.Builder(), count);
    ASSERT_EQ(m_host.m_opened.size(), 1u);
    EXPECT_EQ(m_host.m_opened[0], m_dir.file("work/CountInfoReportB-1.docx"));
    // The print command still reaches this builder: one page of the frame alone, not
    // the print loop's open-ended range.
    m_host.Settings().PrintPage = 1;
    const QString path = m_dir.file("count.pdf");
    CString error;
    ASSERT_TRUE(m_print.PrintToPdf(path, 72, &error)) << error.toStdString();
    EXPECT_EQ(pdf::PageCount(path), 1);
    EXPECT_TRUE(pdf::PageText(path, 1).contains("1"));
}

TEST_F(PrintHostTest, TheReportPileStaysAsItIsAfterTheJob) {
    CRepSingle* rep = m_print.CreateSingleReport(m_pile, nullptr);
    rep->SetItems({m_a, m_own, m_b, m_a});
    // This text exists only in memory, so reading m_own again during or after the job would lose
    // it.
    m_pile.m_Description = "typed, not yet saved";
    CString error;
    ASSERT_TRUE(m_print.PrintToPdf(m_dir.file("four.pdf"), 300, &error)) << error.toStdString();
    EXPECT_EQ(pdf::PageCount(m_dir.file("four.pdf")), 4);
    // Its own page shows it as it is in memory; the other files are read beside it.
    EXPECT_TRUE(pdf::PageText(m_dir.file("four.pdf"), 2).contains("typed, not yet saved"));
    EXPECT_EQ(m_pile.m_Path, m_own);
    EXPECT_EQ(m_pile.m_PileNumber, "OWN-1");
    EXPECT_EQ(m_pile.m_Description, "typed, not yet saved");
    // The callback comes once for the job, not once for each of the four pages.
    EXPECT_EQ(m_printed, 1);
    // The host's list of loads leaves out m_own, which is printed from memory, and has m_a twice
    // because a repeated item is read again for its page.
    EXPECT_EQ(m_host.m_loaded, (std::vector<CString>{m_a, m_b, m_a}));
}

TEST_F(PrintHostTest, AFileDamagedWhilePrintingEndsTheJobWithoutAPdf) {
    CRepSingle* rep = m_print.CreateSingleReport(m_pile, nullptr);
    const QString damaged = m_dir.file("DAMAGED.KDQ");
    // The items are set before the damaged file exists: they are paths, and the file's content
    // matters only when its page is printed.
    rep->SetItems({m_a, damaged});
    ASSERT_TRUE(QFile::copy(m_b, damaged));
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(600));  // cut inside the analysis
    f.close();
    const QString path = m_dir.file("partial.pdf");
    CString error;
    // The first item is intact, so the failure comes at the second page. The job must then leave
    // no file, not a PDF of one page.
    EXPECT_FALSE(m_print.PrintToPdf(path, 300, &error));
    EXPECT_TRUE(error.contains("DAMAGED.KDQ")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(m_pile.m_Path, m_own);  // reloaded all the same
}

TEST_F(PrintHostTest, NoBuilderNoJob) {
    ReportPrintInfo info;
    EXPECT_FALSE(m_print.HasBuilder());
    // With no builder the job is already refused at the preparing step, before any page is asked
    // for.
    EXPECT_FALSE(m_print.OnPreparePrinting(info));
    CString error;
    EXPECT_FALSE(m_print.PrintToPdf(m_dir.file("none.pdf"), 300, &error));
    EXPECT_FALSE(QFile::exists(m_dir.file("none.pdf")));
    m_print.Run(CReportPrintHost::KindEmf);  // nothing to do, no crash
    // A report of no ticked files has no pages.
    m_print.CreateSingleReport(m_pile, nullptr);
    EXPECT_FALSE(m_print.PrintToPdf(m_dir.file("empty.pdf"), 300, &error));
    EXPECT_FALSE(QFile::exists(m_dir.file("empty.pdf")));
}

TEST_F(PrintHostTest, ThumbnailDriverReplacesTheBuilder) {
    m_print.CreateSingleReport(m_pile, nullptr);
    const QImage* image = m_print.RenderSingleReportBitmap(m_pile, CRect(0, 0, 210, 297));
    ASSERT_NE(image, nullptr);
    // The rectangle's right and bottom edges are exclusive, so 0 to 210 gives 210 pixels and not
    // 211.
    EXPECT_EQ(image->size(), QSize(210, 297));
    EXPECT_NE(m_print.Builder(), nullptr);
    EXPECT_FALSE(m_print.Builder()->IsPreview());
    EXPECT_TRUE(static_cast<CRepSingle*>(m_print.Builder())->Items().isEmpty());  // items not collected
}

TEST_F(PrintHostTest, PrintWindowFromTheScrollPosition) {
    const CRect plot(10, 0, 1010, 100);  // 1000 wide
    struct Case { int scroll, n, first; };
    // The plot runs from 10 to 1010. Position 510 is halfway and gives 512 of 1024 samples; the
    // left edge itself gives 1, and a position left of it gives 0. At or beyond the right edge the
    // result stays at 1023, the last valid index.
    const Case cases[] = {{0, 1024, 0}, {10, 1024, 1}, {510, 1024, 512}, {1010, 1024, 1023}, {5000, 1024, 1023}};
    for (const Case& c : cases) EXPECT_EQ(CReportPrintHost::PrintWindowFirstSample(c.scroll, plot, c.n), c.first) << c.scroll;
    // A plot without width has no scale to divide by, so the result is sample 0.
    EXPECT_EQ(CReportPrintHost::PrintWindowFirstSample(50, CRect(10, 0, 10, 100), 1024), 0);
}

TEST_F(PrintHostTest, PreviewPaintsThePagesThroughTheSameLoop) {
    CRepSingle* rep = m_print.CreateSingleReport(m_pile, nullptr);
    rep->SetItems({m_a, m_b});
    // The dialog is modal; close it once it has shown and painted.
    QTimer::singleShot(1500, [] {
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    m_print.Run(CReportPrintHost::KindPreview);
    // Only lower bounds are checked here and for the loads, since the dialog decides how often it
    // paints the pages.
    EXPECT_GE(m_printed, 1);
    EXPECT_TRUE(m_errors.isEmpty());
    EXPECT_EQ(m_pile.m_Path, m_own);
    EXPECT_GE(std::count(m_host.m_loaded.begin(), m_host.m_loaded.end(), m_b), 1);
}

TEST_F(PrintHostTest, LongTextsOfTheInformationTable) {
    // These texts come from the host's document, not from the pile file, so they are set there
    // before printing.
    CProjectInfo& project = m_host.m_doc.m_Project;
    project.ProjectName = "ABCDEFGHIJKLMNOPQRST";     // 20 characters: two lines after the 16th
    project.DetectCompany = "Company12345678901234";  // 21: cut to 16
    project.DetectMan = "Tester789";                  // 9: cut to 6
    CRepSingle* rep = m_print.CreateSingleReport(m_pile, nullptr);
    rep->SetItems({m_a});
    const QString path = m_dir.file("long.pdf");
    ASSERT_TRUE(m_print.PrintToPdf(path, 300));
    const QString text = pdf::PageText(path, 1);
    EXPECT_TRUE(text.contains("ABCDEFGHIJKLMNOP")) << text.toStdString();
    // P ends the first line and Q starts the next, so the two never stand side by side in the
    // extracted text.
    EXPECT_FALSE(text.contains("ABCDEFGHIJKLMNOPQ"));
    EXPECT_TRUE(text.contains("QRST"));
    EXPECT_TRUE(text.contains("Company123456789"));
    // Seven letters and nine digits make the 16 characters kept, so the 0 that follows must be
    // gone.
    EXPECT_FALSE(text.contains("Company1234567890"));
    EXPECT_TRUE(text.contains("Tester"));
    EXPECT_FALSE(text.contains("Tester7"));
}

TEST_F(PrintHostTest, TheLatinFaceOfAnEnglishInterfaceIsEmbeddedToo) {
    const bool english = UiLanguage::IsEnglish();
    UiLanguage::SetEnglish(true);
    CRepSingle* rep = m_print.CreateSingleReport(m_pile, nullptr);
    rep->SetItems({m_a});
    const QString path = m_dir.file("latin.pdf");
    const bool written = m_print.PrintToPdf(path, 300);
    // The language is a global setting and is put back before the assertion. A failing ASSERT
    // returns at once and would leave the later tests in English.
    UiLanguage::SetEnglish(english);
    ASSERT_TRUE(written);
    // The first two lines of the font listing are the column titles and a rule, so the fonts start
    // at the third.
    const QStringList lines = pdf::Fonts(path).split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(lines.isEmpty());
    bool latin = false;
    for (const QString& line : lines) {
        EXPECT_TRUE(line.contains(" yes ")) << line.toStdString();
        // One Liberation row is enough, as the page may use other faces beside it.
        latin |= line.contains("Liberation");
    }
    EXPECT_TRUE(latin) << pdf::Fonts(path).toStdString();
}
