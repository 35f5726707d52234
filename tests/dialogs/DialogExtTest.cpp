// The confirmation protocol of the validating dialogs: which OK shows the balloon tip,
// where the focus goes, and that the dialog stays open until the input passes.
#include "dialogs/DialogExt.h"
#include "dialogs/FormViewExt.h"
#include "dialogs/DigitalFilterDlg.h"
#include "dialogs/IndexEnlarge.h"
#include "dialogs/ResId.h"
#include "platform/UiLanguage.h"
#include "res/resource.h"
#include "support/ScriptedMessageService.h"

#include <QApplication>
#include <QGroupBox>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// The hook is a plain function without a context argument, so the count has to live outside the
// fixture. SetUp clears it before each test.
int g_beeps = 0;
void CountBeep() { ++g_beeps; }

struct DialogFixture : ::testing::Test {
    void SetUp() override {
        g_beeps = 0;
        SetDialogBeepHook(&CountBeep);
        UiLanguage::SetEnglish(false);
    }
    // Runs even when an ASSERT ends the test early, so the counting hook never stays installed.
    void TearDown() override { SetDialogBeepHook(nullptr); }

    static void Open(QDialog& dlg) {
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        dlg.activateWindow();
        QApplication::setActiveWindow(&dlg);
        QCoreApplication::processEvents();
    }
    // Gives nullptr when the id is missing or belongs to another kind of control.
    static QLineEdit* Edit(QWidget& dlg, int id) { return qobject_cast<QLineEdit*>(FindResId(&dlg, id)); }
    static void Focus(QWidget* w) {
        w->setFocus(Qt::OtherFocusReason);
        // Lets the focus change and whatever it triggers finish before the test sends a key.
        QCoreApplication::processEvents();
    }
};

// A dialog whose rule names a control it does not have.
class UnknownControlDlg : public CDialogExt {
public:
    UnknownControlDlg() : CDialogExt(9999) {
        auto* ok = new QPushButton("OK", this);
        SetResId(ok, IDOK);
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, &UnknownControlDlg::accept);
    }
    BOOL ValidateInput(int& id, CString& message) override {
        // No child carries this id, so the input is refused but there is no control to focus or to
        // attach the tip to.
        id = 4242;
        message = "no such control";
        return TRUE;
    }
};
}  // namespace

TEST_F(DialogFixture, EnterInTheOffendingEditShowsTheTipAndKeepsTheDialogOpen) {
    CIndexEnlarge dlg;
    dlg.m_nFactor = 5;
    Open(dlg);
    QLineEdit* edit = Edit(dlg, IDC_PARAM_EDIT1);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "5");
    edit->setText("150");
    // The tip appears on the first Enter only because the key is pressed in the very edit that is
    // wrong.
    Focus(edit);
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_NE(dlg.Tip(), nullptr);
    EXPECT_TRUE(dlg.Tip()->IsShown());
    EXPECT_EQ(dlg.Tip()->Text(), "指数不可大于100!");
    EXPECT_EQ(g_beeps, 1);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), 0);
    EXPECT_EQ(dlg.m_nFactor, 100);    // the member in error takes the rule's value
    EXPECT_EQ(edit->text(), "150");  // the edit keeps what was typed
    // Kept for comparing with the tip's place after the second refusal.
    const QRect first = dlg.Tip()->Window()->geometry();

    QTest::keyClick(edit, Qt::Key_Return);  // again: the tip stays, at the same place
    EXPECT_TRUE(dlg.Tip()->IsShown());
    EXPECT_EQ(dlg.Tip()->Window()->geometry(), first);
    // Each refusal beeps, even while the tip is already showing.
    EXPECT_EQ(g_beeps, 2);

    // A valid value closes the dialog, stores what was typed and takes the tip down with it.
    edit->setText("42");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_nFactor, 42);
    EXPECT_FALSE(dlg.Tip()->IsShown());
}

