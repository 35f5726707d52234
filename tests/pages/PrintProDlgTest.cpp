// The project report page: the report type with its rows and columns, the limits of the
// layout, the previews, printing of the ticked piles' project report, the style dialog
// and leaving the page.
#include "PageFixture.h"

#include "print/pages/PageIds.h"
#include "print/pages/PrintProDlg.h"

#include "dialogs/SListCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace PageId;

namespace {

class PrintProTest : public PageTest {
protected:
    CPrintProDlg& Open() {
        page = std::make_unique<CPrintProDlg>(&Settings(), host);
        page->m_RunModal = [this](QDialog& dlg) {
            ++modals;
            dlg.show();
            dlg.accept();
            return 1;
        };
        host.mainWindow.hide();
        page->show();
        return *page;
    }
    CPrintInfos& Settings() { return host.Document().m_PrintInfos; }
    QComboBox* Combo(int id) const { return qobject_cast<QComboBox*>(page->GetDlgItem(id)); }
    QStringList Items(int id) const {
        QStringList out;
        for (int i = 0; i < Combo(id)->count(); ++i) out << Combo(id)->itemText(i);
        return out;
    }
    // A choice as the user makes it.
    void Choose(int id, int index) {
        Combo(id)->setCurrentIndex(index);
        emit Combo(id)->activated(index);
    }

    std::unique_ptr<CPrintProDlg> page;
    int modals = 0;
};

}  // namespace

