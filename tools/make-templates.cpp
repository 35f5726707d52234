// make-templates FOLDER: writes the word-processor report templates (.dotx) into FOLDER.
#include "tools/lib/ReportTemplates.h"
#include "tools/lib/ToolOutput.h"

#include <QGuiApplication>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return ToolOutput::RunAndWrite(app.arguments().mid(1), ReportTemplates::Run);
}
