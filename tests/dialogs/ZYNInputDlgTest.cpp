/*
 * Drives the diameter dialog in three ways: through its widgets' ids, by calling OnOK directly,
 * and through the modal prompt that a conversion uses. Dialog and caller share one global answer,
 * ZynConversion(): building the dialog stores the given diameter there, and an accepted OnOK
 * replaces it with the typed one and the state of the check box. Since that answer outlives each
 * dialog, the tests clear it where an earlier value could hide a failure.
 */
#include "dialogs/ZYNInputDlg.h"

#include "res/resource.h"
#include "support/ScriptedMessageService.h"

#include <QApplication>
#include <QCheckBox>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Searches the descendants only, so the dialog's own id is checked separately. A widget without
// the property reads as 0, so the id asked for must not be 0.
QWidget* ById(QWidget* parent, int id) {
    for (QWidget* w : parent->findChildren<QWidget*>())
        if (w->property("resId").toInt() == id) return w;
    return nullptr;
}

}  // namespace

TEST(ZYNInputDlg, ShowsThePathAndTheDiameterWithTheirIds) {
    ZynConversion() = {};
    CZYNInputDlg dlg("/p/P01.KDQ", 800);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("ZYN文件转换-参数输入"));
    EXPECT_EQ(dlg.property("resId").toInt(), IDD_ZYNINPUT);
    EXPECT_EQ(ZynConversion().Diameter, 800);
    auto* path = qobject_cast<QLabel*>(ById(&dlg, IDC_ZYNINPUT_PATH));
    auto* edit = qobject_cast<QLineEdit*>(ById(&dlg, IDC_ZYNINPUT_DIAMETER));
    auto* check = qobject_cast<QCheckBox*>(ById(&dlg, IDC_ZYNINPUT_UNIFY));
    auto* ok = qobject_cast<QPushButton*>(ById(&dlg, IDOK));
    ASSERT_TRUE(path && edit && check && ok);
    EXPECT_EQ(path->text(), "/p/P01.KDQ");
    EXPECT_EQ(edit->text(), "800");
    EXPECT_EQ(check->text(), QStringLiteral("统一"));
    EXPECT_FALSE(check->isChecked());

    edit->setText("650");
    check->setChecked(true);
    ok->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(ZynConversion().Diameter, 650);
    EXPECT_EQ(ZynConversion().ApplyToAll, 1);
}

TEST(ZYNInputDlg, OutOfRangeEntriesAreRefusedAndThePreviousDiameterComesBack) {
    ScriptedMessageService prompts;
    for (const char* text : {"0", "100001", "-5", "abc", ""}) {
        ZynConversion() = {};
        CZYNInputDlg dlg("/p/P01.KDQ", 700);
        dlg.DiameterEdit()->setText(text);
        dlg.ApplyToAllCheck()->setChecked(true);
        dlg.OnOK();
        // A refused entry leaves the dialog unaccepted, stores neither the number nor the ticked
        // check box, and puts 700 back into the edit.
        EXPECT_NE(dlg.result(), QDialog::Accepted) << text;
        EXPECT_EQ(ZynConversion().Diameter, 700) << text;
        EXPECT_EQ(ZynConversion().ApplyToAll, 0) << text;
        EXPECT_EQ(dlg.DiameterEdit()->text(), "700") << text;
    }
    // One message for each of the five refused texts.
    EXPECT_EQ(prompts.shown().size(), 5u);
    // Both ends of the accepted range, 1 and 100000, belong to it.
    for (const char* text : {"1", "100000"}) {
        CZYNInputDlg dlg("/p/P01.KDQ", 700);
        dlg.DiameterEdit()->setText(text);
        dlg.OnOK();
        EXPECT_EQ(dlg.result(), QDialog::Accepted) << text;
        EXPECT_EQ(ZynConversion().Diameter, QString(text).toInt());
    }
}

TEST(ZYNInputDlg, ThePromptShowsTheDialogForEachFileUntilApplyToAll) {
    // Answers the dialog as a user would once it is up: a new diameter and "统一".
    int shown = 0;
    // Runs inside the modal loop of Confirm. A failing ASSERT_NE leaves only this lambda, not the
    // test.
    auto answer = [&shown] {
        auto* dlg = qobject_cast<CZYNInputDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        ++shown;
        dlg->DiameterEdit()->setText("555");
        dlg->ApplyToAllCheck()->setChecked(true);
        dlg->OnOK();
    };
    ZynConversion() = {};
    ZYNInputDlgPrompt prompt;
    // Has to be queued before Confirm, which blocks until the dialog closes; the timer fires once
    // the dialog's own event loop runs.
    QTimer::singleShot(0, answer);
    EXPECT_EQ(prompt.Confirm("/p/A.KDQ", 800), IDOK);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(ZynConversion().Diameter, 555);
    EXPECT_EQ(ZynConversion().ApplyToAll, 1);

    // Closing without OK keeps the dialog's answer from counting.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    // ApplyToAll was left at 1 by the first call, yet IDCANCEL comes back, so Confirm does not
    // answer from the stored flag.
    EXPECT_EQ(prompt.Confirm("/p/B.KDQ", 800), IDCANCEL);
}
