/*
 * Builds two stacked arrow buttons whose clicks go through Step to the Stepped signal; the range
 * is just stored for the owner to read.
 */
#include "dialogs/UpDownCtrl.h"

#include <QToolButton>
#include <QVBoxLayout>

CUpDownCtrl::CUpDownCtrl(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int delta : {+1, -1}) {
        auto* b = new QToolButton(this);
        b->setArrowType(delta > 0 ? Qt::UpArrow : Qt::DownArrow);
        b->setAutoRepeat(true);
        b->setFixedSize(16, 10);
        // Without focus the buttons leave the keyboard in the edit beside them.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, delta] { Step(delta); });
        layout->addWidget(b);
    }
}

void CUpDownCtrl::SetRange(int lo, int hi) {
    m_nLower = lo;
    m_nUpper = hi;
}
