#include "app/LanguageModule.h"

#include "platform/IniFile.h"
#include "platform/UiLanguage.h"
#include "model/AppPaths.h"
#include "model/StringHelpers.h"
#include "res/ResourceTables.h"
#include "res/resource.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTextDocument>
#include <QVariant>

#include <map>
#include <memory>

namespace {

constexpr int kBuffer = 1024;

// A language file as read once: its language and its values by section and key. Every
// text of the interface is a lookup, so a file is parsed on first use and kept until the
// module is reset (a file of many megabytes costs one read, not one per text).
struct LanguageFile {
    int language = 0;
    IniFile::Table table;
    // The value as the private-profile functions give it (a buffer of 1024 characters);
    // a null string when the section or key is missing.
    CString Text(const CString& section, const CString& key) const {
        const auto s = table.constFind(IniFile::FoldName(section));
        if (s == table.constEnd()) return CString();
        const auto v = s->constFind(IniFile::FoldName(key));
        if (v == s->constEnd()) return CString();
        return v->left(kBuffer - 1);
    }
};

struct LanguageState {
    CString programFolder;   // empty: the executable's folder
    CString configPath;      // empty: the per-user configuration folder
    int userLangId = -1;     // -1: from the system locale
    CString currentFile;     // the chosen *.lng, empty for the built-in texts
    int markedItem = ID_LANGUAGE_DEFAULT;
    int lastItem = ID_LANGUAGE_DEFAULT;
    std::map<int, CString> itemFiles;   // language item -> the file listed for it
    std::map<CString, std::shared_ptr<const LanguageFile>> parsed;
};
LanguageState g_lang;

const LanguageFile& ParsedFile(const CString& path) {
    std::shared_ptr<const LanguageFile>& slot = g_lang.parsed[path];
    if (!slot) {
        const IniFile ini(path);
        auto file = std::make_shared<LanguageFile>();
        file->language = ini.GetInt("Language", "Language", 0);
        file->table = ini.Entries();
        slot = std::move(file);
    }
    return *slot;
}

// The language files beside the program, in the order a folder search returns them
// (by name, without regard to case, as the file system of the original platform lists them).
QStringList LanguageFiles() {
    QDir dir(LanguageProgramFolder());
    QStringList files;
    for (const QString& name : dir.entryList({"*.lng"}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase))
        files.append(dir.filePath(name));
    return files;
}

int FileLanguage(const CString& path) { return ParsedFile(path).language; }

void SetEnglishFromLanguage(int language) {
    if (language == 1033) UiLanguage::SetEnglish(true);
    else if (language == 2052 || language == 0) UiLanguage::SetEnglish(false);
}

// The file listed for a language item when the menu was built: its path comes from the
// file found, never from the item's text (which a language file may translate).
CString ItemFilePath(int item) {
    const auto it = g_lang.itemFiles.find(item);
    return it == g_lang.itemFiles.end() ? CString() : it->second;
}

void MarkRadio(QMenu* menu, int marked) {
    if (!menu) return;
    // One exclusive group gives the items the radio mark.
    auto* group = menu->findChild<QActionGroup*>(QStringLiteral("LanguageItems"), Qt::FindDirectChildrenOnly);
    if (!group) {
        group = new QActionGroup(menu);
        group->setObjectName(QStringLiteral("LanguageItems"));
        group->setExclusive(true);
    }
    for (QAction* a : menu->actions()) {
        const int id = ActionId(a);
        if (a->isSeparator() || id < ID_LANGUAGE_DEFAULT || id > g_lang.lastItem) continue;
        a->setCheckable(true);
        if (a->actionGroup() != group) group->addAction(a);
        a->setChecked(id == marked);
    }
}

// The first line of a text, at most 255 characters.
CString FirstLine(const CString& text) {
    const qsizetype nl = text.indexOf(u'\n');
    return (nl < 0 ? text : text.left(nl)).left(255);
}

void CollectResourceTexts(const std::vector<MenuResItem>& items, const CString& parentKey,
                          std::map<int, CString>& byId, std::map<CString, CString>& byPosition) {
    for (size_t p = 0; p < items.size(); ++p) {
        const MenuResItem& it = items[p];
        if (it.kind == MenuResItem::Separator) continue;
        if (it.kind == MenuResItem::Popup) {
            const CString key = parentKey + "|" + CString::number(p);
            byPosition[key] = it.text;
            CollectResourceTexts(it.children, key, byId, byPosition);
        } else if (!byId.count(it.id)) {
            byId[it.id] = it.text;
        }
    }
}

void WalkMenu(const QList<QAction*>& actions, const CString& parentKey, const LanguageFile* lng,
              const std::map<int, CString>& byId, const std::map<CString, CString>& byPosition) {
    for (qsizetype p = 0; p < actions.size(); ++p) {
        QAction* a = actions[p];
        if (a->isSeparator()) continue;
        if (a->menu()) {
            const CString key = parentKey + "|" + CString::number(p);
            CString text;
            if (lng) text = lng->Text("128", key);
            else if (auto it = byPosition.find(key); it != byPosition.end()) text = it->second;
            if (!text.isEmpty()) a->setText(text);
            WalkMenu(a->menu()->actions(), key, lng, byId, byPosition);
            continue;
        }
        const int id = ActionId(a);
        if (id == 0) continue;
        CString text;
        if (lng) text = lng->Text("128", CString::number(unsigned(id)));
        else if (auto it = byId.find(id); it != byId.end()) text = it->second;
        if (!text.isEmpty()) a->setText(text);
    }
}

// The Windows language identifier of the system locale (0 for a language we do not map).
int SystemLangId() {
    const QLocale loc = QLocale::system();
    switch (loc.language()) {
    case QLocale::C:
        return 1033;
    case QLocale::English:
        switch (loc.territory()) {
        case QLocale::UnitedKingdom: return 2057;
        case QLocale::Australia: return 3081;
        case QLocale::Canada: return 4105;
        default: return 1033;
        }
    case QLocale::Chinese:
        switch (loc.territory()) {
        case QLocale::Taiwan: return 1028;
        case QLocale::HongKong: return 3076;
        case QLocale::Singapore: return 4100;
        case QLocale::Macao: return 5124;
        default: return 2052;
        }
    case QLocale::German: return 1031;
    case QLocale::French: return 1036;
    case QLocale::Japanese: return 1041;
    case QLocale::Korean: return 1042;
    case QLocale::Russian: return 1049;
    case QLocale::Italian: return 1040;
    case QLocale::Spanish: return 3082;
    default: return 0;
    }
}

}  // namespace

