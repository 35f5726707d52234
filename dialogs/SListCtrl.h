#pragma once
// The list control of the report output page's file list: a report-style list with
// the framework list's calls, grid lines and whole-row selection. Its owner colours the rows
// itself, and a row's own colour shows through the selection.
#include "platform/Colors.h"
#include "platform/WinTypes.h"

#include <QTreeWidget>

class CSListCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CSListCtrl(QWidget* parent = nullptr);

    int InsertColumn(int column, const CString& heading, int width);
    // Inserts a row at index (clamped to the row count); returns its index.
    int InsertItem(int index, const CString& text);
    BOOL SetItemText(int row, int column, const CString& text);
    CString GetItemText(int row, int column) const;
    int GetItemCount() const { return topLevelItemCount(); }
    BOOL DeleteItem(int row);
    void DeleteAllItems() { clear(); }
    // The selected row, or -1.
    int GetSelectionMark() const;
    void SetSelectionMark(int row);
    // Text and background colour of a whole row.
    void SetRowColors(int row, COLORREF text, COLORREF back);
};
