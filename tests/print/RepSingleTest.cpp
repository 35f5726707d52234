// The single-pile report builder: its items and page range, the page layout at screen and
// printer resolutions, the texts of the report, the parts the settings leave out, the
// thumbnail, and the metafile and bitmap exports with their refusals.
#include "model/PileData.h"
#include "model/PrintInfos.h"
#include "model/ZYN_KAPDoc.h"
#include "platform/UiLanguage.h"
#include "print/MetafileCanvas.h"
#include "print/RepSingle.h"
#include "print/ReportFileList.h"
#include "print/SingleReportTexts.h"
#include "tools/lib/TestDataFiles.h"

#include "support/ScriptedMessageService.h"
#include "support/TempDir.h"
#include "support/TestReportHost.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// An in-memory file list. Column 1 gives the name with an asterisk appended and other columns give
// nothing, so a builder must cope with the asterisk to match a row with a project file.
class ListOfFiles : public ReportFileList {
public:
    struct Row { QString name; bool ticked; };
    std::vector<Row> rows;
    int GetItemCount() const override { return int(rows.size()); }
    // Any state other than kUntickedImage is meant to count as ticked; 2 is the one used here. The
    // row index is not checked, so callers must stay below GetItemCount.
    int GetStateImage(int row) const override { return rows[size_t(row)].ticked ? 2 : kUntickedImage; }
    CString GetItemText(int row, int column) const override { return column == 1 ? rows[size_t(row)].name + "*" : CString(); }
};

// A canvas that records into an image, as a metafile would hold the drawing.
class ImageCanvas : public MetafileCanvas {
public:
    // The created list belongs to the test and must outlive the canvas. With refuse set, Create
    // returns null and nothing is recorded.
    explicit ImageCanvas(bool refuse, std::vector<QString>* created) : m_refuse(refuse), m_created(created) {}
    // The returned context is owned by the canvas and draws straight into m_image, so it is valid
    // only until Close or the canvas's destruction.
    CDC* Create(const CString& path, int width, int height) override {
        if (m_refuse) return nullptr;
        m_image = QImage(width, height, QImage::Format_RGB32);
        m_image.fill(Qt::white);
        m_dc = std::make_unique<CDC>(&m_image, 96, 96, false);
        m_path = path;
        return m_dc.get();
    }
    // The context goes first, so that nothing is still drawing on the image when it is saved. The
    // path is recorded before the save is tried, so the list counts closed canvases, not
    // successful files. The content is PNG whatever the extension says.
    bool Close() override {
        if (!m_dc) return false;
        m_dc.reset();
        m_created->push_back(m_path);
        return m_image.save(m_path, "PNG");
    }

private:
    bool m_refuse;
    std::vector<QString>* m_created;
    QImage m_image;
    std::unique_ptr<CDC> m_dc;
    QString m_path;
};

// Counts the pixels that are not opaque white. The rectangle is clipped to the image, with right
// and bottom exclusive, so an empty or outlying one gives 0.
int InkIn(const QImage& image, const CRect& r) {
    int n = 0;
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, image.height()); ++y)
        for (int x = std::max(r.left, 0); x < std::min(r.right, image.width()); ++x)
            if (image.pixel(x, y) != 0xFFFFFFFFu) ++n;
    return n;
}

class RepSingleTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestData::FileSpec spec = TestData::MakeFileSpec(1505, 3, 1024, 2);
        spec.Analysis.PileNumber = "P-7";
        spec.Analysis.Description = QString::fromUtf8("桩身完整");
        // A zero and a non-zero value exercise both forms of the design texts: 0 is reported as
        // "-", and -12.5 as "-12.50 " with a trailing space.
        spec.Analysis.ExtraSizes[0] = 0.0f;
        spec.Analysis.ExtraSizes[1] = -12.5f;
        m_path = m_dir.file("P7.KDQ");
        // A fatal failure here leaves SetUp at once, so no pile is loaded from a file that was not
        // written.
        ASSERT_TRUE(TestData::WriteFile(m_path, spec));
        m_pile.LoadFile(m_path);
        // LayoutPage leaves its rectangles empty unless the document counts as loaded, so the
        // layout and drawing tests depend on this flag.
        m_host.m_doc.m_bLoaded = 1;
    }
    TempDir m_dir;
    QString m_path;
    TestReportHost m_host;
    CPileData m_pile;
};

}  // namespace

