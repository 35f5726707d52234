// With English chosen (the program's own English.lng beside it), every window the
// program opens reads English: captions, labels, buttons, group titles, tabs, list
// headers, menu items, tooltips and the items of its drop-down lists. The only Chinese
// texts allowed are the ones the README lists as staying Chinese.
#include "EnglishAppFixture.h"

#include "dialogs/DefectDlg.h"
#include "dialogs/DialogTranslation.h"
#include "dialogs/FormMain.h"
#include "dialogs/ResId.h"
#include "print/pages/PageIds.h"
#include "print/pages/PrintDlg.h"
#include "print/pages/PrintProDlg.h"
#include "print/pages/PrintSingle.h"
#include "res/ResourceTables.h"
#include "res/resource.h"
#include "views/SingleAnalysisView.h"
#include "views/SortListCtrl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QToolBar>
#include <QTreeWidget>
#include <memory>

namespace {

const QRegularExpression& ChineseCharacter() {
    static const QRegularExpression re("[\\x{4e00}-\\x{9fff}]");
    return re;
}

// The quoted texts of the README's list of texts that stay Chinese with English chosen.
QSet<QString> ReadmeExceptions() {
    QFile file(QStringLiteral(ZYN_SOURCE_DIR) + "/README.md");
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QString text = QString::fromUtf8(file.readAll());
    const qsizetype start = text.indexOf("Texts that stay Chinese with English chosen");
    if (start < 0) return {};
    const qsizetype end = text.indexOf("\n\n", start);
    const QString list = text.mid(start, end < 0 ? -1 : end - start);
    QSet<QString> texts;
    static const QRegularExpression quoted("\"([^\"\\n]+)\"");
    for (const QRegularExpressionMatch& m : quoted.globalMatch(list)) texts.insert(m.captured(1));
    return texts;
}

// Collects every visible text of a window that holds a Chinese character and is not
// one of the allowed ones.
class ChineseTextScan {
public:
    explicit ChineseTextScan(QSet<QString> allowed) : m_Allowed(std::move(allowed)) {}

    void Window(QWidget* root, const QString& where) {
        if (root->isWindow()) Check(where + " caption", root->windowTitle());
        for (QWidget* w : root->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(root)) continue;
            const QString at = where + " [" + QString::number(ResIdOf(w)) + " " + w->metaObject()->className() + "]";
            if (auto* label = qobject_cast<QLabel*>(w)) Check(at, label->text());
            else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
                // Icon-only toolbar buttons show their tooltip, checked from the frame.
                if (!qobject_cast<QToolBar*>(w->parentWidget())) Check(at, button->text());
            } else if (auto* group = qobject_cast<QGroupBox*>(w)) Check(at, group->title());
            else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
                for (int i = 0; i < tabs->count(); ++i) Check(at, tabs->tabText(i));
            } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
                for (int i = 0; i < combo->count(); ++i) Check(at, combo->itemText(i));
            } else if (auto* list = qobject_cast<QListWidget*>(w)) {
                for (int i = 0; i < list->count(); ++i) Check(at, list->item(i)->text());
            } else if (auto* tree = qobject_cast<QTreeWidget*>(w); tree && !tree->isHeaderHidden()) {
                for (int c = 0; c < tree->columnCount(); ++c) Check(at + " header", tree->headerItem()->text(c));
            } else if (auto* bar = qobject_cast<QMenuBar*>(w)) {
                Menu(bar->actions(), at);
            } else if (auto* dock = qobject_cast<QDockWidget*>(w)) {
                Check(at, dock->windowTitle());
            }
        }
    }
    void Menu(const QList<QAction*>& actions, const QString& where) {
        for (QAction* a : actions) {
            if (a->isSeparator() || !a->isVisible()) continue;
            Check(where + " > " + QString::number(ActionId(a)), a->text());
            if (a->menu()) Menu(a->menu()->actions(), where + " > " + a->text());
        }
    }
    void Check(const QString& where, const QString& text) {
        if (text.contains(ChineseCharacter()) && !m_Allowed.contains(text)) m_Faults << where + ": " + text;
    }

    QStringList m_Faults;

private:
    QSet<QString> m_Allowed;
};

