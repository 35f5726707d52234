#include "views/BaseView.h"

#include "views/ViewHost.h"

#include <QPainter>
#include <QPaintEvent>

namespace {
ViewHost* g_viewHost = nullptr;
}

ViewHost* GetViewHost() { return g_viewHost; }
void SetViewHost(ViewHost* host) { g_viewHost = host; }

CBaseView::CBaseView(QWidget* parent) : QAbstractScrollArea(parent) {
    viewport()->setAutoFillBackground(false);
    setFrameShape(QFrame::NoFrame);
}

void CBaseView::Invalidate(bool /*erase*/) {
    ++m_InvalidateCount;
    viewport()->update();
}

void CBaseView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    OnDraw(painter);
}

void CBaseView::resizeEvent(QResizeEvent* event) {
    m_bLayoutValid = false;
    QAbstractScrollArea::resizeEvent(event);
}

void CBaseView::OnDraw(QPainter& painter) {
    painter.fillRect(viewport()->rect(), Qt::white);
    m_bLayoutValid = true;
}
