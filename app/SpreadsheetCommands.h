#pragma once
// The spreadsheet export (ID_EXPORT_SPREADSHEET) and the developer's test import
// (ID_TEST_IMPORT) of the main frame.
class CMainFrame;

void RegisterSpreadsheetCommands(CMainFrame& frame);
