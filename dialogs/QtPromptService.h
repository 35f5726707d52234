#pragma once
// The program's prompt service: the own message box (CMyMBox) and the plain message
// box, both modal over the window that asks; the save dialog and the shell's "open".
#include "platform/PromptService.h"

class QtPromptService : public PromptService {
public:
    int OwnMessageBox(const CString& text, const CString& caption, bool showCancel) override;
    int PlainMessageBox(const CString& text, const CString& caption, unsigned flags) override;
    CString GetSaveFileName(const CString& proposedName, const CString& defaultExtension,
                            const CString& filter) override;
    CString GetOpenFileName(const CString& filter) override;
    bool ShellOpen(const CString& path) override;
    CString BrowseForFolder(const CString& title) override;
    bool ChooseColor(COLORREF& colour) override;
    bool GetPassword(const CString& caption, const CString& label, CString& password) override;
};
