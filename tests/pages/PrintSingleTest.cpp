// The single-pile report page on a project of analysed files: the list, the moves, the
// sort and check-all, the write-back of a pile's edits, the previews, printing, and the
// main window hidden and shown again.
#include "PageFixture.h"

#include "print/pages/PageIds.h"
#include "print/pages/PrintSingle.h"

#include "dialogs/SListCtrl.h"
#include "model/LineStyleTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include "dialogs/MyComboBox.h"
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include "platform/WordDocument.h"
#include "tools/lib/ReportTemplates.h"
#include <QDateEdit>
#include <QDir>

using namespace PageId;

namespace {

class PrintSingleTest : public PageTest {
protected:
    CPrintSingle& Open() {
        page = std::make_unique<CPrintSingle>(&host.Document().m_PrintInfos, host);
        host.mainWindow.hide();
        page->show();
        return *page;
    }
    template <class W>
    W* Item(int id) const {
        return qobject_cast<W*>(page->GetDlgItem(id));
    }
    void Select(int row) { page->FileList()->SetSelectionMark(row); }

    std::unique_ptr<CPrintSingle> page;
};

}  // namespace

TEST_F(PrintSingleTest, ListsTheAnalysedFilesInProjectOrder) {
    MakeDefaultProject();
    CPrintSingle& p = Open();
    EXPECT_EQ(p.windowTitle(), QString::fromUtf8("输出单桩报告"));
    EXPECT_EQ(Column(p, 0), QStringList({"1", "2", "3"}));
    EXPECT_EQ(Column(p, 1), QStringList({"P1.KDQ*", "P2.KDQ*", "P3.KDQ*"}));
    EXPECT_EQ(Column(p, 2), QStringList({"P-10", "P-2", "P-30"}));
    EXPECT_EQ(Column(p, 3), QStringList({"2019-03-07", "2019-03-05", "2019-03-06"}));
    EXPECT_EQ(p.GetItemText(0, 4), "conclusion P1.KDQ");
    // The document's file is the current row and its pile is the page's.
    EXPECT_EQ(p.CurrentRow(), 1);
    EXPECT_EQ(p.PagePile().m_Path, PathOf("P2.KDQ"));
    EXPECT_EQ(Item<QLineEdit>(kPileNumber)->text(), "P-2");
    for (int r = 0; r < 3; ++r) EXPECT_EQ(p.GetStateImage(r), 2);
    EXPECT_EQ(Item<QCheckBox>(kCheckAll)->checkState(), Qt::Checked);
    // The document's own pile data is not the page's.
    EXPECT_NE(&p.PagePile(), &host.Document().m_PileData);
    // Every listed file shows V1+V2: only the time axis is offered.
    EXPECT_EQ(p.CurveModeSummary(), 2);
    EXPECT_EQ(Item<QComboBox>(kAxisUnit)->count(), 1);
    EXPECT_EQ(host.Document().ShowStyle, 1);
}

