// render-record FILE INDEX WIDTH HEIGHT PREFIX: renders record INDEX (from 0; the last is
// the average record) of a pile data file as the wave pane (PREFIX-wave.png, the overview
// drawing of the record list) and as the analysis set draws it (PREFIX-analysis.png: the
// record's analysis display over the analysis diagram) and as the analysis view's spectrum
// page (PREFIX-spectrum.png), at the given pane size and 96 DPI, and writes the spectrum's
// 768 x 400 bitmap export (PREFIX-export.bmp).
#include "platform/DrawContext.h"
#include "tools/lib/RenderRecord.h"
#include "tools/lib/ToolOutput.h"
#include "tools/lib/ui/RenderSpectrum.h"

#include <QApplication>

int main(int argc, char** argv) {
    // Drawing needs no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);  // the spectrum page is the analysis view itself
    InstallFontSubstitutions();
    auto run = [](const QStringList& arguments, QByteArray& out, QByteArray& err) {
        return RenderRecord::Run(arguments, out, err, RenderSpectrum::WriteSpectrumPictures);
    };
    return ToolOutput::RunAndWrite(app.arguments().mid(1), run);
}
