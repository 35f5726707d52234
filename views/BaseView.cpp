/*
 * Gives the record views their common behaviour: scrolling, painting, mouse handling and the
 * marking of pile head, pile end and defects. Qt events are turned into On... calls; clicks arrive
 * in client points and ToLogical converts them before they are compared with a record's
 * rectangles. A mark changes the current record, flags the document as modified, drops the cached
 * layout and asks for a repaint, and the panel and the other views are told through the registered
 * hosts. m_bLayoutValid links the two halves: changes clear it, and drawing code lays the records
 * out again when it finds it cleared.
 */
#include "views/BaseView.h"

#include "model/PileData.h"
#include "model/PileWave.h"
#include "model/ZYN_KAPDoc.h"
#include "platform/DrawContext.h"
#include "platform/PromptService.h"
#include "platform/WindowMessages.h"
#include "views/PanelHost.h"
#include "views/ViewHost.h"
#include "views/ViewPrompts.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>

#include <algorithm>

namespace {
// Registered through the setters below and not owned here. Each may be null, for instance before
// the frame exists, so the code in this file tests the pointer before using it.
ViewHost* g_viewHost = nullptr;
PanelHost* g_panelHost = nullptr;
ViewPrompts* g_viewPrompts = nullptr;
}  // namespace

ViewHost* GetViewHost() { return g_viewHost; }
void SetViewHost(ViewHost* host) { g_viewHost = host; }
PanelHost* GetPanelHost() { return g_panelHost; }
void SetPanelHost(PanelHost* panel) { g_panelHost = panel; }
ViewPrompts* GetViewPrompts() { return g_viewPrompts; }
void SetViewPrompts(ViewPrompts* prompts) { g_viewPrompts = prompts; }

CBaseView::CBaseView(QWidget* parent) : QAbstractScrollArea(parent) {
    // With no automatic background and an opaque viewport, Qt erases nothing, so paintEvent has to
    // cover the whole area. Mouse tracking delivers moves with no button held, which OnMouseMove
    // needs for the record's cursor.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
}

void CBaseView::SetDocument(CZYN_KAPDoc* doc) {
    m_pDocument = doc;
    m_pPileData = doc ? &doc->m_PileData : nullptr;
}

void CBaseView::OnInitialUpdate() {
    SetScrollSizes(CSize(100, 100));
    m_pPileData = m_pDocument ? &m_pDocument->m_PileData : nullptr;
}

// True guarantees a document, pile data and at least one record, but not that m_CurrentIndex is in
// range; callers still test CurrentRecord for null.
bool CBaseView::IsLoaded() const {
    return m_pDocument && m_pDocument->m_bLoaded && m_pPileData && !m_pPileData->m_Records.empty();
}

// The pointer is borrowed from the pile data, which owns the record, so it must not be kept across
// a change of m_Records. An index out of range, such as -1 for an empty list, gives null.
CPileWave* CBaseView::Record(int index) const {
    if (!m_pPileData || index < 0 || index >= int(m_pPileData->m_Records.size())) return nullptr;
    return m_pPileData->m_Records[size_t(index)].get();
}

CPileWave* CBaseView::CurrentRecord() const { return Record(m_CurrentIndex); }

int CBaseView::RecordCountInList() const { return m_pPileData ? int(m_pPileData->m_Records.size()) : 0; }

// The erase flag has no effect, since paintEvent lays the background itself. This asks for a
// repaint and leaves the layout alone; a caller whose change moves things must also clear
// m_bLayoutValid.
void CBaseView::Invalidate(bool /*erase*/) {
    ++m_InvalidateCount;
    viewport()->update();
}

void CBaseView::InvalidateRect(const CRect& client) {
    if (client.IsRectEmpty()) return;
    ++m_InvalidateCount;
    viewport()->update(QRect(client.left, client.top, client.Width(), client.Height()));
}

int CBaseView::HitTestPile(CPoint) { return m_CurrentIndex; }

// ---- Scrolling ----

void CBaseView::SetScrollSizes(CSize total, CSize page, CSize line) {
    // Negative totals count as 0. A page or line size of 0 is kept as it is and means that
    // UpdateScrollBars works out a default.
    m_TotalSize = CSize(std::max(total.cx, 0), std::max(total.cy, 0));
    m_PageSize = page;
    m_LineSize = line;
    UpdateScrollBars();
}

