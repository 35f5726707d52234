// The project report builders: which files become records and what each record holds,
// the page range for several grids, a damaged file among the chosen ones named while the
// others are reported, each file read once for a job's collection and drawing, the information
// texts, the page bitmap's ink inside the blocks, the metafile export with a refused page,
// the pile bitmap, the database block and the coded layout's legend.
#include "model/PileWave.h"
#include "model/PrintInfos.h"
#include "model/ZYN_KAPDoc.h"
#include "platform/FileException.h"
#include "print/MetafileCanvas.h"
#include "print/RepProjectA.h"
#include "print/RepProjectB.h"
#include "print/ReportFileList.h"
#include "tools/lib/TestDataFiles.h"

#include "support/ScriptedMessageService.h"
#include "support/CurveInk.h"
#include "support/TempDir.h"
#include "support/TestReportHost.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// With curve mode 2 the effective length is the length less h2, so the defaults give 12.46 - 1.0 =
// 11.46. H1 differs from H2 so that a wrong choice between them shows.
struct PileSpec {
    int version = 1405;
    QString number = "ZK-1";
    QString conclusion = QString::fromUtf8("桩身完整");
    int curveMode = 2;
    float length = 12.46f, h1 = 0.5f, h2 = 1.0f, diameter = 800.0f;
};

// Writes one pile file into the test's folder and returns its path, which tests pass on to
// SetItemPaths.
QString WritePile(const TempDir& dir, const QString& name, const PileSpec& p) {
    TestData::FileSpec spec = TestData::MakeFileSpec(p.version, 2, 1024, 1);
    spec.Analysis.PileNumber = p.number;
    spec.Analysis.Description = p.conclusion;
    spec.Analysis.PrintSampleCount = 1024;
    spec.Analysis.CurveMode = p.curveMode;
    spec.Analysis.Length = p.length;
    spec.Analysis.H1 = p.h1;
    spec.Analysis.H2 = p.h2;
    spec.Analysis.Diameter = p.diameter;
    // Each record gets the same gain and filters, so the expected values do not depend on which
    // record the report takes them from.
    for (TestData::RecordSpec& r : spec.Records) {
        r.Gain = 7;
        r.LowPass = 1800;
        r.HighPass = 12;
    }
    const QString path = dir.file(name);
    EXPECT_TRUE(TestData::WriteFile(path, spec));
    return path;
}

// Files and pile numbers both count from 1: P1.KDQ holds ZK-1. The returned list counts from 0, so
// paths[1] is P2.KDQ.
QStringList WritePiles(const TempDir& dir, int count) {
    QStringList paths;
    for (int i = 1; i <= count; ++i) {
        PileSpec p;
        p.number = QString("ZK-%1").arg(i);
        paths << WritePile(dir, QString("P%1.KDQ").arg(i), p);
    }
    return paths;
}

// The framework builds a new fixture for each test, so settings, folder and host records do not
// carry over from one test to the next.
class ProjectReportTest : public ::testing::Test {
protected:
    ProjectReportTest() { m_host.m_doc.m_bLoaded = 1; }
    CPrintInfos& Settings() { return m_host.m_doc.m_PrintInfos; }
    TempDir m_dir;
    TestReportHost m_host;
};

// A canvas that records into an image; the pages listed are refused.
class PageCanvas : public MetafileCanvas {
public:
    // The vectors belong to the test and must outlive the canvas. They collect results there
    // because the canvas itself is handed over to the export and cannot be inspected afterwards.
    PageCanvas(std::vector<QString>* created, std::vector<QImage>* images, bool refuse)
        : m_created(created), m_images(images), m_refuse(refuse) {}
    CDC* Create(const CString& path, int width, int height) override {
        // A null context is how a refused page is reported; nothing is added to either vector for
        // it.
        if (m_refuse) return nullptr;
        m_image = QImage(width, height, QImage::Format_RGB32);
        m_image.fill(Qt::black);  // the export must paint its own white page
        m_dc = std::make_unique<CDC>(&m_image, 96, 96, false);
        m_path = path;
        return m_dc.get();
    }
    bool Close() override {
        // The context draws into m_image, so it is ended before the image is copied into the list.
        m_dc.reset();
        m_created->push_back(m_path);
        m_images->push_back(m_image);
        return true;
    }

private:
    std::vector<QString>* m_created;
    std::vector<QImage>* m_images;
    bool m_refuse;
    QImage m_image;
    // Declared after m_image and therefore destroyed before it, so the context does not outlive
    // its image even when an exception prevents Close.
    std::unique_ptr<CDC> m_dc;
    QString m_path;
};