class EnglishInterfaceTest : public LanguageAppTest {
protected:
    void SetUp() override {
        modals.read = [this](QWidget& window, const QString& where) { scan.Window(&window, where); };
        StartOnProject(true);
    }

    ChineseTextScan scan{ReadmeExceptions()};
};

}  // namespace

TEST_F(EnglishInterfaceTest, EveryWindowReadsEnglishButTheTextsTheReadmeLists) {
    ASSERT_FALSE(ReadmeExceptions().isEmpty());

    // The main window with its menus, panel, toolbar tooltips and status bar, in each view.
    for (int view : {ID_VIEW_MAIN, ID_VIEW_SINGLE_WAVE, ID_VIEW_REGULAR_ANALYSIS, ID_VIEW_SPECTRUM_ANALYSIS}) {
        Command(view);
        scan.Window(frame(), "main window, view " + QString::number(view));
    }
    for (int id : MainToolbarButtons())
        if (id != 0) scan.Check("toolbar tooltip " + QString::number(id), GetToolTipText(unsigned(id), nullptr));

    // The spectrum page's context menu.
    CSingleAnalysisView* spectrum = frame()->GetAnalysisView();
    ASSERT_TRUE(spectrum && spectrum->FList() && spectrum->FList()->isVisible());
    std::unique_ptr<QMenu> menu(spectrum->BuildContextMenu());
    scan.Menu(menu->actions(), "spectrum context menu");
    EXPECT_EQ(menu->actions().size(), 11);

    // The dialogs of the menus, the toolbar and the keys.
    Command(ID_VIEW_MAIN);
    for (int id : {ID_APP_ABOUT, ID_OPTIONS_SHEET, ID_SETTINGS_SHEET, ID_SET_CURVE_FORMAT, ID_SET_WAVE_PARA,
                   ID_SET_AVERAGE, ID_DIGITAL_FILTER, ID_EXP_AMPLIFICATION, ID_REFINE_INDEX, ID_WAVELET_TOOL})
        Command(id);
    // The defect dialog comes up on a click in the analysis view.
    {
        CDefectDlg defect(0, 1);
        defect.show();
        QApplication::processEvents();
        scan.Window(&defect, "defect dialog");
    }

    // Both report pages, and the project page's style dialog.
    OnEachReportPage([&](CPrintDlg& page, int id) {
        scan.Window(&page, "report page " + QString::number(id));
        // Both pages read the page-setup section; the project page then its own.
        EXPECT_EQ(page.windowTitle(), id == ID_REPORT_SINGLE ? "Single Pile Report" : "Project Report");
    });

    // Each of them was really opened.
    for (const char* kind : {"CAboutDlg", "CMyPropertySheet", "CSetCurFormat", "CSetWaveParaDlg", "CAverageDlg",
                             "CDigitalFilterDlg", "CIndexEnlarge", "CReFineIndexDlg", "CWaveletDlg", "CProStyle"})
        EXPECT_TRUE(modals.opened.filter(kind).size() > 0) << kind << " was not opened";
    EXPECT_EQ(modals.opened.filter("CMyPropertySheet").size(), 2);
    EXPECT_TRUE(scan.m_Faults.isEmpty()) << scan.m_Faults.join("\n").toStdString();
}

// The scan itself: a Chinese label of the panel would be found, and the README's texts
// are the only ones let through.
TEST_F(EnglishInterfaceTest, TheScanFindsAChineseTextUnlessTheReadmeListsIt) {
    CFormMain* panel = frame()->Panel();
    ASSERT_NE(panel, nullptr);
    auto* label = qobject_cast<QLabel*>(panel->GetDlgItem(IDC_FM_PROJECT_NAME_LABEL));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Project Name");
    label->setText(QString::fromUtf8("工程名称"));
    ChineseTextScan probe(ReadmeExceptions());
    probe.Window(panel, "panel");
    ASSERT_EQ(probe.m_Faults.size(), 1);
    EXPECT_TRUE(probe.m_Faults.front().contains(QString::fromUtf8("工程名称")));
    label->setText(QString::fromUtf8("波形左右移动点数"));   // a text the README lists
    ChineseTextScan again(ReadmeExceptions());
    again.Window(panel, "panel");
    EXPECT_TRUE(again.m_Faults.isEmpty());
}
