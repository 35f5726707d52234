#include "print/pages/DatabaseUploadRun.h"

#include "dialogs/LinkCodeInput.h"
#include "export/DatabaseSettings.h"
#include "export/DatabaseUpload.h"
#include "model/ProjectInfo.h"
#include "model/ZYN_KAPDoc.h"
#include "print/DatabasePicture.h"
#include "print/ReportFileList.h"
#include "print/ReportHost.h"

int UploadPilesToDatabase(ReportHost& host, const ReportFileList& files, const DatabaseSettings& settings,
                          const QString& password, const std::function<int(QDialog&)>& runModal, QWidget* parent) {
    DatabaseUploadRoad road;
    // Every ticked row in list order; XH counts all rows from 1. The row's name is
    // column 1 without its marker character.
    for (int row = 0; row < files.GetItemCount(); ++row) {
        if (files.GetStateImage(row) == ReportFileList::kUntickedImage) continue;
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
    road.ConnectionString = [&](int userType) { return DatabaseConnectionString(settings, userType, password); };
    return UploadToDatabase(road);
}
