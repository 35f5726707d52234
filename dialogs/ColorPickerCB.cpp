/*
 * Draws a combo box of line widths in which the row position alone decides the width. The delegate
 * paints the rows of the open list and paintEvent the closed box, both through DrawItem, so the
 * two look the same. Subclass fills the list once under the guard of m_bFilled; ClearItems does
 * not reset that flag, so code that clears the list has to refill it with AddTableItem.
 */
#include "dialogs/ColorPickerCB.h"

#include "model/StartupTables.h"
#include "platform/CLocale.h"
#include "platform/Colors.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>

namespace {

class WidthItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // DrawItem paints no background, so the selection colour has to go in first.
        if (option.state & QStyle::State_Selected) painter->fillRect(option.rect, option.palette.highlight());
        const QRect r = option.rect;
        // QRect's right and bottom are the last pixels inside, while DrawItem takes CRect edges
        // just past them, hence the + 1.
        CColorPickerCB::DrawItem(*painter, CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1), index.row(),
                                 option.state & QStyle::State_Enabled, option.state & QStyle::State_HasFocus);
    }
};

}  // namespace

CColorPickerCB::CColorPickerCB(QWidget* parent) : QComboBox(parent) {
    setItemDelegate(new WidthItemDelegate(this));
}

// WM_DESTROY: the next attachment fills the list again.
CColorPickerCB::~CColorPickerCB() { m_bFilled = 0; }

void CColorPickerCB::Subclass() {
    if (!m_bFilled) {
        for (int n = 0; n < kColorNameCount; ++n) AddTableItem(n);
        m_bFilled = 1;
    }
    // Runs on repeated calls too, so a later Subclass resets the selection without adding items
    // twice.
    setCurrentIndex(0);
}

void CColorPickerCB::ClearItems() {
    // Going from the end keeps the remaining indexes valid while items disappear.
    for (int i = count() - 1; i >= 0; --i) removeItem(i);
}

void CColorPickerCB::AddTableItem(int n) {
    addItem(ColorNameText(n), QVariant::fromValue(uint(ColorNameEntry(n).Color)));
}

void CColorPickerCB::DrawItem(QPainter& p, const CRect& item, int k, bool enabled, bool focused) {
    const int width = k + 1;
    // For an item from 0 to 20 the middle is 10: k = 2 gives width 3 on rows 9 to 11, and k = 3
    // gives width 4 on rows 8 to 11.
    const int middle = (item.top + item.bottom) / 2;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // A horizontal line of the item's width, centred on the middle row.
    const int top = middle - width / 2;
    // Leaves 20 pixels on the right: a gap of 5, then 15 for the number.
    const int right = item.right - 20;
    if (right > item.left) p.fillRect(item.left, top, right - item.left, width, Qt::black);
    const QPalette pal = QApplication::palette();
    p.setPen(enabled ? pal.color(QPalette::WindowText) : pal.color(QPalette::Disabled, QPalette::WindowText));
    p.drawText(QRect(item.right - 15, item.top, 15, item.Height()), Qt::AlignLeft | Qt::AlignTop,
               CLocale::FormatText("%d", width));
    if (focused) {
        QPen dotted(Qt::black, 1, Qt::DotLine);
        p.setPen(dotted);
        p.setBrush(Qt::NoBrush);
        p.drawRect(item.left, item.top, item.Width() - 1, item.Height() - 1);
    }
    p.restore();
}

void CColorPickerCB::paintEvent(QPaintEvent*) {
    // The closed box shows the selected width as the list draws it.
    QStylePainter painter(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    // An emptied list has index -1, which would otherwise be drawn as width 0.
    if (currentIndex() >= 0)
        DrawItem(painter, CRect(field.left(), field.top(), field.right() + 1, field.bottom() + 1), currentIndex(),
                 isEnabled(), false);
}
