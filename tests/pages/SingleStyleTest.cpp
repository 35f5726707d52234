// The single-pile page's style button and curve combo, which the page keeps hidden, and
// the style dialog they lead to.
#include "PageFixture.h"

#include "print/pages/PageIds.h"
#include "print/pages/PrintSingle.h"
#include "print/pages/SingleStyle.h"

#include "dialogs/MyComboBox.h"
#include "dialogs/ResId.h"

#include <QCheckBox>

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

using namespace PageId;

namespace {

class SingleStyleTest : public PageTest {
protected:
    // Returns a reference, so what a test sets here is what the dialog or page sees through the
    // pointer it is given.
    CPrintInfos& Settings() { return host.Document().m_PrintInfos; }
    template <class W>
    static W* Item(QWidget* parent, int id) {
        // A control of another class comes back as null, so the page tests assert the pointer
        // before using it.
        return qobject_cast<W*>(FindResId(parent, id));
    }

    // A member of the derived fixture is destroyed before the inherited ones, so the page goes
    // before the host it was built with.
    std::unique_ptr<CPrintSingle> page;
};

}  // namespace

TEST_F(SingleStyleTest, TheDialogWritesItsSettingsOnOkOnly) {
    CPrintInfos& s = Settings();
    s.IsShowPile = 1;
    s.SwichSelect = 2;
    s.SingleTestDate = 1;
    s.SingleWorkDate = 0;
    s.SingleTongdengji = 0;
    s.SingleZhuangXing = 1;
    s.SingleArea = 0;
    s.SingleReportRemark = 0;

    CSingleStyle cancelled(&s);
    cancelled.show();
    EXPECT_EQ(cancelled.windowTitle(), QString::fromUtf8("样式选择"));
    EXPECT_TRUE(Item<QCheckBox>(&cancelled, kStyleShowPile)->isChecked());
    EXPECT_TRUE(Item<QRadioButton>(&cancelled, kStyleV1V2)->isChecked());
    EXPECT_TRUE(Item<QCheckBox>(&cancelled, kStyleTestDate)->isChecked());
    EXPECT_TRUE(Item<QCheckBox>(&cancelled, kStyleShape)->isChecked());
    EXPECT_FALSE(Item<QCheckBox>(&cancelled, kStyleRemark)->isChecked());
    // Changes one check box and the radio choice, so that Cancel has edits to drop: the settings
    // must still read 1 and 2.
    Item<QCheckBox>(&cancelled, kStyleShowPile)->setChecked(false);
    Item<QRadioButton>(&cancelled, kStyleV1)->setChecked(true);
    Item<QPushButton>(&cancelled, IDCANCEL)->click();
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_EQ(s.IsShowPile, 1);
    EXPECT_EQ(s.SwichSelect, 2);

    CSingleStyle dlg(&s);
    dlg.show();
    // The radios are one group: checking V2 unchecks V1+V2.
    Item<QRadioButton>(&dlg, kStyleV2)->setChecked(true);
    EXPECT_FALSE(Item<QRadioButton>(&dlg, kStyleV1V2)->isChecked());
    // Every check box except kStyleShape is flipped from its starting value, so each write by OK
    // can be seen; SingleZhuangXing, left alone, must stay 1.
    Item<QCheckBox>(&dlg, kStyleShowPile)->setChecked(false);
    Item<QCheckBox>(&dlg, kStyleTestDate)->setChecked(false);
    Item<QCheckBox>(&dlg, kStyleWorkDate)->setChecked(true);
    Item<QCheckBox>(&dlg, kStyleGrade)->setChecked(true);
    Item<QCheckBox>(&dlg, kStyleArea)->setChecked(true);
    Item<QCheckBox>(&dlg, kStyleRemark)->setChecked(true);
    Item<QPushButton>(&dlg, IDOK)->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(s.IsShowPile, 0);
    EXPECT_EQ(s.SwichSelect, 1);
    EXPECT_EQ(s.SingleTestDate, 0);
    EXPECT_EQ(s.SingleWorkDate, 1);
    EXPECT_EQ(s.SingleTongdengji, 1);
    EXPECT_EQ(s.SingleZhuangXing, 1);
    EXPECT_EQ(s.SingleArea, 1);
    EXPECT_EQ(s.SingleReportRemark, 1);

    // A stored curve choice outside the group checks no radio and survives OK.
    s.SwichSelect = 7;
    CSingleStyle odd(&s);
    odd.show();
    for (int id : {kStyleV1, kStyleV2, kStyleV1V2}) EXPECT_FALSE(Item<QRadioButton>(&odd, id)->isChecked());
    odd.accept();
    EXPECT_EQ(s.SwichSelect, 7);
}