// A pixel counts when at least one channel is below 200: pure red counts, a pale grey of 220 does
// not. Black counts as well, so a page left unpainted on the black canvas shows up as ink.
bool Ink(QRgb p) { return qRed(p) < 200 || qGreen(p) < 200 || qBlue(p) < 200; }

int InkIn(const QImage& image, const CRect& r) { return ink::CountIn(image, r, Ink); }

// Ink outside every block (each grown by margin for the outline on its right and bottom).
int InkOutside(const QImage& image, const std::vector<CRect>& blocks, int margin) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Pale pixels are dropped first, so the blocks are searched for inked pixels only.
            if (!Ink(image.pixel(x, y))) continue;
            bool inside = false;
            // With margin 2, a block from 100 to 400 accepts x from 98 to 401, because the right
            // edge is exclusive.
            for (const CRect& b : blocks)
                if (x >= b.left - margin && x < b.right + margin && y >= b.top - margin && y < b.bottom + margin) inside = true;
            if (!inside) ++n;
        }
    return n;
}

}  // namespace

TEST_F(ProjectReportTest, ReadsEveryVersionThroughTheCheckedReader) {
    QStringList paths;
    // Taking the versions from the shared table means that a version added there is tested here
    // without a change.
    for (int v : TestData::kAllVersions) {
        PileSpec p;
        p.version = v;
        p.number = QString("V%1").arg(v);
        paths << WritePile(m_dir, QString("V%1.KDQ").arg(v), p);
    }
    CRepProjectA rep(m_host, nullptr);
    rep.SetItemPaths(paths);
    rep.CollectItems();
    // Equal counts mean that no version was refused. The comparison by index below relies on this
    // and on records keeping the order of the paths.
    ASSERT_EQ(rep.RecordCount(), int(TestData::kAllVersions.size()));
    EXPECT_TRUE(rep.UnreadFiles().empty());
    for (size_t i = 0; i < TestData::kAllVersions.size(); ++i) {
        const int v = TestData::kAllVersions[i];
        const ProjectPileRecord& r = *rep.Records()[i];
        EXPECT_EQ(r.path, paths[int(i)]);
        // A file without a saved analysis (1, 2000) shows the values of its header.
        if (v == 1 || v == 2000) continue;
        EXPECT_EQ(r.pileNumber, QString("V%1").arg(v));
        EXPECT_FLOAT_EQ(r.length, 12.46f) << v;
        EXPECT_FLOAT_EQ(r.diameter, 800.0f) << v;
        // The file's curve mode is 2, so h2, here 1.0, is taken off the length.
        EXPECT_FLOAT_EQ(r.effectiveLength, 12.46f - 1.0f) << v;
        EXPECT_EQ(r.gain, 7) << v;
        EXPECT_EQ(r.lowPass, 1800) << v;
        EXPECT_EQ(r.highPass, 12) << v;
        EXPECT_EQ(r.conclusion, QString::fromUtf8("桩身完整")) << v;
    }
    // The fixed index follows the order of kAllVersions. It has to point at a version with a saved
    // analysis, because the length and diameter are compared below.
    const ProjectPileRecord& r = *rep.Records()[3];
    // Collected for a job, the curves wait for their page; a read of its own has them too.
    ASSERT_TRUE(r.record);
    // This second read goes into a record of the test's own and leaves the collected ones as they
    // are.
    ProjectPileRecord own;
    ASSERT_TRUE(rep.ReadPileFile(own, paths[3]));
    ASSERT_TRUE(own.record);
    EXPECT_FLOAT_EQ(own.record->m_LengthFromMarkers, 12.46f);
    EXPECT_FLOAT_EQ(own.record->m_Diameter, 800.0f);
    // Version 1205 has no second dimension of its own: the diameter stands in.
    EXPECT_FLOAT_EQ(rep.Records()[1]->secondDimension, 800.0f);
    EXPECT_FLOAT_EQ(rep.Records()[1]->baseSecondDimension, 0.0f);
    // Every pile has a block with its curves.
    QImage image;
    // Four rows of two columns give eight blocks, and the loop below wants ink in each of them, so
    // it needs at least eight versions.
    Settings().Row = 4;
    Settings().Column = 2;
    ASSERT_TRUE(rep.RenderPageBitmap(image, CRect(0, 0, 600, 850), nullptr));
    for (size_t i = 0; i < rep.PageRects().size(); ++i) EXPECT_GT(InkIn(image, rep.PageRects()[i]), 200) << i;
}

