// make-report project-a and project-b: the project report of real data files as a PDF
// read back with poppler (page counts for a grid from a settings file, the texts of both
// layouts, the ink of the curves inside the computed block rectangles and none outside),
// the page metafiles, and a damaged file in the middle of the list.
#include "model/PrintInfos.h"
#include "print/ProjectLayout.h"
#include "print/ReportPageFrame.h"
#include "tools/lib/TestDataFiles.h"
#include "tools/lib/ui/MakeReport.h"

#include "support/CurveInk.h"
#include "support/PdfReadBack.h"
#include "support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>
#include <tinyxml2.h>

namespace {

using ink::CountIn;

// Writes count pile files, P1.KDQ upward, and returns their paths in pile order, so piles[0] is
// ZK-1 and the page checks can work out which ZK number falls on which page. A failed write is
// recorded by EXPECT_TRUE but does not stop the calling test, so a later error from the tool may
// be just its consequence.
QStringList WritePiles(const TempDir& dir, int count, const QString& conclusion = QString::fromUtf8("桩身完整")) {
    QStringList paths;
    for (int i = 1; i <= count; ++i) {
        // Odd numbers get version 1405 and even ones 2001, so a report of two or more piles mixes
        // both file layouts: P1 is 1405, P2 is 2001, P3 is 1405 again.
        TestData::FileSpec spec = TestData::MakeFileSpec(i % 2 ? 1405 : 2001, 2, 1024, 1);
        spec.Analysis.PileNumber = QString("ZK-%1").arg(i);
        spec.Analysis.Description = conclusion;
        spec.Analysis.PrintSampleCount = 1024;
        // Two decimals on purpose to tell the layouts apart: the tests expect 12.46 in layout A
        // but 12.5 in the coded layout B. Changing this value means changing both expectations.
        spec.Analysis.Length = 12.46f;
        spec.Analysis.Diameter = 800.0f;
        const QString path = dir.file(QString("P%1.KDQ").arg(i));
        EXPECT_TRUE(TestData::WriteFile(path, spec));
        paths << path;
    }
    return paths;
}

// A settings file holding the given print settings.
QString WriteSettings(const TempDir& dir, const CPrintInfos& s) {
    // Builds the file through the settings' own SaveToXml, so the tool reads back what the class
    // itself writes. The root element has to be in place first, because SaveToXml receives it as
    // the parent to write under.
    tinyxml2::XMLDocument doc;
    doc.InsertFirstChild(doc.NewDeclaration());
    tinyxml2::XMLElement* root = doc.NewElement("Settings");
    doc.InsertEndChild(root);
    s.SaveToXml(&doc, root);
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    const QString path = dir.file("ZYN_KAP(DQ).xml");
    EXPECT_TRUE(dir.write("ZYN_KAP(DQ).xml", QByteArray(printer.CStr())));
    return path;
}

// Runs the tool inside the test process; the result is the exit status, with the printed paths in
// out and the messages in err.
int RunTool(const QStringList& args, QByteArray& out, QByteArray& err) { return MakeReport::Run(args, out, err); }

// The pile blocks of a page printed at 600 dpi with the settings, in pixels at dpi.
std::vector<CRect> BlocksAt(const CPrintInfos& s, bool coded, int dpi) {
    // The layout is computed at 600 dpi as for printing and scaled to the image's dpi only at the
    // end. Computing it directly at 100 dpi would round at other places and could shift the block
    // edges against the printed ones.
    const PageBands bands = ComputePageBands(s, ink::A4At600Dpi());
    // A gap of 3 mm in 600 dpi pixels: 600 / 25.4 * 3 is about 70.87, which the cast cuts to 70.
    const int gap = int(600.0f / 25.40005111694336f * 3.0f);
    std::vector<CRect> blocks = ProjectBlockGrid(bands.area, ProjectGridOf(s, coded), gap);
    for (CRect& b : blocks) b = ink::From600Dpi(b, dpi);
    return blocks;
}

}  // namespace