TEST_F(SingleStyleTest, TheHiddenStyleButtonRunsTheDialogOnTheSettings) {
    MakeDefaultProject();
    page = std::make_unique<CPrintSingle>(&Settings(), host);
    int modals = 0;
    // Replaces the modal run, so the click below does not wait for a user: the dialog is changed
    // and accepted before this returns 1, the value of QDialog::Accepted.
    page->m_RunModal = [&](QDialog& dlg) {
        ++modals;
        auto* style = qobject_cast<CSingleStyle*>(&dlg);
        EXPECT_NE(style, nullptr);
        dlg.show();
        if (auto* pile = Item<QCheckBox>(&dlg, kStyleShowPile)) pile->setChecked(false);
        dlg.accept();
        return 1;
    };
    Settings().IsShowPile = 1;
    page->show();
    auto* button = Item<QPushButton>(page.get(), kStyle);
    ASSERT_NE(button, nullptr);
    // The button is hidden in its own right, not just because a parent is; click() still works, as
    // it needs only an enabled button.
    EXPECT_TRUE(button->isHidden());
    // The cache key changes when a bitmap is replaced or its pixels are modified, so an equal key
    // after the click shows the preview was left alone.
    const qint64 preview = page->WavePreviewBitmap().cacheKey();
    button->click();
    EXPECT_EQ(modals, 1);
    EXPECT_EQ(Settings().IsShowPile, 0);
    EXPECT_EQ(page->WavePreviewBitmap().cacheKey(), preview);  // nothing is redrawn
}

TEST_F(SingleStyleTest, TheHiddenCurveComboEnablesTheWidthGroupsAndRedraws) {
    MakeDefaultProject();
    host.Document().m_CurveMode = 1;
    page = std::make_unique<CPrintSingle>(&Settings(), host);
    page->show();
    auto* curves = Item<QComboBox>(page.get(), kCurveCombo);
    ASSERT_NE(curves, nullptr);
    EXPECT_TRUE(curves->isHidden());
    ASSERT_EQ(curves->count(), 3);
    EXPECT_EQ(curves->itemText(2), QString::fromUtf8("V1+V2曲线"));
    EXPECT_EQ(curves->currentIndex(), 1);  // the document's curve mode

    CMyComboBox* picker = page->WidthPicker();
    // Selection 0 enables only V1, 1 only V2, and 2 both. The first case repeats the index already
    // current, so the redraw must not depend on a change of index.
    struct Case {
        int selection;
        bool v1, v2;
    } cases[] = {{1, false, true}, {0, true, false}, {2, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        const qint64 before = page->WavePreviewBitmap().cacheKey();
        curves->setCurrentIndex(c.selection);
        // setCurrentIndex does not send activated, which Qt keeps for a user's choice, so the test
        // emits it to reach the page's handler.
        emit curves->activated(c.selection);
        EXPECT_EQ(Settings().SwichSelect, c.selection);
        EXPECT_EQ(picker->m_bV1Enabled != 0, c.v1);
        EXPECT_EQ(picker->m_bV2Enabled != 0, c.v2);
        EXPECT_NE(page->WavePreviewBitmap().cacheKey(), before);
        EXPECT_FALSE(page->WavePreviewBitmap().isNull());
    }
}