TEST_F(ProjectReportTest, CurveModeIsTheFilesOwnAndChoosesTheEffectiveLength) {
    // Mode 0 takes off h1, giving 12 - 0.5 = 11.5; modes 1 and 2 take off h2, giving 10.75. The
    // stored 7 is out of range and must be treated as 2.
    struct Case { int stored; int mode; float effective; };
    const Case cases[] = {{0, 0, 12.0f - 0.5f}, {1, 1, 12.0f - 1.25f}, {2, 2, 12.0f - 1.25f}, {7, 2, 12.0f - 1.25f}};
    QStringList paths;
    for (const Case& c : cases) {
        PileSpec p;
        p.curveMode = c.stored;
        p.length = 12.0f;
        p.h1 = 0.5f;
        p.h2 = 1.25f;
        // The stored mode is part of the file name, which keeps the four files apart.
        paths << WritePile(m_dir, QString("M%1.KDQ").arg(c.stored), p);
    }
    CRepProjectA rep(m_host, nullptr);
    rep.SetItemPaths(paths);
    rep.CollectItems();
    ASSERT_EQ(rep.RecordCount(), 4);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const ProjectPileRecord& r = *rep.Records()[i];
        EXPECT_EQ(r.curveMode, cases[i].mode) << i;
        ProjectPileRecord own;
        // The mode is checked in two places, the report's record and the curves read with it,
        // because both have to agree on the corrected value.
        ASSERT_TRUE(rep.ReadPileFile(own, paths[int(i)]));
        EXPECT_EQ(own.record->m_CurveMode, cases[i].mode) << i;
        EXPECT_FLOAT_EQ(r.effectiveLength, cases[i].effective) << i;
    }
}

TEST_F(ProjectReportTest, PageRangeForSeveralGridsAroundPageBoundaries) {
    const QStringList paths = WritePiles(m_dir, 13);
    // The page count is the number of files divided by rows times columns, rounded up: 11 files at
    // 5 a page need 3 pages. The cases sit on both sides of the step, such as 5 and 6 files.
    struct Case { int row, column, files, pages; };
    const Case cases[] = {
        {5, 1, 5, 1}, {5, 1, 6, 2}, {5, 1, 7, 2}, {5, 1, 10, 2}, {5, 1, 11, 3},
        {3, 2, 6, 1}, {3, 2, 7, 2}, {3, 2, 13, 3}, {10, 2, 13, 1},
        {0, 0, 3, 3},   // a settings file's 0 counts as 1
        {-2, 9, 5, 3},  // 1 row, 2 columns
    };
    for (const Case& c : cases) {
        Settings().Row = c.row;
        Settings().Column = c.column;
        CRepProjectA rep(m_host, nullptr);
        // Thirteen files are written once and each case takes the first few of them.
        rep.SetItemPaths(paths.mid(0, c.files));
        rep.CollectItems();
        ReportPrintInfo info;
        ASSERT_TRUE(rep.SetPageRange(info));
        EXPECT_EQ(info.minPage, 1);
        EXPECT_EQ(info.maxPage, c.pages) << c.row << "x" << c.column << " " << c.files;
    }
    // The coded layout holds at most 6 rows of one column.
    Settings().Row = 8;
    Settings().Column = 2;
    CRepProjectB coded(m_host, nullptr);
    coded.SetItemPaths(paths);
    coded.CollectItems();
    ReportPrintInfo info;
    coded.SetPageRange(info);
    EXPECT_EQ(info.maxPage, 3);
}

