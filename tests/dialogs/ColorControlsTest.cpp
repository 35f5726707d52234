// The driving-field edit, the colour button and the line-width list.
#include "dialogs/ColorEdit.h"
#include "dialogs/ColorPicker.h"
#include "dialogs/ColorPickerCB.h"
#include "dialogs/ResId.h"
#include "model/StartupTables.h"

#include "support/ScriptedMessageService.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Counts the rows of a column that are black.
int BlackRowsInColumn(const QImage& img, int x) {
    // The mask drops the alpha byte, which is 0xFF in an opaque pixel and would keep black from
    // comparing equal to 0.
    int rows = 0;
    for (int y = 0; y < img.height(); ++y)
        if ((img.pixel(x, y) & 0xFFFFFF) == 0) ++rows;
    return rows;
}

}  // namespace

TEST(ColorEdit, ADecimalEntryTakesItsTwoDecimalFormWhenCommittedNotWhileTyped) {
    struct Case {
        // Only text with a decimal point is reformatted. Rounding may carry into the whole part,
        // as 9.995 becomes 10.00, and a half goes up: 0.125 gives 0.13, where rounding half to
        // even would give 0.12.
        const char* typed;
        const char* whileTyping;  // the text before the commit
        const char* committed;    // after Enter
    } cases[] = {
        {"12.5", "12.5", "12.50"},   // each keystroke left alone: no 12.01
        {"12.", "12.", "12.00"},
        {"12", "12", "12"},          // no decimal point: as typed
        {"3.14159", "3.14159", "3.14"},
        {"9.995", "9.995", "10.00"},
        {"0.125", "0.125", "0.13"},
        {"abc", "abc", "abc"},
    };
    for (const Case& c : cases) {
        // A new edit for each case, so no text is left over from the previous one.
        CColorEdit edit;
        edit.show();
        edit.setFocus();
        QTest::keyClicks(&edit, c.typed);
        EXPECT_EQ(edit.text(), c.whileTyping) << c.typed;
        QTest::keyClick(&edit, Qt::Key_Return);
        EXPECT_EQ(edit.text(), c.committed) << c.typed;
        // Replacing the text must leave the cursor at its end.
        EXPECT_EQ(edit.cursorPosition(), edit.text().size()) << c.typed;
    }
}

TEST(ColorEdit, APasteAndAProgrammaticSetCommitAtOnce) {
    CColorEdit edit;
    edit.show();
    QApplication::clipboard()->setText("12.5");
    edit.Paste();
    EXPECT_EQ(edit.text(), "12.50");
    edit.clear();
    edit.setFocus();
    // The same paste through the keyboard shortcut, which must commit just as the direct call
    // does.
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "12.50");
    edit.SetWindowText("7.1");
    EXPECT_EQ(edit.text(), "7.10");
    // A value set by the program follows the same rule as a typed one: without a decimal point it
    // stays as it is.
    edit.SetWindowText("4000");
    EXPECT_EQ(edit.text(), "4000");
    // Leaving the field commits too.
    edit.clear();
    edit.setFocus();
    QTest::keyClicks(&edit, "8.4");
    QLineEdit other;
    other.show();
    // Qt emits this signal when an edit loses the focus. Emitting it by hand keeps the check
    // independent of whether the window system really moves the focus.
    emit edit.editingFinished();
    EXPECT_EQ(edit.text(), "8.40");
}

TEST(ColorEdit, TheDrivingFieldIsLightBlue) {
    CColorEdit edit;
    EXPECT_EQ(edit.palette().color(QPalette::Base), QColor(255, 255, 255));
    edit.SetHighlighted(true);
    EXPECT_EQ(edit.m_bHighlighted, 1);
    // The highlight is held in the palette's base colour, and switching it off must bring white
    // back.
    EXPECT_EQ(edit.palette().color(QPalette::Base), QColor(148, 170, 240));
    edit.SetHighlighted(false);
    EXPECT_EQ(edit.palette().color(QPalette::Base), QColor(255, 255, 255));
}

