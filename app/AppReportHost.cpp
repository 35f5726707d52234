#include "app/AppReportHost.h"

#include "app/ZYN_KAPApp.h"
#include "model/AppPaths.h"
#include "platform/PromptService.h"

#include <QDir>

CString CAppReportHost::AskSavePath(const CString& proposedName, const CString& defaultExtension, const CString& filter) {
    // The save dialog of the prompt service (it asks before overwriting), starting in the
    // current folder with the proposed name. The builders give the extension with or
    // without its dot, and either a plain description or a filter in the Windows form.
    CString extension = defaultExtension;
    while (extension.startsWith('.')) extension.remove(0, 1);
    const CString shown = filter.contains('|') ? DesktopFileFilter(filter) : QString("%1 (*.%2)").arg(filter, extension);
    return Prompts().GetSaveFileName(QDir::current().filePath(proposedName), extension, shown);
}

void CAppReportHost::OpenWithShell(const CString& path) { OpenWrittenFile(path); }

namespace {
CString WithSeparator(const CString& folder) { return folder.endsWith('/') ? folder : folder + "/"; }
}  // namespace

CString CAppReportHost::WorkFolder() {
    const CZYN_KAPApp* app = AfxGetApp();
    return app && !app->TempFolder().isEmpty() ? WithSeparator(app->TempFolder()) : ReportHost::WorkFolder();
}

CString CAppReportHost::TemplateFolder() {
    const CZYN_KAPApp* app = AfxGetApp();
    return app && !app->ProgramFolder().isEmpty() ? WithSeparator(app->ProgramFolder()) : ReportHost::TemplateFolder();
}

CString CAppReportHost::ApplicationTitle() {
    const CZYN_KAPApp* app = AfxGetApp();
    return app ? app->m_strTitle : ReportHost::ApplicationTitle();
}
