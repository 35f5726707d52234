// The settings pages and dialogs on their own: the mirrored stretch ratio, the width
// lists that follow the line style, the defaults of the curve formats, the range of the
// refinement index and the stretch ratio the wave dialog keeps.
#include "dialogs/ColorPicker.h"
#include "dialogs/ColorPickerCB.h"
#include "dialogs/CurveFormatPages.h"
#include "dialogs/MyPropertySheet.h"
#include "dialogs/SettingsPages.h"
#include "model/StartupTables.h"
#include "model/ZYN_KAPDoc.h"

#include "support/ScriptedMessageService.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// Shared set-up for the page tests. CurveFormatTable is global and tests overwrite it, so the
// defaults are written back before and after each one.
class SettingsPagesTest : public ::testing::Test {
protected:
    void SetUp() override { InitCurveFormats(); }
    void TearDown() override { InitCurveFormats(); }
    static QLineEdit* Edit(CDialogExt& page, int id) { return qobject_cast<QLineEdit*>(page.GetDlgItem(id)); }
    static void Focus(QWidget* w) {
        // The event is sent straight to the widget, so the focus handling runs without a shown or
        // active window; the application's real focus does not move.
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(w, &in);
    }
    // Chooses a style as the user does (the list's activation).
    static void ChooseStyle(CCurveFormatForm& form, int row, int style) {
        auto* list = qobject_cast<QComboBox*>(form.GetDlgItem(CCurveFormatForm::Ids()[size_t(row)].style));
        list->setCurrentIndex(style);
        // QComboBox emits activated only for a user's choice, so setCurrentIndex alone would not
        // send it; the signal is emitted by hand.
        emit list->activated(style);
    }

    // Declared before doc because members are constructed in order and doc takes its path from
    // this one.
    TempDir dir;
    ScriptedMessageService prompts;
    CZYN_KAPDoc doc{dir.file("settings.xml")};
};

}  // namespace

TEST_F(SettingsPagesTest, TheStretchEditsMirrorEachOtherAndTheOtherIsDisabledOnFocus) {
    // Set before the page exists, so that its edits start from it: 2.0 appears as "2" in both.
    doc.m_StretchRatio = 2.0f;
    CWaveParaSetPage page(&doc);
    page.EnsureInitialised();
    QLineEdit* v1 = Edit(page, WaveEditIds::StretchV1);
    QLineEdit* v2 = Edit(page, WaveEditIds::StretchV2);
    EXPECT_EQ(v1->text(), "2");
    EXPECT_EQ(v2->text(), "2");
    Focus(v1);
    EXPECT_FALSE(v2->isEnabled());
    v1->setText("3.5");
    EXPECT_EQ(v2->text(), "3.5");
    // Focus on the disabled one changes nothing; neither comes back.
    Focus(v2);
    EXPECT_TRUE(v1->isEnabled());
    page.ApplyToSettings();
    EXPECT_FLOAT_EQ(doc.m_StretchRatio, 3.5f);

    // A text that is not a number is refused and nothing of the page is taken.
    Edit(page, WaveEditIds::AmplificationV1)->setText("x");
    // 44 is a valid number, but the refused text in the other edit keeps the whole page from being
    // taken: MovePoint1 stays at 10.
    Edit(page, WaveEditIds::ShiftPointsV1)->setText("44");
    page.ApplyToSettings();
    EXPECT_EQ(prompts.last().text, "Please enter a number.");
    EXPECT_FLOAT_EQ(doc.MovePoint1, 10.0f);
}

TEST_F(SettingsPagesTest, AStyleChangeRefillsTheWidthsAndResetsTheWidthToOne) {
    // Style 0 with width 4: the list then holds five widths and selects index 3, the width minus
    // one. The dashed CurveV1 offers a single width.
    CurveFormatTable[CurveV2] = {RGB(1, 2, 3), 0, 4};
    CCurveParaPage page;
    page.EnsureInitialised();
    EXPECT_EQ(page.m_WidthLists[CurveV1]->count(), 1);   // dashed by default
    EXPECT_EQ(page.m_WidthLists[CurveV2]->count(), 5);
    EXPECT_EQ(page.m_WidthLists[CurveV2]->currentIndex(), 3);
    EXPECT_EQ(page.m_ColourButtons[CurveV2]->m_Color, RGB(1, 2, 3));

    ChooseStyle(page, CurveV2, 1);
    EXPECT_EQ(page.m_WidthLists[CurveV2]->count(), 1);
    // Going back to style 0 restores the five widths but not the former 4: index 0 is selected, so
    // width 1 is stored, while the colour is kept.
    ChooseStyle(page, CurveV2, 0);
    EXPECT_EQ(page.m_WidthLists[CurveV2]->count(), 5);
    EXPECT_EQ(page.m_WidthLists[CurveV2]->currentIndex(), 0);
    page.ApplyToCurveFormats();
    EXPECT_EQ(CurveFormatTable[CurveV2].LineStyle, 0);
    EXPECT_EQ(CurveFormatTable[CurveV2].Width, 1);
    EXPECT_EQ(CurveFormatTable[CurveV2].Color, RGB(1, 2, 3));
}