TEST_F(ProjectReportTest, ADamagedOrMissingFileAmongTheChosenIsNamedAndTheOthersReported) {
    const QStringList good = WritePiles(m_dir, 2);
    // The file is built once and each damage is applied to a copy or a part of it, so the cases do
    // not affect one another.
    const TestData::BuiltFile built = TestData::BuildFile(TestData::MakeFileSpec(1405, 2, 1024, 1));
    // A text length far beyond the file's end: refused before anything is sized from it.
    QByteArray hugeText = built.bytes;
    TestData::PutInt32(hugeText, built.layout.sectionAt + 12, 0x7FFFFFF0);
    struct Case { QString name; QByteArray bytes; };
    const Case cases[] = {
        {"hugetext.KDQ", hugeText},
        {"cut.KDQ", TestData::Cut(built.bytes, built.layout.recordAt[1] + 10)},
        {"short.KDQ", QByteArray("ZYNKAP", 6)},
        {"empty.KDQ", QByteArray()},
        {"missing.KDQ", QByteArray()},
    };
    for (const Case& c : cases) {
        const QString path = m_dir.file(c.name);
        // The missing case is left unwritten on purpose; the empty one does exist, with no bytes
        // in it.
        if (c.name != "missing.KDQ") ASSERT_TRUE(TestData::WriteBytes(path, c.bytes));
        // A new message recorder for each case makes the count of one below belong to that case
        // alone.
        ScriptedMessageService prompts;
        CRepProjectA rep(m_host, nullptr);
        // The bad file stands between two good ones, so the test shows that reading goes on after
        // the failure.
        rep.SetItemPaths({good[0], path, good[1]});
        rep.CollectItems();
        ASSERT_EQ(rep.RecordCount(), 2) << c.name.toStdString();
        // The second good pile moves up to index 1, leaving no gap where the bad file was.
        EXPECT_EQ(rep.Records()[1]->path, good[1]);
        ASSERT_EQ(rep.UnreadFiles().size(), 1u);
        EXPECT_EQ(rep.UnreadFiles()[0].m_strFileName, path);
        ASSERT_EQ(prompts.shown().size(), 1u) << c.name.toStdString();
        EXPECT_TRUE(prompts.last().text.contains(path)) << prompts.last().text.toStdString();
        QImage image;
        ASSERT_TRUE(rep.RenderPageBitmap(image, CRect(0, 0, 600, 850), nullptr));
        // The drawing follows the records and not the chosen paths: two piles fill the first two
        // blocks and the third stays blank.
        EXPECT_GT(InkIn(image, rep.PageRects()[1]), 200);
        EXPECT_EQ(InkIn(image, rep.PageRects()[2]), 0);
    }
}

TEST_F(ProjectReportTest, InformationTextsOfBothLanguages) {
    ProjectPileRecord r;
    // The name is longer than the 16 characters printed, so the expected text stops in the middle
    // of a phrase, at "A project name o".
    r.projectName = "A project name of many letters";
    r.pileNumber = "ZK-9";
    // The third decimal shows rounding: 12.456 must print as 12.46, where cutting off would give
    // 12.45.
    r.length = 12.456f;
    r.effectiveLength = 11.2f;
    r.diameter = 800.0f;
    r.secondDimension = 600.0f;
    r.waveSpeed = 3800;
    r.gradeIndex = 2;
    r.gain = 7;
    r.lowPass = 1800;
    r.testDate = QDateTime(QDate(2024, 3, 9), QTime(0, 0));
    r.remark = "note";
    // The item is the index of the line in PileInfoLines. Shape and grade are put into the shared
    // record before each case, replacing the value set above.
    struct Case { int shape, grade, language; int item; const char* text; };
    const Case cases[] = {
        {0, 2, 0, 0, "A project name o"},
        {0, 2, 0, 2, "12.46"},
        {0, 2, 0, 4, "800.00"},
        {1, 2, 0, 4, "800.00*600.00"},
        {2, 2, 0, 4, ""},
        {0, 99, 0, 6, ""},   // a grade outside the table prints nothing
        {0, -1, 0, 6, ""},
        {0, 2, 0, 10, "2024-03-09"},
        {0, 2, 0, 8, "7"},
        {0, 2, 0, 9, "1800"},
    };
    for (const Case& c : cases) {
        r.shape = c.shape;
        r.gradeIndex = c.grade;
        // Settings are made anew for each case, so only the language differs from the defaults.
        CPrintInfos s;
        s.Language = c.language;
        PileInfoLines lines;
        BuildPileInfoLines(s, r, lines);
        EXPECT_EQ(lines.value[size_t(c.item)], QString::fromUtf8(c.text)) << c.item;
    }
    // The same record is formatted twice, and only the language changes between the calls, so a
    // difference in the labels comes from that setting.
    CPrintInfos s;
    PileInfoLines cn, en;
    BuildPileInfoLines(s, r, cn);
    s.Language = 1;
    BuildPileInfoLines(s, r, en);
    EXPECT_EQ(cn.label[1], QString::fromUtf8(" 桩号:"));
    EXPECT_EQ(en.label[1], " ID:");
    EXPECT_EQ(en.label[13], " H2(2):");
    // An instrument model index outside the table names no instrument.
    m_host.m_doc.YiqiXinghao = 1000;
    CRepProjectA rep(m_host, nullptr);
    rep.SetItemPaths(WritePiles(m_dir, 1));
    rep.CollectItems();
    ASSERT_EQ(rep.RecordCount(), 1);
    EXPECT_EQ(rep.Records()[0]->instrumentModel, CString());
}

