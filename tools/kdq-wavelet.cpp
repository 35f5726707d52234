// kdq-wavelet FILE INDEX BANK LEVELS MODE: the de-noised V1 of one record as JSON.
// A file that fails to load, an unknown bank or mode give a non-zero exit and the reason.
#include "tools/lib/KdqWavelet.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QByteArray out, err;
    const int status = KdqWavelet::Run(app.arguments().mid(1), out, err);
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    std::fwrite(err.constData(), 1, size_t(err.size()), stderr);
    return status;
}