void CBaseView::UpdateScrollBars() {
    const QSize client = viewport()->size();
    // The range is what does not fit: a total height of 1000 in a client of 400 scrolls from 0 to
    // 600, with a default page of 100 and line of 10. A total that fits gives the range 0 to 0.
    const int maxX = std::max(0, m_TotalSize.cx - client.width());
    const int maxY = std::max(0, m_TotalSize.cy - client.height());
    horizontalScrollBar()->setRange(0, maxX);
    verticalScrollBar()->setRange(0, maxY);
    // The framework's defaults: a page is a tenth of the total, a line a tenth of a page.
    const int pageX = m_PageSize.cx > 0 ? m_PageSize.cx : m_TotalSize.cx / 10;
    const int pageY = m_PageSize.cy > 0 ? m_PageSize.cy : m_TotalSize.cy / 10;
    const int lineX = m_LineSize.cx > 0 ? m_LineSize.cx : pageX / 10;
    const int lineY = m_LineSize.cy > 0 ? m_LineSize.cy : pageY / 10;
    // Integer division can reach 0 for small totals: 50 gives a page of 5 and a line of 0. The
    // lower limit of 1 keeps the bars movable.
    horizontalScrollBar()->setPageStep(std::max(pageX, 1));
    verticalScrollBar()->setPageStep(std::max(pageY, 1));
    horizontalScrollBar()->setSingleStep(std::max(lineX, 1));
    verticalScrollBar()->setSingleStep(std::max(lineY, 1));
}

CPoint CBaseView::GetScrollPosition() const {
    return CPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void CBaseView::ScrollToPosition(CPoint position) {
    horizontalScrollBar()->setValue(position.x);
    verticalScrollBar()->setValue(position.y);
}

CRect CBaseView::ClientRect() const { return CRect(0, 0, viewport()->width(), viewport()->height()); }

// Repaints everything instead of shifting pixels, because paintEvent applies the scroll position
// itself.
void CBaseView::scrollContentsBy(int, int) { viewport()->update(); }

// ---- Paint and size ----

void CBaseView::paintEvent(QPaintEvent* event) {
    CDC dc(viewport());
    dc.SetPaintRegion(event->region());
    // The framework skipped the erase while a file is loaded to avoid flicker; painting
    // here is double-buffered, so the background is always laid first and whatever the
    // records do not cover (below the last row, a pane without a drawing) is blank.
    const CRect client = ClientRect();
    if (!IsLoaded()) {
        dc.Painter().fillRect(viewport()->rect(), palette().color(QPalette::Base));
        return;
    }
    // Filled before the translation, while the painter still works in client coordinates;
    // afterwards the rectangle would move with the scrolling.
    dc.FillSolidRect(client, RGB(255, 255, 255));
    const CPoint origin = GetScrollPosition();
    // From here OnDraw works in logical coordinates: scrolled down by 300, something at y 350
    // appears at 50.
    dc.Painter().translate(-origin.x, -origin.y);
    OnDraw(dc);
}

void CBaseView::OnDraw(CDC&) { m_bLayoutValid = true; }

void CBaseView::resizeEvent(QResizeEvent* event) {
    // The layout is dropped before the bars are updated, so the next paint lays the records out
    // for the new size.
    OnSize();
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void CBaseView::OnSize() {
    if (IsLoaded()) m_bLayoutValid = false;
}

// ---- Frame and panel ----

void CBaseView::RefreshViews(int code) {
    if (ViewHost* host = GetViewHost()) host->RefreshViews(code);
}
bool CBaseView::PositionClickMode() {
    const ViewHost* host = GetViewHost();
    return host && host->PositionClickMode();
}
bool CBaseView::ZeroRotationClickMode() {
    const ViewHost* host = GetViewHost();
    return host && host->ZeroRotationClickMode();
}

void CBaseView::StepPanelAmplification(int delta) {
    PanelHost* panel = GetPanelHost();
    if (!panel) return;
    // The factor stays within 1 to 100: a step up from 100 leaves it at 100. It is set before
    // ApplyAmplification, which is given no value of its own.
    panel->SetAmplificationFactor(std::clamp(panel->AmplificationFactor() + delta, 1, 100));
    panel->UpdateFormData(0);
    panel->ApplyAmplification();
}

int CBaseView::AskDefect(DefectChoice& choice) {
    const QPoint cursor = QCursor::pos();
    // A 10 x 10 box at the cursor, in screen coordinates, tells the prompt where the click was.
    // Without registered prompts the answer is a cancel, so callers change nothing.
    choice.anchor = CRect(cursor.x(), cursor.y(), cursor.x() + 10, cursor.y() + 10);
    ViewPrompts* prompts = GetViewPrompts();
    return prompts ? prompts->AskDefect(choice) : IDCANCEL;
}

void CBaseView::ApplyFillMode(CPileWave& record) const {
    // SetFillMode keeps the record's mode for a value outside 0..3.
    if (m_pDocument) record.SetFillMode(m_pDocument->m_Project.FillWave);
}

int CBaseView::CurveSelection() const { return m_pDocument ? m_pDocument->m_CurveSelection : 0; }

void CBaseView::UpdatePanel() {
    PanelHost* panel = GetPanelHost();
    const CPileWave* record = CurrentRecord();
    // Clears nothing: without a current record the panel keeps the values it shows.
    if (!panel || !record) return;
    panel->SetFilterAndGain(record->m_HighPass, record->m_LowPass, record->m_Gain);
    panel->UpdateConclusionText();
}

// ---- Mouse ----

void CBaseView::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(CPoint(p.x(), p.y()));
    else if (event->button() == Qt::RightButton)
        OnRButtonDown(CPoint(p.x(), p.y()));
}

void CBaseView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) OnLButtonUp(CPoint(p.x(), p.y()));
}

