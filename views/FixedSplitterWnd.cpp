/*
 * Stacks two child widgets in a fixed quarter to three-quarter split, laid out again on every
 * resize.
 */
#include "views/FixedSplitterWnd.h"

CFixedSplitterWnd::CFixedSplitterWnd(QWidget* parent) : QWidget(parent) {}

void CFixedSplitterWnd::SetPane(int row, QWidget* pane) {
    if (row != 0 && row != 1) return;
    m_Panes[row] = pane;
    if (pane) pane->setParent(this);
    LayoutRows();
}

void CFixedSplitterWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutRows();
}

void CFixedSplitterWnd::LayoutRows() {
    const int w = width();
    const int h = height();
    // Both panes may be null; 400 pixels give 100 above and 300 below.
    const int top = h / 4;
    if (m_Panes[0]) m_Panes[0]->setGeometry(0, 0, w, top);
    if (m_Panes[1]) m_Panes[1]->setGeometry(0, top, w, h * 3 / 4);
}
