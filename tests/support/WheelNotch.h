#pragma once
// One notch of the mouse wheel over the middle of a widget, as the window system gives
// it: delta -120 turns down (toward the user), +120 up.
#include <QApplication>
#include <QWheelEvent>
#include <QWidget>

inline void SendWheelNotch(QWidget* w, int delta = -120) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &wheel);
}