void CBaseView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    OnMouseMove(CPoint(p.x(), p.y()));
}

void CBaseView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // Qt sends a press before the double click, so OnLButtonDown has already run for the first
    // click when this is called; the second press arrives here alone.
    if (event->button() == Qt::LeftButton) OnLButtonDblClk(CPoint(p.x(), p.y()));
}

void CBaseView::OnLButtonUp(CPoint) {}
void CBaseView::OnLButtonDblClk(CPoint) {}

void CBaseView::OnMouseMove(CPoint point) {
    // The client point as it is: the record under it takes it as its cursor.
    CPileWave* record = IsLoaded() ? CurrentRecord() : nullptr;
    if (record && record->GetViewRect().PtInRect(point)) {
        record->SetCursorIfInPlot(point.x, point.y);
        Invalidate(true);
    }
}

void CBaseView::OnLButtonDown(CPoint point) {
    if (!IsLoaded()) return;
    const CPoint p = ToLogical(point);
    // The hit test comes before CurrentRecord is read, so a hit test that moves m_CurrentIndex
    // decides which record the click works on.
    if (HitTestPile(p) == -1) return;
    CPileWave* record = CurrentRecord();
    if (!record) return;
    if (!record->m_PlotRect.PtInRect(p) || record->m_RecordBox.PtInRect(p)) return;

    CRect box1, box2;
    record->GetGainBoxRects(box1, box2);
    PanelHost* panel = GetPanelHost();
    // The gain boxes lie in the plot area, so they are tested before the tools and the marking;
    // otherwise a click on them would also set a mark. The left button steps by +1 or +5, the
    // right button by -1 or -5.
    if (box1.PtInRect(p)) {
        if (panel) panel->StepAmplification(+1);
        return;
    }
    if (box2.PtInRect(p)) {
        if (panel) panel->StepAmplification(+5);
        return;
    }
    if (RunClickTools(*record, p)) return;

    // Kept for SetHeadFromClick and AddDefectFromClick, which read the position from here rather
    // than from a parameter.
    m_LastClick = p;
    int head = 0, end = 0;
    if (!record->GetHeadAndEnd(head, end)) head = end = 0;
    const int sample = record->SampleIndexAtX(true, p.x);
    // With head 100 and end 700, sample 80 moves the head at once, 400 asks what to mark, and 701
    // does nothing. Without a known head and end both are 0, so samples above 0 are ignored.
    // Time-difference mode 1 turns this marking off.
    if (m_pPileData->m_TimeDiffMode == 1 || sample > end) return;
    if (sample < head) {
        SetHeadFromClick();
        return;
    }
    DefectChoice choice;
    choice.mode = 1;
    choice.headAllowed = 1;
    if (AskDefect(choice) != IDOK) return;
    // Choosing the head wins over a defect. A defect needs both type and degree; with one of them
    // missing, an accepted prompt changes nothing.
    if (choice.headChosen)
        SetHeadFromClick();
    else if (choice.typeChosen && choice.degreeChosen)
        AddDefectFromClick(choice);
}

