// render-record FILE INDEX WIDTH HEIGHT PREFIX: renders record INDEX (from 0; the last is
// the average record) of a pile data file as the wave pane (PREFIX-wave.png, the overview
// drawing of the record list) and as the analysis set draws it (PREFIX-analysis.png: the
// record's analysis display over the analysis diagram), at the given pane size and 96 DPI.
#include "platform/DrawContext.h"
#include "tools/lib/RenderRecord.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    // Drawing needs no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InstallFontSubstitutions();
    QByteArray out, err;
    const int status = RenderRecord::Run(app.arguments().mid(1), out, err);
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    std::fwrite(err.constData(), 1, size_t(err.size()), stderr);
    return status;
}