void SetLanguageFolders(const CString& programFolder, const CString& configIniPath) {
    g_lang.programFolder = programFolder;
    g_lang.configPath = configIniPath;
}

CString LanguageProgramFolder() {
    if (!g_lang.programFolder.isEmpty()) return g_lang.programFolder;
    CString dir;
    GetAppDirectory(dir);
    return dir;
}

CString LanguageConfigIniPath() {
    if (!g_lang.configPath.isEmpty()) return g_lang.configPath;
    return ConfigIniPath();
}

void SetUserDefaultLangId(int langId) { g_lang.userLangId = langId; }
int UserDefaultLangId() { return g_lang.userLangId >= 0 ? g_lang.userLangId : SystemLangId(); }

void ResetLanguageModule() {
    g_lang.currentFile.clear();
    g_lang.markedItem = ID_LANGUAGE_DEFAULT;
    g_lang.lastItem = ID_LANGUAGE_DEFAULT;
    g_lang.itemFiles.clear();
    g_lang.parsed.clear();
}

int InitUILanguage() {
    const int stored = GetPrivateProfileInt("Main", "Language", UserDefaultLangId(), LanguageConfigIniPath());
    const int language = stored & 0xFFFF;
    int found = 0;
    if (language != 0) {
        for (const QString& file : LanguageFiles()) {
            if (FileLanguage(file) == language) {
                g_lang.currentFile = file;
                found = language;
                SelectLanguage(language, nullptr);
                break;
            }
        }
    }
    SetEnglishFromLanguage(found);
    return found;
}

int BuildLanguageMenu(QMenu* languageMenu) {
    const int chosen = GetPrivateProfileInt("Main", "Language", 0, LanguageConfigIniPath());
    bool separated = false;
    for (const QString& file : LanguageFiles()) {
        const int language = FileLanguage(file);
        if (language == 0) continue;
        if (!separated) {
            languageMenu->addSeparator();
            separated = true;
        }
        if (g_lang.lastItem >= ID_LANGUAGE_LAST) break;
        const int id = ++g_lang.lastItem;
        QString name = QFileInfo(file).fileName();
        name.chop(4);   // ".lng"
        QAction* a = languageMenu->addAction(name);
        a->setData(id);
        g_lang.itemFiles[id] = file;
        if (language == chosen) g_lang.markedItem = id;
    }
    MarkRadio(languageMenu, g_lang.markedItem);
    return g_lang.markedItem;
}

void SelectLanguage(int item, QMenu* languageMenu) {
    int language = item;
    if (languageMenu) {
        if (item < ID_LANGUAGE_FIRST || item > g_lang.lastItem) {
            g_lang.currentFile.clear();
            g_lang.markedItem = ID_LANGUAGE_DEFAULT;
            language = 0;
        } else {
            g_lang.markedItem = item;
            g_lang.currentFile = ItemFilePath(item);
            language = g_lang.currentFile.isEmpty() ? 0 : FileLanguage(g_lang.currentFile);
        }
        SetEnglishFromLanguage(language);
        MarkRadio(languageMenu, g_lang.markedItem);
    }
    WritePrivateProfileString("Main", "Language", CString::number(language), LanguageConfigIniPath());
}