TEST_F(PrintSingleTest, MovesCheckAllAndSort) {
    MakeDefaultProject();
    CPrintSingle& p = Open();
    Select(0);
    ASSERT_EQ(p.CurrentRow(), 0);
    p.OnMoveUp();  // nothing above row 0
    EXPECT_EQ(Column(p, 1), QStringList({"P1.KDQ*", "P2.KDQ*", "P3.KDQ*"}));
    p.SetRowChecked(0, false);
    p.OnMoveDown();
    EXPECT_EQ(Column(p, 1), QStringList({"P2.KDQ*", "P1.KDQ*", "P3.KDQ*"}));
    EXPECT_EQ(p.CurrentRow(), 1);
    EXPECT_FALSE(p.IsRowChecked(1));  // the check state travels with the pile
    EXPECT_TRUE(p.IsRowChecked(0));
    p.OnMoveBottom();
    EXPECT_EQ(Column(p, 1), QStringList({"P2.KDQ*", "P3.KDQ*", "P1.KDQ*"}));
    EXPECT_EQ(Column(p, 0), QStringList({"1", "2", "3"}));
    EXPECT_EQ(p.CurrentRow(), 2);
    p.OnMoveDown();  // nothing below the last row
    p.OnMoveTop();
    EXPECT_EQ(Column(p, 1), QStringList({"P1.KDQ*", "P2.KDQ*", "P3.KDQ*"}));
    EXPECT_EQ(Column(p, 0), QStringList({"1", "2", "3"}));
    EXPECT_FALSE(p.IsRowChecked(0));
    // The page pile did not change with the moves.
    EXPECT_EQ(p.PagePile().m_Path, PathOf("P1.KDQ"));

    // Check-all: a click moves the three-state box as a Windows box does (unchecked ->
    // checked -> indeterminate -> unchecked), and a box left indeterminate ends unchecked.
    QCheckBox* all = Item<QCheckBox>(kCheckAll);
    EXPECT_EQ(all->checkState(), Qt::PartiallyChecked);
    auto clickBox = [&] { QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(6, all->height() / 2)); };
    auto rowsChecked = [&] {
        int n = 0;
        for (int r = 0; r < 3; ++r) n += p.IsRowChecked(r) ? 1 : 0;
        return n;
    };
    const struct {
        Qt::CheckState after;
        int checkedRows;
    } clicks[] = {{Qt::Unchecked, 0}, {Qt::Checked, 3}, {Qt::Unchecked, 0}, {Qt::Checked, 3}, {Qt::Unchecked, 0}};
    for (const auto& c : clicks) {
        clickBox();
        EXPECT_EQ(all->checkState(), c.after);
        EXPECT_EQ(rowsChecked(), c.checkedRows);
    }
    p.SetRowChecked(2, true);
    all->setCheckState(Qt::PartiallyChecked);
    p.OnCheckAllClicked();
    EXPECT_EQ(all->checkState(), Qt::Unchecked);
    EXPECT_FALSE(p.IsRowChecked(2));

    // Sort: pile numbers in natural order, then reversed; column 0 only remembered.
    p.SetRowChecked(1, true);  // P2 ticked
    p.OnHeaderClicked(2);
    EXPECT_EQ(Column(p, 2), QStringList({"P-2", "P-10", "P-30"}));
    EXPECT_TRUE(p.IsRowChecked(0));  // ticks follow their piles
    EXPECT_FALSE(p.IsRowChecked(1));
    EXPECT_EQ(p.CurrentRow(), 1);  // the page pile's row (P1) stays current
    p.OnHeaderClicked(2);
    EXPECT_EQ(Column(p, 2), QStringList({"P-30", "P-10", "P-2"}));
    EXPECT_EQ(Column(p, 0), QStringList({"1", "2", "3"}));
    p.OnHeaderClicked(0);
    EXPECT_EQ(Column(p, 2), QStringList({"P-30", "P-10", "P-2"}));
    p.OnHeaderClicked(3);  // a new column sorts ascending
    EXPECT_EQ(Column(p, 3), QStringList({"2019-03-05", "2019-03-06", "2019-03-07"}));
    EXPECT_EQ(CPrintDlg::SortColumn(), 3);
    EXPECT_TRUE(CPrintDlg::SortAscending());
    // The project's own list keeps its order.
    EXPECT_EQ(host.Document().m_Project.m_Files[0].Name, "P1.KDQ");
}

TEST_F(PrintSingleTest, LeavingAPileWritesItsEditsIntoItsFile) {
    MakeDefaultProject();
    CPrintSingle& p = Open();
    ASSERT_EQ(p.CurrentRow(), 1);
    Item<QPlainTextEdit>(kDescription)->setPlainText("edited conclusion");
    Item<QLineEdit>(kTopDesign)->setText("3.5");
    Item<QLineEdit>(kHighPass)->setText("12");
    const QByteArray other = dir.read("Harbour/P3.KDQ");
    Select(0);
    EXPECT_EQ(p.CurrentRow(), 0);
    EXPECT_EQ(p.PagePile().m_Path, PathOf("P1.KDQ"));
    EXPECT_EQ(p.GetItemText(1, 4), "edited conclusion");
    // Read back through the reader.
    CPileData back;
    back.LoadFile(PathOf("P2.KDQ"));
    EXPECT_EQ(back.m_Description, "edited conclusion");
    EXPECT_EQ(back.m_ExtraSizes[0], 3.5f);
    ASSERT_NE(back.Record(back.m_CurrentRecord), nullptr);
    EXPECT_EQ(back.Record(back.m_CurrentRecord)->m_HighPass, 12);
    EXPECT_EQ(back.m_PileNumber, "P-2");
    EXPECT_EQ(dir.read("Harbour/P3.KDQ"), other);  // no other file is touched
    // Save writes the pile on the page.
    Item<QLineEdit>(kTopMeasured)->setText("-1.25");
    p.OnSave();
    CPileData saved;
    saved.LoadFile(PathOf("P1.KDQ"));
    EXPECT_EQ(saved.m_ExtraSizes[2], -1.25f);
    // The document's own pile data was not touched.
    EXPECT_EQ(host.Document().m_PileData.m_Description, "conclusion P2.KDQ");
}

