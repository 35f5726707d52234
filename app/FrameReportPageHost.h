#pragma once
// The main frame as the report output pages see it: the document, the program's report
// host, the analysis view's printing, the main window and the road back to the views.
#include "print/pages/ReportPageHost.h"

class CMainFrame;

class CFrameReportPageHost : public ReportPageHost {
public:
    explicit CFrameReportPageHost(CMainFrame& frame) : m_Frame(frame) {}

    CZYN_KAPDoc& Document() override;
    ReportHost& Reports() override;
    CReportPrintHost* Printing() override;
    void ShowMainWindow() override;
    // The document's last file read again, the panel loaded from it and the view that
    // was active when the report command ran shown again.
    void ReturnToMainViews() override;
    // The analysis view's count-information driver: the document of the ticked files.
    void PrintCountInfo(const ReportFileList& files, int layout) override;
    // The program's own open of a file (a changed file offered for saving first).
    bool OpenDocumentFile(const CString& path) override;

private:
    CMainFrame& m_Frame;
};
