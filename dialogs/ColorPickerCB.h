#pragma once
// A drop-down list of line widths: the item at position k stands for width k + 1 and is
// drawn as a black line of that width with its number. The items come from
// ColorNameTable (name and colour value); only their positions matter.
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

#include <QComboBox>

class CColorPickerCB : public QComboBox {
    Q_OBJECT
public:
    explicit CColorPickerCB(QWidget* parent = nullptr);
    ~CColorPickerCB() override;

    BYTE m_bFilled = 0;

    // The list attached: filled with the five table entries once, item 0 selected.
    void Subclass();
    // Deletes every item, the last first.
    void ClearItems();
    // Adds entry n of ColorNameTable (its name, its colour as item data).
    void AddTableItem(int n);

    // Item k drawn in the rectangle (no background is painted).
    static void DrawItem(QPainter& painter, const CRect& item, int k, bool enabled, bool focused);

protected:
    void paintEvent(QPaintEvent* event) override;
};
