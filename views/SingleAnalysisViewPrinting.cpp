// The analysis view's part in report printing: the framework's print and preview commands
// reach the report printing host, which owns the one builder of the print loop.
#include "views/SingleAnalysisView.h"

#include "res/resource.h"

bool CSingleAnalysisView::OnCommand(int id) {
    switch (id) {
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_DIRECT:
        if (m_PrintHost.HasBuilder()) m_PrintHost.Print(this);
        return true;
    case ID_FILE_PRINT_PREVIEW:
        if (m_PrintHost.HasBuilder()) m_PrintHost.Preview(this);
        return true;
    default:
        return CBaseView::OnCommand(id);
    }
}

bool CSingleAnalysisView::OnUpdateCommand(int id, bool& enabled) const {
    switch (id) {
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_DIRECT:
    case ID_FILE_PRINT_PREVIEW:
        enabled = m_PrintHost.HasBuilder();
        return true;
    default:
        return CBaseView::OnUpdateCommand(id, enabled);
    }
}

void CSingleAnalysisView::StartPrinting() {
    m_PrintHost.StartPrinting(PileData(), CurrentRecord(), GetScrollPosition().x, this);
}
