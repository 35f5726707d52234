// In both languages every text a window shows fits its widget: labels, check boxes,
// radio buttons, push buttons and group titles of the settings sheets (page by page,
// tab by tab), the dialogs of the menus and the report pages; and the docked main panel
// opens wide enough for its widest row.
#include "EnglishAppFixture.h"

#include "dialogs/ResId.h"
#include "dialogs/TabSheet.h"
#include "print/pages/PageIds.h"
#include "print/pages/PrintDlg.h"
#include "res/resource.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolBar>

namespace {

QString Plain(QString text) { return text.remove(QLatin1Char('&')); }

// Each visible text of the window that is wider than the widget showing it.
class CutTextScan {
public:
    void Window(QWidget* root, const QString& where) {
        QApplication::processEvents();
        for (QWidget* w : root->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(root) || w->width() <= 0) continue;
            if (qobject_cast<QToolBar*>(w->parentWidget())) continue;   // icon buttons
            const QString at = where + " [" + QString::number(ResIdOf(w)) + " " + w->metaObject()->className() + "]";
            const int fw = w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
            if (auto* label = qobject_cast<QLabel*>(w)) {
                if (label->wordWrap() || label->text().isEmpty() || label->textFormat() == Qt::RichText) continue;
                Fit(at, label->text(), label->sizeHint().width(), label->width());
            } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
                auto* button = static_cast<QAbstractButton*>(w);
                if (!button->text().isEmpty()) Fit(at, button->text(), button->sizeHint().width(), button->width());
            } else if (auto* push = qobject_cast<QPushButton*>(w)) {
                if (push->text().isEmpty()) continue;
                const int margin = w->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w);
                Fit(at, push->text(), push->fontMetrics().horizontalAdvance(Plain(push->text())) + margin + 2 * fw,
                    push->width());
            } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
                if (!group->title().isEmpty())
                    Fit(at, group->title(), group->fontMetrics().horizontalAdvance(Plain(group->title())) + 4 * fw,
                        group->width());
            }
        }
    }
    void Fit(const QString& where, const QString& text, int needed, int width) {
        if (needed > width)
            m_Faults << QString("%1: \"%2\" needs %3 px, has %4").arg(where, text).arg(needed).arg(width);
    }
    // A window and each tab of its tab sheets.
    void Tabs(QWidget* window, const QString& where) {
        Window(window, where);
        for (CTabSheet* tabs : window->findChildren<CTabSheet*>()) {
            if (!tabs->isVisibleTo(window)) continue;
            for (int t = 1; t < tabs->count(); ++t) {
                tabs->setCurrentIndex(t);
                Window(window, where + " tab \"" + tabs->tabText(t) + "\"");
            }
            tabs->setCurrentIndex(0);
        }
    }
    QStringList m_Faults;
};

class TextsFitTest : public LanguageAppTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        modals.read = [this](QWidget& window, const QString& where) { scan.Tabs(&window, where); };
        StartOnProject(GetParam());
    }

    CutTextScan scan;
};

std::string Language(const ::testing::TestParamInfo<bool>& info) { return info.param ? "English" : "Chinese"; }

}  // namespace

TEST_P(TextsFitTest, EverySheetPageShowsItsTextsWhole) {
    Command(ID_VIEW_MAIN);
    for (int id : {ID_OPTIONS_SHEET, ID_SETTINGS_SHEET}) Command(id);
    EXPECT_EQ(modals.opened.filter("CMyPropertySheet").size(), 2);
    EXPECT_TRUE(scan.m_Faults.isEmpty()) << scan.m_Faults.join("\n").toStdString();
}

TEST_P(TextsFitTest, EveryDialogAndReportPageShowsItsTextsWhole) {
    Command(ID_VIEW_MAIN);
    for (int id : {ID_APP_ABOUT, ID_SET_CURVE_FORMAT, ID_SET_WAVE_PARA, ID_SET_AVERAGE, ID_DIGITAL_FILTER,
                   ID_EXP_AMPLIFICATION, ID_REFINE_INDEX, ID_WAVELET_TOOL})
        Command(id);
    EXPECT_EQ(modals.opened.size(), 8);
    OnEachReportPage([&](CPrintDlg& page, int id) { scan.Tabs(&page, "report page " + QString::number(id)); });
    EXPECT_TRUE(modals.opened.filter("CProStyle").size() > 0);
    EXPECT_TRUE(scan.m_Faults.isEmpty()) << scan.m_Faults.join("\n").toStdString();
}

// The docked panel opens wide enough for its widest row, with its texts as they read in
// the language chosen: nothing of it needs a horizontal scroll.
TEST_P(TextsFitTest, ThePanelOpensWideEnoughForItsWidestRow) {
    frame()->resize(1600, 1000);
    QApplication::processEvents();
    QWidget* content = ExpectPanelNeedsNoHorizontalScroll(frame());
    ASSERT_NE(content, nullptr);
    scan.Window(content, "panel");
    EXPECT_TRUE(scan.m_Faults.isEmpty()) << scan.m_Faults.join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, TextsFitTest, ::testing::Bool(), Language);
