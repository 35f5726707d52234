// kdq-spectrum FILE INDEX [--refine K]: the amplitude spectra of record INDEX (from 0;
// the last is the average record) of a pile data file as JSON. A file that fails to
// load gives exit status 1 and the cause on standard error.
#include "tools/lib/KdqSpectrum.h"
#include "tools/lib/ToolOutput.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return ToolOutput::RunAndWrite(app.arguments().mid(1), KdqSpectrum::Run);
}
