#pragma once
// The file list of a report page as the builders read it: rows of a list control whose
// state image tells whether a row is ticked and whose column 1 shows the file name
// followed by one marker character.
#include "platform/WinTypes.h"

class ReportFileList {
public:
    static constexpr int kUntickedImage = 1;

    virtual ~ReportFileList() = default;
    virtual int GetItemCount() const = 0;
    virtual int GetStateImage(int row) const = 0;
    virtual CString GetItemText(int row, int column) const = 0;
    // The row with the list's selection mark, -1 when none.
    virtual int GetSelectionMark() const { return -1; }
};
