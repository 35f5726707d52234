#include "app/AppReportHost.h"

#include "app/ZYN_KAPApp.h"
#include "model/AppPaths.h"
#include "platform/PromptService.h"

#include <QDir>
#include <QFileDialog>

CString CAppReportHost::AskSavePath(const CString& proposedName, const CString& defaultExtension, const CString& filter) {
    QFileDialog dialog(m_pOwner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultExtension);
    dialog.setNameFilter(QString("%1 (*.%2)").arg(filter, defaultExtension));
    dialog.setDirectory(QDir::currentPath());
    dialog.selectFile(proposedName);
    // The dialog asks before overwriting a file; read-only files are not offered.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return CString();
    return dialog.selectedFiles().front();
}

void CAppReportHost::OpenWithShell(const CString& path) { Prompts().ShellOpen(path); }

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
