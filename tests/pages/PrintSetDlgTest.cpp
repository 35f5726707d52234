// The page-setup page, its header and footer tabs and the style dialogs, bound straight to
// the print settings, which the settings file carries from one run to the next.
#include "print/pages/PageIds.h"
#include "print/pages/PrintSetDlg.h"
#include "print/pages/PrintStyleDlg.h"

#include "dialogs/ResId.h"
#include "dialogs/UpDownCtrl.h"
#include "model/PrintInfos.h"
#include "model/ZYN_KAPDoc.h"

#include "support/ScriptedMessageService.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace PageId;

namespace {

// Gives null when the id is absent or its widget is not a W, since qobject_cast passes null on;
// the tests dereference the result at once, so a wrong id crashes the run instead of failing one
// check.
template <class W>
W* Item(QWidget* dlg, int id) {
    return qobject_cast<W*>(FindResId(dlg, id));
}

void SetEdit(QWidget* dlg, int id, const QString& text) { Item<QLineEdit>(dlg, id)->setText(text); }

// The page works on infos by pointer. infos is declared before page, so it is destroyed after it,
// and values a test puts into infos before Open() are the ones the page starts with.
class PrintSetTest : public ::testing::Test {
protected:
    void Open() {
        page = std::make_unique<CPrintSetDlg>(&infos);
        page->show();
    }
    // The choosers are set through free functions, not on a page, so a lambda left in place would
    // answer for the dialogs of later tests.
    void TearDown() override {
        SetFontChooser({});
        SetPrinterChooser({});
    }
    ScriptedMessageService prompts;
    CPrintInfos infos;
    std::unique_ptr<CPrintSetDlg> page;
};

}  // namespace

TEST_F(PrintSetTest, ValuesRoundTripThroughTheSettingsFile) {
    TempDir dir;
    const QString settings = dir.file("ZYN_KAP.xml");
    {
        // The inner block ends the document's life before the file is read again; dlg is declared
        // after doc, so it goes first, while the settings it points to still exist.
        CZYN_KAPDoc doc(settings);
        CPrintSetDlg dlg(&doc.m_PrintInfos);
        dlg.show();
        SetEdit(&dlg, kMarginLeft, "12");
        SetEdit(&dlg, kMarginUp, "7");
        SetEdit(&dlg, kMarginRight, "33");
        SetEdit(&dlg, kMarginDown, "0");
        SetEdit(&dlg, kStartPage, "4");
        Item<QCheckBox>(&dlg, kPrintPage)->setChecked(true);
        // Carries the typed margins, the start page and the tick into the settings. The format and
        // position follow through their handlers, which take the chosen index directly.
        ASSERT_TRUE(dlg.UpdateData(true));
        dlg.OnPageFormatChanged(4);
        dlg.OnPagePositionChanged(2);
        CPrintHeaderDlg* header = dlg.HeaderTab();
        Item<QCheckBox>(header, kPrintHeaderCheck)->setChecked(true);
        // setChecked() does not emit clicked(), so the click handler is called by hand.
        header->OnCheckClicked();
        SetEdit(header, kContent, QString::fromUtf8("港口工程"));
        ASSERT_TRUE(header->UpdateData(true));
        // 13 is an index into the size list, not a size: the reopened tab shows it as the combo's
        // current index.
        header->OnSizeChanged(13);
        header->OnPositionChanged(1);
        EXPECT_EQ(doc.m_PrintInfos.HeaderHeight, 13);
    }  // the document writes the settings file
    CZYN_KAPDoc again(settings);
    const CPrintInfos& p = again.m_PrintInfos;
    EXPECT_EQ(p.MarginLeft, 12);
    EXPECT_EQ(p.MarginUp, 7);
    EXPECT_EQ(p.MarginRight, 33);
    // Zero is a real margin and must come back as zero, not as a default.
    EXPECT_EQ(p.MarginDown, 0);
    EXPECT_EQ(p.StartPage, 4);
    EXPECT_EQ(p.PrintPage, 1);
    EXPECT_EQ(p.PageFormat, 4);
    EXPECT_EQ(p.PagePosition, 2);
    EXPECT_EQ(p.PrintHeader, 1);
    EXPECT_EQ(p.HeaderContent, QString::fromUtf8("港口工程"));
    EXPECT_EQ(p.HeaderHeight, 13);
    EXPECT_EQ(p.HeaderPosition, 1);
    // A page opened on the stored settings shows them.
    CPrintInfos shown = p;
    CPrintSetDlg dlg(&shown);
    dlg.show();
    EXPECT_EQ(Item<QLineEdit>(&dlg, kMarginRight)->text(), "33");
    EXPECT_EQ(Item<QComboBox>(&dlg, kPagePosition)->currentIndex(), 2);
    EXPECT_EQ(Item<QComboBox>(dlg.HeaderTab(), kSize)->currentIndex(), 13);
    EXPECT_EQ(Item<QLineEdit>(dlg.HeaderTab(), kContent)->text(), QString::fromUtf8("港口工程"));
}

