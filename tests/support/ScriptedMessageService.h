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
    // The colour dialog's next answer: a colour confirms, none (the default) cancels.
    void AnswerColor(COLORREF colour) { m_colours.push_back(colour); }
    int colourDialogs() const { return m_colourDialogs; }
    const std::vector<Shown>& shown() const { return m_shown; }
    const Shown& last() const { return m_shown.back(); }
    void clear() { m_shown.clear(); m_answers.clear(); }

    int OwnMessageBox(const CString& text, const CString& caption, bool showCancel) override;
    int PlainMessageBox(const CString& text, const CString& caption, unsigned flags) override;
    bool ChooseColor(COLORREF& colour) override;
    // Password prompts answer from their own queue (Cancel when it is empty); the labels
    // asked with are recorded.
    void AnswerPassword(const CString& password) { m_passwords.push_back(password); }
    const std::vector<CString>& passwordLabels() const { return m_passwordLabels; }
    bool GetPassword(const CString&, const CString& label, CString& password) override {
        m_passwordLabels.push_back(label);
        if (m_passwords.empty()) return false;
        password = m_passwords.front();
        m_passwords.pop_front();
        return true;
    }

    // Save dialogs answer from their own queue (Cancel, an empty path, when it is empty);
    // every request and every shell "open" is recorded.
    struct SaveRequest {
        CString proposedName, defaultExtension, filter;
    };
    void AnswerSavePath(const CString& path) { m_savePaths.push_back(path); }
    const std::vector<SaveRequest>& saveRequests() const { return m_saveRequests; }
    const std::vector<CString>& opened() const { return m_opened; }
    CString GetSaveFileName(const CString& proposedName, const CString& defaultExtension,
                            const CString& filter) override;
    // Every "open" is recorded; with FailShellOpen(true) none finds a handler.
    void FailShellOpen(bool fail) { m_shellOpenFails = fail; }
    bool ShellOpen(const CString& path) override {
        m_opened.push_back(path);
        return !m_shellOpenFails;
    }
    // The folder browser answers from its own queue (Cancel when it is empty); titles are kept.
    void AnswerFolder(const CString& folder) { m_folders.push_back(folder); }
    const std::vector<CString>& folderTitles() const { return m_folderTitles; }
    CString BrowseForFolder(const CString& title) override {
        m_folderTitles.push_back(title);
        if (m_folders.empty()) return CString();
        const CString folder = m_folders.front();
        m_folders.pop_front();
        return folder;
    }
    // Open dialogs answer from their own queue (Cancel when it is empty); each filter asked
    // with is recorded.
    void AnswerOpenPath(const CString& path) { m_openPaths.push_back(path); }
    const std::vector<CString>& openRequests() const { return m_openRequests; }
    CString GetOpenFileName(const CString& filter) override {
        m_openRequests.push_back(filter);
        if (m_openPaths.empty()) return CString();
        const CString path = m_openPaths.front();
        m_openPaths.pop_front();
        return path;
    }

private:
    int Next(int fallback);
    std::deque<int> m_answers;
    std::deque<COLORREF> m_colours;
    int m_colourDialogs = 0;
    std::vector<Shown> m_shown;
    std::deque<CString> m_savePaths;
    std::vector<SaveRequest> m_saveRequests;
    std::vector<CString> m_opened;
    bool m_shellOpenFails = false;
    std::deque<CString> m_folders;
    std::vector<CString> m_folderTitles;
    std::deque<CString> m_openPaths;
    std::deque<CString> m_passwords;
    std::vector<CString> m_passwordLabels;
    std::vector<CString> m_openRequests;
    PromptService* m_previous;
};
