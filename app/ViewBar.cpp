/*
 * Wraps the hosted view in an inner frame without margins, so the content can be exchanged while
 * the dock widget keeps its own child. Create must run before SetHostedView, which does nothing
 * until the inner frame exists.
 */
#include "app/ViewBar.h"

#include "dialogs/ResId.h"

#include <QVBoxLayout>

CViewBar::CViewBar(QWidget* parent) : QDockWidget(parent) {}

bool CViewBar::Create(QWidget* hostedView, const QString& title, int id) {
    setWindowTitle(title);
    setObjectName("PanelBar");
    SetResId(this, id);
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    m_pInnerFrame = new QWidget(this);
    auto* layout = new QVBoxLayout(m_pInnerFrame);
    layout->setContentsMargins(0, 0, 0, 0);
    setWidget(m_pInnerFrame);
    SetHostedView(hostedView ? hostedView : new QWidget);
    return true;
}

void CViewBar::SetHostedView(QWidget* view) {
    if (!m_pInnerFrame || !view) return;
    if (m_pHostedView) {
        m_pInnerFrame->layout()->removeWidget(m_pHostedView);
        // The deletion waits for the event loop, so events in progress can still finish.
        m_pHostedView->deleteLater();
    }
    m_pHostedView = view;
    m_pInnerFrame->layout()->addWidget(view);
}