// What the page can only show with a stand-in (a class its list does not offer, a date
// the file does not hold) stays as the file has it when the row is left, unless the user
// chose another value.
TEST_F(PrintSingleTest, LeavingAPileKeepsWhatItsControlsCouldNotShow) {
    MakeDefaultProject();
    TestData::FileSpec odd = SpecOf({"P2.KDQ", "P-2", "", true, 2});
    odd.Analysis.ClassText = "V";
    ASSERT_TRUE(TestData::WriteFile(PathOf("P2.KDQ"), odd));
    CPileData before;
    before.LoadFile(PathOf("P2.KDQ"));
    ASSERT_FALSE(before.m_TestDate.isValid());
    CPrintSingle& p = Open();
    ASSERT_EQ(p.PagePile().m_Path, PathOf("P2.KDQ"));
    EXPECT_EQ(Item<QComboBox>(kClass)->currentIndex(), -1);
    Item<QPlainTextEdit>(kDescription)->setPlainText("edited");
    Select(0);
    CPileData back;
    back.LoadFile(PathOf("P2.KDQ"));
    EXPECT_EQ(back.m_Description, "edited");
    EXPECT_EQ(back.m_ClassText, "V");
    EXPECT_FALSE(back.m_TestDate.isValid());

    // Chosen on the page, both are written.
    Select(1);
    Item<QComboBox>(kClass)->setCurrentIndex(2);
    Item<QDateEdit>(kTestDate)->setDate(QDate(2021, 5, 6));
    Select(0);
    back.LoadFile(PathOf("P2.KDQ"));
    EXPECT_EQ(back.m_ClassText, Item<QComboBox>(kClass)->itemText(2));
    EXPECT_EQ(back.m_TestDate.date(), QDate(2021, 5, 6));
}

TEST_F(PrintSingleTest, ShownOnlyFieldsTakeNoTyping) {
    MakeDefaultProject();
    CPrintSingle& p = Open();
    for (int id : {kBaseSize, kSecondBaseSize, kPileNumber, kLength, kSingleH1, kCalibration1})
        EXPECT_TRUE(Item<QLineEdit>(id)->isReadOnly()) << id;
    const float base = p.PagePile().m_BaseSize;
    Item<QLineEdit>(kBaseSize)->setText("999");  // as a program could, past the read-only flag
    p.OnSave();
    CPileData back;
    back.LoadFile(PathOf("P2.KDQ"));
    EXPECT_EQ(back.m_BaseSize, base);
    p.SyncRecordFields(false);  // the next load shows the stored value
    EXPECT_EQ(Item<QLineEdit>(kBaseSize)->text(), QString::asprintf("%.2f", double(base)));
}

TEST_F(PrintSingleTest, AValueThatCannotBeReadKeepsTheRow) {
    MakeDefaultProject();
    CPrintSingle& p = Open();
    const QByteArray before = dir.read("Harbour/P2.KDQ");
    Item<QLineEdit>(kTopDesign)->setText("abc");
    prompts.clear();
    Select(2);
    EXPECT_EQ(p.CurrentRow(), 1);
    EXPECT_EQ(p.FileList()->GetSelectionMark(), 1);
    EXPECT_FALSE(prompts.shown().empty());
    EXPECT_EQ(dir.read("Harbour/P2.KDQ"), before);
}

