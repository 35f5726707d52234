#pragma once
// What every tool's main does with its Run: the arguments after the program's name go in,
// the output goes to standard output, the messages to standard error, the status becomes
// the exit code.
#include <QByteArray>
#include <QStringList>
#include <cstdio>

namespace ToolOutput {

// Calls run(arguments, out, err), writes out and err and returns run's status.
template <typename Run>
int RunAndWrite(const QStringList& arguments, Run run) {
    QByteArray out, err;
    const int status = run(arguments, out, err);
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    std::fwrite(err.constData(), 1, size_t(err.size()), stderr);
    return status;
}

}  // namespace ToolOutput
