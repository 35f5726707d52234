/*
 * Each prompt is recorded or counted before it is answered from the front of a queue, so a test
 * queues its answers first and inspects the requests afterwards, and nested instances must end in
 * reverse order to restore the right service.
 */
#include "ScriptedMessageService.h"

ScriptedMessageService::ScriptedMessageService() : m_previous(&Prompts()) { SetPromptService(this); }
ScriptedMessageService::~ScriptedMessageService() { SetPromptService(m_previous == this ? nullptr : m_previous); }

// Both kinds of message box draw on this one queue, in call order.
int ScriptedMessageService::Next(int fallback) {
    if (m_answers.empty()) return fallback;
    const int r = m_answers.front();
    m_answers.pop_front();
    return r;
}

int ScriptedMessageService::OwnMessageBox(const CString& text, const CString& caption, bool showCancel) {
    m_shown.push_back({true, text, caption, showCancel, 0});
    return Next(IDOK);
}

int ScriptedMessageService::PlainMessageBox(const CString& text, const CString& caption, unsigned flags) {
    m_shown.push_back({false, text, caption, false, flags});
    // The low four bits select the buttons, so icon flags above them do not affect the default
    // answer.
    const unsigned buttons = flags & 0xF;
    return Next((buttons == MB_YESNO || buttons == MB_YESNOCANCEL) ? IDYES : IDOK);
}

CString ScriptedMessageService::GetSaveFileName(const CString& proposedName, const CString& defaultExtension,
                                                const CString& filter) {
    m_saveRequests.push_back({proposedName, defaultExtension, filter});
    if (m_savePaths.empty()) return CString();
    const CString path = m_savePaths.front();
    m_savePaths.pop_front();
    return path;
}

bool ScriptedMessageService::ChooseColor(COLORREF& colour) {
    ++m_colourDialogs;
    if (m_colours.empty()) return false;
    colour = m_colours.front();
    m_colours.pop_front();
    return true;
}
