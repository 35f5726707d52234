#pragma once
// The top pane of the analysis set: the current record over the whole client area,
// with the dual-velocity markers t1 to t4, which the user drags with the left button.
//
// The paint measures wave speed and length from the markers; those values reach the
// pile data at once, and the main panel once the paint has finished (a deferred
// update), so that reloading the panel never paints this view from its own paint.
#include "views/BaseView.h"

class CSingleWaveView : public CBaseView {
    Q_OBJECT
public:
    explicit CSingleWaveView(QWidget* parent = nullptr);

    void OnLButtonDown(CPoint point) override;
    void OnLButtonUp(CPoint point) override;
    void OnRButtonDown(CPoint point) override;
    void OnMouseMove(CPoint point) override;
    void OnLButtonDblClk(CPoint point) override;

    // 0 none, 1..4: the marker t1, t2, t3 or t4 grabbed by the last left click.
    int DragState() const { return m_nDragState; }
    // The first marker line (x positions in logical pixels) less than 5 pixels from x:
    // 1..4, or 0 when none.
    static int MarkerAt(int x, const int lineX[4]);

protected:
    void OnDraw(CDC& dc) override;

private:
    static int AnalysisModeToEnter();
    // Posts the panel's update when what the paint measured differs from what the panel
    // last heard, so a panel that repaints the views cannot keep this pane painting.
    void PostPanelUpdate(const CPileWave& record);
    int m_nDragState = 0;
    bool m_bPanelUpdatePending = false;
    struct Measured {
        int index = -1, speed = 0, defects = -1;
        float length = -1.0f;
        bool operator==(const Measured&) const = default;
    } m_LastMeasured;
};