TEST_F(PrintSetTest, UpDownLimitsAndBadText) {
    infos.MarginLeft = 49;
    infos.StartPage = 1;
    Open();
    // A negative delta raises the value: the first step takes 49 to 50, the second stays at the
    // limit of 50.
    page->OnDeltaPos(kSpinLeft, -1);  // the up arrow
    page->OnDeltaPos(kSpinLeft, -1);
    EXPECT_EQ(infos.MarginLeft, 50);
    EXPECT_EQ(Item<QLineEdit>(page.get(), kMarginLeft)->text(), "50");
    SetEdit(page.get(), kMarginUp, "1");
    // The step starts from the typed text: 1 goes to 0, and the second step stays there.
    page->OnDeltaPos(kSpinUp, 1);
    page->OnDeltaPos(kSpinUp, 1);
    EXPECT_EQ(infos.MarginUp, 0);
    page->OnDeltaPos(kSpinStart, 1);
    page->OnDeltaPos(kSpinStart, 1);
    EXPECT_EQ(infos.StartPage, 0);
    for (int i = 0; i < 120; ++i) page->OnDeltaPos(kSpinMax, -1);
    EXPECT_EQ(infos.MaxPages, 120);  // no upper limit
    // Text that is no integer is reported; the step applies to the last good value.
    SetEdit(page.get(), kMarginRight, "abc");
    infos.MarginRight = 10;
    prompts.clear();
    // Setting infos directly leaves "abc" in the box, so the read fails and the step counts from
    // the stored 10, giving 11.
    page->OnDeltaPos(kSpinRight, -1);
    EXPECT_FALSE(prompts.shown().empty());
    EXPECT_EQ(infos.MarginRight, 11);
    // The Enter road of the arrows: one press of our up arrow adds one.
    Item<CUpDownCtrl>(page.get(), kSpinDown)->Step(+1);
    // Step() counts upwards with +1, the opposite sign to OnDeltaPos(); the margin starts at 15
    // here.
    EXPECT_EQ(infos.MarginDown, 16);
}

TEST_F(PrintSetTest, TotalPagesOnlyForTheStyleWithATotal) {
    Open();
    QWidget* max = FindResId(page.get(), kMaxPages);
    Item<QCheckBox>(page.get(), kPrintPage)->setChecked(true);
    page->UpdatePageNumberControls();
    EXPECT_TRUE(FindResId(page.get(), kPageFormat)->isEnabled());
    EXPECT_FALSE(max->isEnabled());
    // The total needs both the tick and format 4; the format alone is changed here, and the box
    // becomes usable.
    page->OnPageFormatChanged(4);
    EXPECT_TRUE(max->isEnabled());
    Item<QCheckBox>(page.get(), kPrintPage)->setChecked(false);
    page->UpdatePageNumberControls();
    // Format 4 is still chosen, yet without page numbers both controls are off.
    EXPECT_FALSE(max->isEnabled());
    EXPECT_FALSE(FindResId(page.get(), kPageFormat)->isEnabled());
}

