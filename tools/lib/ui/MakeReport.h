#pragma once
// What make-report does: the single-pile or the project report of data files through the
// builder and the printing host that the program prints with, to a PDF of A4 pages at
// 600 dpi (the single-pile report one page per file with the default print settings);
// optionally the pages' metafile export and the bitmap export of each pile's curves.
#include <QByteArray>
#include <QStringList>

namespace MakeReport {
// args = single OUT.pdf FILE... [--english] [--emf PREFIX] [--bmp PREFIX] [--docx OUT.docx], or
// project-a|project-b OUT.pdf FILE... [--settings FILE] [--emf PREFIX] [--docx OUT.docx]: the project report of
// layout A or B with the report settings of a settings file (default ones without), --emf
// also writing each page's metafile as PREFIX_第N页.emf; --docx also writes the
// word-processor document of the same piles from the program's templates; or
// count-a|count-b OUT.docx FILE... [--english] (the count-information document). Lists the files
// written on out. Exit status 0; 1 for a usage error; 2 when a data file does not load
// (its error on err, naming the file; no PDF is written); 3 when an output cannot be written.
int Run(const QStringList& args, QByteArray& out, QByteArray& err);
}  // namespace MakeReport