TEST_F(DialogFixture, EnterInAnotherControlOnlyMovesTheFocus) {
    CDigitalFilterDlg dlg;
    dlg.m_nHighPass = 10;
    // Only this value breaks the rule, as the limit is 50000. The Enter below is pressed in the
    // other edit, which is in order.
    dlg.m_nLowPass = 60000;
    Open(dlg);
    QLineEdit* high = Edit(dlg, IDC_PARAM_EDIT1);
    QLineEdit* low = Edit(dlg, IDC_PARAM_EDIT2);
    Focus(high);
    QTest::keyClick(high, Qt::Key_Return);
    EXPECT_EQ(g_beeps, 0);
    // The tip object may not exist before it is first needed, so a null pointer passes as well.
    EXPECT_TRUE(dlg.Tip() == nullptr || !dlg.Tip()->IsShown());
    EXPECT_EQ(QApplication::focusWidget(), low);
    EXPECT_TRUE(dlg.isVisible());

    // The focus is now in the edit at fault, so the same key shows the tip. The first check has
    // already run on the 60000, yet the second still finds it too large: the value is read from
    // the edit again.
    QTest::keyClick(low, Qt::Key_Return);
    EXPECT_EQ(g_beeps, 1);
    ASSERT_TRUE(dlg.Tip()->IsShown());
    EXPECT_EQ(dlg.Tip()->Text(), "低通不可大于50000!");
    EXPECT_EQ(dlg.m_nLowPass, 1);
}

TEST_F(DialogFixture, ClickingOkShowsTheTipForTheOffendingControl) {
    UiLanguage::SetEnglish(true);
    CDigitalFilterDlg dlg;
    dlg.m_nHighPass = -3;
    Open(dlg);
    auto* ok = qobject_cast<QPushButton*>(FindResId(&dlg, IDOK));
    // A click on OK needs no second step, unlike Enter in another control: it shows the tip and
    // moves the focus to the wrong edit at once.
    QTest::mouseClick(ok, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_NE(dlg.Tip(), nullptr);
    EXPECT_TRUE(dlg.Tip()->IsShown());
    EXPECT_EQ(dlg.Tip()->Text(), "High pass must more than 0!");
    EXPECT_EQ(QApplication::focusWidget(), Edit(dlg, IDC_PARAM_EDIT1));
    EXPECT_EQ(dlg.result(), 0);
}

TEST_F(DialogFixture, AnUnknownControlKeepsTheDialogOpenWithoutASign) {
    UnknownControlDlg dlg;
    Open(dlg);
    QTest::mouseClick(qobject_cast<QPushButton*>(FindResId(&dlg, IDOK)), Qt::LeftButton);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), 0);
    EXPECT_EQ(g_beeps, 0);
    // The tip object exists but has never created its window, which is why it is called here
    // without a null check.
    EXPECT_FALSE(dlg.Tip()->HasWindow());
}

TEST_F(DialogFixture, TextThatIsNoIntegerIsRefusedOnce) {
    ScriptedMessageService prompts;
    CIndexEnlarge dlg;
    Open(dlg);
    QLineEdit* edit = Edit(dlg, IDC_PARAM_EDIT1);
    edit->setText("abc");
    Focus(edit);
    QTest::keyClick(edit, Qt::Key_Return);
    // One Enter gives one message, although the key reaches both the edit and the confirmation.
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.last().text, "Please enter an integer.");
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), 0);
}

TEST(ValidationTables, DigitalFilter) {
    struct Case {
        // Both limits are inclusive, so 0 and 50000 pass. An id of -1 means no error, 1038 stands
        // for the high pass and 1039 for the low pass. The high pass is checked first and ends the
        // check: with -1 and 70000 only the first value is corrected. A wrong value becomes 1
        // whichever limit it broke.
        int high, low;
        bool english;
        int id;
        const char* message;
        int highAfter, lowAfter;
    } cases[] = {
        {0, 0, false, -1, "", 0, 0},
        {50000, 50000, false, -1, "", 50000, 50000},
        {-1, 70000, false, 1038, "高通不可小于0!", 1, 70000},
        {50001, 5, false, 1038, "高通不可大于50000!", 1, 5},
        {10, -5, false, 1039, "低通不可小于0!", 10, 1},
        {10, 60000, false, 1039, "低通不可大于50000!", 10, 1},
        {-1, 0, true, 1038, "High pass must more than 0!", 1, 0},
        {60000, 0, true, 1038, "High pass must less than 50000!", 1, 0},
        {0, -1, true, 1039, "Low pass must more than 0!", 0, 1},
        {0, 60000, true, 1039, "Low pass must less than 50000!", 0, 1},
    };
    for (const Case& c : cases) {
        // The id starts at -1 and a pair that passes must leave it there.
        int high = c.high, low = c.low, id = -1;
        CString message;
        CDigitalFilterDlg::CheckCutOffs(high, low, id, message, c.english);
        EXPECT_EQ(id, c.id) << c.high << " " << c.low;
        // The expected texts are UTF-8 bytes in plain char strings, so they are decoded before
        // comparing.
        EXPECT_EQ(message, QString::fromUtf8(c.message));
        EXPECT_EQ(high, c.highAfter);
        EXPECT_EQ(low, c.lowAfter);
    }
}

