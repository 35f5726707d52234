// kdq-wavelet FILE INDEX BANK LEVELS MODE: the de-noised V1 of one record as JSON.
// A file that fails to load, an unknown bank or mode give a non-zero exit and the reason.
#include "tools/lib/KdqWavelet.h"
#include "tools/lib/ToolOutput.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return ToolOutput::RunAndWrite(app.arguments().mid(1), KdqWavelet::Run);
}
