// The curve-width picker, the tab sheet and the list control.
#include "dialogs/MyComboBox.h"
#include "dialogs/ResId.h"
#include "dialogs/SListCtrl.h"
#include "dialogs/TabSheet.h"
#include "res/resource.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// Choices are counted from 0 while the text counts from 1, so SetSelection(1, 3) reads
// "V1-2;V2-4".
TEST(CurveWidthPicker, PicksKeepTheOtherChoiceAndNotifyTheOwner) {
    QDialog dlg;
    auto* layout = new QVBoxLayout(&dlg);
    auto* placeholder = new QLabel(&dlg);
    SetResId(placeholder, 1234);
    layout->addWidget(placeholder);
    CMyComboBox* picker = CMyComboBox::SubclassDlgItem(placeholder);
    ASSERT_NE(picker, nullptr);
    // The picker answers to the placeholder's resource id, so a lookup by 1234 still finds the
    // control.
    EXPECT_EQ(ResIdOf(picker), 1234);
    EXPECT_EQ(picker->Text(), "V1-1;V2-1");
    picker->SetSelection(1, 3);
    EXPECT_EQ(picker->Text(), "V1-2;V2-4");
    EXPECT_TRUE(qobject_cast<QLineEdit*>(FindResId(picker, IDC_PICKER_EDIT))->isReadOnly());

    // The flag is set before the menu opens; it greys V2's submenu as a whole and leaves V1's
    // usable.
    picker->m_bV2Enabled = 0;
    picker->OnShowChannelMenu();
    ASSERT_NE(picker->TopMenu(), nullptr);
    EXPECT_TRUE(picker->MenuV1()->menuAction()->isEnabled());
    EXPECT_FALSE(picker->MenuV2()->menuAction()->isEnabled());  // "曲线V2" greyed
    EXPECT_EQ(picker->MenuV2()->menuAction()->text(), "曲线V2");
    EXPECT_TRUE(picker->MenuV1()->actions()[1]->isChecked());
    EXPECT_FALSE(picker->MenuV1()->actions()[0]->isChecked());

    QSignalSpy spy(picker, &CMyComboBox::channelSelected);
    // The third entry is index 2. Only V1 moves: V2 keeps the 3 set above, shown as 4.
    picker->MenuV1()->actions()[2]->trigger();  // V1 item "3"
    EXPECT_EQ(picker->V1Choice(), 2);
    EXPECT_EQ(picker->V2Choice(), 3);
    EXPECT_EQ(picker->Text(), "V1-3;V2-4");
    // QSignalSpy::wait counts only signals that arrive while it runs the event loop, so a signal
    // emitted directly inside trigger() would let this time out.
    EXPECT_TRUE(spy.wait(1000));  // posted, not sent
    // The V2 commands are consecutive: first id plus 4 is index 4, shown as 5.
    picker->OnCommand(ID_PICKER_V2_FIRST + 4);
    EXPECT_EQ(picker->Text(), "V1-3;V2-5");
    picker->OnCommand(42);  // not a picker command
    EXPECT_EQ(picker->Text(), "V1-3;V2-5");
}

TEST(CurveWidthPicker, ArrowGeometry) {
    const CRect client(0, 0, 120, 24);
    // For an arrow width of 16 the box ends 2 pixels inside the client, at 120 - 2 = 118, and
    // starts at 101. The edit stops 2 pixels before it, at 99.
    EXPECT_EQ(CMyComboBox::ArrowBox(client, 16), CRect(101, 2, 118, 22));
    EXPECT_EQ(CMyComboBox::EditRect(client, 16), CRect(3, 4, 99, 22));
    // The area that takes clicks begins at x = 98, a little left of the drawn box at 101. Height
    // counts too: y = 1 is above the box's top of 2.
    EXPECT_TRUE(CMyComboBox::InArrowArea(CPoint(98, 10), client, 16));
    EXPECT_FALSE(CMyComboBox::InArrowArea(CPoint(97, 10), client, 16));
    EXPECT_FALSE(CMyComboBox::InArrowArea(CPoint(110, 1), client, 16));
}

TEST(TabSheet, HoldsAtMostThreePagesAndShowsTheFirst) {
    CTabSheet sheet;
    QDialog* pages[4] = {new QDialog, new QDialog, new QDialog, new QDialog};
    EXPECT_TRUE(sheet.AddPage("A", pages[0], 1));
    EXPECT_TRUE(sheet.AddPage("B", pages[1], 2));
    EXPECT_TRUE(sheet.AddPage("C", pages[2], 3));
    EXPECT_FALSE(sheet.AddPage("D", pages[3], 4));
    // The sheet refused this page and did not take it over, so the test still has to delete it.
    delete pages[3];
    EXPECT_EQ(sheet.GetPageCount(), 3);
    sheet.Show();
    sheet.resize(300, 200);
    sheet.show();
    // isVisible() is true only when the parent window is shown as well, so the page checks have to
    // wait for the sheet.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    EXPECT_EQ(sheet.count(), 3);
    EXPECT_EQ(sheet.tabText(1), "B");
    EXPECT_TRUE(pages[0]->isVisible());
    EXPECT_FALSE(pages[1]->isVisible());
    sheet.setCurrentIndex(2);
    EXPECT_EQ(sheet.GetCurSel(), 2);
    EXPECT_TRUE(pages[2]->isVisible());
    EXPECT_FALSE(pages[0]->isVisible());
}

TEST(SListCtrl, RowsAndColumns) {
    CSListCtrl list;
    list.InsertColumn(0, "Name", 80);
    list.InsertColumn(1, "Date", 60);
    EXPECT_EQ(list.InsertItem(0, "P1"), 0);
    // A position past the end appends, and the return value is the row really used: 1, not 99.
    EXPECT_EQ(list.InsertItem(99, "P2"), 1);
    EXPECT_TRUE(list.SetItemText(1, 1, "2024"));
    // Writing to a row that does not exist fails and adds no row.
    EXPECT_FALSE(list.SetItemText(5, 0, "x"));
    EXPECT_EQ(list.GetItemText(1, 1), "2024");
    EXPECT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetSelectionMark(), -1);
    list.SetSelectionMark(1);
    EXPECT_EQ(list.GetSelectionMark(), 1);
    // Later rows move up, so "P2" goes from row 1 to row 0.
    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_EQ(list.GetItemText(0, 0), "P2");
}
