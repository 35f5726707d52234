#pragma once
// What make-report does: the single-pile report of data files through the builder and
// the printing host that the program prints with, to a PDF of one A4 page per file at
// 600 dpi with the default print settings; optionally each page's metafile export and
// the bitmap export of each pile's curves.
#include <QByteArray>
#include <QStringList>

namespace MakeReport {
// args = single OUT.pdf FILE... [--english] [--emf PREFIX] [--bmp PREFIX]. Lists the files
// written on out. Exit status 0; 1 for a usage error; 2 when a data file does not load
// (its error on err, naming the file; no PDF is written); 3 when an output cannot be written.
int Run(const QStringList& args, QByteArray& out, QByteArray& err);
}  // namespace MakeReport
