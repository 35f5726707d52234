#pragma once
// One run of a command-line tool's code in the test process: its exit status and what
// it wrote to standard output and standard error.
#include <QByteArray>
#include <QStringList>

struct ToolRun {
    int status = -1;
    QByteArray out, err;
};

// run is a tool's entry point, int (const QStringList& args, QByteArray& out, QByteArray& err).
template <class Entry>
ToolRun RunToolCode(Entry run, const QStringList& args) {
    ToolRun r;
    r.status = run(args, r.out, r.err);
    return r;
}
