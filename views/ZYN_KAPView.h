#pragma once
#include "views/BaseView.h"

class CZYN_KAPView : public CBaseView {
    Q_OBJECT
public:
    explicit CZYN_KAPView(QWidget* parent = nullptr);
};
