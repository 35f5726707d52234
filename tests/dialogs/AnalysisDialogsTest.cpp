// The refinement index's snapping on commit, the defect dialog's choices and placement,
// the average dialog's check boxes and the gradient caption.
#include "dialogs/AverageDlg.h"
#include "dialogs/ColDialog.h"
#include "dialogs/DefectDlg.h"
#include "dialogs/ReFineIndexDlg.h"
#include "dialogs/ResId.h"
#include "model/PileData.h"
#include "platform/UiLanguage.h"
#include "res/resource.h"
#include "support/ScriptedMessageService.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Key and focus checks need an exposed, active window, so the events are run before the caller
// goes on. ASSERT_TRUE returns only from this helper, so after a timeout the calling test still
// carries on.
void Open(QDialog& dlg) {
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    dlg.activateWindow();
    QApplication::setActiveWindow(&dlg);
    QCoreApplication::processEvents();
}
// Installed through SetDialogBeepHook so that a refused entry makes no sound. The hook outlives
// the test that sets it, so each user sets it back to nullptr at its end.
void SilentBeep() {}
}  // namespace

TEST(RefineIndex, SnapsToAPowerOfTwo) {
    struct Case {
        // A positive value drops to the largest power of two not above it: 6 gives 4, because 8 is
        // already too large. Zero gives back the previous value, a negative value gives 0, and the
        // largest int gives 2 to the 30th without overflow. There is no upper limit here: 64 stays
        // 64, and the limit of 50 is applied elsewhere.
        int value, previous, expected;
    } cases[] = {{1, 8, 1},   {2, 1, 2},    {3, 1, 2},       {6, 1, 4},         {32, 1, 32},
                 {33, 1, 32}, {63, 1, 32},  {64, 1, 64},     {0, 16, 16},       {-5, 4, 0},
                 {1000, 1, 512}, {2147483647, 1, 1073741824}};
    for (const Case& c : cases) EXPECT_EQ(CReFineIndexDlg::SnapIndex(c.value, c.previous), c.expected) << c.value;
}

TEST(RefineIndex, TypingIsSnappedOnlyWhenCommitted) {
    SetDialogBeepHook(&SilentBeep);
    UiLanguage::SetEnglish(false);
    CReFineIndexDlg dlg;
    // The member holds 1 before the dialog is shown, and the edit shows the same value once it is
    // open.
    EXPECT_EQ(dlg.m_nIndex, 1);
    Open(dlg);
    auto* edit = qobject_cast<QLineEdit*>(FindResId(&dlg, IDC_REFINE_EDIT));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "1");
    edit->setFocus();
    edit->selectAll();
    // Snapping on each keystroke would turn the "3" into 2, and the next key would then make 22.
    QTest::keyClicks(edit, "32");
    EXPECT_EQ(edit->text(), "32");  // not 2 after the "3"
    // Enter commits the edit and confirms the dialog in one step, because 32 is a power of two and
    // also within the limit.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_nIndex, 32);
    SetDialogBeepHook(nullptr);
}

TEST(RefineIndex, CommitSnapsRestoresAndRefuses) {
    SetDialogBeepHook(&SilentBeep);
    UiLanguage::SetEnglish(false);
    // Collects the messages the dialog raises, so the test can count them and read their text.
    ScriptedMessageService prompts;
    CReFineIndexDlg dlg;
    // Set before the dialog opens, since the member is what the edit is filled from.
    dlg.m_nIndex = 8;
    Open(dlg);
    auto* edit = qobject_cast<QLineEdit*>(FindResId(&dlg, IDC_REFINE_EDIT));
    edit->setText("6");
    // Rounding is no failure: 6 becomes 4 and the commit still reports success.
    EXPECT_TRUE(dlg.CommitIndexEdit());
    EXPECT_EQ(edit->text(), "4");
    edit->setText("0");
    // The value restored is the last one committed, 4, and not the 8 the dialog opened with.
    EXPECT_TRUE(dlg.CommitIndexEdit());
    EXPECT_EQ(edit->text(), "4");  // 0 restores the previous value

    edit->setFocus();
    edit->setText("");  // cleared: the message, then the previous value, and the dialog stays
    QTest::keyClick(edit, Qt::Key_Return);
    // Exactly one message: a single Enter both commits the edit and tries to confirm, and the
    // empty text must not be reported twice.
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, "Please enter an integer.");
    EXPECT_EQ(edit->text(), "4");
    EXPECT_TRUE(dlg.isVisible());
    // A rejected dialog also has the result 0, so it takes the visibility check above to show that
    // the dialog is still open.
    EXPECT_EQ(dlg.result(), 0);

    QCoreApplication::processEvents();
    edit->setFocus();
    // 64 is a power of two, so snapping leaves it alone and the range rule has to refuse it.
    edit->setText("64");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_TRUE(dlg.Tip()->IsShown());
    EXPECT_EQ(dlg.Tip()->Text(), "指数不可大于50!");
    // The member takes the limit itself, and that is not snapped: 50 is no power of two.
    EXPECT_EQ(dlg.m_nIndex, 50);
    SetDialogBeepHook(nullptr);
}

