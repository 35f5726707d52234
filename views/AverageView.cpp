/*
 * Draws the average record across the whole pane and makes it the current record on a click. The
 * record is the last one in the pile data, so its index is worked out afresh before use. A click
 * first selects here, taking the selection off the neighbouring record list, and then passes to
 * CBaseView for the gain boxes and marking.
 */
#include "views/AverageView.h"

#include "model/PileData.h"
#include "model/PileWave.h"
#include "platform/DrawContext.h"
#include "views/PanelHost.h"
#include "views/ViewHost.h"
#include "views/ZYN_KAPView.h"

CAverageView::CAverageView(QWidget* parent) : CBaseView(parent) {}

void CAverageView::OnInitialUpdate() {
    CBaseView::OnInitialUpdate();
    m_CurrentIndex = AverageIndex();
}

CZYN_KAPView* CAverageView::RecordList() const {
    return parentWidget() ? parentWidget()->findChild<CZYN_KAPView*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void CAverageView::OnDraw(CDC& dc) {
    // The record count may have changed since the last paint. With no records the index is -1 and
    // CurrentRecord gives null.
    m_CurrentIndex = AverageIndex();
    CPileWave* average = CurrentRecord();
    if (!average) return;
    average->m_bOverview = 1;
    if (!m_bLayoutValid) {
        m_bLayoutValid = true;
        const CRect client = ClientRect();
        m_ClientSize = client.Size();
        // The total equals the client area, so both scroll ranges become 0.
        SetScrollSizes(m_ClientSize);
        average->LayoutWave(client.left, client.top, client.right, client.bottom);
        ApplyFillMode(*average);
        average->RenderWave(dc, FALSE);
    }
    average->PaintWave(dc);
}

void CAverageView::DeselectListRecord() {
    CZYN_KAPView* list = RecordList();
    if (!list) return;
    CPileWave* listed = list->CurrentRecord();
    // If the list is on the average too, its record is the one just selected, and clearing the
    // flag would undo that.
    if (listed && list->CurrentIndex() != AverageIndex()) {
        listed->m_bSelected = 0;
        list->Invalidate(true);
    }
}

void CAverageView::SelectWaveAt(CPoint point) {
    const CPoint p = ToLogical(point);
    m_CurrentIndex = AverageIndex();
    CPileWave* average = CurrentRecord();
    if (!average) return;
    if (PositionClickMode()) average->SetPivotFromPoint(p.x, p.y);
    if (average->GetViewRect().PtInRect(p)) {
        average->m_bSelected = 1;
        DeselectListRecord();
    }
    m_pPileData->m_CurrentRecord = m_CurrentIndex;
    Invalidate(false);
    UpdatePanel();
}

void CAverageView::SelectAverageWave() {
    if (!IsLoaded()) return;
    m_CurrentIndex = AverageIndex();
    CPileWave* average = CurrentRecord();
    if (!average) return;
    average->m_bSelected = 1;
    DeselectListRecord();
    m_pPileData->m_CurrentRecord = m_CurrentIndex;
    Invalidate(true);
    UpdatePanel();
}

void CAverageView::OnLButtonDown(CPoint point) {
    // Selecting first sets m_CurrentIndex, through which the base handler finds its record.
    if (IsLoaded()) SelectWaveAt(point);
    CBaseView::OnLButtonDown(point);
}

void CAverageView::OnRButtonDown(CPoint point) {
    if (IsLoaded()) SelectWaveAt(point);
    CBaseView::OnRButtonDown(point);
}

void CAverageView::OnLButtonDblClk(CPoint point) {
    if (!IsLoaded()) return;
    const CPileWave* average = Record(AverageIndex());
    if (!average || !average->m_RecordBox.PtInRect(ToLogical(point))) return;
    // Set before OnViewAnalysis, so that the switch happens with the average already current.
    m_pPileData->m_CurrentRecord = AverageIndex();
    if (ViewHost* host = GetViewHost()) {
        host->SetAnalysisModeToEnter(1);
        host->OnViewAnalysis();
    }
    if (PanelHost* panel = GetPanelHost()) {
        panel->ApplyLengthChange();
        panel->UpdateFormData(0);
    }
}
