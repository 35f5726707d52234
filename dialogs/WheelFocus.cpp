/*
 * Hangs an event filter on a value control that lets the wheel through while the control has the
 * focus and otherwise resends it to the nearest enclosing scroll area. The filter is a child of
 * its control and is deleted with it.
 */
#include "dialogs/WheelFocus.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// Marks a treated control, so a repeated call adds no second filter.
constexpr const char* kApplied = "wheelOnlyWithFocus";

bool IsValueControl(const QWidget* w) {
    // A scroll bar is also a QAbstractSlider but must keep scrolling without the focus.
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           (qobject_cast<const QAbstractSlider*>(w) && !qobject_cast<const QScrollBar*>(w));
}

// Owned by its control; passes the wheel of the unfocused control on to the scroll area.
class WheelFocusFilter : public QObject {
public:
    explicit WheelFocusFilter(QWidget* control) : QObject(control), m_pControl(control) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_pControl || event->type() != QEvent::Wheel) return false;
        const QWidget* focus = QApplication::focusWidget();
        // The focus may sit in an inner widget, such as the line edit of a spin box.
        if (focus && (focus == m_pControl || m_pControl->isAncestorOf(focus))) return false;
        auto* wheel = static_cast<QWheelEvent*>(event);
        for (QWidget* p = m_pControl->parentWidget(); p; p = p->parentWidget()) {
            auto* area = qobject_cast<QAbstractScrollArea*>(p);
            if (!area) continue;
            QWidget* viewport = area->viewport();
            // The local position is recomputed for the viewport; the global one stays.
            QWheelEvent passed(viewport->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(),
                               wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(), wheel->modifiers(),
                               wheel->phase(), wheel->inverted(), wheel->source(), wheel->pointingDevice());
            QCoreApplication::sendEvent(viewport, &passed);
            break;
        }
        // Swallowed even when no scroll area encloses the control.
        return true;   // the control's value stays
    }

private:
    QWidget* m_pControl;
};

}  // namespace

void TakeWheelOnlyWithFocus(QWidget* control) {
    if (!control || !IsValueControl(control) || control->property(kApplied).toBool()) return;
    control->setProperty(kApplied, true);
    // Focus by click and Tab only, not by the wheel.
    if ((control->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus) control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(new WheelFocusFilter(control));
}
