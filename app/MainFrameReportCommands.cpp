// The report commands of the main frame: handlers and update rules.
#include "app/AppReportHost.h"
#include "app/FrameDocument.h"
#include "app/MainFrame.h"
#include "res/resource.h"
#include "views/SingleAnalysisView.h"

CReportPrintHost* CMainFrame::ReportPrinting() {
    CSingleAnalysisView* view = GetAnalysisView();
    if (!view) return nullptr;
    if (!m_pReportHost && m_pDocument && m_pDocument->ModelDocument())
        m_pReportHost = std::make_unique<CAppReportHost>(*m_pDocument->ModelDocument(), this);
    if (m_pReportHost && !view->PrintHost().GetReportHost()) view->PrintHost().SetReportHost(m_pReportHost.get());
    return &view->PrintHost();
}

void CMainFrame::RegisterReportCommands() {
    // Print (Ctrl+P) prints the analysis view's report; without a report built yet there
    // is nothing to print and the command is disabled.
    auto hasReport = [this](CCmdUI& ui) {
        const CReportPrintHost* printing = ReportPrinting();
        ui.Enable(printing && printing->HasBuilder());
    };
    AddCommand(ID_FILE_PRINT, [this] {
        CReportPrintHost* printing = ReportPrinting();
        if (printing && printing->HasBuilder()) printing->Print(this);
    }, hasReport);
    SetPreviewPrintHandler([this] {
        if (CSingleAnalysisView* view = GetAnalysisView()) view->StartPrinting();
    });
}
