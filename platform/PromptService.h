#pragma once
// Everything the program asks of the user or the desktop goes through one service:
// message boxes (the program's own box and the plain framework box), and later
// file dialogs and the shell's "open". The application installs a service that
// shows real dialogs; tests install a scripted one that records and answers.
#include "platform/WinTypes.h"

// Plain message-box flags and answers, with their Win32 values.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_ICONSTOP = 0x10;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONEXCLAMATION = 0x30;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

class PromptService {
public:
    virtual ~PromptService() = default;
    // The program's own modal box (CMyMBox): IDOK or IDCANCEL.
    virtual int OwnMessageBox(const CString& text, const CString& caption, bool showCancel) = 0;
    // A plain message box with MB_* flags: IDOK, IDCANCEL, IDYES or IDNO.
    virtual int PlainMessageBox(const CString& text, const CString& caption, unsigned flags) = 0;
    // The framework's save dialog (read-only box hidden, a prompt before overwriting):
    // the chosen path, or an empty text on Cancel. defaultExtension without the dot
    // ("bmp"), filter a Qt name filter ("bmp (*.bmp)"). The headless service cancels.
    virtual CString GetSaveFileName(const CString& proposedName, const CString& defaultExtension,
                                    const CString& filter);
    // The framework's open dialog for one existing file: its path, or an empty text on
    // Cancel. filter a Qt name filter. The headless service cancels.
    virtual CString GetOpenFileName(const CString& filter);
    // The shell's "open" verb on a file or folder (shown normally): false when no handler
    // could be started for it. The headless service opens nothing and reports no failure.
    virtual bool ShellOpen(const CString& path);
    // The shell's folder browser (file-system folders only) with its title: the chosen
    // folder, or an empty text on Cancel. The headless service cancels.
    virtual CString BrowseForFolder(const CString& title);
    // The system colour dialog, fully open and with no colour preselected: true and the
    // chosen colour when the user confirms. A service without a dialog cancels.
    virtual bool ChooseColor(COLORREF& /*colour*/) { return false; }
    // A password asked with its caption and label, typed unseen: true and the text when
    // the user confirms. A service without a dialog cancels.
    virtual bool GetPassword(const CString& /*caption*/, const CString& /*label*/, CString& /*password*/) {
        return false;
    }
};

// The service in force. Before one is installed, a headless service answers every
// box with its default button (OK, Yes) and writes the text to standard error.
PromptService& Prompts();
// Installs a service (not owned); nullptr restores the headless default.
void SetPromptService(PromptService* service);

// The caption of the framework's plain message boxes: the application's name. The
// application sets it once from its string table; before that it is the program name.
CString AppMessageCaption();
void SetAppMessageCaption(const CString& caption);

// A filter of the Windows file dialogs ("Text (*.txt)|*.txt;*.text|All (*.*)|*.*||") in the
// desktop's form: "Text (*.txt *.text);;All (*.*)". A description that shows its patterns
// already keeps them once; a text without "|" is taken as it is.
CString DesktopFileFilter(const CString& windowsFilter);

// Opens a file the program has just written for the user with the desktop's handler. When
// that fails (no handler on a bare desktop), a message names the file's full path and
// offers to open the folder that holds it, so the work is never out of sight.
void OpenWrittenFile(const CString& path);

// Shorthand for the usual call: the Chinese text and caption, or the English twins
// when the interface language is English.
int ShowOwnBox(const CString& textCn, const CString& captionCn, const CString& textEn, const CString& captionEn,
               bool showCancel = false);