TEST(RefineIndex, EnglishTexts) {
    UiLanguage::SetEnglish(true);
    CReFineIndexDlg dlg;
    Open(dlg);
    EXPECT_EQ(dlg.windowTitle(), "Set Detail Index");
    EXPECT_EQ(qobject_cast<QLabel*>(FindResId(&dlg, IDC_PARAM_LABEL1))->text(), "Input Detail Index:");
    int index = 0, id = -1;
    CString message;
    // The check works on its reference arguments: it raises the index of 0 to 1, names the control
    // at fault and fills in the message. The last argument selects the English text.
    CReFineIndexDlg::CheckIndex(index, id, message, true);
    EXPECT_EQ(message, "Exp must more than 1!");
    EXPECT_EQ(index, 1);
    EXPECT_EQ(id, IDC_REFINE_EDIT);
    // The language is global state, so it is put back for the tests that follow.
    UiLanguage::SetEnglish(false);
}

TEST(DefectDialog, ADefectNeedsTypeAndDegreeTheHeadAndToeOneClick) {
    {
        // The first argument selects defect mode with 1 and toe mode with 0. The second allows the
        // head button in defect mode.
        CDefectDlg dlg(1, 1);
        Open(dlg);
        // The degree comes before the type here, which shows that the order is free: the dialog
        // closes on whichever choice completes the pair.
        dlg.OnCommand(IDC_DEGREE_SEVERE);
        EXPECT_TRUE(dlg.isVisible());
        dlg.OnCommand(IDC_DEFECT_FRACTURE);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_TRUE(dlg.m_bTypeChosen && dlg.m_bDegreeChosen);
        EXPECT_EQ(dlg.m_nDefectType, 2);
        EXPECT_EQ(dlg.m_nDegree, 2);
    }
    {
        CDefectDlg dlg(1, 1);
        Open(dlg);
        // The head has no degree, so this one click closes the dialog.
        QTest::mouseClick(qobject_cast<QPushButton*>(FindResId(&dlg, IDC_DEFECT_HEAD)), Qt::LeftButton);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_TRUE(dlg.m_bHeadChosen);
    }
    {
        CDefectDlg dlg(1, 0);  // head not allowed; toe buttons off in defect mode
        Open(dlg);
        EXPECT_FALSE(FindResId(&dlg, IDC_DEFECT_HEAD)->isEnabled());
        EXPECT_FALSE(FindResId(&dlg, IDC_TOE_FLAT)->isEnabled());
        EXPECT_TRUE(FindResId(&dlg, IDC_DEFECT_NECKING)->isEnabled());
        // Enter presses the default button: type 4, and the dialog waits for a degree.
        QTest::keyClick(&dlg, Qt::Key_Return);
        EXPECT_TRUE(dlg.m_bTypeChosen);
        EXPECT_EQ(dlg.m_nDefectType, 4);
        EXPECT_TRUE(dlg.isVisible());
        // Escape rejects the dialog even though a type has already been chosen.
        QTest::keyClick(&dlg, Qt::Key_Escape);
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
    {
        CDefectDlg dlg(0, 1);  // toe mode leaves the toe buttons and Cancel
        Open(dlg);
        for (int id : {IDC_DEFECT_HEAD, IDC_DEFECT_NECKING, IDC_DEFECT_DEFECT, IDC_DEGREE_SLIGHT, IDC_DEGREE_SEVERE})
            EXPECT_FALSE(FindResId(&dlg, id)->isEnabled()) << id;
        EXPECT_TRUE(FindResId(&dlg, IDC_DEFECT_CANCEL)->isEnabled());
        QTest::mouseClick(qobject_cast<QPushButton*>(FindResId(&dlg, IDC_TOE_ENLARGED)), Qt::LeftButton);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.m_nToeType, 2);
        EXPECT_TRUE(dlg.m_bToeChosen);
    }
    {
        CDefectDlg dlg(0, 1);
        Open(dlg);
        QTest::mouseClick(qobject_cast<QPushButton*>(FindResId(&dlg, IDC_DEFECT_CANCEL)), Qt::LeftButton);
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_FALSE(dlg.m_bToeChosen);
    }
}

TEST(DefectDialog, OpensAboveLeftOrBelowRightOfTheCursor) {
    const CSize client(300, 120);
    // The preferred place is above and to the left: the left edge is 500 - 300 = 200 and the top
    // is 400 - 120 = 280. The result is 135 high, 15 more than the client size, so its bottom of
    // 415 reaches below the anchor's top.
    EXPECT_EQ(CDefectDlg::PlaceAtAnchor(CRect(500, 400, 510, 410), client), CRect(200, 280, 500, 415));
    // Only 100 columns are free on the left for a width of 300, so the dialog starts at the
    // anchor's right edge, 110. The vertical place is chosen separately and stays above.
    EXPECT_EQ(CDefectDlg::PlaceAtAnchor(CRect(100, 400, 110, 410), client), CRect(110, 280, 410, 415));
    // Only 50 rows are free above for a height of 120, so the top moves to the anchor's bottom
    // edge, 60.
    EXPECT_EQ(CDefectDlg::PlaceAtAnchor(CRect(500, 50, 510, 60), client), CRect(200, 60, 500, 195));
    // An exact fit still counts as room: 300 - 300 and 120 - 120 put the corner at 0, 0.
    EXPECT_EQ(CDefectDlg::PlaceAtAnchor(CRect(300, 120, 310, 130), client), CRect(0, 0, 300, 135));
}

