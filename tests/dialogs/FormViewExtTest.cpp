// Leaving an edit of a validating form: the tip shows only when the focus went to the
// default button; in every case of an error the focus comes back to the edit.
#include "dialogs/DialogExt.h"
#include "dialogs/FormViewExt.h"
#include "dialogs/ResId.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
void SilentBeep() {}

class CheckedForm : public CFormViewExt {
public:
    QLineEdit* a;
    QLineEdit* b;
    QPushButton* def;
    CheckedForm() {
        auto* layout = new QVBoxLayout(this);
        a = new QLineEdit(this);
        b = new QLineEdit(this);
        def = new QPushButton("OK", this);
        SetResId(a, 1007);
        SetResId(b, 1008);
        SetResId(def, 1);
        layout->addWidget(a);
        layout->addWidget(b);
        layout->addWidget(def);
        WatchControls();
    }
    BOOL ValidateInput(int& id, CString& message) override {
        if (a->text() == "bad") {
            id = 1007;
            message = "not allowed";
        }
        return TRUE;
    }
};
}  // namespace

TEST(FormViewExt, LeavingAnInvalidEdit) {
    SetDialogBeepHook(&SilentBeep);
    CheckedForm form;
    EXPECT_EQ(form.TemplateId(), 1011);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QApplication::setActiveWindow(&form);
    form.a->setFocus();
    QCoreApplication::processEvents();
    form.a->setText("bad");

    form.b->setFocus();  // to another edit: no tip, the focus returns
    QCoreApplication::processEvents();
    EXPECT_FALSE(form.Tip().IsShown());
    EXPECT_EQ(QApplication::focusWidget(), form.a);

    form.def->setFocus();  // to the default button: the tip
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.Tip().IsShown());
    EXPECT_EQ(form.Tip().Text(), "not allowed");
    EXPECT_EQ(QApplication::focusWidget(), form.a);

    form.a->setText("fine");
    form.b->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), form.b);
    SetDialogBeepHook(nullptr);
}
