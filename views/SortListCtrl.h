#pragma once
// The report-style list of the spectrum page (the f lines, the f' lines): columns from a
// short column definition "title,width;title,width;", a copy of every cell text with a text
// and a background colour per cell, painted by the control itself. The keyboard, the
// right button and mouse hovering do not change its selection; a left click selects a
// row. It does not sort.
#include "platform/Colors.h"
#include "platform/WinTypes.h"

#include <QTreeWidget>
#include <vector>

class CSortListCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CSortListCtrl(QWidget* parent = nullptr);
    ~CSortListCtrl() override;

    // The cell texts and colours of one row, owned by the control.
    struct ListRowData {
        std::vector<CString> texts;
        std::vector<COLORREF> textColours;
        std::vector<COLORREF> backColours;
    };

    // Appends the columns of the definition; 1 when the whole string was used, 0 when
    // a column was refused (the columns before it stay).
    int InsertColumnsFromSpec(const CString& spec);
    // A row at the end with one text per column (missing texts are empty); its index.
    int AppendRow(const CStringArray& texts);
    // Frees every row's data, then deletes all rows.
    void RemoveAllRows();
    void FreeRowData(int row);

    int ColumnCount() const { return m_nColumnCount; }
    int GetItemCount() const { return topLevelItemCount(); }
    CString GetItemText(int row, int column) const;
    // Null when the row has no data (freed or out of range).
    const ListRowData* RowData(int row) const;
    // The first selected row, or -1; the framework's row selection.
    int GetFirstSelectedRow() const;
    void SelectRow(int row);
    int GetSelectedCount() const { return int(selectedItems().size()); }

    // The colours a cell is painted in: its own, or the highlight colours when the row is
    // selected and the cell has the default colours.
    void CellColours(int row, int column, COLORREF& text, COLORREF& back) const;
    COLORREF DefaultTextColour() const { return m_DefaultText; }
    COLORREF DefaultBackColour() const { return m_DefaultBack; }
    // Reads the four colours from the palette (at construction and on a palette change).
    void LoadColours();
    // The list's extended styles; grid lines (kListGridLines) are drawn around each cell.
    // Rows are always selected whole.
    void SetExtendedStyle(unsigned style);
    unsigned GetExtendedStyle() const { return m_ExtendedStyle; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int m_nColumnCount = 0;
    unsigned m_ExtendedStyle = 0;
    COLORREF m_DefaultText = 0;
    COLORREF m_DefaultBack = 0xFFFFFF;
    COLORREF m_Highlight = 0;
    COLORREF m_HighlightText = 0xFFFFFF;
    std::vector<std::unique_ptr<ListRowData>> m_Rows;
};
