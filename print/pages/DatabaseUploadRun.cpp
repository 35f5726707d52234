/*
 * Turns the ticked rows of a page's file list into an upload job, equips it with a painter and two
 * callbacks, and runs it. CPrintDlg::UploadToDatabase starts it with the page as both file list
 * and dialog parent, and keeps the login alive for that one call. The callbacks hold references to
 * this call's arguments, so they are valid only while it runs.
 */
#include "print/pages/DatabaseUploadRun.h"

#include "dialogs/LinkCodeInput.h"
#include "export/DatabaseSettings.h"
#include "export/DatabaseUpload.h"
#include "model/AppPaths.h"
#include "model/ProjectInfo.h"
#include "model/ZYN_KAPDoc.h"
#include "print/DatabasePicture.h"
#include "print/ReportFileList.h"
#include "print/ReportHost.h"
#include "print/pages/PrintDlg.h"
#include "print/pages/ReportPageHost.h"

int UploadPilesToDatabase(ReportHost& host, const ReportFileList& files, DatabaseLogin& login,
                          const std::function<int(QDialog&)>& runModal, QWidget* parent) {
    DatabaseUploadRoad road;
    // Every ticked row in list order; XH counts all rows from 1. The row's name is
    // column 1 without its marker character.
    for (int row = 0; row < files.GetItemCount(); ++row) {
        // Skipped rows still use up a number: with rows 1 and 3 ticked, the piles get 1 and 3.
        if (files.GetStateImage(row) == ReportFileList::kUntickedImage) continue;
        // An empty cell is chopped by 0 characters.
        const CString name = files.GetItemText(row, 1).chopped(files.GetItemText(row, 1).isEmpty() ? 0 : 1);
        road.Piles.push_back({row + 1, FindPathByName(host.Document().m_Project.m_Files, name)});
    }
    ProjectBlockPainter painter(host, &files);
    road.Painter = &painter;
    road.AskValues = [&](LinkCodeValues& values) {
        CLinkCodeInput dialog(parent);
        if (runModal(dialog) != QDialog::Accepted) return false;
        values = dialog.Values();
        return true;
    };
    road.ConnectionString = [&](int userType) { return login.ConnectionString(userType); };
    const int result = UploadToDatabase(road);
    // The login hears only of result 1.
    if (result == 1) login.Uploaded();
    return result;
}

std::unique_ptr<DatabaseLogin> ReportPageHost::OpenDatabaseLogin() {
    return std::make_unique<StoredDatabaseLogin>(DatabaseSettingsPath(), DatabasePasswordPath());
}

int CPrintDlg::UploadToDatabase() {
    const std::unique_ptr<DatabaseLogin> login = m_Host.OpenDatabaseLogin();
    // Without a login the result is the same -1 as after a cancelled upload.
    if (!login) return -1;
    return UploadPilesToDatabase(m_Host.Reports(), *this, *login, m_RunModal, this);
}
