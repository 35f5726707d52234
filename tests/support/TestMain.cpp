// Every test program runs headless under Qt's offscreen platform with a QApplication,
// so widgets, fonts and painting behave as in the program.
#include "platform/DrawContext.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    InstallFontSubstitutions();
    return RUN_ALL_TESTS();
}
