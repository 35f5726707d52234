#include "views/SingleAnalysisView.h"

#include "platform/DrawContext.h"

#include <QPainter>

CSingleAnalysisView::CSingleAnalysisView(QWidget* parent) : CBaseView(parent) {}

void CSingleAnalysisView::OnDraw(CDC& dc) {
    dc.Painter().fillRect(QRect(QPoint(0, 0), viewport()->size()).translated(GetScrollPosition().x, GetScrollPosition().y),
                          Qt::white);
    CBaseView::OnDraw(dc);
}
