#pragma once
// Small builders for the program's dialogs: each control gets its resource id.
#include "dialogs/ResId.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

template <class W, class... Args>
W* MakeControl(QWidget* parent, int id, Args&&... args) {
    auto* w = new W(std::forward<Args>(args)..., parent);
    SetResId(w, id);
    return w;
}

inline QPushButton* MakeButton(QWidget* parent, int id, const QString& text) {
    return MakeControl<QPushButton>(parent, id, text);
}
inline QLabel* MakeLabel(QWidget* parent, int id, const QString& text) { return MakeControl<QLabel>(parent, id, text); }
inline QLineEdit* MakeEdit(QWidget* parent, int id) { return MakeControl<QLineEdit>(parent, id); }
