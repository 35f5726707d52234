#pragma once
// The base of the waveform panes: the pile data it borrows from the document, the
// index of the record it acts on, and the lazy layout protocol driven by the frame's
// WM_REFRESH_VIEWS: while layout valid is false the next paint lays the records out
// again and renders them; otherwise a paint only copies the cached drawing.
//
// The records live in logical coordinates (client point plus scroll position); every
// click handler converts its point before testing it. The base marks the pile head,
// the toe and defects with the mouse, steps the gain with the two gain boxes, runs the
// frame's two click tools and the defect undo commands and accelerators 104 to 109.
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <QAbstractScrollArea>
#include <vector>

class CDC;
class CPileData;
class CPileWave;
class CZYN_KAPDoc;
struct DefectChoice;
struct PileDefect;

class CBaseView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CBaseView(QWidget* parent = nullptr);

    // The document shown; its pile data is borrowed at once (and again by OnInitialUpdate).
    void SetDocument(CZYN_KAPDoc* doc);
    CZYN_KAPDoc* GetDocument() const { return m_pDocument; }
    // The framework's initial update: 100 x 100 scroll sizes, then the pile data pointer.
    virtual void OnInitialUpdate();
    CPileData* PileData() const { return m_pPileData; }
    // A file is loaded and the pile data holds records.
    bool IsLoaded() const;

    // Index into the pile data's records of the record this view shows and acts on.
    int CurrentIndex() const { return m_CurrentIndex; }
    void SetCurrentIndex(int index) { m_CurrentIndex = index; }
    // The record at the current index, or null when the index is out of range.
    CPileWave* CurrentRecord() const;
    CPileWave* Record(int index) const;
    int RecordCountInList() const;

    bool IsLayoutValid() const { return m_bLayoutValid; }
    void SetLayoutValid(bool valid) { m_bLayoutValid = valid; }

    // Schedules a repaint of the view (erase: the background is cleared first).
    void Invalidate(bool erase = true);
    // Schedules a repaint of a part of the view only (client coordinates); an empty
    // rectangle schedules nothing.
    void InvalidateRect(const CRect& client);
    // Counts the invalidations since construction (the refresh protocol is observable).
    int InvalidateCount() const { return m_InvalidateCount; }

    // The record under a logical point, or -1; the base answers the current index.
    virtual int HitTestPile(CPoint logical);

    // Scrolling in pixels (the framework's MM_TEXT scroll sizes).
    void SetScrollSizes(CSize total, CSize page = CSize(), CSize line = CSize());
    CSize TotalSize() const { return m_TotalSize; }
    CPoint GetScrollPosition() const;
    void ScrollToPosition(CPoint position);
    CPoint ToLogical(CPoint client) const { return client + GetScrollPosition(); }
    CRect ClientRect() const;

    // The mouse handlers (client points), as the message map calls them.
    virtual void OnLButtonDown(CPoint point);
    virtual void OnRButtonDown(CPoint point);
    virtual void OnMouseMove(CPoint point);
    virtual void OnLButtonUp(CPoint point);
    virtual void OnLButtonDblClk(CPoint point);

    // Commands that reach the view (undo of defects and accelerators 104 to 109):
    // false when the view does not handle the id.
    virtual bool OnCommand(int id);
    // Update rule of a command this view handles: false when it does not handle it.
    virtual bool OnUpdateCommand(int id, bool& enabled) const;

    void OnUndoDefect();
    void OnUndoAllDefects();
    bool OnUpdateUndoDefect() const;
    void OnAmplifyUp();
    void OnAmplifyDown();
    void OnStartPosUp();
    void OnStartPosDown();
    void OnUseWaveSpeed();
    void OnUsePileLength();

    // The document is marked modified by every mark set with the mouse.
    void MarkModified();
    // The frame's click tools at a logical point: the rotation pivot ("定位") or the
    // baseline levelling ("归零旋转"); false when neither is on.
    bool RunClickTools(CPileWave& record, CPoint p);
    // Marking at the last click.
    void SetHeadFromClick();
    void AddDefectFromClick(const DefectChoice& choice);
    // Copies the current record's cut-offs and gain into the panel and refreshes it.
    void UpdatePanel();
    CPoint LastClick() const { return m_LastClick; }

    // Head or toe at the sample under x (the lengthDrives flag chooses what is kept).
    static void SetPileHeadAtX(CPileWave& record, int lengthDrives, int x);
    static void SetPileEndAtX(CPileWave& record, int lengthDrives, int x);
    // A new defect before the first with a greater sample (equal samples keep the older
    // first); false (nothing inserted) when the list already holds four.
    static bool InsertDefectSorted(std::vector<PileDefect>& defects, const PileDefect& defect);
    // Removes the first defect whose sequence number equals the count; false when none.
    static bool UndoLastDefect(std::vector<PileDefect>& defects);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    // Lays the records out and renders them when the layout is invalid, then paints.
    virtual void OnDraw(CDC& dc);
    // WM_SIZE: clears layout valid while a file is loaded.
    virtual void OnSize();
    // The frame's helpers the handlers need (nothing happens without a frame).
    static void RefreshViews(int code);
    static bool PositionClickMode();
    static bool ZeroRotationClickMode();
    // Steps the panel's amplification factor by delta within 1..100 and applies it.
    static void StepPanelAmplification(int delta);
    // The defect dialog at the mouse cursor, through the view prompts.
    static int AskDefect(DefectChoice& choice);
    // The fill mode of the project, copied into a drawn record when it is 0..3.
    void ApplyFillMode(CPileWave& record) const;
    int CurveSelection() const;

    CZYN_KAPDoc* m_pDocument = nullptr;
    CPileData* m_pPileData = nullptr;
    int m_CurrentIndex = 3;
    bool m_bLayoutValid = false;
    CPoint m_LastClick;
    CSize m_ClientSize;
    int m_InvalidateCount = 0;

private:
    void UpdateScrollBars();
    CSize m_TotalSize{100, 100};
    CSize m_PageSize;
    CSize m_LineSize;
};
