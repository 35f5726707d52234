#pragma once
// The word-processor templates of the reports, made by the program's own document class:
// the bookmarks, tables and pages the report writers fill, with labels in Chinese or
// English. make-templates writes them beside the executable.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ReportTemplates {
// The file names: "CountInfoReportA.dotx", "CountInfoReportB.dotx", "ProjectReport.dotx",
// "SingleBoltReport.dotx", "SingleBoltReportE.dotx".
QStringList Names();
// Writes every template into the folder; false with the reason when one cannot be written.
bool WriteAll(const QString& folder, QString* error);
// The program: args = FOLDER. Exit status 0, 1 for a usage error, 3 for a file not written.
int Run(const QStringList& args, QByteArray& out, QByteArray& err);
}  // namespace ReportTemplates
