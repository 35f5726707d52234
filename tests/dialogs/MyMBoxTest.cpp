/*
 * Opens a modal message box, answers it from inside its own event loop and checks the result,
 * texts, languages and layout. Each test builds a CMyMBox and hands it to RunBox, which queues a
 * callback before the blocking call; the callback runs the test's checks on the open box and then
 * presses a button or key, or closes it. Widgets are looked up by the number in their resId
 * property, so the lookup works in either language. The interface language is global state, which
 * LanguageGuard switches and restores.
 */
#include "dialogs/MyMBox.h"

#include "platform/DialogUnits.h"
#include "platform/UiLanguage.h"
#include "res/resource.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Controls are found by their resource id, as the language module finds them.
template <typename T>
T* ByResId(QWidget* parent, int id) {
    // findChildren also returns hidden widgets, so a Cancel button that is not shown is still
    // found. A missing property reads as 0, so an id of 0 would match a widget without one.
    for (T* w : parent->findChildren<T*>())
        if (w->property("resId").toInt() == id) return w;
    return nullptr;
}

// Qt has separate codes for the two keys: Key_Enter is the one on the keypad, Key_Return the main
// one.
enum class Act { Ok, Cancel, Enter, Return, Escape, Close };

// Shows the box and, once it runs modally, checks it and then acts on it.
int RunBox(CMyMBox& box, Act act, const std::function<void(QWidget*)>& check = {}) {
    bool ran = false;
    // DoModal blocks, so the callback has to be queued first; the zero timer then fires once the
    // box's event loop runs.
    QTimer::singleShot(0, [&] {
        ran = true;
        QWidget* modal = QApplication::activeModalWidget();
        EXPECT_EQ(modal, &box);
        // EXPECT_EQ does not leave the lambda, so a missing modal box is ended here with -1, which
        // no test case expects.
        if (!modal) { box.done(-1); return; }
        if (check) check(modal);
        QWidget* focus = modal->focusWidget() ? modal->focusWidget() : modal;
        switch (act) {
        case Act::Ok: ByResId<QPushButton>(modal, IDOK)->click(); break;
        case Act::Cancel: ByResId<QPushButton>(modal, IDCANCEL)->click(); break;
        case Act::Enter: QTest::keyClick(focus, Qt::Key_Enter); break;
        case Act::Return: QTest::keyClick(focus, Qt::Key_Return); break;
        case Act::Escape: QTest::keyClick(focus, Qt::Key_Escape); break;
        case Act::Close: modal->close(); break;
        }
    });
    // A key that the box ignores must fail the test, not hang it.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &box, [&] { box.done(-1); });
    watchdog.start(3000);
    const int result = box.DoModal();
    EXPECT_TRUE(ran);
    return result;
}

struct LanguageGuard {
    // Initialised before the constructor body runs, so it holds the language from before the
    // switch.
    bool saved = UiLanguage::IsEnglish();
    explicit LanguageGuard(bool english) { UiLanguage::SetEnglish(english); }
    ~LanguageGuard() { UiLanguage::SetEnglish(saved); }
};

}  // namespace

// With showCancel 0 there is no visible Cancel button, yet Escape and closing the window must
// still give IDCANCEL.
TEST(MyMBox, AnswersOkOnlyForOkAndEnterAndCancelOtherwise) {
    struct Case { int showCancel; Act act; int expected; } cases[] = {
        {1, Act::Ok, IDOK},        {0, Act::Ok, IDOK},          {1, Act::Enter, IDOK},
        {0, Act::Return, IDOK},    {1, Act::Cancel, IDCANCEL},  {1, Act::Escape, IDCANCEL},
        {0, Act::Escape, IDCANCEL}, {1, Act::Close, IDCANCEL},  {0, Act::Close, IDCANCEL},
    };
    for (const Case& c : cases) {
        CMyMBox box("text", "caption", c.showCancel);
        EXPECT_EQ(RunBox(box, c.act), c.expected) << "showCancel " << c.showCancel << " act " << int(c.act);
    }
}

