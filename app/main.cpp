/*
 * Sets up Qt, then runs the application object in an inner block, so its windows are destroyed
 * before qapp.
 */
#include "app/InstalledQtPrompts.h"
#include "app/ModelDocument.h"
#include "app/ZYN_KAPApp.h"
#include "platform/DrawContext.h"

#include <QApplication>
#include <QCoreApplication>

int main(int argc, char* argv[]) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationName("ZYN_KAP");
    InstallFontSubstitutions();
    const InstalledQtPrompts prompts;
    int result = 0;
    {
        CZYN_KAPApp app;
        app.SetDocumentFactory([] { return std::make_unique<CModelDocument>(); });
        app.SetQuitHandler([] { QCoreApplication::exit(0); });
        QStringList arguments = QApplication::arguments();
        arguments.removeFirst();
        // When start-up returns false, the event loop never runs and the process still exits with
        // 0.
        if (app.InitInstance(arguments)) result = qapp.exec();
    }
    return result;
}
