/*
 * Loads one pile data file and hands it to the spreadsheet exporter, stopping at the first step
 * that fails. The loader fills err itself, whereas export messages are collected by ToolPrompts,
 * which is therefore created before the export starts.
 */
#include "tools/lib/ui/ExportXlsx.h"

#include "export/SpreadsheetExport.h"
#include "model/PileData.h"
#include "tools/lib/KdqDump.h"
#include "tools/lib/ui/ToolPrompts.h"

namespace ExportXlsx {

int Run(const QStringList& args, QByteArray& out, QByteArray& err) {
    if (args.size() != 2 || args[0].startsWith("--") || args[1].startsWith("--")) {
        err = "usage: export-xlsx FILE OUT.xlsx\n";
        return 2;
    }
    CPileData data;
    if (!KdqDump::LoadForTool(data, args[0], err)) return 1;
    ToolPrompts prompts;
    if (!ExportPileSpreadsheet(data, args[1])) {
        err = "export-xlsx: " + args[1].toUtf8() + " was not written: " + prompts.Messages();
        return 1;
    }
    out = QByteArray::number(qlonglong(data.m_Records.size())) + " worksheets written to " + args[1].toUtf8() + "\n";
    return 0;
}

}  // namespace ExportXlsx