TEST_F(RepSingleTest, ItemsAreTheTickedFilesOfTheList) {
    CProjectInfo& project = m_host.m_doc.m_Project;
    project.m_Files = {PileFileEntry{"A.KDQ", "/p/A.KDQ"}, PileFileEntry{"B.KDQ", "/p/B.KDQ"}, PileFileEntry{"C.KDQ", "/p/C.KDQ"}};
    ListOfFiles list;
    list.rows = {{"A.KDQ", true}, {"B.KDQ", false}, {"C.KDQ", true}, {"X.KDQ", true}};
    CRepSingle rep(m_host, m_pile, &list);
    rep.CollectItems();
    // B is not ticked and drops out. X is ticked but unknown to the project; it keeps its place
    // with an empty path, and so still counts as a page.
    EXPECT_EQ(rep.Items(), QStringList({"/p/A.KDQ", "/p/C.KDQ", ""}));
    ReportPrintInfo info;
    EXPECT_TRUE(rep.SetPageRange(info));
    EXPECT_EQ(info.minPage, 1);
    EXPECT_EQ(info.maxPage, 3);

    CRepSingle none(m_host, m_pile, nullptr);
    none.CollectItems();
    EXPECT_TRUE(none.Items().isEmpty());
    none.SetPageRange(info);
    EXPECT_EQ(info.maxPage, 0);  // 1 to 0: nothing prints
}

TEST_F(RepSingleTest, PageLayoutBandsAtScreenAndPrinterResolution) {
    CRepSingle rep(m_host, m_pile, nullptr);
    QImage image(10, 10, QImage::Format_RGB32);
    struct Case { bool preview; int dpi; int top, gap, bottom; };
    // The printer bands are 50, 20 and 20 pixels at 96 dpi and scale with the resolution,
    // truncated: 50 * 600 / 96 = 312.5 gives 312, and 20 * 600 / 96 gives 125. The preview has its
    // own, smaller bands.
    const Case cases[] = {{true, 96, 12, 5, 5}, {false, 600, 312, 125, 125}, {false, 96, 50, 20, 20}};
    for (const Case& c : cases) {
        rep.SetPreviewMode(c.preview);
        CDC dc(&image, c.dpi, c.dpi, !c.preview);
        const CRect page(100, 200, 4000, 6200);
        rep.LayoutPage(page, dc);
        // The height shared out among the parts. In the preview case it is 6000 - 12 - 5 - 5 =
        // 5978, so the info part gets 996 pixels (212 to 1208), the design part runs from 1213 to
        // 2707 and the curves from 2707 to 4699.
        const int l = page.Height() - c.top - c.gap - c.bottom;
        EXPECT_EQ(rep.m_InfoRect, CRect(100, 200 + c.top, 4000, 200 + c.top + l / 6)) << c.dpi;
        EXPECT_EQ(rep.m_DesignRect.top, rep.m_InfoRect.bottom + c.gap);
        EXPECT_EQ(rep.m_DesignRect.bottom, int(double(l) * 1.5 / 6.0 + rep.m_DesignRect.top));
        EXPECT_EQ(rep.m_CurveRect, CRect(100, rep.m_DesignRect.bottom, 4000, rep.m_DesignRect.bottom + 2 * l / 6));
        // The result part is not computed as a share: it takes what is left down to the bottom
        // band, so the rounding of the other parts ends up here. In the preview case it runs from
        // 4699 to 6195.
        EXPECT_EQ(rep.m_ResultRect, CRect(100, rep.m_CurveRect.bottom, 4000, 6200 - c.bottom));
    }
    rep.SetPreviewMode(false);
    // Without a loaded data file nothing is laid out.
    m_host.m_doc.m_bLoaded = 0;
    // A new builder is needed, because the first one still holds the rectangles of the cases
    // above.
    CRepSingle other(m_host, m_pile, nullptr);
    CDC dc(&image, 96, 96);
    other.LayoutPage(CRect(0, 0, 500, 800), dc);
    EXPECT_TRUE(other.m_InfoRect.IsRectNull());
}

