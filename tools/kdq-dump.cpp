// kdq-dump FILE [--curves]: loads a pile data file and prints what was loaded as JSON.
// A file that fails to load gives exit status 1 and the cause on standard error.
#include "tools/lib/KdqDump.h"
#include "tools/lib/ToolOutput.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return ToolOutput::RunAndWrite(app.arguments().mid(1), KdqDump::Run);
}
