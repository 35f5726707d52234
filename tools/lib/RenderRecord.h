#pragma once
// What render-record does: renders one record of a pile data file the way the panes draw
// it, at 96 DPI, into PNG pictures a reviewer can look at without the program's windows.
#include <QByteArray>
#include <QImage>
#include <QStringList>
#include <functional>

class CPileData;
class CPileWave;

namespace RenderRecord {
// The record as an overview, as the record list shows it, in a pane of width x height.
QImage RenderWavePane(CPileWave& record, int width, int height);
// The analysis set: the record's analysis display (which measures the markers) over the
// analysis diagram, two panes of width x height one above the other.
QImage RenderAnalysisSet(CPileWave& record, int width, int height);
// The whole program: args = FILE INDEX WIDTH HEIGHT PREFIX. Writes PREFIX-wave.png and
// PREFIX-analysis.png and lists them on out. Exit status 0, 1 for a usage error or a
// record that does not exist, 2 for a file that cannot be read (its cause on err), 3 for
// a picture that cannot be written.
// extra: pictures that need the program's views (the tool passes the spectrum page and the
// spectrum export, tools/lib/ui/RenderSpectrum.h), written after the two above; it lists
// what it wrote on out and returns false (status 3) when a picture cannot be written.
using ExtraPictures = std::function<bool(CPileData& data, int index, int width, int height, const QString& prefix,
                                         QByteArray& out, QByteArray& err)>;
int Run(const QStringList& args, QByteArray& out, QByteArray& err, const ExtraPictures& extra = {});
}  // namespace RenderRecord