TEST(MakeProjectReport, LayoutAPagesTextsAndCurvesInTheirBlocks) {
    TempDir dir;
    const QStringList piles = WritePiles(dir, 7);
    const QString pdf = dir.file("a.pdf");
    QByteArray out, err;
    // With no --settings argument the tool runs on its defaults, which is why the expected blocks
    // further down come from a default-constructed CPrintInfos.
    ASSERT_EQ(RunTool(QStringList{"project-a", pdf} + piles, out, err), 0) << err.constData();
    EXPECT_EQ(out, (pdf + "\n").toUtf8());
    // Five blocks a page by default: 7 piles on 2 pages, the second holding piles 6 and 7.
    ASSERT_EQ(pdf::PageCount(pdf), 2);
    const QString page1 = pdf::PageText(pdf, 1), page2 = pdf::PageText(pdf, 2);
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(page1.contains(QString::fromUtf8("桩号:ZK-%1").arg(i))) << page1.toStdString();
    // ZK-6 missing here and ZK-5 missing on page 2 pin the page break exactly between the two,
    // which the page count alone would not show.
    EXPECT_FALSE(page1.contains("ZK-6"));
    EXPECT_TRUE(page2.contains("ZK-6"));
    EXPECT_TRUE(page2.contains("ZK-7"));
    EXPECT_FALSE(page2.contains("ZK-5"));
    EXPECT_TRUE(page1.contains(QString::fromUtf8("桩长:12.46")));
    EXPECT_TRUE(page1.contains(QString::fromUtf8("完整性评价:桩身完整")));

    // The curves lie in the blocks where the layout puts them, and nowhere else.
    const CPrintInfos defaults;
    const std::vector<CRect> blocks = BlocksAt(defaults, false, 100);
    const QImage image = pdf::PageImage(pdf, 2, 100).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(CountIn(image, blocks[0]), 50);
    EXPECT_GT(CountIn(image, blocks[1]), 50);
    // Page 2 holds two piles, so the blocks from index 2 on must stay empty; ink there would mean
    // a pile drawn twice or in the wrong place.
    for (size_t i = 2; i < blocks.size(); ++i) EXPECT_EQ(CountIn(image, blocks[i]), 0) << i;
    // Comparing the whole page with the sum of the two filled blocks also catches ink in the
    // margins and in the gaps between blocks, which the loop over the blocks does not look at.
    int all = CountIn(image, CRect(0, 0, image.width(), image.height()));
    EXPECT_EQ(all, CountIn(image, blocks[0]) + CountIn(image, blocks[1]));
}

TEST(MakeProjectReport, SettingsFileGridEnglishTextsAndClamps) {
    TempDir dir;
    const QStringList piles = WritePiles(dir, 7, "Integrity good");
    struct Case { int row, column, pages; };
    // Seven piles tell the grids apart. 3 x 2 holds six a page, giving 2 pages; 0 x 0 gives 7
    // pages, so zero counts as one row and one column; 10 x 2 still has room for all seven on 1
    // page.
    const Case cases[] = {{3, 2, 2}, {0, 0, 7}, {10, 2, 1}};
    for (const Case& c : cases) {
        CPrintInfos s;
        s.Row = c.row;
        s.Column = c.column;
        // The language comes from the settings file here, since the project kinds take no
        // --english option: the failure test expects a usage error for it with project-b.
        s.Language = 1;
        s.HeadInfo[0] = 1;
        const QString settings = WriteSettings(dir, s);
        const QString pdf = dir.file(QString("g%1x%2.pdf").arg(c.row).arg(c.column));
        QByteArray out, err;
        ASSERT_EQ(RunTool(QStringList{"project-a", pdf} + piles + QStringList{"--settings", settings}, out, err), 0)
            << err.constData();
        EXPECT_EQ(pdf::PageCount(pdf), c.pages) << c.row << "x" << c.column;
        const QString text = pdf::PageText(pdf, 1);
        EXPECT_TRUE(text.contains("ID:ZK-1")) << text.toStdString();
        EXPECT_TRUE(text.contains("Project Name:")) << text.toStdString();
        // An English conclusion that names the integrity stands without a prefix.
        EXPECT_TRUE(text.contains("Integrity good"));
        EXPECT_FALSE(text.contains("Test Results:"));
    }
}

