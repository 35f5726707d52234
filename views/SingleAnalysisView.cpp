#include "views/SingleAnalysisView.h"

CSingleAnalysisView::CSingleAnalysisView(QWidget* parent) : CBaseView(parent) {}
