#include "platform/DrawContext.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    InstallFontSubstitutions();
    QMainWindow window;
    window.setWindowTitle(QString::fromUtf8("ZYN-TOVAK 1.0.40528"));
    window.resize(1024, 720);
    window.show();
    return app.exec();
}
