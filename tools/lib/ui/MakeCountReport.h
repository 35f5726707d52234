#pragma once
// make-report's count kinds: the count-information document of data files, layout A
// (count-a) or B (count-b), written through the report builder and the program's templates.
#include <QByteArray>
#include <QStringList>

namespace MakeReport {
// args = count-a|count-b OUT.docx FILE... [--english]. Exit status 0; 1 for a usage error;
// 2 when a data file cannot be summarised (named on err; nothing written); 3 when the
// document cannot be written.
int RunCountInfo(const QStringList& args, QByteArray& out, QByteArray& err);
}  // namespace MakeReport
