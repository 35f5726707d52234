#pragma once
// The program's spreadsheet connection. There is no spreadsheet application to drive
// here: a new workbook is an .xlsx file written with libxlsxwriter (one worksheet per
// record, written in full before it is put in place) and handed to the desktop's
// handler, and an existing workbook (.xls) is read with FreeXL. An object lives on the
// stack of the command that uses it; messages go through the prompt service.
#include "platform/WinTypes.h"

#include <vector>

class CPileWave;
struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

class OfficeExcel {
public:
    OfficeExcel();
    virtual ~OfficeExcel();
    OfficeExcel(const OfficeExcel&) = delete;
    OfficeExcel& operator=(const OfficeExcel&) = delete;

    // A new, empty workbook that ShowAndRelease writes to path. False, after the message
    // "新建Excel文件失败!", when it cannot be started.
    bool NewWorkbook(const CString& path);
    // Opens an existing workbook for reading. False, after "打开Excel文件失败!", when it
    // cannot be opened.
    bool OpenWorkbook(const CString& path);

    // One worksheet per record in list order, named "1-N", ..., "(N-1)-(N-1)" and "AVG"
    // for the last (the average record); baseName is the name of the first sheet before
    // it is renamed (the sheets in between carry baseName with its last character
    // replaced by the sheet number).
    void WritePileSheets(const std::vector<const CPileWave*>& records, const CString& baseName);
    // A worksheet holding time and the three curves: a header row, then one row per
    // sample; columns 1 to 4 are 14.25 wide and the cells centred.
    void WriteWaveSheet(const float* v1, const float* v2, const float* vup, int n, float dt, const CString& name);

    // The cell at column, row (both from 1) of the current worksheet takes the text the
    // way a typed entry does: a text that is a number in full becomes that number, any
    // other text stays text.
    void SetCellText(int column, int row, const CString& text);
    // The cell's value as text (a number in C-locale form); empty for an empty cell.
    CString GetCellText(int column, int row) const;
    void SetColumnWidth(int column, const CString& width);
    // "A1" style names: column 27 is AA, 52 AZ, 53 BA.
    static CString CellName(int column, int row);

    // Rows 32 to 1055 of columns 2 and 3 of the named worksheet, each cell's text taken
    // as a number the way atof does (0 for empty or non-numeric cells). False, with both
    // arrays untouched, when the workbook has no worksheet of that name.
    bool ReadColumn(float* first, float* second, const CString& sheetName);
    // Whether the open workbook has a worksheet of that name.
    bool HasSheet(const CString& sheetName) const;

    // Writes the new workbook to its path and opens it with the desktop's handler
    // (OpenWrittenFile). False, after "保存Excel文件失败!", when it cannot be written: a
    // file at the path is then as it was, and no work file is left.
    bool ShowAndRelease();

    // Every worksheet name in order (those written or those of the opened workbook).

private:
    struct ReadBook;
    void Release();
    lxw_format* FormatFor(bool number, bool exponent);
    bool SelectSheet(const CString& name);

    lxw_workbook* m_pWorkbook = nullptr;     // the new workbook being written
    lxw_worksheet* m_pWorksheet = nullptr;   // its current worksheet
    lxw_format* m_pTextFormat = nullptr;     // centred cells: text, whole numbers, exponent form
    lxw_format* m_pIntegerFormat = nullptr;
    lxw_format* m_pExponentFormat = nullptr;
    int m_CentredRows = 0;                   // rows 1..m_CentredRows of columns 1..4 are centred
    CString m_TargetPath;                    // where ShowAndRelease puts the workbook
    CString m_WorkPath;                      // where libxlsxwriter writes it first
    ReadBook* m_pRead = nullptr;             // the opened workbook (FreeXL)
    int m_ReadSheet = -1;                    // its current worksheet
    unsigned m_ReadRows = 0, m_ReadColumns = 0;  // and that worksheet's size
    std::vector<CString> m_SheetNames;
};
