#include "app/FrameReportPageHost.h"

#include "app/FrameDocument.h"
#include "app/MainFrame.h"
#include "model/ZYN_KAPDoc.h"
#include "platform/FileException.h"
#include "views/ReportPrintHost.h"

CZYN_KAPDoc& CFrameReportPageHost::Document() { return *m_Frame.GetDocument()->ModelDocument(); }

ReportHost& CFrameReportPageHost::Reports() {
    CReportPrintHost* printing = m_Frame.ReportPrinting();
    return *printing->GetReportHost();
}

CReportPrintHost* CFrameReportPageHost::Printing() { return m_Frame.ReportPrinting(); }

void CFrameReportPageHost::PrintCountInfo(const ReportFileList& files, int layout) {
    if (CReportPrintHost* printing = Printing()) printing->PrintCountInfo(&files, layout);
}

void CFrameReportPageHost::ShowMainWindow() { m_Frame.show(); }

bool CFrameReportPageHost::OpenDocumentFile(const CString& path) { return m_Frame.OpenDocumentFile(path); }

void CFrameReportPageHost::ReturnToMainViews() {
    CZYN_KAPDoc& doc = Document();
    // The main window is up beside the page after a print preview: a change made there is
    // offered for saving before the file is read again, and kept when its save failed.
    if (m_Frame.OfferToSaveBeforeReread() && !doc.m_PileData.m_Path.isEmpty()) {
        try {
            doc.m_PileData.LoadFile(doc.m_PileData.m_Path);
        } catch (const CFileException& e) {
            ReportFileException(e);
        }
    }
    m_Frame.UpdateFormData(FALSE);
    switch (m_Frame.ActiveViewKind()) {
    case 1:
    case 2: m_Frame.OnViewMain(); break;
    case 3: m_Frame.OnViewSingleWave(); break;
    case 4: m_Frame.OnViewAnalysis(); break;
    default: break;
    }
}
