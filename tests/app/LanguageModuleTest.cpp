/*
 * Runs the language module against .lng files that the tests write into a temporary program
 * folder, and against the English file compiled into the resources. A typical test writes its
 * files, names a language through Config.ini or the user's default language, calls InitUILanguage
 * to choose the file, and then compares the texts that menus, dialogs, prompts and tooltips get.
 * The module's state and the UiLanguage flag are global, so the fixture resets them around each
 * test. The tests of the English file look for leftover Chinese characters, which is how a text
 * without a translation shows itself.
 */
#include "app/LanguageModule.h"

#include "platform/IniFile.h"
#include "platform/UiLanguage.h"
#include "res/ResourceTables.h"
#include "res/resource.h"

#include "support/TempDir.h"

#include <QAbstractButton>
#include <QDialog>
#include <QGroupBox>
#include "app/AboutDlg.h"
#include "dialogs/AverageDlg.h"
#include "dialogs/DefectDlg.h"
#include "dialogs/DialogTranslation.h"
#include "dialogs/DigitalFilterDlg.h"
#include "dialogs/IndexEnlarge.h"
#include "dialogs/ReFineIndexDlg.h"
#include "dialogs/SettingsPages.h"
#include "model/ZYN_KAPDoc.h"
#include "dialogs/ResId.h"
#include "dialogs/WaveletDlg.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextDocument>
#include <QLabel>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <functional>
#include <map>
#include <gtest/gtest.h>

// The shipped language files, compiled into the resource library.
static void InitLanguageResources() { Q_INIT_RESOURCE(lang); }

