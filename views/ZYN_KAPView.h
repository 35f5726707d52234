#pragma once
// The record list: every record except the average, one per row, three rows per client
// height, scrollable. A click selects the row under it; the current row is scrolled
// into view.
#include "views/BaseView.h"

class CAverageView;

class CZYN_KAPView : public CBaseView {
    Q_OBJECT
public:
    explicit CZYN_KAPView(QWidget* parent = nullptr);

    int HitTestPile(CPoint logical) override;
    // The frame's record-selection command: record i becomes the only selected row.
    void SelectPile(int index);
    void SelectPileAt(CPoint point);
    void ScrollToCurrentPile();
    // The framework's update: scrolls so that the current row is the top row.
    void OnUpdate();

    void OnLButtonDown(CPoint point) override;
    void OnRButtonDown(CPoint point) override;
    void OnMouseMove(CPoint point) override;
    void OnLButtonDblClk(CPoint point) override;

    // Rows shown: every record but the last.
    int ShownCount() const { return std::max(RecordCountInList() - 1, 0); }
    // The vertical scroll position that brings the current row into view: unchanged
    // unless the row is cut at the top or lies just below the three visible rows.
    static int ScrollForCurrentRow(int scrollY, int rowHeight, int rowTop, int current);
    // Whether row i has been rendered since the last layout (rows are rendered, and
    // painted, only while some of them lies in the client area).
    bool IsRowRendered(int index) const;

protected:
    void OnDraw(CDC& dc) override;
    void OnSize() override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CAverageView* AveragePane() const;
    void DeselectAverage();
    bool IsRowVisible(const CPileWave& record) const;
    std::uint8_t m_bFirstPaint = 1;
    std::vector<std::uint8_t> m_RowRendered;  // per shown row: rendered since the last layout
};