TEST_F(PrintProTest, ReportTypeChangesTheRowChoices) {
    MakeDefaultProject();
    Settings().Row = 8;
    Settings().Column = 2;
    Settings().ProType = 2;  // a static type stored, the report mode of this run still 0
    CPrintProDlg& p = Open();
    EXPECT_EQ(p.windowTitle(), QString::fromUtf8("输出工程报告"));
    EXPECT_FALSE(p.GetDlgItem(kDatabase)->isVisible());
    EXPECT_EQ(Items(kRows).size(), 8);  // not trimmed until the type is changed on the page
    EXPECT_EQ(Combo(kRows)->currentIndex(), 5);
    EXPECT_EQ(Settings().Language, 1);

    Choose(kProType, 2);
    EXPECT_EQ(Items(kRows), QStringList({"3", "4", "5", "6"}));
    EXPECT_EQ(Settings().Row, 6);
    EXPECT_EQ(Settings().Column, 1);
    EXPECT_EQ(Settings().m_ReportMode, 4);
    EXPECT_FALSE(Combo(kColumns)->isEnabled());
    EXPECT_EQ(Combo(kRows)->currentIndex(), 3);

    Choose(kProType, 0);
    EXPECT_EQ(Items(kRows), QStringList({"3", "4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_TRUE(Combo(kColumns)->isEnabled());
    EXPECT_EQ(Settings().Language, 0);
    EXPECT_EQ(Settings().ProType, 0);
    // The type already current does nothing.
    Settings().Language = 1;
    Choose(kProType, 0);
    EXPECT_EQ(Settings().Language, 1);
}

TEST_F(PrintProTest, RowLimitsPerReportType) {
    MakeDefaultProject();  // every file shows V1+V2
    struct Case {
        int type;
        int travelling;
        int rowsIndex;
        bool accepted;
        const char* message;
    } cases[] = {
        {0, 1, 3, false, "打印上行波时,行数不能超过5行!!!"},  // 6 rows with the up-going wave
        {0, 1, 2, true, nullptr},                            // 5 rows
        {1, 0, 3, true, nullptr},                            // 6 rows without it
        {1, 0, 7, true, nullptr},                            // 10 rows
        {2, 0, 3, true, nullptr},                            // 6 rows of the static type
    };
    for (const Case& c : cases) {
        Settings() = CPrintInfos();
        Settings().TravellingWave = c.travelling;
        Settings().Row = 4;
        Open();
        Choose(kProType, c.type);
        prompts.clear();
        Combo(kRows)->setCurrentIndex(c.rowsIndex);
        EXPECT_EQ(page->ValidateLayout(), c.accepted) << c.type << " " << c.rowsIndex;
        if (c.accepted) {
            EXPECT_TRUE(prompts.shown().empty());
            EXPECT_EQ(Settings().Row, c.rowsIndex + 3);
        } else {
            ASSERT_EQ(prompts.shown().size(), 1u);
            EXPECT_EQ(prompts.last().text, QString::fromUtf8(c.message));
            EXPECT_EQ(Settings().Row, 4);
            EXPECT_EQ(Combo(kRows)->currentIndex(), 1);  // put back
        }
    }
    // The static type refuses more than six rows even when the list offers them.
    Settings() = CPrintInfos();
    Open();
    Choose(kProType, 2);
    Combo(kRows)->addItem("7");
    Combo(kRows)->setCurrentIndex(4);
    prompts.clear();
    EXPECT_FALSE(page->ValidateLayout());
    EXPECT_EQ(prompts.last().text, QString::fromUtf8("数据不合法,请重新输入!"));
}

TEST_F(PrintProTest, NoSelectionCountsAsTheFirstEntry) {
    MakeDefaultProject();
    Settings().Row = 1;  // below the list: the combo shows its first entry
    Settings().Column = 0;
    CPrintProDlg& p = Open();
    EXPECT_EQ(Combo(kRows)->currentIndex(), 0);
    EXPECT_EQ(Combo(kColumns)->currentIndex(), 0);
    Combo(kRows)->setCurrentIndex(-1);
    Combo(kColumns)->setCurrentIndex(-1);
    p.OnApply();
    EXPECT_EQ(Settings().Row, 3);
    EXPECT_EQ(Settings().Column, 1);
}

TEST_F(PrintProTest, PrintMakesTheProjectReportOfTheTickedPiles) {
    MakeDefaultProject();
    Settings().Row = 3;
    Settings().Column = 1;
    Settings().TravellingWave = 0;
    CPrintProDlg& p = Open();
    // Three rows of one column a page: the three ticked piles make one page.
    p.OnReport(CReportPrintHost::KindPrint);
    ASSERT_TRUE(host.printing.ok);
    EXPECT_EQ(pdf::PageCount(host.printing.pdfPath), 1);
    ReportPrintInfo info;
    ASSERT_TRUE(host.printing.OnPreparePrinting(info));
    EXPECT_EQ(info.LastPage() - info.FirstPage() + 1, 1);
    const QString text = pdf::PageText(host.printing.pdfPath, 1);
    EXPECT_TRUE(text.contains("P-10") && text.contains("P-2") && text.contains("P-30")) << text.toStdString();
    // Unticking a pile leaves it out.
    p.SetRowChecked(0, false);
    p.OnReport(CReportPrintHost::KindPrint);
    EXPECT_FALSE(pdf::PageText(host.printing.pdfPath, 1).contains("P-10"));
    // The preview runs in the main window.
    p.OnReport(CReportPrintHost::KindPreview);
    EXPECT_EQ(host.printing.previews, 1);
    EXPECT_TRUE(host.mainWindow.isVisible());
}

TEST_F(PrintProTest, PreviewsShowThePiles) {
    MakeDefaultProject();
    CPrintProDlg& p = Open();
    const QImage& wave = p.WavePreviewBitmap();
    ASSERT_FALSE(wave.isNull());
    EXPECT_GT(InkIn(wave, QRect(0, 0, wave.width() / 2, wave.height())), 100);
    EXPECT_TRUE(p.GetDlgItem(kWavePreview)->isVisible());
    p.OnApply();
    const QImage& preview = p.PagePreviewBitmap();
    ASSERT_FALSE(preview.isNull());
    const CRect rect(0, 0, preview.width(), preview.height());
    EXPECT_EQ(preview.width(), std::max(p.GetDlgItem(kPagePreview)->contentsRect().width(),
                                        p.GetDlgItem(kPagePreview)->minimumWidth()));
    // Ink in the upper and the lower half of the page: the blocks of the piles.
    EXPECT_GT(InkIn(preview, QRect(0, 0, rect.Width(), rect.Height() / 2)), 50);
}

TEST_F(PrintProTest, StyleDialogAndPilePicture) {
    MakeDefaultProject();
    Settings().TableHead = 0;
    CPrintProDlg& p = Open();
    qobject_cast<QPushButton*>(p.GetDlgItem(kStyle))->click();
    EXPECT_EQ(modals, 1);
    EXPECT_EQ(Settings().TableHead, 1);
    // The pile picture of the selected row, named after the project and the pile.
    host.Document().m_Project.ProjectName = "Harbour";
    p.OnExportPileBitmap();  // cancelled
    ASSERT_EQ(host.reports.m_proposed.size(), 1u);
    EXPECT_EQ(host.reports.m_proposed[0], "Harbour_P-2");
    const QString bmp = dir.file("pile.bmp");
    host.reports.m_savePaths.push_back(bmp);
    p.OnExportPileBitmap();
    EXPECT_EQ(QImage(bmp).size(), QSize(800, 400));
}

TEST_F(PrintProTest, LeavingThePageShowsTheMainWindow) {
    MakeDefaultProject();
    CPrintProDlg& p = Open();
    EXPECT_FALSE(host.mainWindow.isVisible());
    QTest::keyClick(&p, Qt::Key_Escape);
    EXPECT_TRUE(host.mainWindow.isVisible());
    EXPECT_EQ(host.returns, 1);
}

// A page-setup value typed on the page is the one the report is printed with.
TEST_F(PrintProTest, PrintingReadsThePageSetupTypedOnThePage) {
    MakeDefaultProject();
    CPrintProDlg& p = Open();
    qobject_cast<QLineEdit*>(p.GetDlgItem(kMarginLeft))->setText("27");
    qobject_cast<QLineEdit*>(p.GetDlgItem(kMarginDown))->setText("31");
    p.OnReport(CReportPrintHost::KindPrint);
    ASSERT_EQ(host.printing.prints, 1);
    EXPECT_EQ(Settings().MarginLeft, 27);
    EXPECT_EQ(Settings().MarginDown, 31);
}

// The pile number and the shape are not on this page: neither their fields nor their labels show.
TEST_F(PrintProTest, NoLabelStandsWithoutItsField) {
    MakeDefaultProject();
    CPrintProDlg& p = Open();
    for (int id : {kPileNumber, kShape}) EXPECT_FALSE(p.GetDlgItem(id)->isVisibleTo(&p)) << id;
    for (QLabel* label : p.findChildren<QLabel*>())
        for (const char* text : {"桩号", "桩型"})
            EXPECT_FALSE(label->text() == QString::fromUtf8(text) && label->isVisibleTo(&p)) << text;
}

TEST_F(PrintProTest, DropDownsAreOneLineTall) {
    MakeDefaultProject();
    ExpectOneLineDropDowns(Open());
}