TEST_F(SettingsPagesTest, TheCurveFormatDefaultsAndCancel) {
    // Row 0 starts with style 0 and the others with style 1, the reverse of the defaults, so a row
    // that is not reset shows up in the checks below.
    for (int i = 0; i < kCurveFormatCount; ++i) CurveFormatTable[i] = {RGB(200, 10, 10), i == 0 ? 0 : 1, i == 0 ? 3 : 1};
    const CurveFormat before = CurveFormatTable[5];
    {
        CSetCurFormat dlg;
        dlg.EnsureInitialised();
        dlg.OnDefaults();
        dlg.reject();
    }
    EXPECT_EQ(CurveFormatTable[5].Color, before.Color);   // Cancel keeps the table

    CSetCurFormat dlg;
    dlg.EnsureInitialised();
    dlg.OnDefaults();
    for (int i = 0; i < kCurveFormatCount; ++i) EXPECT_EQ(dlg.m_WidthLists[size_t(i)]->count(), i == 0 ? 1 : 5) << i;
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    for (int i = 0; i < kCurveFormatCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(CurveFormatTable[i].Color, i == 0 ? RGB(0, 0, 255) : RGB(0, 0, 0));
        EXPECT_EQ(CurveFormatTable[i].LineStyle, i == 0 ? 1 : 0);
        EXPECT_EQ(CurveFormatTable[i].Width, 1);
    }
}

TEST_F(SettingsPagesTest, TheRefinementIndexStaysBetweenOneAndThirtyTwo) {
    // index is m_nIndex after accept(): a refused text leaves it at 1, while 32, the upper limit,
    // is taken.
    const struct {
        const char* text;
        bool accepted;
        int index;
    } cases[] = {{"33", false, 1}, {"0", false, 1}, {"32", true, 32}, {"abc", false, 1}, {"8", true, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CSetParaDQDlg dlg;
        dlg.EnsureInitialised();
        qobject_cast<QLineEdit*>(dlg.GetDlgItem(1167))->setText(c.text);
        prompts.clear();
        dlg.accept();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(dlg.m_nIndex, c.index);
        // Converted to std::string because comparing two char pointers would compare addresses,
        // not texts.
        if (c.text == std::string("33")) EXPECT_EQ(prompts.last().text, "Please enter an integer between 1 and 32.");
    }
}

TEST_F(SettingsPagesTest, TheWaveDialogWritesTheDocumentAndItsV2StretchWins) {
    CSetWaveParaDlg dlg(&doc);
    dlg.EnsureInitialised();
    // The two stretch edits get different values, so the 4.0 read back shows which one is stored.
    Edit(dlg, WaveEditIds::StretchV1)->setText("1.5");
    Edit(dlg, WaveEditIds::StretchV2)->setText("4");
    Edit(dlg, WaveEditIds::AmplificationV2)->setText("120");
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FLOAT_EQ(doc.m_StretchRatio, 4.0f);
    EXPECT_FLOAT_EQ(doc.ZoomRateDefine2, 120.0f);
}

TEST_F(SettingsPagesTest, TheDisplayPageKeepsItsColoursAndChoices) {
    CDisplaySetDlg page;
    page.EnsureInitialised();
    EXPECT_EQ(page.WaveButton()->m_Color, RGB(50, 50, 200));
    page.UpdateData(true);
    EXPECT_EQ(page.m_nLineWidth, -1);
    EXPECT_EQ(page.m_nCentreStyle, 1);
}

TEST(MyPropertySheet, RowLinesShadeFromTheLineColourTowardWhite) {
    const COLORREF base = CMyPropertySheet::kRowLine;
    // Step 0 is pure white; the line colour itself comes at step 1 and the fade counts from there.
    // Step 51 has therefore gone 50 of 100 parts toward white: a red of 0 gives 127.5, cut to 127.
    EXPECT_EQ(CMyPropertySheet::RowLinePixel(base, 0, 100), RGB(255, 255, 255));
    EXPECT_EQ(CMyPropertySheet::RowLinePixel(base, 1, 100), base);
    // n = 51 of 100: each channel half way, truncated.
    EXPECT_EQ(CMyPropertySheet::RowLinePixel(base, 51, 100), RGB(127, 193, 255));
}