TEST_F(PrintSetTest, PageNumberAndFooterNeverShareASide) {
    infos.PrintPage = 1;
    infos.PagePosition = 1;
    infos.PrintFooter = 1;
    infos.FooterPosition = 1;
    Open();
    prompts.clear();
    // Centre against centre: the page number moves right, then from the right to the left.
    EXPECT_EQ(page->OnPrintSetChanged(), 0);
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, QString::fromUtf8("页码和页脚请勿定义在同侧!"));
    EXPECT_EQ(prompts.last().caption, QString::fromUtf8("提示"));
    // On a clash the page number takes the next side, with 0 left, 1 centre and 2 right: 1 goes to
    // 2, 2 wraps to 0, and 0 goes to 1 further down.
    EXPECT_EQ(infos.PagePosition, 2);
    page->FootTab()->PositionCombo()->setCurrentIndex(2);
    page->FootTab()->OnPositionChanged(2);
    EXPECT_EQ(infos.PagePosition, 0);
    EXPECT_EQ(infos.FooterPosition, 2);  // the footer is never moved
    EXPECT_EQ(prompts.shown().size(), 2u);
    // Different sides: no message, the controls are read.
    prompts.clear();
    // The page number is now at 0 and the footer at 2. The result is 1 when the sides differ and 0
    // after a clash.
    EXPECT_EQ(page->OnPrintSetChanged(), 1);
    EXPECT_TRUE(prompts.shown().empty());
    // Turning the footer on at the page number's side asks from the footer tab.
    QCheckBox* foot = page->FootTab()->PrintCheck();
    foot->setChecked(false);
    page->FootTab()->OnCheckClicked();
    EXPECT_EQ(infos.PrintFooter, 0);
    // Both now stand at 0, but a footer that is not printed cannot clash, so no message comes
    // until it is ticked again.
    page->FootTab()->PositionCombo()->setCurrentIndex(0);
    page->FootTab()->OnPositionChanged(0);
    EXPECT_TRUE(prompts.shown().empty());
    foot->setChecked(true);
    page->FootTab()->OnCheckClicked();
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(infos.PagePosition, 1);
    EXPECT_EQ(infos.PrintFooter, 1);
}

TEST_F(PrintSetTest, FontChoiceSetsFaceAndSize) {
    struct Case {
        int tenths;
        int index;
    } cases[] = {{80, 0}, {105, 2}, {110, 3}, {130, 5}, {720, 15}, {1000, 15}};
    // Sizes come in tenths, so 105 is 10.5. 720 and 1000 both give 15: a larger size stays at that
    // index.
    for (const Case& c : cases) EXPECT_EQ(FontSizeIndexOf(c.tenths), c.index) << c.tenths;

    Open();
    CPrintFootDlg* foot = page->FootTab();
    // Stands in for the modal font dialog: true means OK with face and tenths filled in, false
    // means cancel.
    SetFontChooser([](QWidget*, CString& face, int& tenths) {
        face = "Liberation Serif";
        tenths = 105;
        return true;
    });
    foot->OnFontButton();
    EXPECT_EQ(infos.FooterFont, "Liberation Serif");
    // The setting holds the list index of the size, 2 for 105, not the size itself.
    EXPECT_EQ(infos.FooterHeight, 2);
    EXPECT_EQ(Item<QLineEdit>(foot, kFooterFont)->text(), "Liberation Serif");
    EXPECT_TRUE(Item<QLineEdit>(foot, kFooterFont)->isReadOnly());
    // An empty face keeps the face; cancel changes nothing.
    SetFontChooser([](QWidget*, CString& face, int& tenths) {
        face.clear();
        tenths = 1000;
        return true;
    });
    foot->OnFontButton();
    EXPECT_EQ(infos.FooterFont, "Liberation Serif");
    // The empty face is ignored but the size of the same choice is still taken.
    EXPECT_EQ(infos.FooterHeight, 15);
    SetFontChooser([](QWidget*, CString&, int&) { return false; });
    foot->OnFontButton();
    EXPECT_EQ(infos.FooterHeight, 15);
}