TEST_F(ProjectReportTest, PageBitmapHasInkInsideTheBlocksOnly) {
    const QStringList paths = WritePiles(m_dir, 3);
    struct Case { int row, column; bool assess; };
    // Three piles leave two, three and one blocks empty in turn, so each grid tests filled and
    // empty blocks together.
    const Case cases[] = {{5, 1, true}, {3, 2, false}, {4, 1, true}};
    for (const Case& c : cases) {
        Settings().Row = c.row;
        Settings().Column = c.column;
        Settings().QualityAssess = c.assess ? 1 : 0;
        CRepProjectA rep(m_host, nullptr);
        rep.SetItemPaths(paths);
        rep.CollectItems();
        QImage image;
        ASSERT_TRUE(rep.RenderPageBitmap(image, CRect(0, 0, 600, 850), nullptr));
        ASSERT_EQ(image.size(), QSize(600, 850));
        const std::vector<CRect>& blocks = rep.PageRects();
        // The grid gives one rectangle for each cell, including those without a pile; the loop
        // below relies on that.
        ASSERT_EQ(int(blocks.size()), c.row * c.column);
        for (size_t i = 0; i < blocks.size(); ++i) {
            const int ink = InkIn(image, blocks[i]);
            if (int(i) < 3) EXPECT_GT(ink, 200) << i;
            else EXPECT_EQ(ink, 0) << "block " << i << " holds no pile";
        }
        // The two pixels of margin allow for the width of the outlines; ink further out would mean
        // that a block draws over its neighbour or the page edge.
        EXPECT_EQ(InkOutside(image, blocks, 2), 0) << c.row << "x" << c.column;
        EXPECT_FALSE(rep.IsRendering());
    }
}

TEST_F(ProjectReportTest, MetafilePerPageWithARefusedPageSkippedAndReported) {
    // Seven piles make two pages with the default settings: records 0 to 4 on the first, 5 and 6
    // on the second.
    const QStringList paths = WritePiles(m_dir, 7);
    std::vector<QString> created;
    std::vector<QImage> images;
    int made = 0;
    // The counter runs on over both exports, so only the very first canvas is refused and the
    // second export gets two working ones.
    m_host.m_canvasFactory = [&] { return std::make_unique<PageCanvas>(&created, &images, ++made == 1); };
    // Each export uses up one answer of the save dialog, in this order.
    m_host.m_savePaths = {m_dir.file("rep.emf"), m_dir.file("again.emf")};
    m_host.m_doc.m_Project.ProjectName = "North";
    CRepProjectA rep(m_host, nullptr);
    rep.SetItemPaths(paths);
    // Page 1 refused: skipped and reported, page 2 written and opened.
    EXPECT_FALSE(rep.ExportEmf());
    EXPECT_EQ(m_host.m_proposed.back(), "Project_North");
    // The page number goes between the base name and the extension, so one chosen path serves
    // several pages.
    EXPECT_EQ(rep.EmfFilesFailed(), QStringList({m_dir.file(QString::fromUtf8("rep_第1页.emf"))}));
    EXPECT_EQ(rep.EmfFilesWritten(), QStringList({m_dir.file(QString::fromUtf8("rep_第2页.emf"))}));
    ASSERT_EQ(m_host.m_opened.size(), 1u);
    EXPECT_EQ(m_host.m_opened.back(), m_dir.file(QString::fromUtf8("rep_第2页.emf")));
    // One image proves that the refused page was not drawn elsewhere; index 0 is therefore page 2.
    ASSERT_EQ(images.size(), 1u);
    // Page 2 holds records 5 and 6 only: ink in the first two blocks, none in the third.
    const std::vector<CRect>& blocks = rep.PageRects();
    EXPECT_GT(InkIn(images[0], blocks[0]), 200);
    EXPECT_GT(InkIn(images[0], blocks[1]), 200);
    // The canvas starts black, so a blank third block also proves that the export painted the page
    // white.
    EXPECT_EQ(InkIn(images[0], blocks[2]), 0);
    EXPECT_FALSE(rep.IsRendering());

    // Both pages written.
    EXPECT_TRUE(rep.ExportEmf());
    // Exactly two entries also show that the list starts afresh; with the earlier page still in it
    // there would be three.
    EXPECT_EQ(rep.EmfFilesWritten().size(), 2);
    EXPECT_EQ(m_host.m_opened.back(), m_dir.file(QString::fromUtf8("again_第2页.emf")));

    // No records: no dialog, nothing opened.
    const size_t proposed = m_host.m_proposed.size(), opened = m_host.m_opened.size();
    CRepProjectA none(m_host, nullptr);
    // With nothing to draw the export gives up before it asks for a path.
    EXPECT_FALSE(none.ExportEmf());
    EXPECT_EQ(m_host.m_proposed.size(), proposed);
    EXPECT_EQ(m_host.m_opened.size(), opened);
}