TEST(ValidationTables, Amplification) {
    struct Case {
        // The range is 1 to 100 inclusive. A wrong factor goes to the limit it crossed, so 101
        // becomes 100 and 0 becomes 1, unlike the cut-offs, which go to 1 in both cases.
        int factor;
        bool english;
        int id;
        const char* message;
        int after;
    } cases[] = {
        {1, false, -1, "", 1},
        {100, false, -1, "", 100},
        {0, false, 1038, "指数不可小于1!", 1},
        {101, false, 1038, "指数不可大于100!", 100},
        {-7, true, 1038, "Exp must more than 1!", 1},
        {500, true, 1038, "Exp must less than 100!", 100},
    };
    for (const Case& c : cases) {
        int factor = c.factor, id = -1;
        CString message;
        CIndexEnlarge::CheckFactor(factor, id, message, c.english);
        EXPECT_EQ(id, c.id) << c.factor;
        EXPECT_EQ(message, QString::fromUtf8(c.message));
        EXPECT_EQ(factor, c.after);
    }
}

// Enter pressed in an edit that sits in a group box: the key the edit ignores travels on
// to the group box, but the edit stays the Enter target.
TEST_F(DialogFixture, TheEnterTargetIsTheControlTheKeyWasSentTo) {
    struct GroupedDlg : CDialogExt {
        QLineEdit* edit;
        GroupedDlg() : CDialogExt(9998) {
            auto* layout = new QVBoxLayout(this);
            auto* group = new QGroupBox("group", this);
            // The group has an id of its own, so it could be mistaken for the target when the
            // ignored key passes through it.
            SetResId(group, 1076);
            auto* inner = new QVBoxLayout(group);
            edit = new QLineEdit(group);
            SetResId(edit, 1038);
            inner->addWidget(edit);
            layout->addWidget(group);
            auto* ok = new QPushButton("OK", this);
            SetResId(ok, IDOK);
            // Enter in the edit confirms the dialog through this default button.
            ok->setDefault(true);
            layout->addWidget(ok);
            connect(ok, &QPushButton::clicked, this, &GroupedDlg::accept);
        }
    } dlg;
    Open(dlg);
    Focus(dlg.edit);
    QTest::keyClick(dlg.edit, Qt::Key_Return);
    // The target is still held after the dialog has closed, so it can be read here.
    EXPECT_EQ(dlg.EnterTarget(), dlg.edit);
    // This dialog has no rule of its own, so nothing stops it from being accepted.
    EXPECT_EQ(dlg.result(), QDialog::Accepted);

    struct GroupedForm : CFormViewExt {
        QLineEdit* edit;
        GroupedForm() {
            auto* layout = new QVBoxLayout(this);
            auto* group = new QGroupBox("group", this);
            auto* inner = new QVBoxLayout(group);
            edit = new QLineEdit(group);
            SetResId(edit, 1007);
            inner->addWidget(edit);
            layout->addWidget(group);
            // Called last, when the group and the edit already exist.
            WatchControls();
        }
    } form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QApplication::setActiveWindow(&form);
    Focus(form.edit);
    // The form has no default button, so the target has to come from the key press alone.
    QTest::keyClick(form.edit, Qt::Key_Return);
    EXPECT_EQ(form.EnterTarget(), form.edit);
}
