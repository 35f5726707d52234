/*
 * Draws the current record across the pane and turns mouse presses into marker grabs, gain steps,
 * pivot setting or baseline levelling. A press records the grabbed marker in m_nDragState and in
 * the record's m_MarkerStep, moves hand the cursor position to the record and ask for a repaint,
 * and the release clears both states. OnDraw passes the stored pile values into a fresh layout,
 * then carries the measured speed and length back to the pile data. Mouse points are converted to
 * logical coordinates before they are compared with the record's rectangles.
 */
#include "views/SingleWaveView.h"

#include "model/PileData.h"
#include "model/PileWave.h"
#include "model/ZYN_KAPDoc.h"
#include "platform/DrawContext.h"
#include "platform/NumericCast.h"
#include "platform/WindowMessages.h"
#include "views/PanelHost.h"
#include "views/ViewHost.h"

#include <QTimer>
#include <cstdlib>

CSingleWaveView::CSingleWaveView(QWidget* parent) : CBaseView(parent) {}

// Without a host the answer is 1, regular analysis, so the pane also works when no frame is
// installed.
int CSingleWaveView::AnalysisModeToEnter() {
    const ViewHost* host = GetViewHost();
    return host ? host->AnalysisModeToEnter() : 1;
}

// Lines are tried in order, not by nearness: with lines at 100, 103, 300 and 400, x = 102 gives 1
// although the second line is nearer, and x = 105 gives 2 because a distance of 5 no longer
// counts.
int CSingleWaveView::MarkerAt(int x, const int lineX[4]) {
    for (int k = 0; k < 4; ++k)
        if (std::abs(x - lineX[k]) < 5) return k + 1;
    return 0;
}

void CSingleWaveView::OnDraw(CDC& dc) {
    CPileWave* record = CurrentRecord();
    if (!record) return;
    // Layout and rendering run once per invalidated layout; other paints go straight to PaintWave.
    if (!m_bLayoutValid) {
        m_bLayoutValid = true;
        const CRect client = ClientRect();
        m_ClientSize = client.Size();
        SetScrollSizes(m_ClientSize);
        record->m_bOverview = 0;
        record->m_bNoAnalysis = AnalysisModeToEnter() == 1 ? 0 : 1;
        record->LayoutWave(client.left, client.top, client.right, client.bottom);
        ApplyFillMode(*record);
        // The pile data's values have to be in the record before it is rendered and measured,
        // since the results are copied back below and would otherwise replace them with the
        // record's old ones.
        record->m_H1 = m_pPileData->m_H1;
        record->m_H2 = m_pPileData->m_H2;
        record->m_Spacing = m_pPileData->m_Spacing;
        record->m_LengthFromMarkers = m_pPileData->m_Length;
        record->RenderWave(dc, FALSE);
    }
    record->PaintWave(dc);  // measures the speed and length from the markers
    // Defects that changed make the rendered picture out of date, so it is rendered and painted
    // once more within the same paint.
    if (record->m_bDefectsChanged) {
        record->RenderWave(dc, FALSE);
        record->PaintWave(dc);
    }
    // What the paint measured goes to the pile data now and to the panel afterwards.
    m_pPileData->m_Cv = float(record->m_C1);
    m_pPileData->m_Length = record->m_LengthFromMarkers;
    // A length below 0.1 does not replace the record's own length, though the pile data has
    // received it: 0.05 is stored in the pile data while m_Length stays.
    if (record->m_LengthFromMarkers >= 0.1f) record->m_Length = record->m_LengthFromMarkers;
    PostPanelUpdate(*record);
}

void CSingleWaveView::PostPanelUpdate(const CPileWave& record) {
    const Measured now{m_CurrentIndex, record.m_C1, int(record.m_Defects.size()), record.m_LengthFromMarkers};
    // While an update is waiting, m_LastMeasured is left alone, so values that change in the
    // meantime still count as new at a later paint.
    if (m_bPanelUpdatePending || !GetPanelHost() || now == m_LastMeasured) return;
    m_LastMeasured = now;
    m_bPanelUpdatePending = true;
    // A zero timer fires from the event loop, after the current paint has returned. With the view
    // as its context, the call is dropped if the view is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the panel is called, so a repaint caused by the panel can post an update
        // of its own.
        m_bPanelUpdatePending = false;
        if (PanelHost* panel = GetPanelHost()) {
            panel->UpdateConclusionText();
            panel->UpdateFormData(0);
        }
    });
}