TEST_F(PrintSingleTest, AFailedWriteLeavesTheFileAndSaysSo) {
    MakeDefaultProject();
    CPrintSingle& p = Open();
    // The file shrank behind the page's back: the in-place write refuses it.
    const QByteArray cut = TestData::Cut(dir.read("Harbour/P2.KDQ"), 600);
    ASSERT_TRUE(TestData::WriteBytes(PathOf("P2.KDQ"), cut));
    Item<QPlainTextEdit>(kDescription)->setPlainText("lost?");
    prompts.clear();
    p.OnSave();
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_TRUE(prompts.last().text.contains("P2.KDQ")) << prompts.last().text.toStdString();
    EXPECT_EQ(dir.read("Harbour/P2.KDQ"), cut);
    // The edit stays on the page, and the next pile loads.
    EXPECT_EQ(p.PagePile().m_Description, "lost?");
    Select(0);
    EXPECT_EQ(p.CurrentRow(), 0);
}

TEST_F(PrintSingleTest, ADamagedFileIsNamedAndLeftUnchecked) {
    MakeDefaultProject();
    // P3 is damaged after the project was scanned.
    QByteArray bytes = dir.read("Harbour/P3.KDQ");
    TestData::PutInt32(bytes, 10, 4242);  // a version the reader does not take
    ASSERT_TRUE(TestData::WriteBytes(PathOf("P3.KDQ"), bytes));
    CPrintSingle& p = Open();
    bool named = false;
    for (const auto& s : prompts.shown()) named = named || s.text.contains("P3.KDQ");
    EXPECT_TRUE(named);
    ASSERT_EQ(p.GetItemCount(), 3);
    EXPECT_FALSE(p.IsRowChecked(2));
    EXPECT_TRUE(p.IsRowChecked(0));
    prompts.clear();

    // A file damaged while the page is up: selecting it names it and unticks it.
    bytes = dir.read("Harbour/P1.KDQ");
    ASSERT_TRUE(TestData::WriteBytes(PathOf("P1.KDQ"), TestData::Cut(bytes, 40)));
    Select(0);
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_TRUE(prompts.last().text.contains("P1.KDQ"));
    EXPECT_FALSE(p.IsRowChecked(0));
    EXPECT_EQ(p.PagePile().m_Path, PathOf("P2.KDQ"));  // the page pile is as it was
}

TEST_F(PrintSingleTest, PreviewsShowThePile) {
    MakeDefaultProject();
    CPrintSingle& p = Open();
    const QImage& wave = p.WavePreviewBitmap();
    ASSERT_FALSE(wave.isNull());
    const QLabel* waveStatic = qobject_cast<QLabel*>(p.GetDlgItem(kWavePreview));
    EXPECT_EQ(wave.width(), std::max(waveStatic->contentsRect().width(), waveStatic->minimumWidth()));
    // Curves in the left and the right half of the strip.
    EXPECT_GT(InkIn(wave, QRect(0, 0, wave.width() / 2, wave.height())), 100);
    EXPECT_GT(InkIn(wave, QRect(wave.width() / 2, 0, wave.width() / 2, wave.height())), 100);
    p.OnApply();
    const QImage& preview = p.PagePreviewBitmap();
    ASSERT_FALSE(preview.isNull());
    EXPECT_GT(InkIn(preview, QRect(0, 0, preview.width(), preview.height() / 3)), 50);   // title and table
    EXPECT_GT(InkIn(preview, QRect(0, preview.height() / 3, preview.width(), preview.height() / 3)), 50);  // curves
    ASSERT_NE(qobject_cast<QLabel*>(p.GetDlgItem(kPagePreview))->pixmap().toImage().width(), 0);
}

TEST_F(PrintSingleTest, PrintMakesOnePagePerTickedPile) {
    MakeDefaultProject();
    CPrintSingle& p = Open();
    p.SetRowChecked(0, false);
    p.OnReport(CReportPrintHost::KindPrint);
    ASSERT_EQ(host.printing.prints, 1);
    ASSERT_TRUE(host.printing.ok);
    EXPECT_EQ(pdf::PageCount(host.printing.pdfPath), 2);
    EXPECT_TRUE(pdf::PageText(host.printing.pdfPath, 1).contains("P-2"));
    EXPECT_TRUE(pdf::PageText(host.printing.pdfPath, 2).contains("P-30"));
    // The preview runs in the main window.
    host.mainWindow.hide();
    p.OnReport(CReportPrintHost::KindPreview);
    EXPECT_EQ(host.printing.previews, 1);
    EXPECT_TRUE(host.mainWindow.isVisible());
}

