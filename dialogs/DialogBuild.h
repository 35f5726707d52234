#pragma once
// Small builders for the program's dialogs: each control gets its resource id, and a value
// control takes the wheel only while it has the focus.
#include "dialogs/ResId.h"
#include "dialogs/WheelFocus.h"
#include "platform/WinTypes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

// A check box that a click moves as a Windows auto check box does: unchecked to checked,
// checked to indeterminate (three-state) or unchecked, indeterminate to unchecked. Qt's own
// three-state cycle passes through "some" on the way from unchecked to checked.
class CAutoCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override {
        switch (checkState()) {
        case Qt::Unchecked: setCheckState(Qt::Checked); break;
        case Qt::Checked: setCheckState(isTristate() ? Qt::PartiallyChecked : Qt::Unchecked); break;
        case Qt::PartiallyChecked: setCheckState(Qt::Unchecked); break;
        }
    }
};

// Places a control at its template rectangle (in pixels). A template gives a drop-down list
// the height of its opened list: the box itself is one line of its font tall, and what the
// template height leaves below it is the height of the list that opens.
inline void PlaceAtTemplateRect(QWidget* control, const QRect& rect) {
    auto* combo = qobject_cast<QComboBox*>(control);
    if (!combo) {
        control->setGeometry(rect);
        return;
    }
    const int box = combo->sizeHint().height();
    const int line = std::max(combo->fontMetrics().height(), 1);
    combo->setMaxVisibleItems(std::max(1, (rect.height() - box) / line));
    combo->setGeometry(rect.x(), rect.y(), rect.width(), box);
}

template <class W, class... Args>
W* MakeControl(QWidget* parent, int id, Args&&... args) {
    auto* w = new W(std::forward<Args>(args)..., parent);
    SetResId(w, id);
    TakeWheelOnlyWithFocus(w);
    return w;
}

inline QPushButton* MakeButton(QWidget* parent, int id, const QString& text) {
    return MakeControl<QPushButton>(parent, id, text);
}
inline QLabel* MakeLabel(QWidget* parent, int id, const QString& text) { return MakeControl<QLabel>(parent, id, text); }
inline QLineEdit* MakeEdit(QWidget* parent, int id) { return MakeControl<QLineEdit>(parent, id); }

// The "确定" (IDOK, the default button) and "取消" (IDCANCEL) buttons of a modal dialog,
// right-aligned in a row and wired to its accept and reject.
inline QHBoxLayout* MakeOkCancelRow(QDialog* dialog) {
    auto* ok = MakeButton(dialog, IDOK, QStringLiteral("确定"));
    auto* cancel = MakeButton(dialog, IDCANCEL, QStringLiteral("取消"));
    ok->setDefault(true);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return row;
}