namespace {
// Both rows are ticked and the second is selected, so a full collection and a single-pile export
// give different results from one list.
class SelectedRow : public ReportFileList {
public:
    int GetItemCount() const override { return 2; }
    int GetStateImage(int) const override { return 2; }
    CString GetItemText(int row, int column) const override {
        if (column == 1) return (row == 0 ? "P1.KDQ" : "P2.KDQ") + CString("*");
        // These numbers differ from the ZK numbers in the files, which shows whether a text came
        // from the list or from the file.
        return column == 2 ? QString("List-%1").arg(row + 1) : CString();
    }
    // Rows count from 0, so this is the second row, List-2.
    int GetSelectionMark() const override { return 1; }
};
}  // namespace

TEST_F(ProjectReportTest, FileListRowsGivePathsAndPileNumbersAndThePileBitmapTakesTheSelectedRow) {
    ScriptedMessageService prompts;
    const QStringList paths = WritePiles(m_dir, 2);
    PileFileEntry a, b;
    a.Name = "P1.KDQ";
    a.Path = paths[0];
    b.Name = "P2.KDQ";
    b.Path = paths[1];
    m_host.m_doc.m_Project.m_Files = {a, b};
    SelectedRow list;
    CRepProjectA rep(m_host, &list);
    rep.CollectItems();
    ASSERT_EQ(rep.RecordCount(), 2);
    // The number in the list wins over the one stored in the file, ZK-1.
    EXPECT_EQ(rep.Records()[0]->pileNumber, "List-1");
    EXPECT_EQ(rep.Records()[1]->path, paths[1]);

    // The value is set to be compared after the export, so that a layout used for the single pile
    // does not stay behind in the user's settings.
    Settings().Row = 5;
    const QString bmp = m_dir.file("pile.bmp");
    rep.SetPreviewMode(true);
    ASSERT_TRUE(rep.ExportPileBitmap(bmp));
    EXPECT_EQ(Settings().Row, 5);
    // The export replaces the two records collected earlier with the selected one, so a caller
    // that needs the full list has to collect again.
    ASSERT_EQ(rep.RecordCount(), 1);
    EXPECT_EQ(rep.Records()[0]->pileNumber, "List-2");
    const QImage image(bmp, "BMP");
    ASSERT_EQ(image.size(), QSize(800, 400));
    // The image is converted because a loaded bitmap may have another pixel format than the RGB32
    // used by the other ink counts.
    EXPECT_GT(InkIn(image.convertToFormat(QImage::Format_RGB32), CRect(0, 0, 800, 400)), 500);
    EXPECT_EQ(m_host.m_opened.back(), bmp);
    // A file that cannot be written is named, and not opened.
    const size_t shown = prompts.shown().size();
    const size_t opened = m_host.m_opened.size();
    // The parent folders do not exist, so the file cannot be created.
    const QString missing = m_dir.file("no/such/folder/pile.bmp");
    EXPECT_FALSE(rep.ExportPileBitmap(missing));
    ASSERT_EQ(prompts.shown().size(), shown + 1);
    EXPECT_TRUE(prompts.shown().back().text.contains(missing));
    EXPECT_EQ(m_host.m_opened.size(), opened);
}

