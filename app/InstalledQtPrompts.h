#pragma once
// The program's messages and the views' questions asked through Qt dialogs for as long as
// this object lives. The program's main holds one around the application, and so does
// the start-up benchmark, which runs the same start.
#include "dialogs/QtPromptService.h"
#include "dialogs/QtViewPrompts.h"
#include "platform/PromptService.h"
#include "views/ViewPrompts.h"

class InstalledQtPrompts {
public:
    InstalledQtPrompts() {
        SetPromptService(&m_prompts);
        SetViewPrompts(&m_viewPrompts);
    }
    ~InstalledQtPrompts() {
        SetViewPrompts(nullptr);
        SetPromptService(nullptr);
    }
    InstalledQtPrompts(const InstalledQtPrompts&) = delete;
    InstalledQtPrompts& operator=(const InstalledQtPrompts&) = delete;

private:
    QtPromptService m_prompts;
    QtViewPrompts m_viewPrompts;
};