TEST(MakeProjectReport, LayoutBTextsAndCurvesBesideTheLegend) {
    TempDir dir;
    const QStringList piles = WritePiles(dir, 7);
    const QString pdf = dir.file("b.pdf");
    CPrintInfos s;
    s.Row = 8;  // the coded layout holds at most 6
    const QString settings = WriteSettings(dir, s);
    QByteArray out, err;
    ASSERT_EQ(RunTool(QStringList{"project-b", pdf} + piles + QStringList{"--settings", settings}, out, err), 0) << err.constData();
    // The page count shows the clamp at work: eight rows would take seven piles on one page, six
    // rows need a second page for ZK-7.
    ASSERT_EQ(pdf::PageCount(pdf), 2);
    const QString text = pdf::PageText(pdf, 1);
    for (const char* t : {"SZPI:800 m", "LGPI:12.5 m", "WSPI:", "PALO:", "PAHI:", "FXEX:", "ZK-6", "2019-03-05"})
        EXPECT_TRUE(text.contains(t)) << t << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("ZK-7"));
    EXPECT_TRUE(pdf::PageText(pdf, 2).contains("ZK-7"));

    // The curves sit right of the legend column of each block.
    const std::vector<CRect> blocks = BlocksAt(s, true, 100);
    // The block count is asserted before the loop so that a changed grid fails here and not as a
    // puzzling ink count. Page 1 is the page to probe because its six blocks are all filled.
    ASSERT_EQ(blocks.size(), 6u);
    const QImage image = pdf::PageImage(pdf, 1, 100).convertToFormat(QImage::Format_RGB32);
    for (const CRect& b : blocks) {
        const ProjectBlockParts parts = LayoutBlockB(b);
        // The legend takes the left fifth of the curve part: with curves.left at 100 and a width
        // of 500 it ends at 200. Ink is required to the right of that edge and forbidden from the
        // block's left side up to it.
        const int legendRight = parts.curves.left + parts.curves.Width() / 5;
        EXPECT_GT(CountIn(image, CRect(legendRight, parts.curves.top, parts.curves.right, parts.curves.bottom)), 30);
        EXPECT_EQ(CountIn(image, CRect(b.left, b.top, legendRight - 1, b.bottom)), 0);
        EXPECT_EQ(CountIn(image, parts.info), 0);
    }
}

TEST(MakeProjectReport, PageMetafiles) {
    TempDir dir;
    // Six piles at the default five a page give two pages and so two metafiles, the smallest list
    // that shows the page number in the names.
    const QStringList piles = WritePiles(dir, 6);
    const QString pdf = dir.file("m.pdf");
    const QString prefix = dir.file("rep");
    QByteArray out, err;
    ASSERT_EQ(RunTool(QStringList{"project-a", pdf} + piles + QStringList{"--emf", prefix}, out, err), 0) << err.constData();
    const QString p1 = prefix + QString::fromUtf8("_第1页.emf"), p2 = prefix + QString::fromUtf8("_第2页.emf");
    // The order of the printed paths is part of the check: the PDF first, then the metafiles by
    // page.
    EXPECT_EQ(out, (pdf + "\n" + p1 + "\n" + p2 + "\n").toUtf8());
    for (const QString& p : {p1, p2}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << p.toStdString();
        // The signature takes bytes 40 to 43 of a metafile, so 44 bytes are just enough. The size
        // is asserted next, so a file cut short is reported as such.
        const QByteArray head = f.read(44);
        ASSERT_EQ(head.size(), 44);
        EXPECT_EQ(head.mid(40, 4), QByteArray(" EMF"));  // the header record's signature
    }
}

