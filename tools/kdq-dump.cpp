// kdq-dump FILE [--curves]: loads a pile data file and prints what was loaded as JSON.
// A file that fails to load gives exit status 1 and the cause on standard error.
#include "tools/lib/KdqDump.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QByteArray out, err;
    const int status = KdqDump::Run(app.arguments().mid(1), out, err);
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    std::fwrite(err.constData(), 1, size_t(err.size()), stderr);
    return status;
}