namespace {

// The extra bytes follow the Language line directly. Keys placed before a section header, such as
// Description, therefore still belong to [Language], while a header in extra starts a new section.
QByteArray Lng(int language, const QByteArray& extra = {}) {
    return "[Language]\r\nLanguage=" + QByteArray::number(language) + "\r\n" + extra;
}

// The resource is registered before its path is handed out, since resources linked in from a
// library need this to be found. The macro for it must not be used inside a namespace, which is
// why InitLanguageResources stands above the unnamed one.
QString SourceEnglishLng() {
    InitLanguageResources();
    return ":/lang/English.lng";
}

// A program folder with language files and a Config.ini of its own.
class LanguageTest : public ::testing::Test {
protected:
    // Puts the module, the English flag, both folders and the user's language into a known state.
    // The user's language is 2052, so a test that wants English has to ask for it, either with
    // SetUserDefaultLangId(1033) or through Config.ini.
    void SetUp() override {
        ResetLanguageModule();
        UiLanguage::SetEnglish(false);
        // Only the path of Config.ini is set here. A test that writes no key to it thereby covers
        // a start without stored settings.
        SetLanguageFolders(dir.path(), dir.file("cfg/Config.ini"));
        SetUserDefaultLangId(2052);
    }
    // Runs while the temporary folder still exists, because dir is a member and is destroyed
    // later. Without it the paths into that folder and the chosen language would stay in force for
    // whatever test runs next in the same process.
    void TearDown() override {
        ResetLanguageModule();
        UiLanguage::SetEnglish(false);
        SetLanguageFolders(QString(), QString());
        SetUserDefaultLangId(-1);
    }
    // The default -99 is a number that no test stores. A missing key can therefore be told apart
    // from a stored 0, which is a valid choice.
    int StoredLanguage() { return GetPrivateProfileInt("Main", "Language", -99, dir.file("cfg/Config.ini")); }
    // Menu bar built from menu 128 with ids in QAction data.
    static void Fill(QMenu* menu, const std::vector<MenuResItem>& items) {
        // Separators are added like the other entries, so an entry has the same position in the
        // QMenu as in the resource. The position keys of a language file, such as "|2|7", depend
        // on that. Popups get no id in their data, only plain items do.
        for (const MenuResItem& it : items) {
            if (it.kind == MenuResItem::Separator) menu->addSeparator();
            else if (it.kind == MenuResItem::Popup) Fill(menu->addMenu(it.text), it.children);
            else menu->addAction(it.text)->setData(it.id);
        }
    }
    // Takes each top-level entry of menu 128 as a popup, whatever its kind, and fills it
    // recursively.
    static void FillBar(QMenuBar& bar) {
        for (const MenuResItem& it : MainMenuResource()) Fill(bar.addMenu(it.text), it.children);
    }
    // Finds the menu by position: the eighth entry of the third popup, with separators counted. It
    // is the same place that the key "|2|7" names, so moving entries in menu 128 means changing
    // both.
    static QMenu* LanguageMenu(QMenuBar& bar) { return bar.actions()[2]->menu()->actions()[7]->menu(); }
    TempDir dir;
};

// Goes through two starts. The first has no stored language and must write its choice to
// Config.ini; the second finds a stored value that differs from the user's language, which is
// still 1033.
TEST_F(LanguageTest, StartUpChoosesTheFileOfTheUsersLanguageAndStoresIt) {
    ASSERT_TRUE(dir.write("Deutsch.lng", Lng(1031)));
    ASSERT_TRUE(dir.write("English.lng", Lng(1033)));
    SetUserDefaultLangId(1033);   // no Config.ini yet: the user's language counts
    EXPECT_EQ(InitUILanguage(), 1033);
    EXPECT_TRUE(UiLanguage::IsEnglish());
    EXPECT_EQ(CurrentLanguageFile(), dir.file("English.lng"));
    EXPECT_EQ(StoredLanguage(), 1033);

    // Config.ini then wins over the user's language; only the low 16 bits count.
    ResetLanguageModule();
    // The value written is 65536 + 1031 = 66567. Its low 16 bits are 1031, so Deutsch.lng matches,
    // and the start writes the reduced 1031 back over the larger number.
    WritePrivateProfileString("Main", "Language", QString::number(0x10000 + 1031), dir.file("cfg/Config.ini"));
    EXPECT_EQ(InitUILanguage(), 1031);
    EXPECT_TRUE(UiLanguage::IsEnglish());   // another language leaves the flag as it was
    EXPECT_EQ(StoredLanguage(), 1031);
}

// A stored 0 is a choice, not a missing value: no file is used although English.lng is there. The
// flag is set to true first so that the test can see it cleared, unlike the start with language
// 1031, which leaves it alone.
TEST_F(LanguageTest, LanguageZeroUsesTheBuiltInTexts) {
    ASSERT_TRUE(dir.write("English.lng", Lng(1033)));
    WritePrivateProfileString("Main", "Language", "0", dir.file("cfg/Config.ini"));
    UiLanguage::SetEnglish(true);
    EXPECT_EQ(InitUILanguage(), 0);
    EXPECT_FALSE(UiLanguage::IsEnglish());
    EXPECT_TRUE(CurrentLanguageFile().isEmpty());
    QMenuBar bar;
    FillBar(bar);
    QMenu* lang = LanguageMenu(bar);
    EXPECT_EQ(BuildLanguageMenu(lang), ID_LANGUAGE_DEFAULT);
    ASSERT_EQ(lang->actions().size(), 3);   // 默认, separator, English
    EXPECT_TRUE(lang->actions()[0]->isChecked());
    EXPECT_FALSE(lang->actions()[2]->isChecked());
    EXPECT_EQ(lang->actions()[2]->text(), "English");
    // With no file chosen the lookup falls back to the built-in string table.
    EXPECT_EQ(LoadLangString(AFX_IDS_IDLEMESSAGE), QString::fromUtf8("就绪"));
}

// Marks the difference between an empty value and "0". Zero would select the built-in texts, while
// the empty one lets 1033 through, and the start then fills the key with that number.
TEST_F(LanguageTest, AnEmptyStoredLanguageCountsAsNone) {
    // "Language=" with no value reads like a missing key: the user's language decides.
    ASSERT_TRUE(dir.write("English.lng", Lng(1033)));
    ASSERT_TRUE(WritePrivateProfileString("Main", "Language", "", dir.file("cfg/Config.ini")));
    SetUserDefaultLangId(1033);
    EXPECT_EQ(InitUILanguage(), 1033);
    EXPECT_TRUE(UiLanguage::IsEnglish());
    EXPECT_EQ(StoredLanguage(), 1033);
}

// The file keeps its extension in the spelling found on disk. Where file names are case-sensitive,
// a path rebuilt with ".lng" would not find Deutsch.LNG.
TEST_F(LanguageTest, AFileListedWithAnUpperCaseExtensionIsTheOneChosen) {
    ASSERT_TRUE(dir.write("Deutsch.LNG", Lng(1031, "Description=Deutsche Oberflaeche\r\n")));
    ASSERT_TRUE(dir.write("ellinika.lng", Lng(1032)));
    ASSERT_TRUE(dir.write("alpha.lng", Lng(1030)));
    QMenu lang;
    lang.addAction(QString::fromUtf8("默认"))->setData(ID_LANGUAGE_DEFAULT);
    BuildLanguageMenu(&lang);
    // Five entries are the default item, a separator and three files. A case-sensitive sort would
    // put "Deutsch" before "alpha"; here it comes second among the files, so its id is
    // ID_LANGUAGE_FIRST + 1 and its action index is 2 + 1 = 3.
    ASSERT_EQ(lang.actions().size(), 5);
    // Listed by name without regard to case.
    EXPECT_EQ(lang.actions()[2]->text(), "alpha");
    EXPECT_EQ(lang.actions()[3]->text(), "Deutsch");
    EXPECT_EQ(lang.actions()[4]->text(), "ellinika");
    EXPECT_EQ(GetLanguageDescription(&lang, ID_LANGUAGE_FIRST + 1), "Deutsche Oberflaeche");
    SelectLanguage(ID_LANGUAGE_FIRST + 1, &lang);
    EXPECT_EQ(CurrentLanguageFile(), dir.file("Deutsch.LNG"));
    EXPECT_EQ(StoredLanguage(), 1031);
}

// The ids from ID_LANGUAGE_FIRST to ID_LANGUAGE_LAST give room for 49 files. Of the 55 files with
// a language number, L00 to L48 get an item and L49 to L54 do not.
TEST_F(LanguageTest, MenuListsOnlyFilesWithALanguageAndAtMost49) {
    ASSERT_TRUE(dir.write("NoKey.lng", "[Language]\r\nDescription=x\r\n"));
    ASSERT_TRUE(dir.write("Zero.lng", Lng(0)));
    // The two-digit padding makes the order by name equal to the order by number, so the file with
    // language 3000 + i is entry i of the list.
    for (int i = 0; i < 55; ++i)
        ASSERT_TRUE(dir.write(QString("L%1.lng").arg(i, 2, 10, QChar('0')), Lng(3000 + i)));
    WritePrivateProfileString("Main", "Language", "3007", dir.file("cfg/Config.ini"));
    QMenu lang;
    lang.addAction(QString::fromUtf8("默认"))->setData(ID_LANGUAGE_DEFAULT);
    // InitUILanguage has not run here, so the mark comes from the language stored in Config.ini.
    // 3007 belongs to L07, which has id ID_LANGUAGE_FIRST + 7 and stands at action 9, behind the
    // default item and the separator.
    const int marked = BuildLanguageMenu(&lang);
    EXPECT_EQ(LastLanguageItem(), ID_LANGUAGE_LAST);
    ASSERT_EQ(lang.actions().size(), 2 + 49);
    EXPECT_EQ(lang.actions()[2]->text(), "L00");
    EXPECT_EQ(lang.actions().back()->text(), "L48");
    EXPECT_EQ(ActionId(lang.actions().back()), ID_LANGUAGE_LAST);
    EXPECT_EQ(marked, ID_LANGUAGE_FIRST + 7);
    EXPECT_TRUE(lang.actions()[2 + 7]->isChecked());
    for (QAction* a : lang.actions()) EXPECT_NE(a->text(), "NoKey");

    // A choice in the menu moves the mark and changes the stored language at once.
    SelectLanguage(ID_LANGUAGE_FIRST + 2, &lang);
    EXPECT_EQ(CurrentLanguageFile(), dir.file("L02.lng"));
    EXPECT_EQ(StoredLanguage(), 3002);
    EXPECT_TRUE(lang.actions()[2 + 2]->isChecked());
    EXPECT_FALSE(lang.actions()[2 + 7]->isChecked());
    SelectLanguage(ID_LANGUAGE_DEFAULT, &lang);
    EXPECT_TRUE(CurrentLanguageFile().isEmpty());
    // The default item stores 0 instead of removing the key. With the key gone, the next start
    // would go by the user's language again.
    EXPECT_EQ(StoredLanguage(), 0);
    EXPECT_TRUE(lang.actions()[0]->isChecked());
}

// A popup has no command id, so the file addresses it by zero-based positions: "|0" is the first
// popup of the bar and "|2|7" the eighth entry of the third popup. Plain items are addressed by
// their number, such as 57601. A key that is missing and one with an empty value both leave the
// built-in text.
TEST_F(LanguageTest, MenuTranslatesByIdAndByPopupPositionAndResets) {
    ASSERT_TRUE(dir.write("Test.lng", Lng(1033,
        "[128]\r\n|0=File!\r\n|2|7=Lang!\r\n|2|2=Factor!\r\n57601=Open!\r\n32847=\r\n5050=Default!\r\n")));
    WritePrivateProfileString("Main", "Language", "1033", dir.file("cfg/Config.ini"));
    ASSERT_EQ(InitUILanguage(), 1033);
    QMenuBar bar;
    FillBar(bar);
    TranslateMenu(&bar);
    QMenu* view = bar.actions()[2]->menu();
    EXPECT_EQ(bar.actions()[0]->text(), "File!");
    EXPECT_EQ(bar.actions()[1]->text(), QString::fromUtf8("编辑(&E)"));   // no key: built-in
    EXPECT_EQ(bar.actions()[0]->menu()->actions()[0]->text(), "Open!");
    EXPECT_EQ(view->actions()[7]->text(), "Lang!");
    EXPECT_EQ(view->actions()[2]->text(), "Factor!");
    EXPECT_EQ(view->actions()[2]->menu()->actions()[0]->text(), "20%");   // empty value: built-in
    EXPECT_EQ(LanguageMenu(bar)->actions()[0]->text(), "Default!");

    // Without a language file every text returns to menu 128.
    SelectLanguage(ID_LANGUAGE_DEFAULT, LanguageMenu(bar));
    // The bar still carries the file's texts at this point. The built-in ones must therefore be
    // taken from menu 128 again; keeping the present text of an action would not be enough.
    TranslateMenu(&bar);
    EXPECT_EQ(bar.actions()[0]->text(), QString::fromUtf8("文件(&F)"));
    EXPECT_EQ(view->actions()[7]->text(), QString::fromUtf8("界面语言(&G)"));
    EXPECT_EQ(bar.actions()[0]->menu()->actions()[0]->text(), QString::fromUtf8("打开文件(&O)...\tCtrl+O"));
}

// The English Edit menu shows for copy and paste keys that the accelerators really give them.
TEST_F(LanguageTest, OurEnglishMenuShowsTheCopyAndPasteKeysThatWork) {
    QFile src(SourceEnglishLng());
    ASSERT_TRUE(src.open(QIODevice::ReadOnly));
    // The resource is copied to a real file, so that it is read from the folder like a language
    // file beside the program.
    ASSERT_TRUE(dir.write("English.lng", src.readAll()));
    const IniFile lng(dir.file("English.lng"));
    for (int id : {ID_EDIT_COPY, ID_EDIT_PASTE}) {
        const CString text = lng.GetString("128", CString::number(id));
        ASSERT_TRUE(text.contains(u'\t')) << id;
        // Everything after the first tab is the key text; "Copy\tCtrl+C" would give "Ctrl+C". The
        // portable format reads the same key names whatever the language of the system.
        const QKeySequence shown(text.section(u'\t', 1), QKeySequence::PortableText);
        bool works = false;
        // One matching entry is enough, so the accelerator table may hold further keys for the
        // same command.
        for (const AcceleratorRes& a : MainAccelerators()) works = works || (a.id == id && a.key == shown);
        EXPECT_TRUE(works) << id << " shows " << text.toStdString();
    }
}

// A pop-up menu (the spectrum page's 172) translates its items by their command ids from
// its own section; an empty value, a separator and an item without id keep their texts.
TEST_F(LanguageTest, APopupMenuTranslatesItsItemsByCommandId) {
    // The key 0 is a trap for the item without data: its id reads as 0, and a plain lookup would
    // give it "Caption". In a dialog's section that key holds the window title.
    ASSERT_TRUE(dir.write("Test.lng", Lng(1033, "[172]\r\n32853=Delete\r\n32912=\r\n0=Caption\r\n")));
    WritePrivateProfileString("Main", "Language", "1033", dir.file("cfg/Config.ini"));
    ASSERT_EQ(InitUILanguage(), 1033);
    QMenu menu;
    menu.addAction(QString::fromUtf8("删除"))->setData(32853);
    menu.addSeparator();
    menu.addAction(QString::fromUtf8("清空f"))->setData(32912);
    menu.addAction(QString::fromUtf8("无号"));
    LanguageTranslateDialog(&menu, 172u);
    EXPECT_EQ(menu.actions()[0]->text(), "Delete");
    EXPECT_TRUE(menu.actions()[1]->text().isEmpty());
    EXPECT_EQ(menu.actions()[2]->text(), QString::fromUtf8("清空f"));
    EXPECT_EQ(menu.actions()[3]->text(), QString::fromUtf8("无号"));
    // Another section leaves the items alone.
    menu.actions()[0]->setText(QString::fromUtf8("删除"));
    LanguageTranslateDialog(&menu, 128u);
    EXPECT_EQ(menu.actions()[0]->text(), QString::fromUtf8("删除"));
}

// In [String] a "~" stands for a line break. "Save it~Save~more" is read as three lines; the
// prompt is the first, and the tooltip is all the rest with its own break kept, "Save\nmore".
TEST_F(LanguageTest, PromptsAndTooltipsSplitAtTheFirstLineBreak) {
    ASSERT_TRUE(dir.write("Test.lng", Lng(1033,
        "Description=Test language\r\n[String]\r\n32905=Save it~Save~more\r\n32843=Only a prompt\r\n"
        "57345=Two~lines\r\n32845=\r\n")));
    ASSERT_TRUE(dir.write("Zed.lng", Lng(2052)));   // no Description
    QMenu lang;
    lang.addAction("x")->setData(ID_LANGUAGE_DEFAULT);
    WritePrivateProfileString("Main", "Language", "1033", dir.file("cfg/Config.ini"));
    ASSERT_EQ(InitUILanguage(), 1033);
    // The language items have to exist before their prompts can be asked for, because the prompt
    // comes from the file listed under the id. Test.lng sorts before Zed.lng and so gets
    // ID_LANGUAGE_FIRST.
    BuildLanguageMenu(&lang);
    EXPECT_EQ(LoadLangString(57345), "Two\nlines");
    EXPECT_EQ(GetPromptText(32905, &lang), "Save it");
    EXPECT_EQ(GetToolTipText(32905, &lang), "Save\nmore");
    EXPECT_EQ(GetPromptText(32843, &lang), "Only a prompt");
    // A null string means that there is no tooltip, or for LoadLangString no such text. It is kept
    // apart from a text that exists and is empty, as the prompt of 32914 further down.
    EXPECT_TRUE(GetToolTipText(32843, &lang).isNull());   // no line break: no tooltip
    // Empty value: the built-in Chinese text.
    EXPECT_EQ(GetPromptText(32845, &lang), QString::fromUtf8("拉伸时间轴（按住Ctrl键时所有通道）"));
    EXPECT_EQ(GetToolTipText(32845, &lang), QString::fromUtf8("波形拉伸"));
    EXPECT_TRUE(GetToolTipText(0, &lang).isNull());
    EXPECT_TRUE(LoadLangString(4242).isNull());
    // A language item: its file's Description; without one, string 5051.
    EXPECT_EQ(GetPromptText(ID_LANGUAGE_FIRST, &lang), "Test language");
    EXPECT_EQ(GetPromptText(ID_LANGUAGE_FIRST + 1, &lang), QString::fromUtf8("切换到此界面语言（重启程序后生效）"));
    EXPECT_EQ(GetToolTipText(ID_LANGUAGE_FIRST + 1, &lang), QString::fromUtf8("界面语言"));
    // A file is read once and kept for the run: rewriting it changes no text.
    ASSERT_TRUE(dir.write("Test.lng", Lng(1033)));
    EXPECT_EQ(GetPromptText(ID_LANGUAGE_FIRST, &lang), "Test language");
    EXPECT_EQ(LoadLangString(57345), "Two\nlines");
    EXPECT_EQ(GetPromptText(32914, &lang), "");   // "\ntest": an empty prompt
    EXPECT_EQ(GetToolTipText(32914, &lang), "test");
}

TEST_F(LanguageTest, AFileIsReadOnceHowEverManyTextsAreLookedUp) {
    // A file of a few megabytes: reading it is what costs; a lookup must not read it again.
    QByteArray big = Lng(1033, "[String]\r\n57345=Idle\r\n");
    // A line has 36 bytes, so the file comes to about 2.1 MB. The filler keys run from 9100000 to
    // 9159999 and do not collide with 57345.
    for (int i = 0; i < 60000; ++i) big += "9" + QByteArray::number(100000 + i) + "=filler text of a long file\r\n";
    ASSERT_TRUE(dir.write("Big.lng", big));
    SetUserDefaultLangId(1033);
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(InitUILanguage(), 1033);
    // restart gives the time of the start, including the one read of the file, and begins
    // measuring the lookups.
    const qint64 read = timer.restart();
    for (int i = 0; i < 30; ++i) ASSERT_EQ(LoadLangString(57345), "Idle");
    // The limit is relative, so it holds on slow machines as well: 30 lookups together must take
    // less time than one read, whereas reading the file for each of them would cost about 30 times
    // as much. The floor of 20 ms keeps a very quick read from making the limit too tight for the
    // timer.
    EXPECT_LT(timer.elapsed(), std::max<qint64>(read, 20)) << "one read took " << read << " ms";
}

// The texts in this file look like markup, and one menu text looks like a path. None of them may
// be taken for more than characters to show.
TEST_F(LanguageTest, TextsShowAsPlainTextAndTheFileChosenIsTheOneListed) {
    ASSERT_TRUE(dir.write("Mark.lng", Lng(1033,
        "[String]\r\n32905=<b>Save</b>~<i>Save</i> & go\r\n[100]\r\n1081=<b>bold</b>\r\n"
        "[128]\r\n5051=../../elsewhere/Other\r\n")));
    ASSERT_TRUE(dir.write("Other.lng", Lng(2052)));
    WritePrivateProfileString("Main", "Language", "1033", dir.file("cfg/Config.ini"));
    ASSERT_EQ(InitUILanguage(), 1033);
    // A label shows the characters of the file, not markup.
    QDialog dlg;
    auto* label = new QLabel("x", &dlg);
    label->setProperty("resId", 1081);
    LanguageTranslateDialog(&dlg, 100u);
    EXPECT_EQ(label->text(), "<b>bold</b>");
    // With QLabel's default format the text would be recognised as rich text and shown as a bold
    // word without its tags.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    // A tooltip that reads as markup is escaped: shown, it is the text of the file.
    QTextDocument shown;
    // Tooltips have no plain text format to set, so the text itself has to be escaped. The
    // document renders it as a tooltip would: unescaped, "<i>Save</i> & go" would come out as
    // "Save & go".
    shown.setHtml(GetToolTipText(32905, nullptr));
    EXPECT_EQ(shown.toPlainText(), "<i>Save</i> & go");
    // The language menu, translated from the file, names its items differently from
    // their files: the item still chooses the file listed for it.
    QMenuBar bar;
    FillBar(bar);
    const int marked = BuildLanguageMenu(LanguageMenu(bar));
    EXPECT_EQ(marked, ID_LANGUAGE_FIRST);   // Mark.lng, the language stored
    // Runs after BuildLanguageMenu, because the key 5051 names the first language item, which does
    // not exist before.
    TranslateMenu(&bar);
    EXPECT_EQ(LanguageMenu(bar)->actions().at(2)->text(), "../../elsewhere/Other");
    SelectLanguage(ID_LANGUAGE_FIRST, LanguageMenu(bar));
    // Canonical paths are compared, so that two spellings of one path, for instance through a
    // symbolic link, count as equal.
    EXPECT_EQ(QFileInfo(CurrentLanguageFile()).canonicalFilePath(), QFileInfo(dir.file("Mark.lng")).canonicalFilePath());
    SelectLanguage(ID_LANGUAGE_FIRST + 1, LanguageMenu(bar));
    EXPECT_EQ(QFileInfo(CurrentLanguageFile()).canonicalFilePath(), QFileInfo(dir.file("Other.lng")).canonicalFilePath());
    EXPECT_EQ(StoredLanguage(), 2052);
}

// The property "resId" ties a widget to a key of the section whose number is the dialog's id, here
// [100]. Widgets are found at any depth, and those without the property keep their text.
TEST_F(LanguageTest, DialogsTranslateByResIdAndKeepTextsWithoutValue) {
    QDialog dlg;
    dlg.setWindowTitle("built-in");
    auto* a = new QLabel("label a", &dlg);
    a->setProperty("resId", 1079);
    auto* inner = new QWidget(&dlg);
    auto* b = new QPushButton("button b", inner);   // a grandchild
    b->setProperty("resId", 1);
    auto* c = new QLabel("label c", &dlg);
    c->setProperty("resId", 1081);
    auto* d = new QLabel("no id", &dlg);
    LanguageTranslateDialog(&dlg, IDD_ABOUTBOX);   // no language file: nothing changes
    EXPECT_EQ(a->text(), "label a");

    // Key 0 is the window title. Key 1081 is present without a value, which must not blank the
    // label.
    ASSERT_TRUE(dir.write("E.lng", Lng(1033, "[100]\r\n0=Caption~x\r\n1079=Label A\r\n1=OK\r\n1081=\r\n")));
    WritePrivateProfileString("Main", "Language", "1033", dir.file("cfg/Config.ini"));
    ASSERT_EQ(InitUILanguage(), 1033);
    LanguageTranslateDialog(&dlg, IDD_ABOUTBOX);
    EXPECT_EQ(dlg.windowTitle(), "Caption~x");   // "~" stays in dialogs
    EXPECT_EQ(a->text(), "Label A");
    EXPECT_EQ(b->text(), "OK");
    EXPECT_EQ(c->text(), "label c");
    EXPECT_EQ(d->text(), "no id");
}

// A text missing from the file falls back to the built-in Chinese one, so a search for characters
// from U+4E00 to U+9FFF finds the gaps without a list of expected texts.
TEST_F(LanguageTest, OurEnglishFileTranslatesEveryMenuItemAndPrompt) {
    QFile src(SourceEnglishLng());
    ASSERT_TRUE(src.open(QIODevice::ReadOnly)) << SourceEnglishLng().toStdString();
    ASSERT_TRUE(dir.write("English.lng", src.readAll()));
    SetUserDefaultLangId(1033);
    ASSERT_EQ(InitUILanguage(), 1033);
    QMenuBar bar;
    FillBar(bar);
    TranslateMenu(&bar);
    // A std::function is used because the lambda calls itself for submenus. Popups have no command
    // id, so their prompt is not asked for; plain items are checked for both text and prompt.
    std::function<void(QMenu*)> check = [&](QMenu* m) {
        for (QAction* a : m->actions()) {
            if (a->isSeparator()) continue;
            EXPECT_FALSE(a->text().contains(QRegularExpression("[\\x{4e00}-\\x{9fff}]"))) << a->text().toStdString();
            if (a->menu()) check(a->menu());
            else EXPECT_FALSE(GetPromptText(ActionId(a), LanguageMenu(bar)).contains(QRegularExpression("[\\x{4e00}-\\x{9fff}]")))
                     << ActionId(a);
        }
    };
    for (QAction* top : bar.actions()) {
        EXPECT_FALSE(top->text().contains(QRegularExpression("[\\x{4e00}-\\x{9fff}]")));
        check(top->menu());
    }
}

// Alt with a letter must reach one control: within each dialog section of our English
// file, and within each popup of the translated menu, no two texts share a mnemonic.
TEST_F(LanguageTest, OurEnglishFileGivesEveryMnemonicOnePlacePerDialogAndPopup) {
    // Gives the letter after the first single '&' in lower case, or a null QChar if there is none.
    // "Save && &Close" gives 'c', since the doubled sign is skipped as a pair. The loop ends one
    // character early, so text[i + 1] exists and a trailing '&' names nothing.
    auto mnemonic = [](const QString& text) {
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != u'&') continue;
            if (text[i + 1] == u'&') { ++i; continue; }   // "&&" is a plain '&'
            return text[i + 1].toLower();
        }
        return QChar();
    };
    QFile src(SourceEnglishLng());
    ASSERT_TRUE(src.open(QIODevice::ReadOnly));
    ASSERT_TRUE(dir.write("English.lng", src.readAll()));
    const IniFile lng(dir.file("English.lng"));
    int dialogs = 0;
    for (const CString& section : lng.Sections()) {
        bool numeric = false;
        section.toUInt(&numeric);
        // Dialog sections are named by number. Sections such as [Language] and [String] fail the
        // conversion and are passed over.
        if (!numeric || section == "128") continue;   // [128] is the menu, checked below
        ++dialogs;
        std::map<QChar, CString> owner;
        for (const CString& key : lng.Keys(section)) {
            const QChar m = mnemonic(lng.GetString(section, key));
            if (m.isNull()) continue;
            // emplace does not replace an existing entry. For a letter already in use, fresh is
            // false and the iterator points at the first owner, which lets the message name both
            // keys.
            const auto [it, fresh] = owner.emplace(m, key);
            EXPECT_TRUE(fresh) << "[" << section.toStdString() << "] " << key.toStdString() << " and "
                               << it->second.toStdString() << " share &" << QString(m).toStdString();
        }
    }
    // Guards against an empty pass: had the loop found no dialog sections, the checks above would
    // have succeeded without looking at anything.
    EXPECT_GE(dialogs, 6);

    SetUserDefaultLangId(1033);
    ASSERT_EQ(InitUILanguage(), 1033);
    QMenuBar bar;
    FillBar(bar);
    TranslateMenu(&bar);
    // Each level gets its own owner map, since a letter is looked up only among the entries of the
    // level that is open. The bar and a popup below it may therefore use the same letter.
    std::function<void(const QList<QAction*>&, const QString&)> check = [&](const QList<QAction*>& actions,
                                                                         const QString& where) {
        std::map<QChar, QString> owner;
        for (QAction* a : actions) {
            if (a->isSeparator()) continue;
            const QChar m = mnemonic(a->text());
            if (!m.isNull()) {
                const auto [it, fresh] = owner.emplace(m, a->text());
                EXPECT_TRUE(fresh) << where.toStdString() << ": " << a->text().toStdString() << " and "
                                   << it->second.toStdString();
            }
            if (a->menu()) check(a->menu()->actions(), where + " > " + a->text());
        }
    };
    check(bar.actions(), "menu bar");
}

