#pragma once
// export-xlsx FILE OUT.xlsx: the spreadsheet of a pile data file as the program's
// spreadsheet command writes it (one worksheet per record, the average record last).
#include <QByteArray>
#include <QStringList>

namespace ExportXlsx {
// Returns the exit status: 0 written, 1 the file could not be read or the workbook not
// written (the reason in err), 2 wrong arguments.
int Run(const QStringList& args, QByteArray& out, QByteArray& err);
}  // namespace ExportXlsx
