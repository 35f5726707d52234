#include "views/AverageView.h"

CAverageView::CAverageView(QWidget* parent) : CBaseView(parent) {}
