// The commission dialog of the database upload: an empty number keeps it open, the
// values are read on OK and the user type carries over to the next dialog.
#include "dialogs/LinkCodeInput.h"
#include "support/ScriptedMessageService.h"

#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

TEST(LinkCodeInputTest, AnEmptyNumberKeepsTheDialogOpenAndTheUserTypeCarriesOver) {
    ScriptedMessageService prompts;
    // The remembered type outlives a dialog and is reached through static calls, so it is reset
    // here and again at the end to keep the result independent of other tests.
    CLinkCodeInput::ResetRememberedUserType();
    {
        CLinkCodeInput dialog;
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("工程信息输入"));
        EXPECT_TRUE(dialog.Radio(IDC_LINK_LAN)->isChecked());
        // Only this text is filled in, so the number is still empty when OK is handled.
        dialog.Edit(IDC_LINK_SYR1)->setText("T1");
        dialog.OnOK();
        EXPECT_EQ(dialog.result(), 0);  // still open
        ASSERT_EQ(prompts.shown().size(), 1u);
        EXPECT_EQ(prompts.last().text, QString::fromUtf8("字符串不能为空！"));
        EXPECT_EQ(CLinkCodeInput::RememberedUserType(), 0);

        // IDC_LINK_SYR1 is not in the list: the T1 expected below is the text typed before the
        // refused OK, which must survive it.
        const std::pair<int, const char*> edits[] = {{IDC_LINK_WTDBH, "WT-1"}, {IDC_LINK_SYR2, "T2"},
                                                     {IDC_LINK_SBMCBH1, "D1"}, {IDC_LINK_SBMCBH2, "D2"},
                                                     {IDC_LINK_JLYJY, "ok"}};
        for (const auto& [id, text] : edits) dialog.Edit(id)->setText(text);
        dialog.Radio(IDC_LINK_PUBLIC)->setChecked(true);
        dialog.OnOK();
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
        const LinkCodeValues v = dialog.Values();
        EXPECT_EQ(QStringList({v.WTDBH, v.SYR1, v.SYR2, v.SBMCBH1, v.SBMCBH2, v.JLYJY}),
                  QStringList({"WT-1", "T1", "T2", "D1", "D2", "ok"}));
        EXPECT_EQ(v.UserType, 1);
    }
    // The first dialog is destroyed by now, so the checked radio can come only from the remembered
    // type; the number text does not carry over.
    CLinkCodeInput next;
    EXPECT_TRUE(next.Radio(IDC_LINK_PUBLIC)->isChecked());
    EXPECT_TRUE(next.Edit(IDC_LINK_WTDBH)->text().isEmpty());
    CLinkCodeInput::ResetRememberedUserType();
}
