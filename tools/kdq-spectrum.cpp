// kdq-spectrum FILE INDEX [--refine K]: the amplitude spectra of record INDEX (from 0;
// the last is the average record) of a pile data file as JSON. A file that fails to
// load gives exit status 1 and the cause on standard error.
#include "tools/lib/KdqSpectrum.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QByteArray out, err;
    const int status = KdqSpectrum::Run(app.arguments().mid(1), out, err);
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    std::fwrite(err.constData(), 1, size_t(err.size()), stderr);
    return status;
}
