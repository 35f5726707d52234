/*
 * Builds a flat tree widget into a coloured report list: a column definition makes the header,
 * appended rows carry their own text and colour copies, and a delegate paints every cell from
 * those copies. The widget's items and m_Rows run in parallel by row index, so rows have to be
 * added through AppendRow and removed through RemoveAllRows to stay matched. Painting asks
 * CellColours for each cell, which combines the stored colours, the palette defaults and the
 * selection. Columns come first, because a row stores only as many cells as there are columns when
 * it is appended.
 */
#include "views/SortListCtrl.h"

#include "views/ListGridLines.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Paints each cell in its own colours, as the list's custom drawing did.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(CSortListCtrl* list) : QStyledItemDelegate(list), m_list(list) {}
    // The base paint is not called, so the selection shows only through the colours CellColours
    // returns. Background and grid are drawn before the empty-text return, so blank cells still
    // get both.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        COLORREF text = 0, back = 0;
        m_list->CellColours(index.row(), index.column(), text, back);
        p->fillRect(option.rect, ToQColor(back));
        if (m_list->GetExtendedStyle() & kListGridLines) PaintListGridLines(*p, option.rect, m_list->palette());
        const CString s = index.data().toString();
        if (s.isEmpty()) return;
        p->save();
        p->setPen(ToQColor(text));
        const QVariant align = m_list->headerItem()->data(index.column(), Qt::TextAlignmentRole);
        // Only the horizontal part of the header's alignment is taken over; vertical centring is
        // added when the text is drawn.
        const Qt::Alignment h = align.isValid() ? Qt::Alignment(align.toInt()) & Qt::AlignHorizontal_Mask : Qt::AlignLeft;
        p->drawText(option.rect.adjusted(2, 0, -2, 0), int(h | Qt::AlignVCenter | Qt::TextSingleLine), s);
        p->restore();
    }

private:
    CSortListCtrl* m_list;
};

}  // namespace

CSortListCtrl::CSortListCtrl(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setColumnCount(0);
    header()->setStretchLastSection(false);
    header()->setMinimumSectionSize(0);  // the widths of the column definition hold, however small
    header()->setSectionsClickable(false);
    // The list is the delegate's parent and so deletes it; setItemDelegate itself takes no
    // ownership.
    setItemDelegate(new CellDelegate(this));
    setMouseTracking(false);
    LoadColours();
}

CSortListCtrl::~CSortListCtrl() = default;

void CSortListCtrl::SetExtendedStyle(unsigned style) {
    if (style == m_ExtendedStyle) return;
    m_ExtendedStyle = style;
    viewport()->update();
}

void CSortListCtrl::LoadColours() {
    // The Active group is read explicitly, so a selected row keeps the same highlight when the
    // window loses focus.
    const QPalette pal = palette();
    m_DefaultText = FromQColor(pal.color(QPalette::Active, QPalette::Text));
    m_DefaultBack = FromQColor(pal.color(QPalette::Active, QPalette::Base));
    m_Highlight = FromQColor(pal.color(QPalette::Active, QPalette::Highlight));
    m_HighlightText = FromQColor(pal.color(QPalette::Active, QPalette::HighlightedText));
}

void CSortListCtrl::changeEvent(QEvent* event) {
    QTreeWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) {
        LoadColours();
        viewport()->update();
    }
}

// "A,50;B,60" gives column A 50 wide and column B 60 wide; the last semicolon is optional.
// Leftover text without a comma adds no column and still returns 1.
int CSortListCtrl::InsertColumnsFromSpec(const CString& spec) {
    qsizetype p = 0;
    while (p < spec.size()) {
        const qsizetype comma = spec.indexOf(u',', p);
        if (comma < 0) return 1;
        const CString title = spec.mid(p, comma - p);
        qsizetype semicolon = spec.indexOf(u';', comma + 1);
        const qsizetype end = semicolon < 0 ? spec.size() : semicolon;
        // The leading decimal digits of the width text; 0 when there are none.
        int width = 0;
        // Reading stops at the first character that is not an ASCII digit, so "12px" gives 12. The
        // cap is applied at every digit, which keeps the multiplication by ten within int however
        // long the number is.
        for (qsizetype i = comma + 1; i < end && spec[i].isDigit() && spec[i].unicode() < 128; ++i)
            width = std::min(width * 10 + (spec[i].unicode() - u'0'), 100000);
        const int column = m_nColumnCount;
        if (column >= 1000) return 0;  // a list of this size refuses further columns
        setColumnCount(column + 1);
        headerItem()->setText(column, title);
        headerItem()->setData(column, Qt::TextAlignmentRole, int(Qt::AlignLeft | Qt::AlignVCenter));
        setColumnWidth(column, width);
        ++m_nColumnCount;
        p = semicolon < 0 ? spec.size() + 1 : semicolon + 1;
    }
    return 1;
}

