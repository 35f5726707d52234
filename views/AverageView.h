#pragma once
#include "views/BaseView.h"

class CAverageView : public CBaseView {
    Q_OBJECT
public:
    explicit CAverageView(QWidget* parent = nullptr);
};
