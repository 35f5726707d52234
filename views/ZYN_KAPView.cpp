#include "views/ZYN_KAPView.h"

CZYN_KAPView::CZYN_KAPView(QWidget* parent) : CBaseView(parent) {}