CString GetLanguageDescription(QMenu* /*languageMenu*/, int item) {
    const CString path = ItemFilePath(item);
    const CString description = path.isEmpty() ? CString() : ParsedFile(path).Text("Language", "Description");
    if (!description.isEmpty()) return description;
    return LoadLangString(IDS_LANGUAGE_DESCRIPTION);
}

CString LoadLangString(unsigned id) {
    CString text;
    if (!g_lang.currentFile.isEmpty())
        text = ParsedFile(g_lang.currentFile).Text("String", CString::number(id));
    if (text.isEmpty()) text = LoadResString(id);
    if (text.isNull()) return CString();
    text.replace(u'~', u'\n');
    return text;
}

void LanguageTranslateDialog(QWidget* window, unsigned sectionId) { LanguageTranslateDialog(window, CString::number(sectionId)); }

void LanguageTranslateDialog(QWidget* window, const CString& section) {
    if (!window || g_lang.currentFile.isEmpty()) return;
    const LanguageFile& lng = ParsedFile(g_lang.currentFile);
    auto translate = [&](QWidget* w, int id) {
        const CString text = lng.Text(section, CString::number(unsigned(id)));
        if (!text.isEmpty()) SetControlText(w, text);
    };
    // The window's own key: 0 for a top-level dialog (its "resId" names its template),
    // the id a child window (a page, the panel) carries.
    const QVariant own = window->property("resId");
    if (!window->isWindow() && own.isValid()) {
        translate(window, own.toInt());
    } else {
        const CString caption = lng.Text(section, "0");
        if (!caption.isEmpty()) window->setWindowTitle(caption);
    }
    for (QWidget* child : window->findChildren<QWidget*>()) {
        const QVariant id = child->property("resId");
        if (id.isValid()) translate(child, id.toInt());
    }
    // A pop-up menu's items, by the command ids they carry.
    if (auto* menu = qobject_cast<QMenu*>(window)) {
        for (QAction* action : menu->actions()) {
            const int id = ActionId(action);
            if (id == 0 || action->isSeparator()) continue;
            const CString text = lng.Text(section, CString::number(unsigned(id)));
            if (!text.isEmpty()) action->setText(text);
        }
    }
}

void TranslateMenu(QMenuBar* menu) {
    if (!menu) return;
    if (!g_lang.currentFile.isEmpty()) {
        WalkMenu(menu->actions(), CString(), &ParsedFile(g_lang.currentFile), {}, {});
        return;
    }
    std::map<int, CString> byId;
    std::map<CString, CString> byPosition;
    CollectResourceTexts(MainMenuResource(), CString(), byId, byPosition);
    WalkMenu(menu->actions(), CString(), nullptr, byId, byPosition);
}

namespace {

// The string behind a command's prompt and tooltip: a language item's description (the
// idle prompt when it has none), otherwise the string of the same id.
CString CommandText(unsigned id, QMenu* languageMenu) {
    if (id < unsigned(ID_LANGUAGE_FIRST) || id > unsigned(ID_LANGUAGE_LAST)) return LoadLangString(id);
    const CString text = GetLanguageDescription(languageMenu, int(id));
    return text.isEmpty() ? LoadLangString(AFX_IDS_IDLEMESSAGE) : text;
}

}  // namespace

CString GetPromptText(unsigned id, QMenu* languageMenu) {
    const CString text = CommandText(id, languageMenu);
    if (text.isNull()) return CString();
    return FirstLine(text);
}

CString GetToolTipText(unsigned id, QMenu* languageMenu) {
    if (id == 0) return CString();
    const CString text = CommandText(id, languageMenu);
    const qsizetype nl = text.indexOf(u'\n');
    if (nl < 0) return CString();
    // A tooltip that looks like markup would be shown as rich text: it is escaped so that
    // the text shows as written.
    const CString tip = text.mid(nl + 1);
    if (!Qt::mightBeRichText(tip)) return tip;
    return "<p style='white-space:pre'>" + tip.toHtmlEscaped() + "</p>";
}

CString CurrentLanguageFile() { return g_lang.currentFile; }
int MarkedLanguageItem() { return g_lang.markedItem; }
int LastLanguageItem() { return g_lang.lastItem; }

int ActionId(const QAction* action) {
    if (!action) return 0;
    bool ok = false;
    const int id = action->data().toInt(&ok);
    return ok ? id : 0;
}

void SetControlText(QWidget* control, const CString& text) {
    if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setTextFormat(Qt::PlainText);   // a language file's text is never markup
        label->setText(text);
    }
    else if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(control)) group->setTitle(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setText(text);
    else control->setWindowTitle(text);
}
