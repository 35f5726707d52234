#pragma once
// The database upload of a report page: the ticked piles of the page's file list, each
// with the picture of its project report block, through the commission dialog. 1 after
// a complete upload, -1 when cancelled or failed (the upload has said why).
#include <functional>

class DatabaseLogin;
class QDialog;
class QWidget;
class ReportHost;
class ReportFileList;

// runModal shows a dialog modally and gives its result (the page's modal runner); the
// login gives the connection and hears of an upload that went through.
int UploadPilesToDatabase(ReportHost& host, const ReportFileList& files, DatabaseLogin& login,
                          const std::function<int(QDialog&)>& runModal, QWidget* parent = nullptr);