TEST_F(RepSingleTest, TextsOfTheReport) {
    CRepSingle rep(m_host, m_pile, nullptr);
    SingleReportTexts t;
    m_host.m_doc.m_Project.ProjectName = "Harbour";
    m_host.m_doc.JianceYiju = 99;  // out of the table: an empty text, no crash
    m_pile.m_CurveMode = 2;
    FillSingleReportTexts(rep, m_pile, t);
    EXPECT_EQ(t.text[SingleReportTexts::ProjectName], "Harbour");
    EXPECT_EQ(t.text[SingleReportTexts::PileNumber], "P-7");
    EXPECT_EQ(t.text[SingleReportTexts::TestStandard], "");
    EXPECT_EQ(t.text[SingleReportTexts::DesignTop], "-");
    EXPECT_EQ(t.text[SingleReportTexts::DesignToe], "-12.50 ");
    EXPECT_EQ(t.text[SingleReportTexts::Conclusion], QString::fromUtf8("桩身完整"));
    EXPECT_EQ(t.text[SingleReportTexts::Height1], QString::asprintf("%.2f", double(m_pile.m_H1)));
    EXPECT_NE(t.record, nullptr);
    const QString dash = QString::fromUtf8("—");
    struct Case { int mode; bool h1, h2, diff; };
    // True means the text is a dash. Mode 0 shows only the first height, mode 1 only the second,
    // and mode 2 both. The difference needs both heights, so it appears in mode 2 alone.
    const Case cases[] = {{0, false, true, true}, {1, true, false, true}, {2, false, false, false}};
    for (const Case& c : cases) {
        m_pile.m_CurveMode = c.mode;
        // The same text object is refilled for each mode, so a dash or number left from the
        // previous mode would show up as a failure.
        FillSingleReportTexts(rep, m_pile, t);
        EXPECT_EQ(t.text[SingleReportTexts::Height1] == dash, c.h1) << c.mode;
        EXPECT_EQ(t.text[SingleReportTexts::Height2] == dash, c.h2) << c.mode;
        EXPECT_EQ(t.text[SingleReportTexts::HeightDifference] == dash, c.diff) << c.mode;
    }
    // English shape names in an English report.
    m_host.Settings().Language = 1;
    m_pile.m_ShapeIndex = 0;
    FillSingleReportTexts(rep, m_pile, t);
    EXPECT_EQ(t.text[SingleReportTexts::PileShape], PileShapeName(0, true));
}

TEST_F(RepSingleTest, FontsFollowTheInterfaceLanguageNotTheReportLanguage) {
    // The interface language is static state shared with other tests, so its value is kept here
    // and put back at the end.
    const bool english = UiLanguage::IsEnglish();
    UiLanguage::SetEnglish(false);
    m_host.Settings().Language = 1;
    CRepSingle rep(m_host, m_pile, nullptr);
    QImage image(10, 10, QImage::Format_RGB32);
    CDC dc(&image, 96, 96);
    // The layout has to come first, because the default font heights are fractions of the info
    // part's height.
    rep.LayoutPage(CRect(0, 0, 800, 1100), dc);
    const int info = rep.m_InfoRect.Height();
    const GdiFont* f = rep.CreateReportFont(1, dc, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->face, QString::fromUtf8("新宋体"));
    EXPECT_EQ(f->weight, 700);
    // Integer division, with one pixel added for font 1 only. An info height of 168 would give 22
    // for font 1, 21 for font 2 and 9 for font 3.
    EXPECT_EQ(f->height, info / 8 + 1);
    EXPECT_EQ(rep.CreateReportFont(2, dc, 0)->height, info / 8);
    // A height other than 0 replaces the derived one for font 2. The unknown font number 9 below
    // gives a height of 0 even though 50 is asked for.
    EXPECT_EQ(rep.CreateReportFont(2, dc, 33)->height, 33);
    EXPECT_EQ(rep.CreateReportFont(3, dc, 0)->height, info / 17);
    EXPECT_EQ(rep.CreateReportFont(9, dc, 50)->height, 0);
    rep.SetPreviewMode(true);
    // In preview mode the asked height is ignored and the info height decides. Switching the mode
    // does not lay the page out again, so the height measured above still applies.
    EXPECT_EQ(rep.CreateReportFont(2, dc, 33)->height, info / 18);
    UiLanguage::SetEnglish(true);
    EXPECT_EQ(rep.CreateReportFont(2, dc, 0)->face, "Arial");
    UiLanguage::SetEnglish(english);
}