bool CBaseView::RunClickTools(CPileWave& record, CPoint p) {
    // True means that the click was used up and the caller must stop. If both modes are on, the
    // position tool wins because it is tested first.
    if (PositionClickMode()) {
        record.SetPivotFromPoint(p.x, p.y);
        MarkModified();
        Invalidate(true);
        return true;
    }
    if (ZeroRotationClickMode()) {
        record.LevelBaselineAt(CurveSelection(), p.x, p.y);
        MarkModified();
        RefreshViews(RefreshCode::All);
        Invalidate(true);
        return true;
    }
    return false;
}

void CBaseView::OnRButtonDown(CPoint point) {
    if (!IsLoaded()) return;
    const CPoint p = ToLogical(point);
    CPileWave* record = CurrentRecord();
    if (!record || !record->m_PlotRect.PtInRect(p)) return;

    CRect box1, box2;
    record->GetGainBoxRects(box1, box2);
    PanelHost* panel = GetPanelHost();
    if (box1.PtInRect(p)) {
        if (panel) panel->StepAmplification(-1);
        return;
    }
    if (box2.PtInRect(p)) {
        if (panel) panel->StepAmplification(-5);
        return;
    }
    if (HitTestPile(p) != -1 && m_pPileData->m_TimeDiffMode != 1) {
        // Read again because the hit test may have changed the current index since the first
        // lookup.
        record = CurrentRecord();
        DefectChoice choice;
        choice.mode = 0;
        choice.headAllowed = 1;
        if (record && AskDefect(choice) == IDOK && choice.toeChosen) {
            // The end is moved first, because DropDefectsOutsidePile judges the defects by the
            // pile's new extent. A toe type outside 0 to 2 is stored as 0.
            SetPileEndAtX(*record, m_pPileData->m_LengthDrives, p.x);
            record->m_Sketch.m_ToeShape = (choice.toeType >= 0 && choice.toeType <= 2) ? choice.toeType : 0;
            record->DropDefectsOutsidePile();
            MarkModified();
            if (panel) panel->UpdateConclusionText();
            m_bLayoutValid = false;
            Invalidate(true);
        }
    }
    // Reached even when the prompt was cancelled, so a right click in the plot makes the record
    // current; a click on a gain box returns earlier and does not.
    m_pPileData->m_CurrentRecord = m_CurrentIndex;
}

// ---- Marking ----

void CBaseView::MarkModified() {
    // A mark set by the mouse is the user's work: closing or opening another file offers
    // to save it.
    if (m_pDocument) m_pDocument->SetModifiedFlag(true);
}

// Turns the logical x into a sample index on the record and sets the head there; lengthDrives is
// passed on from the pile data.
void CBaseView::SetPileHeadAtX(CPileWave& record, int lengthDrives, int x) {
    record.SetPileHead(record.SampleIndexAtX(true, x), lengthDrives);
}

void CBaseView::SetPileEndAtX(CPileWave& record, int lengthDrives, int x) {
    record.SetPileEnd(record.SampleIndexAtX(true, x), lengthDrives);
}

void CBaseView::SetHeadFromClick() {
    CPileWave* record = CurrentRecord();
    if (!record || !m_pPileData) return;
    SetPileHeadAtX(*record, m_pPileData->m_LengthDrives, m_LastClick.x);
    MarkModified();
    m_bLayoutValid = false;
    // Runs after the head has moved, so that defects now lying outside the pile go before the
    // panel's conclusion text is rebuilt.
    record->DropDefectsOutsidePile();
    if (PanelHost* panel = GetPanelHost()) panel->UpdateConclusionText();
    Invalidate(true);
    RefreshViews(RefreshCode::All);
}

// Keeps the defects in rising order of Sample. The new one goes before the first larger sample, so
// it follows its equals: 300 added to 100, 300, 500 becomes the third entry. A full list is left
// unchanged and gives false.
bool CBaseView::InsertDefectSorted(std::vector<PileDefect>& defects, const PileDefect& defect) {
    if (int(defects.size()) >= CPileWave::kMaxDefects) return false;
    const auto at = std::find_if(defects.begin(), defects.end(),
                                 [&defect](const PileDefect& d) { return d.Sample > defect.Sample; });
    defects.insert(at, defect);
    return true;
}