void CSingleWaveView::OnMouseMove(CPoint point) {
    if (!IsLoaded()) return;
    CPileWave* record = CurrentRecord();
    const CPoint p = ToLogical(point);
    if (!record || !record->GetViewRect().PtInRect(p)) return;
    record->m_CursorX = p.x;
    record->m_CursorY = p.y;
    Invalidate(true);
    // In regular analysis the other views follow the cursor; a marker drag sends the analysis
    // code, a plain move the repaint code.
    if (AnalysisModeToEnter() == 1)
        RefreshViews(m_nDragState > 0 ? RefreshCode::Analysis : RefreshCode::AnalysisRepaint);
}

void CSingleWaveView::OnLButtonDown(CPoint point) {
    if (!IsLoaded()) return;
    CPileWave* record = CurrentRecord();
    if (!record) return;
    const CPoint p = ToLogical(point);
    int lines[4];
    for (int k = 0; k < 4; ++k) lines[k] = SaturatingTrunc(record->m_MarkX[size_t(k)]);  // x in the plot box
    // The grab is decided before the boxes and click modes are tested, so it holds whichever
    // branch follows. A miss sets 0 and ends an earlier grab.
    m_nDragState = MarkerAt(p.x, lines);
    record->m_MarkerStep = m_nDragState;

    CRect box1, box2;
    record->GetGainBoxRects(box1, box2);
    if (box1.PtInRect(p)) {
        StepPanelAmplification(+1);
    } else if (box2.PtInRect(p)) {
        if (PanelHost* panel = GetPanelHost()) panel->StepAmplification(+5);
    } else if (PositionClickMode()) {
        // An unset pivot first takes the head, then the clicked sample.
        record->SetPivotFromPoint(p.x, p.y);
        record->SetPivotFromPoint(p.x, p.y);
    } else if (ZeroRotationClickMode()) {
        record->LevelBaselineAt(CurveSelection(), p.x, p.y);
        RefreshViews(RefreshCode::All);
    } else {
        // A press that hit no box and no click mode needs no repaint, even when it grabbed a
        // marker.
        return;
    }
    Invalidate(true);
}

void CSingleWaveView::OnLButtonUp(CPoint) {
    CPileWave* record = CurrentRecord();
    // A marker was grabbed by the last press, so the release marks the document as modified and
    // refreshes the analysis before the drag state is cleared.
    if (m_nDragState > 0) {
        if (m_pDocument) m_pDocument->SetModifiedFlag(true);
        if (AnalysisModeToEnter() == 1) RefreshViews(RefreshCode::Analysis);
    }
    m_nDragState = 0;
    if (record) record->m_MarkerStep = 0;
}

void CSingleWaveView::OnRButtonDown(CPoint point) {
    // The gain boxes only: this pane never moves the toe.
    if (!IsLoaded()) return;
    CPileWave* record = CurrentRecord();
    if (!record) return;
    const CPoint p = ToLogical(point);
    CRect box1, box2;
    record->GetGainBoxRects(box1, box2);
    // The steps mirror OnLButtonDown: the first box goes down by 1 and the second by 5.
    if (box1.PtInRect(p))
        StepPanelAmplification(-1);
    else if (box2.PtInRect(p)) {
        if (PanelHost* panel = GetPanelHost()) panel->StepAmplification(-5);
    }
}

void CSingleWaveView::OnLButtonDblClk(CPoint point) {
    if (!IsLoaded()) return;
    CPileWave* record = CurrentRecord();
    if (!record || !record->m_RecordBox.PtInRect(ToLogical(point))) return;
    record->m_bOverview = 1;
    // Speeds are put back when a copy above 0 exists. m_SpeedCopy1 has to be read before the last
    // line overwrites it.
    if (record->m_SpeedCopy1 > 0) {
        record->m_C1 = record->m_SpeedCopy1;
        record->m_C = record->m_SpeedCopy2;
        record->m_SpeedCopy1 = record->m_SpeedCopy2;
    }
    if (PanelHost* panel = GetPanelHost()) panel->UpdateFormData(0);
    if (ViewHost* host = GetViewHost()) host->OnViewMain();
}
