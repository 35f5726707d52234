#pragma once
// The program's prompt service: the own message box (CMyMBox) and the plain message
// box, both modal over the active window.
#include "platform/PromptService.h"

class QtPromptService : public PromptService {
public:
    int OwnMessageBox(const CString& text, const CString& caption, bool showCancel) override;
    int PlainMessageBox(const CString& text, const CString& caption, unsigned flags) override;
};