TEST_F(ProjectReportTest, DatabaseBlockDrawsOnePileIntoTheGivenRectangle) {
    CRepProjectA rep(m_host, nullptr);
    // Only the paths are given and CollectItems is not called; the record count below shows that
    // drawing a pile brings in the records itself.
    rep.SetItemPaths(WritePiles(m_dir, 2));
    QImage image(500, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The context lives in its own block, so drawing has ended before the pixels are read.
        CDC dc(&image, 96, 96, false);
        // The index counts from 0, so this is the second pile.
        rep.DrawPilePage(dc, 1, CRect(100, 50, 400, 350));
        // The rectangle covers the whole image, so anything drawn for the index out of range would
        // appear outside the first block.
        rep.DrawPilePage(dc, 5, CRect(0, 0, 500, 400));  // no such pile: nothing
    }
    EXPECT_EQ(rep.RecordCount(), 2);
    EXPECT_GT(InkIn(image, CRect(100, 50, 400, 350)), 500);
    EXPECT_EQ(InkOutside(image, {CRect(100, 50, 400, 350)}, 2), 0);
    EXPECT_FALSE(rep.IsRendering());
}

TEST_F(ProjectReportTest, CodedLegendTextsAndFont) {
    ProjectPileRecord r;
    // One length shows the rounding to a single decimal, 12.46 to 12.5; the diameter and the other
    // values print without decimals.
    r.diameter = 800.0f;
    r.length = 12.46f;
    r.waveSpeed = 3800;
    r.highPass = 12;
    r.lowPass = 1800;
    r.gain = 7;
    const std::array<CString, 6> t = CRepProjectB::LegendTexts(r);
    EXPECT_EQ(t[0], "SZPI:800 m");
    EXPECT_EQ(t[1], "LGPI:12.5 m");
    EXPECT_EQ(t[2], "WSPI:3800 m/s");
    EXPECT_EQ(t[3], "PALO:12 Hz");
    EXPECT_EQ(t[4], "PAHI:1800 Hz");
    EXPECT_EQ(t[5], "FXEX:7");
    // 799.7 must round to 800; cutting off the decimals would print 799.
    r.diameter = 799.7f;
    EXPECT_EQ(CRepProjectB::LegendTexts(r)[0], "SZPI:800 m");

    CRepProjectB rep(m_host, nullptr);
    QImage probe(4, 4, QImage::Format_RGB32);
    // Only the resolution and the printer flag matter for the font, so a tiny image is enough for
    // both contexts.
    CDC printer(&probe, 600, 600, true), screen(&probe, 96, 96, false);
    EXPECT_EQ(rep.LegendFont(printer).height, -78);
    EXPECT_EQ(rep.LegendFont(printer).face, "courier new");
    // In preview mode the height no longer depends on the device: the 600 dpi printer and the 96
    // dpi screen both give -5.
    rep.SetPreviewMode(true);
    EXPECT_EQ(rep.LegendFont(printer).height, -5);
    EXPECT_EQ(rep.LegendFont(screen).height, -5);
}

