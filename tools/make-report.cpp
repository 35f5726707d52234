// make-report single OUT.pdf FILE... [--english] [--emf PREFIX] [--bmp PREFIX]: the
// single-pile report of the data files, one page each in order, as the program prints
// it, to a PDF at 600 dpi; --emf also writes each page's metafile export as
// PREFIX-N.emf and --bmp the bitmap export of each pile's curves as PREFIX-N.bmp.
// make-report project-a|project-b OUT.pdf FILE... [--settings FILE] [--emf PREFIX]: the
// project report of the files (in order, all chosen) in layout A or B, with the report
// settings of a settings file when one is named; --emf also writes the page metafiles.
#include "platform/DrawContext.h"
#include "tools/lib/ToolOutput.h"
#include "tools/lib/ui/MakeReport.h"

#include <QApplication>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallFontSubstitutions();
    return ToolOutput::RunAndWrite(app.arguments().mid(1), MakeReport::Run);
}