TEST(MakeProjectReport, ADamagedFileInTheMiddleLeavesNoPdf) {
    TempDir dir;
    const QStringList piles = WritePiles(dir, 3);
    // The text starts with the same letters as a real file's mark, so the tool has to look further
    // than these to refuse it.
    ASSERT_TRUE(dir.write("bad.KDQ", QByteArray("ZYNKAP this is no pile file")));
    const QString pdf = dir.file("out.pdf");
    CPrintInfos s;
    const QString settings = WriteSettings(dir, s);
    struct Case { QStringList args; int status; const char* inErr; };
    // The statuses stand for the kind of failure: 1 for a bad command line, 2 for an input that
    // cannot be read, be it a pile or the settings file, and 3 for an output that cannot be
    // written. A good pile comes before the damaged one, so the failure arises after the list has
    // begun well.
    const Case cases[] = {
        {{"project-a", pdf, piles[0], dir.file("bad.KDQ"), piles[1]}, 2, "bad.KDQ"},
        {{"project-b", pdf, piles[0], dir.file("missing.KDQ")}, 2, "missing.KDQ"},
        {{"project-a", pdf, piles[0], "--settings"}, 1, "usage"},
        {{"project-a", pdf, piles[0], "--settings", dir.file("none.xml")}, 2, "none.xml"},
        {{"project-a", pdf, piles[0], "--bmp", "x"}, 1, "usage"},
        {{"project-b", pdf, piles[0], "--english"}, 1, "usage"},
        {{"project-a", dir.file("no/such/folder/out.pdf"), piles[0]}, 3, "out.pdf"},
    };
    for (const Case& c : cases) {
        QByteArray out, err;
        EXPECT_EQ(RunTool(c.args, out, err), c.status) << c.args.join(' ').toStdString();
        EXPECT_TRUE(err.contains(c.inErr)) << err.constData();
        // The cases share one folder and run in turn, so a PDF left behind by one case would make
        // the later ones fail here too; look at the first failure.
        EXPECT_FALSE(QFile::exists(pdf));
    }
}

// Every version is in both layouts, in order, as the program's own reader gives it: a
// file written by the program's Save As (1505) or by the instrument without a saved
// analysis (1, 2000) has its block like the others.
TEST(MakeProjectReport, PilesOfEveryVersionAreInTheReport) {
    TempDir dir;
    QStringList piles;
    for (int version : TestData::kAllVersions) {
        TestData::FileSpec spec = TestData::MakeFileSpec(version, 2, 1024, 1);
        spec.Analysis.PileNumber = QString("ZK-%1").arg(version);
        spec.Analysis.PrintSampleCount = 1024;
        spec.FvvPileNumber = QString("ZK-%1").arg(version);  // the header's, read without an analysis
        const QString path = dir.file(QString("ZK-%1.KDQ").arg(version));
        ASSERT_TRUE(TestData::WriteFile(path, spec));
        piles << path;
    }
    for (const char* kind : {"project-a", "project-b"}) {
        const QString pdf = dir.file(QString("%1.pdf").arg(kind));
        QByteArray out, err;
        ASSERT_EQ(RunTool(QStringList{kind, pdf} + piles, out, err), 0) << err.constData();
        QString text;
        for (int page = 1; page <= pdf::PageCount(pdf); ++page) text += pdf::PageText(pdf, page);
        int at = 0;
        for (int version : TestData::kAllVersions) {
            const int found = text.indexOf(QString("ZK-%1").arg(version), at);
            EXPECT_GE(found, at) << kind << " " << version << "\n" << text.toStdString();
            if (found >= 0) at = found;
        }
    }
}
