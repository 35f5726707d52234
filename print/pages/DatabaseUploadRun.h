#pragma once
// The database button of the project report page: uploads the ticked piles of the
// page's file list through the commission dialog. 1 after a complete upload (the page
// then says "导入成功！"), -1 when cancelled or failed (the upload has said why).
#include <QString>
#include <functional>

class QDialog;
class QWidget;
class ReportHost;
class ReportFileList;
struct DatabaseSettings;

// runModal shows a dialog modally and gives its result (the application's modal runner);
// password is the stored database password.
int UploadPilesToDatabase(ReportHost& host, const ReportFileList& files, const DatabaseSettings& settings,
                          const QString& password, const std::function<int(QDialog&)>& runModal,
                          QWidget* parent = nullptr);
