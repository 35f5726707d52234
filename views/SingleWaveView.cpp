#include "views/SingleWaveView.h"

CSingleWaveView::CSingleWaveView(QWidget* parent) : CBaseView(parent) {}
