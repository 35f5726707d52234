/*
 * Routes message boxes, file choices and shell opening through one replaceable service, and keeps
 * the process-wide interface language and message caption. Callers reach the service through
 * Prompts(), which falls back to a built-in implementation that writes messages to stderr and
 * answers at once. ShowOwnBox and OpenWrittenFile pick their text by the language flag at the
 * moment of the call, so a language change affects the next box.
 */
#include "platform/PromptService.h"
#include "platform/UiLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {

class HeadlessPrompts : public PromptService {
public:
    int OwnMessageBox(const CString& text, const CString& caption, bool) override {
        std::fprintf(stderr, "[%s] %s\n", caption.toUtf8().constData(), text.toUtf8().constData());
        return IDOK;
    }
    int PlainMessageBox(const CString& text, const CString& caption, unsigned flags) override {
        std::fprintf(stderr, "[%s] %s\n", caption.toUtf8().constData(), text.toUtf8().constData());
        // The low four bits hold the button set and the icon bits lie above them, so MB_YESNO |
        // MB_ICONINFORMATION still compares equal to MB_YESNO here.
        const unsigned buttons = flags & 0xF;
        return (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) ? IDYES : IDOK;
    }
};

HeadlessPrompts g_headless;
PromptService* g_service = nullptr;
bool g_english = false;
CString g_messageCaption;

}  // namespace

// These base versions answer for a service that does not override them: an empty path means
// nothing was chosen, and ShellOpen's true makes OpenWrittenFile return without asking.
CString PromptService::GetSaveFileName(const CString&, const CString&, const CString&) { return CString(); }
CString PromptService::GetOpenFileName(const CString&) { return CString(); }
bool PromptService::ShellOpen(const CString&) { return true; }
CString PromptService::BrowseForFolder(const CString&) { return CString(); }

PromptService& Prompts() { return g_service ? *g_service : g_headless; }
// Only the pointer is stored, so the service must outlive its use here; nullptr brings back the
// stderr fallback.
void SetPromptService(PromptService* service) { g_service = service; }

CString AppMessageCaption() {
    return g_messageCaption.isEmpty() ? QCoreApplication::applicationName() : g_messageCaption;
}

void SetAppMessageCaption(const CString& caption) { g_messageCaption = caption; }

int ShowOwnBox(const CString& textCn, const CString& captionCn, const CString& textEn, const CString& captionEn,
               bool showCancel) {
    const bool english = UiLanguage::IsEnglish();
    return Prompts().OwnMessageBox(english ? textEn : textCn, english ? captionEn : captionCn, showCancel);
}

void OpenWrittenFile(const CString& path) {
    if (Prompts().ShellOpen(path)) return;
    const QFileInfo file(path);
    const CString full = QDir::toNativeSeparators(file.absoluteFilePath());
    const bool english = UiLanguage::IsEnglish();
    const CString text = english ? QStringLiteral("The file was written:\n%1\nbut no program could open it. "
                                                  "Open the folder that holds it?").arg(full)
                                 : QString::fromUtf8("文件已写入：\n%1\n但没有程序能打开它。是否打开它所在的文件夹？").arg(full);
    if (Prompts().PlainMessageBox(text, AppMessageCaption(), MB_YESNO | MB_ICONINFORMATION) == IDYES)
        Prompts().ShellOpen(file.absolutePath());
}

namespace UiLanguage {
bool IsEnglish() { return g_english; }
void SetEnglish(bool english) { g_english = english; }
}  // namespace UiLanguage

// Turns "Text (*.txt)|*.txt|Images|*.png;*.bmp||" into "Text (*.txt);;Images (*.png *.bmp)", the
// form Qt file dialogs take. Text without a bar is returned unchanged.
CString DesktopFileFilter(const CString& windowsFilter) {
    if (!windowsFilter.contains(QLatin1Char('|'))) return windowsFilter;
    const QStringList parts = windowsFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are taken in pairs; the bound on i + 1 drops a last description that has no patterns
    // part.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const CString description = parts[i].trimmed();
        if (description.isEmpty()) break;  // the "||" that ends the list
        const CString patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' ')).trimmed();
        const CString shown = QLatin1Char('(') + patterns + QLatin1Char(')');
        // Spaces are removed from both copies only for the comparison, so a description that
        // already ends in its patterns does not show them twice.
        CString compact = description;
        compact.remove(QLatin1Char(' '));
        CString compactShown = shown;
        compactShown.remove(QLatin1Char(' '));
        filters.append(patterns.isEmpty() || compact.endsWith(compactShown) ? description
                                                                             : description + QLatin1Char(' ') + shown);
    }
    return filters.join(QStringLiteral(";;"));
}