TEST(AverageDialog, EnablesTheFileRecordsAndWritesOnOkOnly) {
    UiLanguage::SetEnglish(false);
    CPileData pile;
    pile.m_Header.SetRecordCount(6);
    // A reference, so the checks after each dialog read the pile's own flags.
    auto& selected = pile.m_Selected;
    selected = {1, 0, 1};
    {
        CAverageDlg dlg;
        dlg.m_pPileData = &pile;
        Open(dlg);
        EXPECT_EQ(dlg.m_strTitle, "请选择平均波形的来源");
        // There are 15 boxes but only 6 records, so the boxes from index 6 on are disabled.
        for (int i = 0; i < 15; ++i) EXPECT_EQ(FindResId(&dlg, IDC_AVG_WAVE1 + i)->isEnabled(), i < 6) << i;
        auto* box2 = qobject_cast<QCheckBox*>(FindResId(&dlg, IDC_AVG_WAVE1 + 1));
        auto* box1 = qobject_cast<QCheckBox*>(FindResId(&dlg, IDC_AVG_WAVE1));
        EXPECT_TRUE(box1->isChecked());
        box2->setChecked(true);
        box1->setChecked(false);
        // Both ticks were changed, yet the flags keep their old values: the boxes are written back
        // on OK and not as they are clicked.
        dlg.reject();
        EXPECT_EQ(selected[0], 1);
        EXPECT_EQ(selected[1], 0);
    }
    {
        UiLanguage::SetEnglish(true);
        CAverageDlg dlg;
        // More records than boxes: all 15 are enabled, and the other five records have no box.
        pile.m_Header.SetRecordCount(20);
        dlg.m_pPileData = &pile;
        Open(dlg);
        EXPECT_EQ(dlg.m_strTitle, "Choose The Source of AvgWave");
        for (int i = 0; i < 15; ++i) EXPECT_TRUE(FindResId(&dlg, IDC_AVG_WAVE1 + i)->isEnabled());
        qobject_cast<QCheckBox*>(FindResId(&dlg, IDC_AVG_WAVE1 + 14))->setChecked(true);
        qobject_cast<QCheckBox*>(FindResId(&dlg, IDC_AVG_WAVE1))->setChecked(false);
        QTest::mouseClick(qobject_cast<QPushButton*>(FindResId(&dlg, IDOK)), Qt::LeftButton);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(selected[0], 0);
        EXPECT_EQ(selected[14], 1);
        // This box was not touched, so its tick must have been loaded from the pile on opening and
        // written back unchanged.
        EXPECT_EQ(selected[2], 1);
        // The band is painted over the group box.
        const QImage shot = dlg.grab().toImage();
        QWidget* group = FindResId(&dlg, IDC_CAPTION_GROUP);
        const QPoint tl = group->mapTo(&dlg, QPoint(0, 0));
        // The band starts 15 rows above the group box, so 13 rows above lies inside it. Two
        // columns in, the gradient has hardly left its base colour, so red is still far below the
        // 255 of white.
        const QRgb left = shot.pixel(tl.x() + 2, tl.y() - 13);
        EXPECT_EQ(qBlue(left), 255);
        EXPECT_LT(qRed(left), 120);
        UiLanguage::SetEnglish(false);
    }
}

TEST(ColDialog, GradientRunsFromTheCaptionColourTowardWhite) {
    const COLORREF base = RGB(92, 132, 255);
    const int w = 200;
    EXPECT_EQ(CColDialog::GradientColumn(base, 0, w), base);
    EXPECT_EQ(CColDialog::GradientColumn(base, 1, w), base);
    // The blend uses the column less one, so columns 0 and 1 both show the base and column 101 is
    // exactly halfway. The division truncates: red is 92 + 81 = 173 and green is 132 + 61 = 193,
    // while blue is already full.
    EXPECT_EQ(CColDialog::GradientColumn(base, 101, w), RGB(92 + 163 * 100 / 200, 132 + 123 * 100 / 200, 255));
    EXPECT_EQ(CColDialog::GradientColumn(base, w + 1, w), RGB(255, 255, 255));
    // The band is one column wider than the group on each side and runs from 15 rows above its top
    // edge to 6 below it.
    EXPECT_EQ(CColDialog::CaptionBand(CRect(10, 30, 110, 90)), CRect(9, 15, 111, 36));
}
