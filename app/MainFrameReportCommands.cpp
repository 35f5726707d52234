// The report commands of the main frame: handlers and update rules.
#include "app/AppReportHost.h"
#include "app/FrameDocument.h"
#include "app/FrameReportPageHost.h"
#include "app/MainFrame.h"
#include "model/ZYN_KAPDoc.h"
#include "platform/FileException.h"
#include "print/pages/PrintProDlg.h"
#include "print/ReportBuilder.h"
#include "print/pages/PrintSingle.h"
#include "res/resource.h"
#include "views/SingleAnalysisView.h"

namespace {
bool HasAnalysedFile(const CProjectInfo& project) {
    for (const PileFileEntry& entry : project.m_Files)
        if (entry.IsAnalyzed) return true;
    return false;
}
}  // namespace

CReportPrintHost* CMainFrame::ReportPrinting() {
    CSingleAnalysisView* view = GetAnalysisView();
    if (!view) return nullptr;
    if (!m_pReportHost && m_pDocument && m_pDocument->ModelDocument())
        m_pReportHost = std::make_unique<CAppReportHost>(*m_pDocument->ModelDocument());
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
    // The report output pages need a loaded file and at least one analysed file of the
    // project (the project's list knows; the document's count is not kept up to date).
    auto hasAnalysed = [this](CCmdUI& ui) {
        const CZYN_KAPDoc* doc = ModelDoc();
        ui.Enable(doc && doc->m_bLoaded && HasAnalysedFile(doc->m_Project));
    };
    AddCommand(ID_REPORT_SINGLE, [this] { OpenReportPage(false); }, hasAnalysed);
    AddCommand(ID_REPORT_PROJECT, [this] { OpenReportPage(true); }, hasAnalysed);
    SetPreviewPrintHandler([this] {
        if (CSingleAnalysisView* view = GetAnalysisView()) view->StartPrinting();
    });
}

bool CMainFrame::OfferToSaveBeforeReread() {
    if (!m_pDocument || !m_pDocument->IsLoaded() || !m_pDocument->IsModified()) return true;
    try {
        if (!PromptSaveChanges()) return false;
    } catch (const CFileException& e) {
        ReportFileError(e);
        return false;
    }
    m_pDocument->SetModifiedFlag(false);
    return true;
}

void CMainFrame::OpenReportPage(bool project) {
    CZYN_KAPDoc* doc = ModelDoc();
    if (!doc || !HasAnalysedFile(doc->m_Project)) return;
    // The pages read their piles from the files and Return reads the document's file
    // again, so a change not yet saved is offered for saving first, as before another
    // file opens; a save that fails keeps the change and opens no page.
    if (!OfferToSaveBeforeReread()) return;
    RememberActiveViewKind();
    OnViewAnalysis();
    CReportPrintHost* printing = ReportPrinting();
    if (!printing || !printing->GetReportHost()) return;
    if (!m_pReportPageHost) m_pReportPageHost = std::make_unique<CFrameReportPageHost>(*this);
    QWidget*& slot = project ? m_pProjectReport : m_pSingleReport;
    // The analysis view's report may read the page's list and pile: it goes with the page.
    if (slot) printing->SetBuilder(nullptr);
    delete slot;
    slot = nullptr;
    CPrintDlg* page = nullptr;
    if (project)
        page = new CPrintProDlg(&doc->m_PrintInfos, *m_pReportPageHost, this);
    else
        page = new CPrintSingle(&doc->m_PrintInfos, *m_pReportPageHost, this);
    slot = page;
    page->show();
    page->FitIntoScreen(geometry().center());
    hide();
}