TEST_F(PrintSetTest, PrinterChoiceIsShown) {
    Open();
    SetPrinterChooser([](QWidget*, CString& name) {
        name = "Office Laser";
        return true;
    });
    page->OnPrinterButton();
    EXPECT_EQ(page->PrinterName(), "Office Laser");
    EXPECT_EQ(Item<QLineEdit>(page.get(), kPrinterName)->text(), "Office Laser");
}

TEST(StyleDialogs, BoxesReadIntoTheSettings) {
    CPrintInfos infos;
    infos.HeadInfo[0] = 0;
    infos.HeadInfo[15] = 1;
    infos.TableHead = 0;
    infos.TravellingWave = 0;
    CProStyle dlg(&infos);
    dlg.show();
    // Box 1044 shows HeadInfo[0] and box 1063 HeadInfo[15]; the ids do not run in step with the
    // index, so one cannot be computed from the other.
    EXPECT_FALSE(Item<QCheckBox>(&dlg, 1044)->isChecked());
    EXPECT_TRUE(Item<QCheckBox>(&dlg, 1063)->isChecked());
    EXPECT_TRUE(Item<QCheckBox>(&dlg, 1072)->isChecked());  // a fixed column
    EXPECT_FALSE(Item<QCheckBox>(&dlg, 1072)->isEnabled());
    EXPECT_FALSE(Item<QCheckBox>(&dlg, 1120)->isEnabled());
    Item<QCheckBox>(&dlg, 1044)->setChecked(true);
    Item<QCheckBox>(&dlg, 1178)->setChecked(true);
    Item<QCheckBox>(&dlg, 1068)->setChecked(true);
    Item<QCheckBox>(&dlg, 1056)->setChecked(false);
    // accept() itself reads the boxes: 1178 into TravellingWave, 1068 into ProReportRemark and
    // 1056 into Scale.
    dlg.accept();
    EXPECT_EQ(infos.HeadInfo[0], 1);
    EXPECT_EQ(infos.TravellingWave, 1);
    EXPECT_EQ(infos.ProReportRemark, 1);
    EXPECT_EQ(infos.Scale, 0);
    EXPECT_EQ(infos.TableHead, 1);  // OK always sets it
    EXPECT_EQ(dlg.result(), QDialog::Accepted);

    // Cancel reads nothing; the settings-sheet page has no up-going wave box.
    CProStyle cancelled(&infos);
    cancelled.show();
    Item<QCheckBox>(&cancelled, 1044)->setChecked(false);
    cancelled.reject();
    // Still the 1 stored by the first dialog, although the box was unticked before reject().
    EXPECT_EQ(infos.HeadInfo[0], 1);
    CPrintStyleDlg sheetPage(&infos);
    sheetPage.show();
    // FindResId() is asked directly because Item() would also give null for a widget of another
    // class.
    EXPECT_EQ(FindResId(&sheetPage, 1178), nullptr);
}

// A page destroyed while one of its fields has the focus (the sheet closed by Cancel):
// the field's focus loss comes while the page is half gone and reaches none of its
// handlers, so nothing typed there is stored.
TEST_F(PrintSetTest, APageDestroyedWhileAFieldHasTheFocusRunsNoHandler) {
    infos.MarginLeft = 20;
    infos.StartPage = 1;
    for (int id : {kMarginLeft, kStartPage}) {
        Open();
        page->activateWindow();
        QLineEdit* edit = Item<QLineEdit>(page.get(), id);
        ASSERT_NE(edit, nullptr);
        edit->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        edit->setText("9");
        page.reset();
    }
    EXPECT_EQ(infos.MarginLeft, 20);
    EXPECT_EQ(infos.StartPage, 1);
}
