#pragma once
// The interface-language module: chooses the language file at start-up, sets the
// interface-language flag, translates dialogs, the main menu, status prompts and
// tooltips from the chosen file, fills the language submenu and stores the choice in
// Config.ini. Free functions over process-wide state; a choice made in the menu takes
// full effect at the next start (nothing already shown is translated again).
#include "platform/WinTypes.h"

class QMenu;
class QMenuBar;
class QWidget;
class QAction;

// Folders: the language files are searched in the program folder (the executable's
// folder unless set); Config.ini lives in the per-user configuration folder unless set.
void SetLanguageFolders(const CString& programFolder, const CString& configIniPath);
CString LanguageProgramFolder();
CString LanguageConfigIniPath();
// The user's default language identifier (from the system locale unless set; tests set it).
void SetUserDefaultLangId(int langId);
int UserDefaultLangId();
// Back to the state at start: no language file, items 5050.
void ResetLanguageModule();

// Start-up: chooses the language file and sets the interface-language flag. Returns the
// language identifier found (0 when none).
int InitUILanguage();
// Fills the language submenu (which holds the item 5050) and returns the marked item.
int BuildLanguageMenu(QMenu* languageMenu);
// Applies a choice: with a menu, item 5050 or a language item; without a menu (start-up)
// item is the language identifier itself. Config.ini records the language.
void SelectLanguage(int item, QMenu* languageMenu);
// The Description of the file named by a language item; when it has none, string 5051.
CString GetLanguageDescription(QMenu* languageMenu, int item);
// The text of a string id from the language file or the built-in table, "~" turned into
// line breaks; a null string when neither has one.
CString LoadLangString(unsigned id);
// The dialogs' translator (installed with SetDialogTranslator): translates a dialog (and all its descendants that carry the dynamic property "resId")
// from the language file section, a dialog id or a section name.
void LanguageTranslateDialog(QWidget* window, unsigned sectionId);
void LanguageTranslateDialog(QWidget* window, const CString& section);
// Translates the main menu from section [128], or without a language file puts back the
// built-in texts of menu 128.
void TranslateMenu(QMenuBar* menu);

// The status-bar prompt and the toolbar tooltip of a command (a null string when none);
// a tooltip that would read as markup comes escaped, so that it shows as written.
CString GetPromptText(unsigned id, QMenu* languageMenu);
CString GetToolTipText(unsigned id, QMenu* languageMenu);

// State, for the frame and tests.
CString CurrentLanguageFile();
int MarkedLanguageItem();
int LastLanguageItem();

// The command id an action carries (QAction::data), 0 when none.
int ActionId(const QAction* action);
// Sets the text a control shows (caption, label, button, group title, edit text), as
// plain text.
void SetControlText(QWidget* control, const CString& text);
