#pragma once
// Every control carries its resource id as the dynamic property "resId" (int), so that
// dialogs find their controls by id and the language module translates them.
#include <QVariant>
#include <QWidget>

inline constexpr const char* kResIdProperty = "resId";

inline void SetResId(QObject* object, int id) { object->setProperty(kResIdProperty, id); }

// The id a control carries, or 0 when it has none.
inline int ResIdOf(const QObject* object) {
    if (!object) return 0;
    const QVariant v = object->property(kResIdProperty);
    return v.isValid() ? v.toInt() : 0;
}

// The first descendant of root that carries the id (GetDlgItem), or nullptr.
inline QWidget* FindResId(const QWidget* root, int id) {
    if (!root || id == 0) return nullptr;
    const auto children = root->findChildren<QWidget*>();
    for (QWidget* w : children)
        if (ResIdOf(w) == id) return w;
    return nullptr;
}
