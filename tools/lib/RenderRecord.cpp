/*
 * Draws one record of a pile data file into images and saves them as PNG. Run checks the
 * arguments, loads the file, then calls RenderWavePane and RenderAnalysisSet on the same record
 * object. Both set display flags on that record and leave them set, so its state passes from one
 * picture to the next and on to the extra pictures.
 */
#include "tools/lib/RenderRecord.h"

#include "model/PileData.h"
#include "model/PileWave.h"
#include "platform/DrawContext.h"
#include "platform/FileException.h"

#include <QPainter>

namespace RenderRecord {

namespace {

constexpr int kMinPane = 16;
constexpr int kMaxPane = 10000;

const char kUsage[] =
    "usage: render-record FILE INDEX WIDTH HEIGHT PREFIX\n"
    "  INDEX from 0; the last record is the average record\n"
    "  WIDTH and HEIGHT: pane size in pixels, 16..10000\n";

// On failure out keeps its old value; both limits are themselves allowed.
bool ParseInt(const QString& text, int low, int high, int& out) {
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < low || v > high) return false;
    out = v;
    return true;
}

}  // namespace

namespace {

// The wave pane as a view draws it: layout, cached rendering, paint.
QImage DrawWavePane(CPileWave& w, int width, int height) {
    QImage pane = CDC::CreateCompatibleBitmap(width, height);
    CDC dc(&pane);
    w.LayoutWave(0, 0, width, height);
    w.RenderWave(dc, 0);
    w.PaintWave(dc);
    return pane;
}

}  // namespace

QImage RenderWavePane(CPileWave& w, int width, int height) {
    w.m_bOverview = 1;
    w.m_bNoAnalysis = 0;
    return DrawWavePane(w, width, height);
}

QImage RenderAnalysisSet(CPileWave& w, int width, int height) {
    // Both flags are set afresh, because RenderWavePane, which Run calls first, leaves m_bOverview
    // at 1.
    w.m_bOverview = 0;
    w.m_bNoAnalysis = 0;
    const QImage upper = DrawWavePane(w, width, height);
    QImage lower = CDC::CreateCompatibleBitmap(width, height);
    {
        // The block ends the life of dc before lower is copied into the set below.
        CDC dc(&lower);
        w.LayoutAnalysis(CRect(0, 0, width, height), dc);
        w.RenderAnalysisDiagram(dc);
        w.PaintAnalysis(dc);
    }
    // Panes of 400 x 300 give a set of 400 x 600, with the diagram starting at row 300.
    QImage set = CDC::CreateCompatibleBitmap(width, 2 * height);
    QPainter p(&set);
    p.drawImage(0, 0, upper);
    p.drawImage(0, height, lower);
    return set;
}

int Run(const QStringList& args, QByteArray& out, QByteArray& err, const ExtraPictures& extra) {
    int index = 0, width = 0, height = 0;
    // The size test comes first, so the later tests can index args freely.
    if (args.size() != 5 || !ParseInt(args[1], 0, 1 << 20, index) || !ParseInt(args[2], kMinPane, kMaxPane, width) ||
        !ParseInt(args[3], kMinPane, kMaxPane, height) || args[4].isEmpty()) {
        err += kUsage;
        return 1;
    }
    const QString& path = args[0];
    CPileData data;
    try {
        data.LoadFile(path);
    } catch (const CFileException& e) {
        err += QString("render-record: cannot read %1 (file error %2)\n").arg(path).arg(e.m_cause).toUtf8();
        return 2;
    }
    CPileWave* w = data.Record(index);
    if (!w) {
        err += QString("render-record: %1 has no record %2\n").arg(path).arg(index).toUtf8();
        return 1;
    }
    const QString wavePath = args[4] + "-wave.png";
    const QString analysisPath = args[4] + "-analysis.png";
    if (!RenderWavePane(*w, width, height).save(wavePath, "PNG")) {
        err += QString("render-record: cannot write %1\n").arg(wavePath).toUtf8();
        return 3;
    }
    // If this picture fails, the wave picture is already on disk, but out does not list it.
    if (!RenderAnalysisSet(*w, width, height).save(analysisPath, "PNG")) {
        err += QString("render-record: cannot write %1\n").arg(analysisPath).toUtf8();
        return 3;
    }
    out += (wavePath + "\n" + analysisPath + "\n").toUtf8();
    // An empty extra is skipped. Otherwise it gets the same loaded data, whose record still has
    // the flags of the analysis set.
    if (extra && !extra(data, index, width, height, args[4], out, err)) return 3;
    return 0;
}

}  // namespace RenderRecord