TEST(ColorPicker, AChosenColourIsStoredAndPostedACancelledOneChangesNothing) {
    ScriptedMessageService prompts;
    CColorPicker picker;
    // This id is what the notification carries, as the check on the signal's argument shows.
    SetResId(&picker, 1234);
    picker.resize(40, 20);
    picker.show();
    const COLORREF initial = picker.m_Color;
    QSignalSpy spy(&picker, &CColorPicker::Notified);

    // No answer has been scripted yet, so the colour dialog counts as cancelled.
    QTest::mouseClick(&picker, Qt::LeftButton);   // the dialog is cancelled
    EXPECT_EQ(prompts.colourDialogs(), 1);
    EXPECT_EQ(picker.m_Color, initial);
    // The notification is posted, so the count of 0 proves something only after the queue has run.
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 0);

    // Scripts the colour that the next dialog returns.
    prompts.AnswerColor(RGB(10, 200, 30));
    QTest::mouseClick(&picker, Qt::LeftButton);
    EXPECT_EQ(picker.m_Color, RGB(10, 200, 30));
    EXPECT_EQ(spy.count(), 0);   // posted: it arrives from the event loop
    QCoreApplication::processEvents();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 1234);

    // The owner's set posts the same command without a dialog.
    picker.SetColor(RGB(1, 2, 3));
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 2);
    // Still two: both dialogs came from the clicks, and SetColor opened none.
    EXPECT_EQ(prompts.colourDialogs(), 2);
}

TEST(ColorPicker, TheFaceShowsTheSwatchAndTheArrowInItsNotch) {
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::gray);
    const COLORREF face = RGB(212, 208, 200);
    {
        QPainter p(&img);
        CColorPicker::DrawFace(p, CRect(0, 0, 40, 20), RGB(255, 0, 0), face);
    }
    EXPECT_EQ(img.pixel(10, 8) & 0xFFFFFF, 0xFF0000u);   // swatch
    EXPECT_EQ(img.pixel(0, 5) & 0xFFFFFF, 0xFFFFFFu);    // raised frame: white left
    // S = (2, 2, 37, 17); the notch from (32, 14) to (38, 18), the arrow rows 5, 3, 1 wide.
    EXPECT_EQ(img.pixel(33, 14) & 0xFFFFFF, 0u);
    // The first arrow row covers columns 33 to 37. Each later row loses one column at both ends,
    // which leaves only column 35 in row 16.
    EXPECT_EQ(img.pixel(37, 14) & 0xFFFFFF, 0u);
    EXPECT_EQ(img.pixel(34, 15) & 0xFFFFFF, 0u);
    EXPECT_EQ(img.pixel(35, 16) & 0xFFFFFF, 0u);
    // Beside the arrow's tip the notch shows the button face and not the red swatch.
    EXPECT_EQ(img.pixel(33, 16) & 0xFFFFFF, ToRgb32(face) & 0xFFFFFF);
}

TEST(ColorPickerCB, OffersFiveWidthsOnceAndDrawsEachAtItsWidth) {
    CColorPickerCB list;
    list.Subclass();
    // The second call must not fill the list again, or the count would double.
    list.Subclass();
    ASSERT_EQ(list.count(), kColorNameCount);
    EXPECT_EQ(list.currentIndex(), 0);
    EXPECT_EQ(list.itemData(2).toUInt(), ColorNameEntry(2).Color);

    // Refilled with only the first item (a dashed line offers one width).
    list.ClearItems();
    EXPECT_EQ(list.count(), 0);
    list.AddTableItem(0);
    EXPECT_EQ(list.count(), 1);

    for (int k : {0, 4}) {
        // A fresh white image each time, so the black rows counted come from this item alone.
        QImage img(100, 20, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            CColorPickerCB::DrawItem(p, CRect(0, 0, 100, 20), k, true, false);
        }
        // The line is one row thicker than its index: 1 row for item 0 and 5 for item 4.
        EXPECT_EQ(BlackRowsInColumn(img, 40), k + 1) << k;
        EXPECT_EQ(BlackRowsInColumn(img, 81), 0) << k;   // the line stops 20 before the edge
    }
}
