/*
 * Checks the two kinds of message box the prompt service opens: the program's own CMyMBox and a
 * plain QMessageBox built from MB_ flags. Each service call blocks until its box is answered, so
 * WithModal queues the answering callback first, then makes the call and returns its result. The
 * callback finds the box as the active modal widget, inspects it and closes it with a key or a
 * button. A box that the callback leaves open is closed by a watchdog timer.
 */
#include "dialogs/QtPromptService.h"

#include "dialogs/MyMBox.h"
#include "platform/UiLanguage.h"
#include "res/resource.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs call() while a timer inspects and answers the modal box it opens.
int WithModal(const std::function<int()>& call, const std::function<void(QWidget*)>& answer) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
        ran = true;
        QWidget* modal = QApplication::activeModalWidget();
        EXPECT_NE(modal, nullptr);
        // EXPECT_NE lets the lambda go on, so this test keeps a null pointer from reaching
        // answer().
        if (modal) answer(modal);
    });
    QTimer watchdog;  // a box left open fails the test instead of hanging it
    watchdog.setSingleShot(true);
    // The service creates the box itself, so there is no pointer to it here; whichever modal box
    // is active at the timeout is closed.
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        if (QWidget* m = QApplication::activeModalWidget()) m->close();
    });
    watchdog.start(3000);
    const int result = call();
    EXPECT_TRUE(ran);
    return result;
}

// The match is exact and includes the mnemonic mark, so "&No" is found in a box where "No" is not;
// without a match the result is null.
QPushButton* ButtonWithText(QWidget* box, const QString& text) {
    for (QPushButton* b : box->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

}  // namespace

TEST(QtPromptService, OwnBoxIsTheProgramsBoxOverTheActiveWindow) {
    QWidget main;
    main.show();
    QApplication::setActiveWindow(&main);
    // The parent check below relies on this window being active, so the test stops here if the
    // activation fails.
    ASSERT_EQ(QApplication::activeWindow(), &main);
    QtPromptService prompts;
    const int result = WithModal([&] { return prompts.OwnMessageBox("Save changes?", "Tips", true); },
                                 [&](QWidget* modal) {
                                     auto* box = qobject_cast<CMyMBox*>(modal);
                                     ASSERT_NE(box, nullptr);
                                     EXPECT_EQ(modal->parentWidget(), &main);
                                     QLabel* text = nullptr;
                                     for (QLabel* l : box->findChildren<QLabel*>())
                                         if (l->property("resId").toInt() == IDC_MYMBOX_TEXT) text = l;
                                     ASSERT_NE(text, nullptr);
                                     EXPECT_EQ(text->text(), QString("Save changes?"));
                                     EXPECT_EQ(box->windowTitle(), QString("Tips"));
                                     QTest::keyClick(box->focusWidget(), Qt::Key_Return);
                                 });
    EXPECT_EQ(result, IDOK);
    // No Cancel button is requested, yet Escape must still answer IDCANCEL.
    EXPECT_EQ(WithModal([&] { return prompts.OwnMessageBox("x", "y", false); },
                        [](QWidget* m) { QTest::keyClick(m, Qt::Key_Escape); }),
              IDCANCEL);
}

TEST(QtPromptService, PlainBoxMapsButtonsIconsAndAnswers) {
    // The language is global and is put back at the end of the test. The ASSERTs below sit in the
    // callback and leave only that, so the restoring line is still reached.
    const bool savedLanguage = UiLanguage::IsEnglish();
    // Escape is answered according to the buttons present: with MB_OK alone it gives IDOK, with
    // MB_OKCANCEL or MB_YESNOCANCEL it gives IDCANCEL.
    struct Case {
        bool english;
        unsigned flags;
        QMessageBox::Icon icon;
        QStringList buttons;
        const char* press;  // button text, or "" for Escape
        int expected;
    } cases[] = {
        {true, MB_OK, QMessageBox::NoIcon, {"OK"}, "OK", IDOK},
        {true, MB_OK | MB_ICONINFORMATION, QMessageBox::Information, {"OK"}, "", IDOK},
        {true, MB_OKCANCEL | MB_ICONQUESTION, QMessageBox::Question, {"OK", "Cancel"}, "", IDCANCEL},
        {true, MB_OKCANCEL | MB_ICONEXCLAMATION, QMessageBox::Warning, {"OK", "Cancel"}, "OK", IDOK},
        {true, MB_YESNO | MB_ICONSTOP, QMessageBox::Critical, {"&Yes", "&No"}, "&No", IDNO},
        {true, MB_YESNOCANCEL, QMessageBox::NoIcon, {"&Yes", "&No", "Cancel"}, "&Yes", IDYES},
        {true, MB_YESNOCANCEL, QMessageBox::NoIcon, {"&Yes", "&No", "Cancel"}, "", IDCANCEL},
        {false, MB_OKCANCEL | MB_ICONWARNING, QMessageBox::Warning, {"确定", "取消"}, "取消", IDCANCEL},
        {false, MB_YESNO, QMessageBox::NoIcon, {"是(&Y)", "否(&N)"}, "是(&Y)", IDYES},
    };
    QtPromptService prompts;
    for (const Case& c : cases) {
        UiLanguage::SetEnglish(c.english);
        const int result = WithModal([&] { return prompts.PlainMessageBox("text", QString::fromUtf8("警告"), c.flags); },
                                     [&](QWidget* modal) {
                                         auto* box = qobject_cast<QMessageBox*>(modal);
                                         ASSERT_NE(box, nullptr);
                                         EXPECT_EQ(box->icon(), c.icon);
                                         EXPECT_EQ(box->windowTitle(), QString::fromUtf8("警告"));
                                         EXPECT_EQ(box->text(), QString("text"));
                                         QStringList texts;
                                         for (QAbstractButton* b : box->buttons()) texts << b->text();
                                         // The order of buttons() is not compared. Each expected
                                         // text must be present, and the equal count below rules
                                         // out an extra button: for MB_YESNOCANCEL three texts and
                                         // three buttons.
                                         for (const QString& t : c.buttons) EXPECT_TRUE(texts.contains(t)) << t.toStdString();
                                         EXPECT_EQ(texts.size(), c.buttons.size());
                                         const QString press = QString::fromUtf8(c.press);
                                         if (press.isEmpty()) {
                                             QTest::keyClick(box, Qt::Key_Escape);
                                         } else {
                                             QPushButton* b = ButtonWithText(box, press);
                                             ASSERT_NE(b, nullptr);
                                             b->click();
                                         }
                                     });
        EXPECT_EQ(result, c.expected) << c.flags << " " << c.press;
    }
    UiLanguage::SetEnglish(savedLanguage);
}

TEST(QtPromptService, PlainBoxShowsMarkupAsWritten) {
    QtPromptService prompts;
    WithModal([&] { return prompts.PlainMessageBox("<b>/tmp/a.KDQ</b> & more", "Tips", MB_OK); },
              [](QWidget* modal) {
                  auto* box = qobject_cast<QMessageBox*>(modal);
                  ASSERT_NE(box, nullptr);
                  // text() gives back the string whatever the format, so this check is the one
                  // that matters: under Qt's default, AutoText, the bold tag would be taken as
                  // markup.
                  EXPECT_EQ(box->textFormat(), Qt::PlainText);
                  EXPECT_EQ(box->text(), "<b>/tmp/a.KDQ</b> & more");
                  QTest::keyClick(box, Qt::Key_Escape);
              });
}