TEST(MyMBox, ButtonsAndTextsInBothInterfaceLanguages) {
    struct Case { bool english; int showCancel; const char* ok; const char* cancel; } cases[] = {
        {false, 1, "确定", "取消"}, {false, 0, "确定", "取消"}, {true, 1, "OK", "CANCEL"}, {true, 0, "OK", "CANCEL"},
    };
    for (const Case& c : cases) {
        LanguageGuard lang(c.english);
        CMyMBox box(QString::fromUtf8("桩头在桩底之后!"), QString::fromUtf8("提示"), c.showCancel);
        RunBox(box, Act::Escape, [&](QWidget* modal) {
            QPushButton* ok = ByResId<QPushButton>(modal, IDOK);
            QPushButton* cancel = ByResId<QPushButton>(modal, IDCANCEL);
            QLabel* text = ByResId<QLabel>(modal, IDC_MYMBOX_TEXT);
            // The assertion returns from this lambda only; RunBox then goes on to press Escape, so
            // the box still closes.
            ASSERT_TRUE(ok && cancel && text);
            EXPECT_EQ(modal->property("resId").toInt(), IDD_MYMBOX);
            EXPECT_EQ(ok->text(), QString::fromUtf8(c.ok));
            EXPECT_EQ(cancel->text(), QString::fromUtf8(c.cancel));
            EXPECT_TRUE(ok->isVisible());
            EXPECT_EQ(cancel->isVisible(), c.showCancel != 0);
            EXPECT_TRUE(ok->isDefault());
            EXPECT_EQ(modal->focusWidget(), ok);
            EXPECT_EQ(text->text(), QString::fromUtf8("桩头在桩底之后!"));
            EXPECT_EQ(modal->windowTitle(), QString::fromUtf8("提示"));
        });
    }
}

TEST(MyMBox, TextsSetBeforeShowingAreShownAndLaterOnesAreNot) {
    LanguageGuard lang(true);
    CMyMBox box(QString::fromUtf8("确定要恢复曲线吗?"), QString::fromUtf8("警告"), 1);
    EXPECT_EQ(box.SetText("Restore the curve?"), 1);
    EXPECT_EQ(box.SetCaption("Warning"), 1);
    RunBox(box, Act::Ok, [&](QWidget* modal) {
        QLabel* text = ByResId<QLabel>(modal, IDC_MYMBOX_TEXT);
        EXPECT_EQ(text->text(), QString("Restore the curve?"));
        EXPECT_EQ(modal->windowTitle(), QString("Warning"));
        // The setters count only until the box is shown; from then on the label and the title must
        // keep the earlier texts.
        box.SetText("changed while open");
        box.SetCaption("changed while open");
        EXPECT_EQ(text->text(), QString("Restore the curve?"));
        EXPECT_EQ(modal->windowTitle(), QString("Warning"));
    });
}

TEST(MyMBox, LaidOutFromDialogUnitsAndKeepsItsSizeWithALongText) {
    CString longText;
    for (int i = 0; i < 40; ++i) longText += QString::fromUtf8("该文件已被修改，是否保存到原文件？ ");
    CMyMBox shortBox("short", "c", 1);
    CMyMBox longBox(longText, "c", 1);
    // The units come from the box's own font, so the expected pixel sizes follow the font metrics
    // instead of being fixed numbers.
    const DialogUnits du = DialogUnits::ForFont(shortBox.font());
    EXPECT_EQ(shortBox.font().family(), QString("Tahoma"));
    EXPECT_EQ(shortBox.font().pointSize(), 8);
    const QSize expected(du.X(285), du.Y(65));
    QSize shortSize, longSize;
    RunBox(shortBox, Act::Ok, [&](QWidget* m) { shortSize = m->size(); });
    RunBox(longBox, Act::Ok, [&](QWidget* m) {
        longSize = m->size();
        QLabel* text = ByResId<QLabel>(m, IDC_MYMBOX_TEXT);
        EXPECT_EQ(text->geometry(), du.Rect(7, 9, 274, 30));
        EXPECT_TRUE(text->wordWrap());
        EXPECT_TRUE(text->alignment() & Qt::AlignHCenter);
        // The text needs far more height than its rectangle: it is clipped, not grown into.
        EXPECT_GT(text->heightForWidth(text->width()), 3 * text->height());
        EXPECT_EQ(ByResId<QPushButton>(m, IDOK)->geometry(), du.Rect(168, 43, 50, 14));
        EXPECT_EQ(ByResId<QPushButton>(m, IDCANCEL)->geometry(), du.Rect(217, 43, 50, 14));
    });
    EXPECT_EQ(shortSize, expected);
    EXPECT_EQ(longSize, expected);
}
