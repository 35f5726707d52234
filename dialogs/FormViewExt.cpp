/*
 * Checks an edit when it loses the focus, and on a complaint about that edit returns the focus to
 * the control named, with a beep and a tip where the user should be told. An event filter on the
 * child controls feeds this: it notes where Enter was pressed and calls OnEditKillFocus on each
 * edit left. The noted target lives until a complaint is handled and decides whether a move to the
 * default button shows the tip.
 */
#include "dialogs/FormViewExt.h"

#include "dialogs/DialogExt.h"
#include "dialogs/ResId.h"

#include <QApplication>
#include <QChildEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

CFormViewExt::CFormViewExt(QWidget* parent) : QWidget(parent) {}

CFormViewExt::~CFormViewExt() = default;

// Leaves id and message untouched; the empty message means no complaint.
BOOL CFormViewExt::ValidateInput(int&, CString&) { return TRUE; }

QWidget* CFormViewExt::GetDlgItem(int id) const { return FindResId(this, id); }

void CFormViewExt::WatchControls() {
    // Reaches nested widgets too, while childEvent sees only direct children.
    for (QWidget* w : findChildren<QWidget*>()) {
        w->removeEventFilter(this);
        w->installEventFilter(this);
    }
}

void CFormViewExt::childEvent(QChildEvent* event) {
    if (event->added() && event->child()->isWidgetType()) event->child()->installEventFilter(this);
    QWidget::childEvent(event);
}

bool CFormViewExt::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Only the window the key was sent to, not the containers it travels on to.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && watched == QApplication::focusWidget() &&
            ResIdOf(watched) != m_nDefaultButtonId)
            m_pEnterTarget = static_cast<QWidget*>(watched);
    } else if (event->type() == QEvent::FocusOut && qobject_cast<QLineEdit*>(watched)) {
        OnEditKillFocus(static_cast<QWidget*>(watched));
    }
    return QWidget::eventFilter(watched, event);
}

void CFormViewExt::OnEditKillFocus(QWidget* edit) {
    int id = -1;
    CString message;
    // The message, not the return value, tells whether there is a complaint.
    ValidateInput(id, message);
    // The edit inside a combo box reports for the combo box.
    QWidget* leaving = edit;
    if (auto* combo = qobject_cast<QComboBox*>(edit->parentWidget()); combo && combo->lineEdit() == edit) leaving = combo;
    if (message.isEmpty() || id == 0 || (id != ResIdOf(leaving) && id != ResIdOf(edit))) return;
    QWidget* control = GetDlgItem(id);
    if (!control) return;

    QWidget* focus = QApplication::focusWidget();
    bool show = focus == control;
    if (!show) {
        if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit() && focus == combo->lineEdit())
            show = true;
    }
    // On the default button, the tip shows unless Enter was noted in another control.
    if (!show && focus && ResIdOf(focus) == m_nDefaultButtonId && (!m_pEnterTarget || m_pEnterTarget == control))
        show = true;
    if (show) {
        if (!m_Tip.HasWindow() && !m_Tip.CreateTipWindow(this)) return;
        const QPoint topLeft = control->mapTo(this, QPoint(0, 0));
        const CRect rc(topLeft.x(), topLeft.y(), topLeft.x() + control->width(), topLeft.y() + control->height());
        DialogBeep();
        m_Tip.ShowTip(rc, message);
    }
    // Cleared before setFocus, which can itself send a focus-out and lead back here.
    m_pEnterTarget = nullptr;
    control->setFocus(Qt::OtherFocusReason);
}
