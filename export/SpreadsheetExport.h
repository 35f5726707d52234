#pragma once
// The two spreadsheet commands of the main frame, without their dialogs: the export of
// a pile's curves and the developer's test import of five worksheets into a data file.
#include "platform/WinTypes.h"

#include <QByteArray>

class CPileData;

// Every record of the pile (the average record last) into a new workbook at path, one
// worksheet per record, then opened with the desktop's handler. False when the workbook
// could not be written (the spreadsheet connection has said why).
bool ExportPileSpreadsheet(const CPileData& pile, const CString& path);

// The worksheets the test import reads, in record order.
inline constexpr const char* kTestImportSheets[5] = {"6", "7", "8", "14", "15"};

// The data file (version 1, ZYNKAP2L) of the test import: six records of 1024 samples
// with default header and parameter blocks, V1 and V2 of record i from the arrays.
QByteArray TestImportFileBytes(const float (*v1)[1024], const float (*v2)[1024]);

// Reads the worksheets "6", "7", "8", "14" and "15" of the workbook into records 0 to 4
// (record 5 a copy of record 4) and writes the data file to outPath. False, after a
// message and with nothing written, when the workbook cannot be read, lacks one of the
// worksheets or the file cannot be written.
bool ImportTestWorkbook(const CString& workbookPath, const CString& outPath);
