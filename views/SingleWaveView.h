#pragma once
#include "views/BaseView.h"

class CSingleWaveView : public CBaseView {
    Q_OBJECT
public:
    explicit CSingleWaveView(QWidget* parent = nullptr);
};
