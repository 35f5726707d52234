/*
 * Gives a QTreeWidget the row and column calls of a flat list: a row is a top-level item and its
 * number is that item's index, so inserting or deleting a row renumbers the rows below it. When a
 * call for an existing row gets a number out of range, it finds no item and does nothing, or
 * returns FALSE or an empty text. SetRowColors stores its colours in the items, where RowDelegate
 * finds them when it paints a cell.
 */
#include "dialogs/SListCtrl.h"

#include "views/ListGridLines.h"

#include <QHeaderView>
#include <QStyledItemDelegate>

namespace {

// Rows are painted with grid lines; a row given a background colour of its own (the
// owner's current row) shows that colour even while it is selected.
class RowDelegate : public QStyledItemDelegate {
public:
    explicit RowDelegate(CSListCtrl* list) : QStyledItemDelegate(list), m_list(list) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem own(option);
        // Cleared in the copy only; with the flag left set the style would draw its highlight
        // instead of the row's colour.
        if (index.data(Qt::BackgroundRole).isValid()) own.state &= ~QStyle::State_Selected;
        QStyledItemDelegate::paint(p, own, index);
        PaintListGridLines(*p, option.rect, m_list->palette());
    }

private:
    CSListCtrl* m_list;
};

}  // namespace

CSListCtrl::CSListCtrl(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setItemDelegate(new RowDelegate(this));
    setColumnCount(0);
}

int CSListCtrl::InsertColumn(int column, const CString& heading, int width) {
    QStringList labels;
    for (int i = 0; i < columnCount(); ++i) labels << headerItem()->text(i);
    // With headings A and B, inserting C at 1 gives A, C, B; a position of 5 is cut to 2 and
    // appends.
    column = std::clamp(column, 0, int(labels.size()));
    labels.insert(column, heading);
    setColumnCount(int(labels.size()));
    setHeaderLabels(labels);
    setColumnWidth(column, width);
    return column;
}

int CSListCtrl::InsertItem(int index, const CString& text) {
    index = std::clamp(index, 0, topLevelItemCount());
    auto* item = new QTreeWidgetItem;
    item->setText(0, text);
    insertTopLevelItem(index, item);
    return index;
}

BOOL CSListCtrl::SetItemText(int row, int column, const CString& text) {
    QTreeWidgetItem* item = topLevelItem(row);
    // Column 0 is accepted even before the first InsertColumn, since InsertItem fills it too.
    if (!item || column < 0 || column >= std::max(columnCount(), 1)) return FALSE;
    item->setText(column, text);
    return TRUE;
}

CString CSListCtrl::GetItemText(int row, int column) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->text(column) : CString();
}

BOOL CSListCtrl::DeleteItem(int row) {
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item) return FALSE;
    // takeTopLevelItem passes ownership of the item to the caller, so it has to be deleted here.
    delete takeTopLevelItem(row);
    return TRUE;
}

int CSListCtrl::GetSelectionMark() const {
    const QTreeWidgetItem* item = currentItem();
    return item ? indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)) : -1;
}

void CSListCtrl::SetSelectionMark(int row) {
    if (QTreeWidgetItem* item = topLevelItem(row)) setCurrentItem(item);
}

void CSListCtrl::SetRowColors(int row, COLORREF text, COLORREF back) {
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item) return;
    // Colours are held per cell, so a column inserted later has none until the next call.
    for (int c = 0; c < std::max(columnCount(), 1); ++c) {
        item->setForeground(c, ToQColor(text));
        item->setBackground(c, ToQColor(back));
    }
}