TEST_F(RepSingleTest, PartsLeftOutBySettingsStayBlank) {
    CRepSingle rep(m_host, m_pile, nullptr);
    const CRect target(0, 0, 600, 850);
    struct Case { int head1, head2, wave, result; };
    const Case cases[] = {{1, 1, 1, 1}, {1, 0, 1, 1}, {0, 0, 1, 0}, {1, 1, 0, 1}};
    for (const Case& c : cases) {
        CPrintInfos& s = m_host.Settings();
        s.Head1 = c.head1;
        s.Head2 = c.head2;
        s.WaveGraph = c.wave;
        s.DetectResult = c.result;
        // One builder renders all four cases, so a part drawn in an earlier case must not survive
        // into the next page. The page stays with the builder; the test does not free it.
        const QImage* page = rep.RenderBitmap(target);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->size(), QSize(600, 850));
        // The rectangles are read after rendering, which lays out the page. Shrinking the copies
        // by 2 pixels keeps lines on the shared borders from counting as ink of a part that was
        // left out.
        CRect info = rep.m_InfoRect, design = rep.m_DesignRect, curves = rep.m_CurveRect;
        info.DeflateRect(2, 2);
        design.DeflateRect(2, 2);
        curves.DeflateRect(2, 2);
        EXPECT_EQ(InkIn(*page, info) > 0, bool(c.head1)) << c.head1 << c.head2 << c.wave;
        EXPECT_EQ(InkIn(*page, design) > 0, bool(c.head2)) << c.head1 << c.head2 << c.wave;
        EXPECT_EQ(InkIn(*page, curves) > 100, bool(c.wave)) << c.head1 << c.head2 << c.wave;
        EXPECT_FALSE(rep.IsRendering());
    }
}

TEST_F(RepSingleTest, ThumbnailInThePreviewForm) {
    CRepSingle rep(m_host, m_pile, nullptr);
    rep.SetPreviewMode(true);
    const QImage* page = rep.RenderBitmap(CRect(0, 0, 210, 297));
    rep.SetPreviewMode(false);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->size(), QSize(210, 297));
    // The page sits inset by 5 (10 at the bottom), the title band 12 pixels high.
    EXPECT_EQ(rep.PageRects().front(), CRect(5, 5, 205, 287));
    EXPECT_EQ(rep.m_InfoRect.top, 5 + 12);
    EXPECT_GT(InkIn(*page, rep.m_CurveRect), 50);
    // Rows 0 to 3 lie outside the inset of 5, so they must stay white.
    EXPECT_EQ(InkIn(*page, CRect(0, 0, 210, 4)), 0);

    // A reference context of twice the resolution doubles the bands; no file is read.
    QImage probe(10, 10, QImage::Format_RGB32);
    CDC reference(&probe, 192, 192, true);
    // This pointer is global and refers to a local context, so it has to be cleared before the
    // test ends. While set, its resolution governs the bands: 12 * 192 / 96 = 24. The inset of 5
    // does not scale.
    ReportPreviewDC = &reference;
    rep.SetPreviewMode(true);
    ASSERT_NE(rep.RenderBitmap(CRect(0, 0, 420, 594)), nullptr);
    rep.SetPreviewMode(false);
    ReportPreviewDC = nullptr;
    EXPECT_EQ(rep.m_InfoRect.top, 5 + 24);
    EXPECT_TRUE(m_host.m_loaded.empty());
}