TEST_F(PrintSingleTest, CurvePictureExportAndItsCancel) {
    MakeDefaultProject();
    CPrintSingle& p = Open();
    p.OnExportWaveBitmap();  // cancelled: nothing written
    ASSERT_EQ(host.reports.m_proposed.size(), 1u);
    EXPECT_EQ(host.reports.m_proposed[0], QString::fromUtf8("KAP单波图片_P-2"));
    const QString bmp = dir.file("curves.bmp");
    EXPECT_FALSE(QFile::exists(bmp));
    host.reports.m_savePaths.push_back(bmp);
    p.OnExportWaveBitmap();
    EXPECT_TRUE(QImage(bmp).width() > 0);
}

TEST_F(PrintSingleTest, ReportLanguageAndTextCarryOver) {
    host.Document().m_PrintInfos.SingleLan = 1;
    MakeProject({{"P1.KDQ", "P-1", "2019-03-07", true, 2}, {"P2.KDQ", "P-2", "2019-03-05", true, 1}}, "P1.KDQ");
    // P1 carries an analysis text, P2 has none.
    TestData::FileSpec spec = SpecOf({"P1.KDQ", "P-1", "2019-03-07", true, 2});
    spec.Analysis.AnalysisText2 = "carried";
    ASSERT_TRUE(TestData::WriteFile(PathOf("P1.KDQ"), spec));
    spec = SpecOf({"P2.KDQ", "P-2", "2019-03-05", true, 1});
    spec.Analysis.AnalysisText2.clear();
    ASSERT_TRUE(TestData::WriteFile(PathOf("P2.KDQ"), spec));
    CPrintSingle& p = Open();
    EXPECT_EQ(host.Document().m_PrintInfos.Language, 1);
    EXPECT_EQ(Item<QComboBox>(kReportLanguage)->currentIndex(), 1);
    EXPECT_EQ(p.PagePile().m_AnalysisText2, "carried");
    Select(1);
    EXPECT_EQ(p.PagePile().m_AnalysisText2, "carried");
    // Curve mode 1 shows only the L2 pair.
    EXPECT_FALSE(p.GetDlgItem(kSingleL1)->isVisibleTo(&p));
    EXPECT_TRUE(p.GetDlgItem(kSingleL2)->isVisibleTo(&p));
    p.OnSave();
    CPileData back;
    back.LoadFile(PathOf("P2.KDQ"));
    EXPECT_EQ(back.m_AnalysisText2, "carried");
    p.OnLanguageChanged(0);
    EXPECT_EQ(host.Document().m_PrintInfos.SingleLan, 0);
    EXPECT_EQ(host.Document().m_PrintInfos.Language, 0);
}

TEST_F(PrintSingleTest, EveryRoadOutShowsTheMainWindowAndRestoresTheCurves) {
    MakeDefaultProject();
    CurveFormatTable[CurveV1].Width = 1;
    CurveFormatTable[CurveV1].LineStyle = 1;
    host.Document().m_PrintInfos.WaveWidthV1 = 4;
    struct Road {
        const char* name;
        std::function<void(CPrintSingle&)> leave;
    } roads[] = {
        {"Return", [](CPrintSingle& p) { qobject_cast<QPushButton*>(p.GetDlgItem(kReturn))->click(); }},
        {"close box", [](CPrintSingle& p) { p.close(); }},
        {"Escape", [](CPrintSingle& p) { QTest::keyClick(&p, Qt::Key_Escape); }},
    };
    int expected = 0;
    for (const Road& road : roads) {
        CPrintSingle& p = Open();
        EXPECT_FALSE(host.mainWindow.isVisible()) << road.name;
        // While the page is up the V1 curve is solid at the print width.
        EXPECT_EQ(CurveFormatTable[CurveV1].Width, 4);
        EXPECT_EQ(CurveFormatTable[CurveV1].LineStyle, 0);
        road.leave(p);
        ++expected;
        EXPECT_TRUE(host.mainWindow.isVisible()) << road.name;
        EXPECT_FALSE(p.isVisible()) << road.name;
        EXPECT_EQ(host.returns, expected) << road.name;
        EXPECT_EQ(CurveFormatTable[CurveV1].Width, 1) << road.name;
        EXPECT_EQ(CurveFormatTable[CurveV1].LineStyle, 1) << road.name;
    }
}

