#pragma once
// The top pane of the main set: the average record (always the last) over the whole
// client area; it never scrolls.
#include "views/BaseView.h"

class CZYN_KAPView;

class CAverageView : public CBaseView {
    Q_OBJECT
public:
    explicit CAverageView(QWidget* parent = nullptr);

    void OnInitialUpdate() override;
    // Selects the average record from a click (client point).
    void SelectWaveAt(CPoint point);
    // The frame's record-selection command: the average record becomes current.
    void SelectAverageWave();

    void OnLButtonDown(CPoint point) override;
    void OnRButtonDown(CPoint point) override;
    void OnLButtonDblClk(CPoint point) override;

protected:
    void OnDraw(CDC& dc) override;

private:
    int AverageIndex() const { return RecordCountInList() - 1; }
    // The record list of the same view set (the other row of the splitter), if any.
    CZYN_KAPView* RecordList() const;
    void DeselectListRecord();
};
