#pragma once
#include "views/BaseView.h"

class CSingleAnalysisView : public CBaseView {
    Q_OBJECT
public:
    explicit CSingleAnalysisView(QWidget* parent = nullptr);

protected:
    // Until the analysis drawing exists the pane shows its empty background.
    void OnDraw(CDC& dc) override;
};