TEST_F(LanguageTest, OurEnglishFileTranslatesTheDialogs) {
    QFile src(SourceEnglishLng());
    ASSERT_TRUE(src.open(QIODevice::ReadOnly));
    ASSERT_TRUE(dir.write("English.lng", src.readAll()));
    SetUserDefaultLangId(1033);
    ASSERT_EQ(InitUILanguage(), 1033);
    // The dialogs are translated through this hook, as the test does not call
    // LanguageTranslateDialog on them itself. It is installed before the first dialog is built.
    SetDialogTranslator([](QWidget* w, int id) { LanguageTranslateDialog(w, unsigned(id)); });
    const QRegularExpression chinese("[\\x{4e00}-\\x{9fff}]");
    // Covers labels, buttons and group boxes. Other widgets give an empty string and so pass the
    // check for Chinese characters.
    auto textOf = [](QWidget* w) {
        if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
        if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
        return QString();
    };
    std::vector<std::unique_ptr<QDialog>> dialogs;
    dialogs.emplace_back(new CAverageDlg);
    dialogs.emplace_back(new CDefectDlg(0, 1));
    dialogs.emplace_back(new CDigitalFilterDlg);
    dialogs.emplace_back(new CIndexEnlarge);
    dialogs.emplace_back(new CReFineIndexDlg);
    dialogs.emplace_back(new CAboutDlg("1.0.40528"));
    dialogs.emplace_back(new CWaveletDlg(nullptr));
    CZYN_KAPDoc settings(dir.file("settings.xml"));
    dialogs.emplace_back(new CSystemSetDlg(&settings));
    dialogs.emplace_back(new CDisplaySetDlg);
    for (auto& dlg : dialogs) {
        // The dialog has to be shown and its events handled before the label widths are read,
        // because the layout settles the final sizes only then.
        dlg->show();
        QApplication::processEvents();
        EXPECT_FALSE(dlg->windowTitle().contains(chinese)) << dlg->windowTitle().toStdString();
        for (QWidget* w : dlg->findChildren<QWidget*>()) {
            if (ResIdOf(w) == 0) continue;
            EXPECT_FALSE(textOf(w).contains(chinese)) << ResIdOf(w) << " " << textOf(w).toStdString();
            // A one-line label shows its whole text (the About box's product name was cut).
            if (auto* label = qobject_cast<QLabel*>(w); label && !label->wordWrap() && !label->text().isEmpty())
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
                    << ResIdOf(w) << " " << label->text().toStdString();
        }
        dlg->hide();
    }
    // The hook is global, so it is taken out again; otherwise dialogs of later tests would still
    // go through it.
    SetDialogTranslator({});
}

}  // namespace