// Texts beyond the column count are dropped. Columns added later have no stored cell in this row
// and are painted in the default colours.
int CSortListCtrl::AppendRow(const CStringArray& texts) {
    const int c = m_nColumnCount;
    auto data = std::make_unique<ListRowData>();
    auto* item = new QTreeWidgetItem;
    for (int i = 0; i < c; ++i) {
        const CString t = i < texts.size() ? texts[i] : CString();
        data->texts.push_back(t);
        data->textColours.push_back(m_DefaultText);
        data->backColours.push_back(m_DefaultBack);
        item->setText(i, t);
    }
    addTopLevelItem(item);
    const int r = topLevelItemCount() - 1;
    m_Rows.resize(size_t(topLevelItemCount()));
    m_Rows[size_t(r)] = std::move(data);
    // The first cell of the first row stands out, whichever row was appended.
    if (!m_Rows.empty() && m_Rows[0] && c > 0) {
        m_Rows[0]->textColours[0] = 0x00FF00;
        m_Rows[0]->backColours[0] = 0xFFFF00;
    }
    viewport()->update();
    return r;
}

// The slot stays as a null pointer and the item stays in the list, so later rows keep their
// indices and GetItemText still answers for this row.
void CSortListCtrl::FreeRowData(int row) {
    if (row >= 0 && row < int(m_Rows.size())) m_Rows[size_t(row)].reset();
}

void CSortListCtrl::RemoveAllRows() {
    for (int r = 0; r < int(m_Rows.size()); ++r) FreeRowData(r);
    m_Rows.clear();
    clear();
}

CString CSortListCtrl::GetItemText(int row, int column) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->text(column) : CString();
}

const CSortListCtrl::ListRowData* CSortListCtrl::RowData(int row) const {
    return row >= 0 && row < int(m_Rows.size()) ? m_Rows[size_t(row)].get() : nullptr;
}

int CSortListCtrl::GetFirstSelectedRow() const {
    for (int r = 0; r < topLevelItemCount(); ++r)
        if (topLevelItem(r)->isSelected()) return r;
    return -1;
}

void CSortListCtrl::SelectRow(int row) {
    clearSelection();
    if (QTreeWidgetItem* item = topLevelItem(row)) item->setSelected(true);
}

void CSortListCtrl::CellColours(int row, int column, COLORREF& text, COLORREF& back) const {
    // A freed row, or a column the row never stored, falls back to the defaults.
    const ListRowData* data = RowData(row);
    const bool own = data && column >= 0 && column < int(data->texts.size());
    text = own ? data->textColours[size_t(column)] : m_DefaultText;
    back = own ? data->backColours[size_t(column)] : m_DefaultBack;
    const QTreeWidgetItem* item = topLevelItem(row);
    // Both colours must be the defaults for the highlight to apply; a cell with either one changed
    // keeps its own pair on a selected row.
    if (item && item->isSelected() && text == m_DefaultText && back == m_DefaultBack) {
        text = m_HighlightText;
        back = m_Highlight;
    }
}

// The keyboard, hovering and the right button leave the selection alone; the key still
// travels on to the parent (the analysis view's Del and Esc).
void CSortListCtrl::keyPressEvent(QKeyEvent* event) { event->ignore(); }
void CSortListCtrl::mouseMoveEvent(QMouseEvent* event) { event->ignore(); }
void CSortListCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        event->ignore();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}
