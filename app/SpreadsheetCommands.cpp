/*
 * Puts the two spreadsheet commands into the frame's command table. The export needs a loaded
 * document and writes out its pile data; the test import asks for a workbook and a target file and
 * uses no open document. Both prompt before they start, and an empty path ends the command with
 * nothing done.
 */
#include "app/SpreadsheetCommands.h"

#include "app/FrameDocument.h"
#include "app/MainFrame.h"
#include "export/SpreadsheetExport.h"
#include "model/ZYN_KAPDoc.h"
#include "platform/PromptService.h"
#include "res/resource.h"

#include <QFileInfo>
#include <QGuiApplication>

namespace {
// The wait cursor for the length of one command.
struct WaitCursor {
    // Qt stacks override cursors, so each one set needs one restore; the destructor sees to it
    // even when the export or import throws.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

CZYN_KAPDoc* LoadedDocument(CMainFrame& frame) {
    FrameDocument* document = frame.GetDocument();
    CZYN_KAPDoc* doc = document ? document->ModelDocument() : nullptr;
    return doc && doc->m_bLoaded ? doc : nullptr;
}

void ExportSpreadsheet(CMainFrame& frame) {
    CZYN_KAPDoc* doc = LoadedDocument(frame);
    if (!doc) return;
    // The workbook is a file of its own; its name follows the data file's.
    const CString proposed = QFileInfo(doc->m_PileData.m_Path).completeBaseName() + ".xlsx";
    const CString path = Prompts().GetSaveFileName(proposed, "xlsx", "xlsx (*.xlsx)");
    if (path.isEmpty()) return;
    WaitCursor wait;
    ExportPileSpreadsheet(doc->m_PileData, path);
}

void TestImport() {
    const CString workbook = Prompts().GetOpenFileName(DesktopFileFilter("all files (*.xls;*.xlc)|*.xls|*.xlc||"));
    if (workbook.isEmpty()) return;
    const CString target = Prompts().GetSaveFileName("1.KDQ", "KDQ", "KDQ (*.KDQ)");
    if (target.isEmpty()) return;
    WaitCursor wait;
    ImportTestWorkbook(workbook, target);
}
}  // namespace

// The export's handler and rule keep the frame by reference, so it must outlive them.
void RegisterSpreadsheetCommands(CMainFrame& frame) {
    frame.AddCommand(ID_EXPORT_SPREADSHEET, [&frame] { ExportSpreadsheet(frame); },
                     [&frame](CCmdUI& ui) { ui.Enable(LoadedDocument(frame) != nullptr); });
    frame.AddCommand(ID_TEST_IMPORT, [] { TestImport(); });
}
