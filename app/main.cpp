#include "app/ModelDocument.h"
#include "app/ZYN_KAPApp.h"
#include "dialogs/QtPromptService.h"
#include "dialogs/QtViewPrompts.h"
#include "views/ViewPrompts.h"
#include "platform/DrawContext.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationName("ZYN_KAP");
    InstallFontSubstitutions();
    QtPromptService prompts;
    SetPromptService(&prompts);
    QtViewPrompts viewPrompts;
    SetViewPrompts(&viewPrompts);
    int result = 0;
    {
        CZYN_KAPApp app;
        app.SetDocumentFactory([] { return std::make_unique<CModelDocument>(); });
        QStringList arguments = QApplication::arguments();
        arguments.removeFirst();
        if (app.InitInstance(arguments)) result = qapp.exec();
    }
    SetViewPrompts(nullptr);
    SetPromptService(nullptr);
    return result;
}
