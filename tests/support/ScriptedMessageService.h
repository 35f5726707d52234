#pragma once
// A prompt service for tests: records every box and answers from a queue
// (OK / Yes when the queue is empty). Installed for the lifetime of the object.
#include "platform/PromptService.h"

#include <deque>
#include <vector>

class ScriptedMessageService : public PromptService {
public:
    struct Shown {
        bool own;  // the program's own box (true) or a plain box
        CString text;
        CString caption;
        bool showCancel;
        unsigned flags;
    };

    ScriptedMessageService();
    ~ScriptedMessageService() override;

    void Answer(int result) { m_answers.push_back(result); }
    const std::vector<Shown>& shown() const { return m_shown; }
    const Shown& last() const { return m_shown.back(); }
    void clear() { m_shown.clear(); m_answers.clear(); }

    int OwnMessageBox(const CString& text, const CString& caption, bool showCancel) override;
    int PlainMessageBox(const CString& text, const CString& caption, unsigned flags) override;

private:
    int Next(int fallback);
    std::deque<int> m_answers;
    std::vector<Shown> m_shown;
    PromptService* m_previous;
};
