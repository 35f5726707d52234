/*
 * Stacks the records as rows, each a third of the client height, and keeps one of them current.
 * OnDraw gives every shown record its rectangle but renders pictures just for rows in view; mouse
 * handlers test points against those rectangles, so they depend on a layout made by an earlier
 * paint. The selection lives in three places that have to agree: the records' m_bSelected flags,
 * the view's m_CurrentIndex and the pile data's m_CurrentRecord. The neighbouring average pane
 * gives up its selection when a row is chosen here.
 */
#include "views/ZYN_KAPView.h"

#include "model/PileData.h"
#include "model/PileWave.h"
#include "model/ZYN_KAPDoc.h"
#include "platform/DrawContext.h"
#include "platform/NumericCast.h"
#include "views/AverageView.h"
#include "views/PanelHost.h"
#include "views/ViewHost.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

CZYN_KAPView::CZYN_KAPView(QWidget* parent) : CBaseView(parent) {}

// Looks among the direct children of this view's parent, so the pane is found when both share one
// parent; otherwise the result is null.
CAverageView* CZYN_KAPView::AveragePane() const {
    return parentWidget() ? parentWidget()->findChild<CAverageView*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// Clearing the flag does not repaint the other pane, so it is invalidated too. Either part may be
// absent.
void CZYN_KAPView::DeselectAverage() {
    if (m_pPileData && m_pPileData->AverageRecord()) m_pPileData->AverageRecord()->m_bSelected = 0;
    if (CAverageView* average = AveragePane()) average->Invalidate(true);
}

void CZYN_KAPView::OnDraw(CDC& dc) {
    const int shown = ShownCount();
    if (!m_bLayoutValid) {
        const CRect client = ClientRect();
        // Kept as a float so that rounding does not add up over many rows. A client height of 600
        // gives rows of 200, and five records then scroll over 1000.
        const float rowHeight = float(client.Height()) / 3.0f;
        // Returns with m_bLayoutValid still false, so the next paint tries again.
        if (SaturatingTrunc(rowHeight) <= 0) return;  // no room for a row: lay out later
        m_bLayoutValid = true;
        // One amplitude scale for all records (the average included) when asked for.
        float common = -1.0f;
        if (m_pDocument->m_bSameScale) {
            // Starts from 0 and ends as the largest scale among all records, which each of them
            // then receives.
            common = 0.0f;
            for (const auto& record : m_pPileData->m_Records) common = std::max(common, record->AmplitudeScale(1, 0));
        }
        for (const auto& record : m_pPileData->m_Records) record->m_FixedScale = common;
        SetScrollSizes(CSize(0, SaturatingTrunc(float(m_pPileData->RecordCount()) * rowHeight)),
                       CSize(0, SaturatingTrunc(rowHeight)));
        // Every row gets its rectangle (clicks and scrolling need them all); the pictures
        // are rendered when their rows come into view. The pictures of the last layout
        // are stale: the rows in view draw over theirs, the others let theirs go.
        for (int i = 0; i < shown; ++i) {
            CPileWave* record = Record(i);
            // A row's bottom and the next row's top come from the same expression, so no gap or
            // overlap arises: with a height of 500 row 0 spans 0 to 166 and row 1 spans 166 to
            // 333.
            record->LayoutWave(client.left, SaturatingTrunc(float(i) * rowHeight), client.right,
                               SaturatingTrunc(float(i + 1) * rowHeight));
            ApplyFillMode(*record);
            if (!IsRowVisible(*record)) {
                // Frees the memory of pictures out of view; they are rendered again once the row
                // scrolls in.
                record->m_WaveBitmap = QImage();
                record->m_Sketch.m_Bitmap = QImage();
            }
        }
        // Marks every row as not rendered, so the loop below draws new pictures for the rows in
        // view.
        m_RowRendered.assign(size_t(shown), 0);
    }
    // The number of shown rows can differ from that of the last layout; the flags are then
    // rebuilt, which also keeps the indexing below in range.
    if (m_RowRendered.size() != size_t(shown)) m_RowRendered.assign(size_t(shown), 0);
    for (int i = 0; i < shown; ++i) {
        CPileWave* record = Record(i);
        // Printing has no visible part, so every shown row is painted there.
        if (!dc.IsPrinting() && !IsRowVisible(*record)) continue;
        // Rendering is needed once per row and layout; later paints, such as those after
        // scrolling, reuse the picture.
        if (!m_RowRendered[size_t(i)]) {
            record->RenderWave(dc, FALSE);
            m_RowRendered[size_t(i)] = 1;
        }
        record->PaintWave(dc);
    }
    if (m_bFirstPaint) {
        // Scrolling the current row into view is asked for after this paint, not inside it.
        m_bFirstPaint = 0;
        // With the view as context the call is dropped if the view is gone by then.
        QTimer::singleShot(0, this, [this] { OnUpdate(); });
    }
}

// Moves the client rectangle by the scroll position so that both rectangles are in logical
// coordinates. Touching edges do not count: scrolled to 200 with a height of 600, a row from 0 to
// 200 is out of view.
bool CZYN_KAPView::IsRowVisible(const CPileWave& record) const {
    CRect visible = ClientRect();
    const CPoint origin = GetScrollPosition();
    visible.OffsetRect(origin.x, origin.y);
    const CRect row = record.GetViewRect();
    return row.left < visible.right && visible.left < row.right && row.top < visible.bottom && visible.top < row.bottom;
}

// An index out of range counts as not rendered.
bool CZYN_KAPView::IsRowRendered(int index) const {
    return index >= 0 && size_t(index) < m_RowRendered.size() && m_RowRendered[size_t(index)] != 0;
}

void CZYN_KAPView::OnUpdate() {
    Invalidate(true);
    if (!IsLoaded()) return;
    // Starts from the top so that the page steps below count from a known position: one step for
    // each row above the current one. For record 0 and for the last record in the list the view
    // stays at the top.
    ScrollToPosition(CPoint(0, 0));
    const int current = m_pPileData->m_CurrentRecord;
    if (current > 0 && current != RecordCountInList() - 1) {
        QScrollBar* bar = verticalScrollBar();
        for (int i = 0; i < current; ++i) bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    }
}

// A hit also makes the row current in m_CurrentIndex; a miss returns -1 and leaves the index
// unchanged.
int CZYN_KAPView::HitTestPile(CPoint logical) {
    for (int i = 0; i < ShownCount(); ++i) {
        if (Record(i)->GetViewRect().PtInRect(logical)) {
            m_CurrentIndex = i;
            return i;
        }
    }
    return -1;
}

void CZYN_KAPView::SelectPileAt(CPoint point) {
    const CPoint p = ToLogical(point);
    int hit = -1;
    // One pass does both jobs: the first row under the point is selected, and every other row
    // loses its flag.
    for (int i = 0; i < ShownCount(); ++i) {
        CPileWave* record = Record(i);
        if (hit < 0 && record->GetViewRect().PtInRect(p)) {
            record->m_bSelected = 1;
            hit = i;
            const CRect& plot = record->m_PlotRect;
            // The record's cursor follows the click only inside the plot, whose right and bottom
            // edges are included here.
            if (p.x >= plot.left && p.x <= plot.right && p.y >= plot.top && p.y <= plot.bottom) {
                record->m_CursorX = p.x;
                record->m_CursorY = p.y;
            }
            DeselectAverage();
        } else {
            record->m_bSelected = 0;
        }
    }
    if (hit < 0) hit = 0;  // a click outside every row selects record 0
    m_CurrentIndex = hit;
    m_pPileData->m_CurrentRecord = hit;
    if (PositionClickMode()) {
        if (CPileWave* record = Record(hit)) record->SetPivotFromPoint(p.x, p.y);
    }
    // Comes last, when the view and the pile data already hold the new index.
    UpdatePanel();
}

// Works for a window of three rows. With rows of 200 and scrollY 250, the first row not cut off at
// the top is (250 + 199) / 200 = 2. If row 1 is current, it is cut off and its top, 200, becomes
// the new position. If row 4 is current, 2 + 3 equals 4 + 1, and 800 - 400 = 400 makes it the
// lowest of three full rows. Other rows cause no scrolling.
int CZYN_KAPView::ScrollForCurrentRow(int scrollY, int rowHeight, int rowTop, int current) {
    if (rowHeight <= 0 || current < 0) return scrollY;
    const int firstRow = (scrollY + rowHeight - 1) / rowHeight;  // rounded up
    if (firstRow == current + 1) return rowTop;
    if (firstRow + 3 == current + 1) return rowTop - 2 * rowHeight;
    return scrollY;
}

void CZYN_KAPView::ScrollToCurrentPile() {
    if (const CPileWave* record = CurrentRecord()) {
        const CRect rc = record->GetViewRect();
        const int y = GetScrollPosition().y;
        const int target = ScrollForCurrentRow(y, rc.Height(), rc.top, m_CurrentIndex);
        // An unchanged target skips the scrolling, but the repaint below is needed regardless, to
        // show the new selection.
        if (target != y) ScrollToPosition(CPoint(GetScrollPosition().x, target));
    }
    Invalidate(true);
}

// Selects by index what SelectPileAt selects by position, without touching cursor or pivot. An
// invalid index changes nothing. Scrolling is not part of it.
void CZYN_KAPView::SelectPile(int index) {
    if (!IsLoaded() || index < 0 || index > RecordCountInList() - 1) return;
    for (int i = 0; i < ShownCount(); ++i) Record(i)->m_bSelected = (i == index) ? 1 : 0;
    DeselectAverage();
    m_CurrentIndex = index;
    m_pPileData->m_CurrentRecord = index;
    UpdatePanel();
}

void CZYN_KAPView::OnLButtonDown(CPoint point) {
    if (!IsLoaded()) return;
    // Selecting has to come first: the point is converted with the scroll position at the time of
    // the click, and the scrolling relies on the index set here.
    SelectPileAt(point);
    ScrollToCurrentPile();
    CBaseView::OnLButtonDown(point);
}

void CZYN_KAPView::OnRButtonDown(CPoint point) {
    if (!IsLoaded()) return;
    SelectPileAt(point);
    ScrollToCurrentPile();
    CBaseView::OnRButtonDown(point);
}

void CZYN_KAPView::OnMouseMove(CPoint point) {
    if (!IsLoaded()) return;
    const CPoint p = ToLogical(point);
    for (int i = 0; i < ShownCount(); ++i) {
        CPileWave* record = Record(i);
        if (record->GetViewRect().PtInRect(p)) {
            record->SetCursorIfInPlot(p.x, p.y);
            Invalidate(true);
            // The first row under the point takes the cursor; the rest need no test.
            break;
        }
    }
}

void CZYN_KAPView::OnSize() {
    if (!IsLoaded()) return;
    // The index is found again from the selection flags; with no row selected it falls back to 0.
    m_CurrentIndex = 0;
    for (int i = 0; i < ShownCount(); ++i) {
        if (Record(i)->m_bSelected) {
            m_CurrentIndex = i;
            break;
        }
    }
    // Row heights depend on the client height, so a new size needs a new layout.
    m_bLayoutValid = false;
}

void CZYN_KAPView::wheelEvent(QWheelEvent* event) {
    if (IsLoaded()) {
        // Ctrl scrolls in single steps, the plain wheel in page steps; a negative delta moves
        // down.
        const bool ctrl = event->modifiers() & Qt::ControlModifier;
        const int delta = event->angleDelta().y();
        QScrollBar* bar = verticalScrollBar();
        if (delta < 0)
            bar->triggerAction(ctrl ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderPageStepAdd);
        else if (delta > 0)
            bar->triggerAction(ctrl ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderPageStepSub);
    }
    // With Shift or Ctrl held the event ends here, so the base class does not act on it as well.
    if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) {
        event->accept();
        return;
    }
    CBaseView::wheelEvent(event);
}

void CZYN_KAPView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Home) {
        ScrollToPosition(CPoint(GetScrollPosition().x, 0));
        Invalidate(true);
    } else if (event->key() == Qt::Key_End) {
        ScrollToPosition(CPoint(GetScrollPosition().x, 100000));
        Invalidate(true);
    }
    // Home and End are passed on too, after the view has moved.
    CBaseView::keyPressEvent(event);
}

void CZYN_KAPView::OnLButtonDblClk(CPoint point) {
    if (!IsLoaded()) return;
    const CPileWave* record = CurrentRecord();
    // Tests the current row, not the row under the pointer, so it relies on an earlier click
    // having made that row current.
    if (!record || !record->m_RecordBox.PtInRect(ToLogical(point))) return;
    m_pPileData->m_CurrentRecord = m_CurrentIndex;
    if (ViewHost* host = GetViewHost()) {
        // The mode is set before the switch, so the host already has it when OnViewAnalysis runs.
        host->SetAnalysisModeToEnter(1);
        host->OnViewAnalysis();
    }
    if (PanelHost* panel = GetPanelHost()) {
        // The panel is brought up to date after the switch, and also when there is no host to
        // switch.
        panel->HighlightLengthField();
        panel->UpdateFormData(0);
    }
}