// The page reads each listed file's curve mode from the int32 16 bytes before its end: a
// list of V1-only files offers no V2 width, a list of V2-only files no V1 width.
TEST_F(PrintSingleTest, TheCurveModesOfTheListedFilesChooseTheWidthControls) {
    struct Case { int mode, summary; bool v1, v2; };
    const Case cases[] = {{0, 0, true, false}, {1, 1, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        MakeProject({{"M1.KDQ", "M-1", "2019-03-07", true, c.mode}, {"M2.KDQ", "M-2", "2019-03-05", true, c.mode}}, "M1.KDQ");
        CPrintSingle& p = Open();
        EXPECT_EQ(p.CurveModeSummary(), c.summary);
        EXPECT_EQ(p.WidthPicker()->m_bV1Enabled != 0, c.v1);
        EXPECT_EQ(p.WidthPicker()->m_bV2Enabled != 0, c.v2);
        EXPECT_EQ(Item<QComboBox>(kAxisUnit)->count(), 2);
        page.reset();
        for (const char* name : {"M1.KDQ", "M2.KDQ"}) QFile::remove(PathOf(name));
    }
}

TEST_F(PrintSingleTest, WithoutAnalysedFilesThePageShowsTheDocumentsFile) {
    MakeProject({{"U.KDQ", "U-1", "2019-03-01", false, 2}}, "U.KDQ");
    CPrintSingle& p = Open();
    EXPECT_EQ(p.GetItemCount(), 0);
    EXPECT_EQ(p.PagePile().m_Path, PathOf("U.KDQ"));
    EXPECT_EQ(p.CurveModeSummary(), 3);
    EXPECT_EQ(Item<QComboBox>(kAxisUnit)->count(), 2);
    EXPECT_TRUE(p.WidthPicker()->m_bV1Enabled);
    EXPECT_TRUE(p.WidthPicker()->m_bV2Enabled);
}

// The report's pages are drawn from the piles' files; what was typed for the pile on the
// page is what its printed page and its preview show, and it stays on the page afterwards.
TEST_F(PrintSingleTest, PrintingShowsTheEditsOfThePileOnThePage) {
    MakeDefaultProject();
    CPrintSingle& p = Open();
    ASSERT_EQ(p.CurrentRow(), 1);
    p.SetRowChecked(2, false);
    Item<QPlainTextEdit>(kDescription)->setPlainText("RetypedConclusion");
    Item<QLineEdit>(kTopDesign)->setText("7.25");
    p.OnReport(CReportPrintHost::KindPrint);
    ASSERT_EQ(host.printing.prints, 1);
    ASSERT_TRUE(host.printing.ok);
    ASSERT_EQ(pdf::PageCount(host.printing.pdfPath), 2);
    EXPECT_TRUE(pdf::PageText(host.printing.pdfPath, 1).contains("P-10"));
    const QString printed = pdf::PageText(host.printing.pdfPath, 2);
    EXPECT_TRUE(printed.contains("P-2"));
    EXPECT_TRUE(printed.contains("RetypedConclusion")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("7.25")) << printed.toStdString();
    // The page still holds the pile it shows, with the edits.
    EXPECT_EQ(p.PagePile().m_Path, PathOf("P2.KDQ"));
    EXPECT_EQ(p.PagePile().m_Description, "RetypedConclusion");
    EXPECT_EQ(p.PagePile().m_ExtraSizes[0], 7.25f);
}

// The word-processor document reads every ticked file; the pile on the page stays the one
// of its row, so leaving the row afterwards writes that pile's file and no other.
TEST_F(PrintSingleTest, TheWordDocumentLeavesThePileOfTheRowOnThePage) {
    UseProgramTemplates();
    MakeDefaultProject();
    CPrintSingle& p = Open();
    ASSERT_EQ(p.CurrentRow(), 1);
    Item<QPlainTextEdit>(kDescription)->setPlainText("RetypedForTheDocument");
    const QByteArray third = dir.read("Harbour/P3.KDQ");
    qobject_cast<QPushButton*>(p.GetDlgItem(kExportDoc))->click();
    ASSERT_EQ(host.reports.m_opened.size(), 1u);
    WordDocument doc;
    ASSERT_TRUE(doc.Open(host.reports.m_opened[0]));
    EXPECT_TRUE(doc.Parts()["word/document.xml"].contains("RetypedForTheDocument"));
    EXPECT_EQ(p.PagePile().m_Path, PathOf("P2.KDQ"));
    Select(0);
    CPileData back;
    back.LoadFile(PathOf("P2.KDQ"));
    EXPECT_EQ(back.m_Description, "RetypedForTheDocument");
    EXPECT_EQ(dir.read("Harbour/P3.KDQ"), third);
}

// Apply shows the page of the values typed on the page, as the project page's Apply does;
// nothing is written into the file.
TEST_F(PrintSingleTest, ApplyShowsTheValuesTypedOnThePage) {
    MakeDefaultProject();
    CPrintSingle& p = Open();
    p.OnApply();
    const QImage before = p.PagePreviewBitmap().copy();
    const QByteArray file = dir.read("Harbour/P2.KDQ");
    Item<QPlainTextEdit>(kDescription)->setPlainText(QString(40, QChar(0x6DF1)));  // a long conclusion
    Item<QLineEdit>(kTopDesign)->setText("88.5");
    qobject_cast<QPushButton*>(p.GetDlgItem(kApply))->click();
    EXPECT_EQ(p.PagePile().m_ExtraSizes[0], 88.5f);
    EXPECT_EQ(p.PagePile().m_Description, QString(40, QChar(0x6DF1)));
    EXPECT_NE(p.PagePreviewBitmap(), before);
    EXPECT_EQ(dir.read("Harbour/P2.KDQ"), file);
}

TEST_F(PrintSingleTest, TheSettingsNameTheCountInformationLayout) {
    MakeDefaultProject();
    CPrintSingle& p = Open();
    QWidget* settings = Item<QComboBox>(kInfoType)->parentWidget();
    ASSERT_NE(settings, nullptr);
    QStringList shown;
    for (QLabel* label : settings->findChildren<QLabel*>())
        if (label->isVisibleTo(&p)) shown << label->text();
    EXPECT_TRUE(shown.contains(QString::fromUtf8("统计信息格式"))) << shown.join(' ').toStdString();
    EXPECT_FALSE(shown.contains(QString::fromUtf8("信息统计格式")));
    EXPECT_FALSE(shown.contains(QString::fromUtf8("字体系数")));
}

TEST_F(PrintSingleTest, DropDownsAreOneLineTall) {
    MakeDefaultProject();
    ExpectOneLineDropDowns(Open());
}

// The current row shows its colour (red 204, green 204, blue 255) though it is selected, and
// the rows have grid lines.
TEST_F(PrintSingleTest, TheCurrentRowShowsItsColourAndTheListItsGridLines) {
    MakeDefaultProject();
    CPrintSingle& p = Open();
    CSListCtrl* list = p.FileList();
    ASSERT_EQ(p.CurrentRow(), 1);
    ASSERT_TRUE(list->topLevelItem(1)->isSelected());
    list->viewport()->repaint();
    const QImage cells = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    auto cell = [&](int row, int column) { return list->visualRect(list->model()->index(row, column)); };
    const QRect current = cell(1, 2), other = cell(0, 2);
    EXPECT_EQ(cells.pixel(current.left() + 1, current.center().y()), qRgb(204, 204, 255));
    EXPECT_EQ(cells.pixel(other.left() + 1, other.center().y()), qRgb(255, 255, 255));
    const unsigned grid = list->palette().color(QPalette::Active, QPalette::Mid).rgb();
    EXPECT_EQ(cells.pixel(other.right(), other.center().y()), grid);
    EXPECT_EQ(cells.pixel(other.left() + 1, other.bottom()), grid);
}