// The list is ordered by sample, so the newest defect is found by its Sequence, which equals the
// count. With sequences 2, 3, 1 the middle entry goes first, and the next call removes the 2. If
// no entry has that number, nothing is removed.
bool CBaseView::UndoLastDefect(std::vector<PileDefect>& defects) {
    const int count = int(defects.size());
    const auto at = std::find_if(defects.begin(), defects.end(),
                                 [count](const PileDefect& d) { return d.Sequence == count; });
    if (at == defects.end()) return false;
    defects.erase(at);
    return true;
}

void CBaseView::AddDefectFromClick(const DefectChoice& choice) {
    CPileWave* record = CurrentRecord();
    if (!record) return;
    if (!record->IsSampleInPile(m_LastClick.x)) {
        m_bLayoutValid = false;
        Invalidate(true);
        return;
    }
    // Tested here so that the user gets a message; InsertDefectSorted would refuse silently, and
    // its result is not looked at below.
    if (int(record->m_Defects.size()) >= CPileWave::kMaxDefects) {
        Prompts().PlainMessageBox(QStringLiteral("缺陷数量不能超过4个!"), AppMessageCaption(), MB_OK);
        m_bLayoutValid = false;
        Invalidate(true);
        return;
    }
    PileDefect defect;
    defect.Sample = record->SampleIndexAtX(true, m_LastClick.x);
    defect.Type = choice.defectType;
    defect.Degree = choice.degree;
    // One more than the current count, taken before the insertion, which is the number
    // UndoLastDefect looks for: the third defect gets 3 wherever it lands in the list.
    defect.Sequence = int(record->m_Defects.size()) + 1;
    InsertDefectSorted(record->m_Defects, defect);
    MarkModified();
    m_bLayoutValid = false;
    if (PanelHost* panel = GetPanelHost()) panel->UpdateConclusionText();
    Invalidate(true);
    RefreshViews(RefreshCode::All);
}

// ---- Commands ----

void CBaseView::OnUndoDefect() {
    CPileWave* record = IsLoaded() ? CurrentRecord() : nullptr;  // nothing before a file is loaded
    if (!record) return;
    // The document is marked as modified just when a defect was removed, while the panel and the
    // views are refreshed either way.
    if (UndoLastDefect(record->m_Defects)) MarkModified();
    if (PanelHost* panel = GetPanelHost()) panel->UpdateConclusionText();
    RefreshViews(RefreshCode::All);
}

void CBaseView::OnUndoAllDefects() {
    CPileWave* record = IsLoaded() ? CurrentRecord() : nullptr;  // nothing before a file is loaded
    if (!record) return;
    // Tested before clear(), since afterwards it could not be told whether there was anything to
    // remove.
    if (!record->m_Defects.empty()) MarkModified();
    record->m_Defects.clear();
    if (PanelHost* panel = GetPanelHost()) panel->UpdateConclusionText();
    RefreshViews(RefreshCode::All);
}

// Whether there is a defect to undo in the current record; without a loaded file the answer is
// false.
bool CBaseView::OnUpdateUndoDefect() const {
    const CPileWave* record = IsLoaded() ? CurrentRecord() : nullptr;
    return record && !record->m_Defects.empty();
}

// These two work out the new factor in the view, within its limits; the start position commands
// below hand the step to the panel. Without a panel they all do nothing.
void CBaseView::OnAmplifyUp() { StepPanelAmplification(+1); }
void CBaseView::OnAmplifyDown() { StepPanelAmplification(-1); }
void CBaseView::OnStartPosUp() {
    if (PanelHost* panel = GetPanelHost()) panel->StepStartPosition(+1);
}
void CBaseView::OnStartPosDown() {
    if (PanelHost* panel = GetPanelHost()) panel->StepStartPosition(-1);
}
void CBaseView::OnUseWaveSpeed() {
    if (PanelHost* panel = GetPanelHost()) panel->ApplySpeedChange();
}
void CBaseView::OnUsePileLength() {
    if (PanelHost* panel = GetPanelHost()) panel->ApplyLengthChange();
}
