// db-upload --connection STRING --wtdbh ID [...] FILE...: uploads pile data files to the
// commission database as the program's database dialog does. The password comes from
// ZYN_DB_PASSWORD only. A failure gives a non-zero exit status and the reason on
// standard error.
#include "platform/DrawContext.h"
#include "tools/lib/ToolOutput.h"
#include "tools/lib/ui/DbUpload.h"

#include <QGuiApplication>

int main(int argc, char** argv) {
    // The pictures draw text, which wants a GUI application; offscreen is enough, so a
    // server without a display runs it too. The report faces are those the program uses.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InstallFontSubstitutions();
    return ToolOutput::RunAndWrite(app.arguments().mid(1), DbUpload::Run);
}
