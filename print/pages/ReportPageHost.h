#pragma once
// What a report output page asks of the running program: the document, the report host
// for the builders it makes itself, the analysis view's printing host, the main window
// (hidden while the page is up) and the road back to the views the user left.
#include "platform/WinTypes.h"

#include <memory>

class DatabaseLogin;
class CReportPrintHost;
class CZYN_KAPDoc;
class QWidget;
class ReportHost;

class ReportPageHost {
public:
    virtual ~ReportPageHost() = default;

    virtual CZYN_KAPDoc& Document() = 0;
    virtual ReportHost& Reports() = 0;
    // The analysis view's printing host (null when there is none).
    virtual CReportPrintHost* Printing() = 0;
    virtual void ShowMainWindow() = 0;
    // Return from the page: the document's own data file again in the main panel and the
    // views, and the view that was active when the report command ran.
    virtual void ReturnToMainViews() = 0;
    // The count-information report of the list's ticked files in a layout (0 or 1).
    virtual void PrintCountInfo(const class ReportFileList& /*files*/, int /*layout*/) {}
    // The login of a database upload: by default the user's database settings file and
    // the stored password.
    virtual std::unique_ptr<DatabaseLogin> OpenDatabaseLogin();
    // Opens a data file as the document (its folder's project opened or created): true
    // when it opened. By default the document opens it by itself.
    virtual bool OpenDocumentFile(const CString& path);
};