TEST_F(RepSingleTest, MetafileExportAndItsRefusals) {
    ScriptedMessageService prompts;
    std::vector<QString> created;
    bool refuse = false;
    // The flag is captured by reference, so changing it later affects canvases made by the factory
    // already installed.
    m_host.m_canvasFactory = [&] { return std::make_unique<ImageCanvas>(refuse, &created); };
    CRepSingle rep(m_host, m_pile, nullptr);

    // Cancelled dialog: nothing written or opened; the proposed name carries the pile number.
    EXPECT_FALSE(rep.ExportEmf());
    ASSERT_EQ(m_host.m_proposed.size(), 1u);
    EXPECT_EQ(m_host.m_proposed[0], "Single_P-7");
    EXPECT_TRUE(created.empty());

    // The canvas refuses (the user keeps the old picture, or the file cannot be made).
    refuse = true;
    m_host.m_savePaths.push_back(m_dir.file("refused.emf"));
    EXPECT_FALSE(rep.ExportEmf());
    EXPECT_TRUE(created.empty());
    EXPECT_TRUE(m_host.m_opened.empty());
    EXPECT_FALSE(rep.IsRendering());

    // No canvas at all in this program: a failure, nothing opened.
    m_host.m_canvasFactory = nullptr;
    m_host.m_savePaths.push_back(m_dir.file("none.emf"));
    EXPECT_FALSE(rep.ExportEmf());
    EXPECT_TRUE(m_host.m_opened.empty());

    // Written: the page drawn into the canvas and opened.
    refuse = false;
    m_host.m_canvasFactory = [&] { return std::make_unique<ImageCanvas>(refuse, &created); };
    const QString path = m_dir.file("page.emf");
    m_host.m_savePaths.push_back(path);
    EXPECT_TRUE(rep.ExportEmf());
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(m_host.m_opened, std::vector<CString>{path});
    // The format is named because ImageCanvas stores PNG data under the .emf name.
    const QImage picture(path, "PNG");
    ASSERT_FALSE(picture.isNull());
    float w = 0, h = 0;
    rep.GetPrintableSize(w, h);
    // The printable size is in millimetres and is converted to pixels at 96 dpi, truncated: a
    // width of 175 mm gives 661.
    EXPECT_EQ(picture.width(), int(96.0f * w / 25.4f));
    EXPECT_GT(InkIn(picture, rep.m_CurveRect), 100);

    // A pile without records opens no dialog and writes nothing.
    CPileData empty;
    CRepSingle nothing(m_host, empty, nullptr);
    // The count is compared before and after because the exports above have already proposed
    // names.
    const size_t asked = m_host.m_proposed.size();
    EXPECT_FALSE(nothing.ExportEmf());
    EXPECT_EQ(m_host.m_proposed.size(), asked);
}

TEST_F(RepSingleTest, WaveBitmapExport) {
    ScriptedMessageService prompts;
    m_pile.m_PrintFirstSample = 0;
    m_pile.m_PrintSampleCount = 1024;
    CRepSingle rep(m_host, m_pile, nullptr);
    const QString path = m_dir.file("wave.bmp");
    ASSERT_TRUE(rep.ExportWaveBitmap(path));
    const QImage bmp(path, "BMP");
    ASSERT_EQ(bmp.size(), QSize(768, 400));
    EXPECT_GT(InkIn(bmp, CRect(0, 0, 768, 200)), 200);
    EXPECT_EQ(m_host.m_opened, std::vector<CString>{path});
    EXPECT_TRUE(prompts.shown().empty());
    // A file that cannot be written is named, and not opened.
    const QString missing = m_dir.file("no/such/folder/wave.bmp");
    EXPECT_FALSE(rep.ExportWaveBitmap(missing));
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.shown()[0].text.contains(missing));
    // The single entry is the one from the successful export above.
    EXPECT_EQ(m_host.m_opened.size(), 1u);
}

TEST_F(RepSingleTest, MissingWordTemplateIsReported) {
    ScriptedMessageService prompts;
    CRepSingle rep(m_host, m_pile, nullptr);
    rep.ExportWord();
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.last().own);
    EXPECT_EQ(prompts.last().caption, QString::fromUtf8("提示"));
    EXPECT_TRUE(prompts.last().text.startsWith("SingleBoltReport.dot"));
}

// A metafile that cannot be made where the user chose is named in a message, as the
// project report's pages are; nothing is opened.
TEST_F(RepSingleTest, AMetafileThatCannotBeWrittenIsNamed) {
    ScriptedMessageService prompts;
    // The qualified call goes straight to the base class's canvas. A plain call would be
    // dispatched to the test host, which uses this very factory.
    m_host.m_canvasFactory = [this] { return m_host.ReportHost::NewMetafileCanvas(); };
    CRepSingle rep(m_host, m_pile, nullptr);
    const QString path = m_dir.file("no such folder/page.emf");
    m_host.m_savePaths.push_back(path);
    EXPECT_FALSE(rep.ExportEmf());
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_TRUE(prompts.shown()[0].text.contains(path)) << prompts.shown()[0].text.toStdString();
    EXPECT_TRUE(m_host.m_opened.empty());
    EXPECT_FALSE(QFile::exists(path));
}
