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
#include <QVariant>

#include <map>

namespace {

struct LanguageState {
    CString programFolder;   // empty: the executable's folder
    CString configPath;      // empty: the per-user configuration folder
    int userLangId = -1;     // -1: from the system locale
    CString currentFile;     // the chosen *.lng, empty for the built-in texts
    int markedItem = ID_LANGUAGE_DEFAULT;
    int lastItem = ID_LANGUAGE_DEFAULT;
};
LanguageState g_lang;

constexpr int kBuffer = 1024;

// The language files beside the program, in the order a folder search returns them
// (by name, without regard to case, as the file system of the original platform lists them).
QStringList LanguageFiles() {
    QDir dir(LanguageProgramFolder());
    QStringList files;
    for (const QString& name : dir.entryList({"*.lng"}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase))
        files.append(dir.filePath(name));
    return files;
}

int FileLanguage(const CString& path) { return GetPrivateProfileInt("Language", "Language", 0, path); }

void SetEnglishFromLanguage(int language) {
    if (language == 1033) UiLanguage::SetEnglish(true);
    else if (language == 2052 || language == 0) UiLanguage::SetEnglish(false);
}

QAction* FindAction(QMenu* menu, int id) {
    if (!menu) return nullptr;
    for (QAction* a : menu->actions()) {
        if (a->menu()) {
            if (QAction* found = FindAction(a->menu(), id)) return found;
        } else if (!a->isSeparator() && ActionId(a) == id) {
            return a;
        }
    }
    return nullptr;
}

CString ItemFilePath(QMenu* menu, int item) {
    QAction* a = FindAction(menu, item);
    if (!a) return CString();
    // The listed file itself, whatever the case of its extension (the search that listed
    // it does not look at case); otherwise the name with ".lng".
    for (const QString& file : LanguageFiles()) {
        QString name = QFileInfo(file).fileName();
        name.chop(4);
        if (name == a->text()) return file;
    }
    return QDir(LanguageProgramFolder()).filePath(a->text() + ".lng");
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

void WalkMenu(const QList<QAction*>& actions, const CString& parentKey, const IniFile* lng,
              const std::map<int, CString>& byId, const std::map<CString, CString>& byPosition) {
    for (qsizetype p = 0; p < actions.size(); ++p) {
        QAction* a = actions[p];
        if (a->isSeparator()) continue;
        if (a->menu()) {
            const CString key = parentKey + "|" + CString::number(p);
            CString text;
            if (lng) text = lng->GetString("128", key, CString(), kBuffer);
            else if (auto it = byPosition.find(key); it != byPosition.end()) text = it->second;
            if (!text.isEmpty()) a->setText(text);
            WalkMenu(a->menu()->actions(), key, lng, byId, byPosition);
            continue;
        }
        const int id = ActionId(a);
        if (id == 0) continue;
        CString text;
        if (lng) text = lng->GetString("128", CString::number(unsigned(id)), CString(), kBuffer);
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
            g_lang.currentFile = ItemFilePath(languageMenu, item);
            language = g_lang.currentFile.isEmpty() ? 0 : FileLanguage(g_lang.currentFile);
        }
        SetEnglishFromLanguage(language);
        MarkRadio(languageMenu, g_lang.markedItem);
    }
    WritePrivateProfileString("Main", "Language", CString::number(language), LanguageConfigIniPath());
}

CString GetLanguageDescription(QMenu* languageMenu, int item) {
    const CString path = ItemFilePath(languageMenu, item);
    const CString description =
        path.isEmpty() ? CString() : GetPrivateProfileString("Language", "Description", CString(), path, kBuffer);
    if (!description.isEmpty()) return description;
    return LoadLangString(IDS_LANGUAGE_DESCRIPTION);
}

CString LoadLangString(unsigned id) {
    CString text;
    if (!g_lang.currentFile.isEmpty())
        text = GetPrivateProfileString("String", CString::number(id), CString(), g_lang.currentFile, kBuffer);
    if (text.isEmpty()) text = LoadResString(id);
    if (text.isNull()) return CString();
    text.replace(u'~', u'\n');
    return text;
}

void LanguageTranslateDialog(QWidget* window, unsigned sectionId) { LanguageTranslateDialog(window, CString::number(sectionId)); }

void LanguageTranslateDialog(QWidget* window, const CString& section) {
    if (!window || g_lang.currentFile.isEmpty()) return;
    const IniFile lng(g_lang.currentFile);
    auto translate = [&](QWidget* w, int id) {
        const CString text = lng.GetString(section, CString::number(unsigned(id)), CString(), kBuffer);
        if (!text.isEmpty()) SetControlText(w, text);
    };
    // The window's own key: 0 for a top-level dialog (its "resId" names its template),
    // the id a child window (a page, the panel) carries.
    const QVariant own = window->property("resId");
    if (!window->isWindow() && own.isValid()) {
        translate(window, own.toInt());
    } else {
        const CString caption = lng.GetString(section, "0", CString(), kBuffer);
        if (!caption.isEmpty()) window->setWindowTitle(caption);
    }
    for (QWidget* child : window->findChildren<QWidget*>()) {
        const QVariant id = child->property("resId");
        if (id.isValid()) translate(child, id.toInt());
    }
}

void TranslateMenu(QMenuBar* menu) {
    if (!menu) return;
    if (!g_lang.currentFile.isEmpty()) {
        const IniFile lng(g_lang.currentFile);
        WalkMenu(menu->actions(), CString(), &lng, {}, {});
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
    return text.mid(nl + 1);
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
    if (auto* label = qobject_cast<QLabel*>(control)) label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(control)) group->setTitle(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setText(text);
    else control->setWindowTitle(text);
}
