#include "app/AppReportHost.h"

#include "app/ZYN_KAPApp.h"
#include "model/AppPaths.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QUrl>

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

void CAppReportHost::OpenWithShell(const CString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

CString CAppReportHost::ApplicationTitle() {
    const CZYN_KAPApp* app = AfxGetApp();
    return app ? app->m_strTitle : ReportHost::ApplicationTitle();
}
