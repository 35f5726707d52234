#pragma once
#include "views/BaseView.h"

class CSingleAnalysisView : public CBaseView {
    Q_OBJECT
public:
    explicit CSingleAnalysisView(QWidget* parent = nullptr);
};
