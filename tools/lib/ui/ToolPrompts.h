#pragma once
// The prompt service of a command-line tool, installed for its lifetime: every message
// box is collected (and answered with its default button) so that the tool can print
// it; no dialog is shown and nothing is opened.
#include "platform/PromptService.h"

#include <QByteArray>

class ToolPrompts : public PromptService {
public:
    ToolPrompts() : m_previous(&Prompts()) { SetPromptService(this); }
    ~ToolPrompts() override { SetPromptService(m_previous == this ? nullptr : m_previous); }
    ToolPrompts(const ToolPrompts&) = delete;
    ToolPrompts& operator=(const ToolPrompts&) = delete;

    int OwnMessageBox(const CString& text, const CString&, bool) override { return Collect(text, IDOK); }
    int PlainMessageBox(const CString& text, const CString&, unsigned flags) override {
        return Collect(text, (flags & 0xF) == MB_YESNO || (flags & 0xF) == MB_YESNOCANCEL ? IDYES : IDOK);
    }
    // The messages shown so far, one a line (UTF-8).
    const QByteArray& Messages() const { return m_messages; }

private:
    int Collect(const CString& text, int answer) {
        m_messages += text.toUtf8() + '\n';
        return answer;
    }
    PromptService* m_previous;
    QByteArray m_messages;
};