TEST_F(ProjectReportTest, APileDamagedAfterCollectionRaisesItsErrorWhenItsPageIsDrawnAgain) {
    const QStringList paths = WritePiles(m_dir, 3);
    CRepProjectA rep(m_host, nullptr);
    rep.SetItemPaths(paths);
    rep.CollectItems();
    ASSERT_EQ(rep.RecordCount(), 3);
    QImage image;
    ASSERT_TRUE(rep.RenderPageBitmap(image, CRect(0, 0, 300, 400), nullptr));
    for (const auto& r : rep.Records()) EXPECT_FALSE(r->record) << "curves let go after the page";
    // The first drawing took the curves read by the collection: each file was read once.
    EXPECT_EQ(m_host.m_loaded.size(), 3u);

    // The file is replaced after the curves were let go, so the next drawing has to read it again
    // and meets the damage.
    ASSERT_TRUE(m_dir.write("P2.KDQ", QByteArray("ZYNKAP damaged")));
    try {
        rep.RenderPageBitmap(image, CRect(0, 0, 300, 400), nullptr);
        ADD_FAILURE() << "drawn";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_strFileName, paths[1]);
    }
    // The rendering flag must be reset on the way out through an exception too, or the builder
    // would seem busy from then on.
    EXPECT_FALSE(rep.IsRendering());
    // The image still held the first drawing before the call; it must come back null and not show
    // a page that belongs to an earlier state.
    EXPECT_TRUE(image.isNull());

    std::vector<QString> created;
    std::vector<QImage> images;
    m_host.m_canvasFactory = [&] { return std::make_unique<PageCanvas>(&created, &images, false); };
    m_host.m_savePaths = {m_dir.file("late.emf")};
    CRepProjectA later(m_host, nullptr);
    // The second pile is left out because its file is already damaged.
    later.SetItemPaths({paths[0], paths[2]});
    later.CollectItems();
    // This drawing uses up the curves kept by the collection. Without it the export could draw
    // from them and would not notice the damage made next.
    ASSERT_TRUE(later.RenderPageBitmap(image, CRect(0, 0, 300, 400), nullptr));
    ASSERT_TRUE(m_dir.write("P3.KDQ", QByteArray("ZYNKAP damaged")));
    // Unlike a refused canvas, which is skipped and listed, an unreadable pile ends the whole
    // export with the exception.
    EXPECT_THROW(later.ExportEmf(), CFileException);
    EXPECT_TRUE(later.EmfFilesWritten().isEmpty());
    EXPECT_TRUE(m_host.m_opened.empty());
    EXPECT_FALSE(later.IsRendering());
}

// The curves a collection keeps for the drawing stay within a bound, whatever the number
// of piles: past it they are read again for their page, which draws the same.
TEST_F(ProjectReportTest, CurvesHeldForTheDrawingStayWithinTheirBound) {
    // Long curves reach the bound with fewer piles, which keeps the test short.
    TestData::FileSpec spec = TestData::MakeFileSpec(1405, 2, 4096, 1);
    spec.Analysis.PrintSampleCount = 4096;
    const QString path = m_dir.file("long.KDQ");
    ASSERT_TRUE(TestData::WriteFile(path, spec));
    CRepProjectA rep(m_host, nullptr);
    const int piles = 260;  // about 80 KB of curves each: more than the bound holds
    // The same path is repeated, so one file on disk serves all piles, and each repetition must
    // still give a record of its own.
    rep.SetItemPaths(QStringList(piles, path));
    rep.CollectItems();
    ASSERT_EQ(rep.RecordCount(), piles);
    std::size_t held = 0;
    int withCurves = 0;
    for (const auto& r : rep.Records()) {
        if (!r->record) continue;
        ++withCurves;
        // Capacity is counted instead of size because it is the memory really taken. Four times
        // 4096 floats of 4 bytes are 65536 bytes for a pile.
        held += r->record->m_pV1.capacity() * 4 * sizeof(float);
    }
    EXPECT_LE(held, CRepProjectA::kHeldCurveBytes);
    // Some piles with curves and some without: keeping none would also satisfy the bound, but each
    // file would then be read twice.
    EXPECT_GT(withCurves, 0);
    EXPECT_LT(withCurves, piles);
    // The last pile comes after the bound is reached, so its curves are not kept.
    EXPECT_FALSE(rep.Records().back()->record);
    // A page drawn from the held curves and drawn again from curves read anew: the same.
    QImage held1, read2;
    ASSERT_TRUE(rep.RenderPageBitmap(held1, CRect(0, 0, 300, 400), nullptr));
    // Noted after the first drawing, so that the difference counts only the reads of the second.
    const size_t loads = m_host.m_loaded.size();
    ASSERT_TRUE(rep.RenderPageBitmap(read2, CRect(0, 0, 300, 400), nullptr));
    // There are far more piles than places on a page, so every place is filled and costs exactly
    // one read.
    EXPECT_EQ(m_host.m_loaded.size(), loads + size_t(rep.Grid().PerPage()));
    // The comparison is made pixel by pixel, so even a small difference between held and newly
    // read curves fails the test.
    EXPECT_EQ(held1, read2);
}
