// The first drawing of a large file (15 records of 4096 samples and the average) as the
// main view set shows it: the record list (three rows of 1500 x 250) and the average pane
// (1500 x 250), painted by the real panes; every record drawn; and a repaint from the
// cached pictures. Each line prints its floor beside it, measured in the same iteration:
// QPainter polylines of the same points into panes of the same size, or for the repaint
// the blits of the pictures. Before the benchmarks the very first drawing of the process
// (fonts and caches cold) is printed with its floor.
// Run by hand on an optimised build: build-rel/bench/FirstDrawingBench
#include "BenchSupport.h"

#include "model/PileData.h"
#include "model/PileWave.h"
#include "model/ZYN_KAPDoc.h"
#include "platform/DrawContext.h"
#include "tests/support/MainViewPanes.h"

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QWindow>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kPaneWidth = 1500;
constexpr int kPaneHeight = 250;

// The document, the two panes of the main view set and the file, made once.
struct Scene {
    QTemporaryDir dir;
    QString path;
    CZYN_KAPDoc doc{QString()};
    MainViewPanes panes;

    bool Make() {
        path = dir.filePath("LARGE.KDQ");
        if (!dir.isValid() || !Bench::EnsureLargeFile(path) || !doc.m_PileData.LoadFile(path)) return false;
        doc.m_bLoaded = 1;
        // A quarter of the height to the average pane and three quarters (three rows) to the list.
        panes.Show(doc, kPaneWidth, 4 * kPaneHeight);
        const CFixedSplitterWnd& splitter = panes.splitter;
        return Bench::RunEventsUntil([&] { return splitter.windowHandle() && splitter.windowHandle()->isExposed(); });
    }
    // A fresh load: no picture, no layout, the list at its top.
    void Reload() {
        doc.m_PileData.LoadFile(path);
        for (CBaseView* v : panes.Views()) v->SetLayoutValid(false);
        panes.list->ScrollToPosition(CPoint(0, 0));
        QCoreApplication::processEvents();
    }
    void PaintPanes() {
        panes.list->viewport()->repaint();
        panes.average->viewport()->repaint();
    }
    CPileWave& Record(int i) { return *doc.m_PileData.m_Records[size_t(i)]; }
    int RecordCount() const { return int(doc.m_PileData.m_Records.size()); }
};

Scene* g_scene = nullptr;

// The floor of a drawing: the two curves of each record as QPainter polylines through the
// points the record drawing computes, into a pane picture of the same size.
struct PolylineFloor {
    std::vector<std::vector<QPoint>> curves;  // two per record
    std::vector<QImage> panes;

    explicit PolylineFloor(Scene& s, const std::vector<int>& records) {
        for (int index : records) {
            CPileWave& r = s.Record(index);
            const int plotW = kPaneWidth - 120, plotH = kPaneHeight * 2 / 3;
            const float A = r.AmplitudeScale(1, 0);
            const float f = A > 0 ? float(plotH) * 0.5f / A : 0.0f;
            const float step = float(plotW) / float(r.m_nSamples - 1);
            for (const std::vector<float>* curve : {&r.m_pDisplayV1, &r.m_pDisplayV2}) {
                std::vector<QPoint> pts;
                pts.reserve(curve->size());
                for (size_t i = 0; i < curve->size(); ++i)
                    pts.emplace_back(int(float(i) * step), plotH / 2 + int(-(*curve)[i] * f));
                curves.push_back(std::move(pts));
            }
            panes.push_back(CDC::CreateCompatibleBitmap(kPaneWidth, kPaneHeight));
        }
    }
    void Draw() {
        for (size_t p = 0; p < panes.size(); ++p) {
            QPainter painter(&panes[p]);
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setPen(QPen(Qt::black, 0));
            for (size_t c = 0; c < 2; ++c) {
                const std::vector<QPoint>& pts = curves[2 * p + c];
                painter.drawPolyline(pts.data(), int(pts.size()));
            }
        }
    }
};

std::vector<int> VisibleRecords(Scene& s) { return {0, 1, 2, s.RecordCount() - 1}; }
std::vector<int> AllRecords(Scene& s) {
    std::vector<int> all;
    for (int i = 0; i < s.RecordCount(); ++i) all.push_back(i);
    return all;
}

// The first layout and drawing of the record list and the average pane, as the program shows them.
void FirstDrawingOfTheMainPanes(benchmark::State& state) {
    Scene& s = *g_scene;
    PolylineFloor floor(s, VisibleRecords(s));
    Bench::TimeAgainstFloor(state, [&] { s.Reload(); }, [&] { s.PaintPanes(); }, [&] { floor.Draw(); });
}
BENCHMARK(FirstDrawingOfTheMainPanes)->UseManualTime()->Unit(benchmark::kMillisecond);

// Every record (15 and the average) laid out, rendered and painted in a 1500 x 250 pane.
void EveryRecordDrawn(benchmark::State& state) {
    Scene& s = *g_scene;
    PolylineFloor floor(s, AllRecords(s));
    QImage pane = CDC::CreateCompatibleBitmap(kPaneWidth, kPaneHeight);
    auto op = [&] {
        CDC dc(&pane);
        for (int i = 0; i < s.RecordCount(); ++i) {
            CPileWave& r = s.Record(i);
            r.LayoutWave(0, 0, kPaneWidth, kPaneHeight);
            r.SetFillMode(s.doc.m_Project.FillWave);
            r.RenderWave(dc, FALSE);
            r.PaintWave(dc);
        }
    };
    Bench::TimeAgainstFloor(state, [&] { s.Reload(); }, op, [&] { floor.Draw(); });
}
BENCHMARK(EveryRecordDrawn)->UseManualTime()->Unit(benchmark::kMillisecond);

// A repaint of both panes from the cached pictures while the mouse moves over a row; the
// floor blits the four pictures of the visible records into panes of the same size.
void RepaintFromTheCache(benchmark::State& state) {
    Scene& s = *g_scene;
    s.Reload();
    s.PaintPanes();
    std::vector<QImage> panes(4, CDC::CreateCompatibleBitmap(kPaneWidth, kPaneHeight));
    const std::vector<int> visible = VisibleRecords(s);
    int x = 0;
    auto floor = [&] {
        for (size_t i = 0; i < visible.size(); ++i) {
            QPainter painter(&panes[i]);
            painter.drawImage(QPoint(0, 0), s.Record(visible[i]).m_WaveBitmap);
        }
    };
    auto move = [&] {
        CPileWave& r = s.Record(1);
        r.SetCursorIfInPlot(10 + (x++ % 1300), r.m_PlotRect.top + 50);
    };
    Bench::TimeAgainstFloor(state, move, [&] { s.PaintPanes(); }, floor, true);
}
BENCHMARK(RepaintFromTheCache)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallFontSubstitutions();
    Scene scene;
    if (!scene.Make()) {
        std::fprintf(stderr, "cannot set up the panes on the large file\n");
        return 1;
    }
    g_scene = &scene;
    {
        // The first drawing of the process: fonts, glyph caches and pictures all fresh.
        QCoreApplication::processEvents();
        auto start = Bench::Clock::now();
        scene.PaintPanes();
        const double first = Bench::MsSince(start);
        PolylineFloor floor(scene, VisibleRecords(scene));
        start = Bench::Clock::now();
        floor.Draw();
        const double floorMs = Bench::MsSince(start);
        std::printf("First drawing in a fresh process (list %dx%d, average %dx%d): %.2f ms   floor_ms=%.2f   "
                    "x_floor=%.1f\n",
                    scene.panes.list->viewport()->width(), scene.panes.list->viewport()->height(),
                    scene.panes.average->viewport()->width(), scene.panes.average->viewport()->height(), first, floorMs,
                    floorMs > 0 ? first / floorMs : 0.0);
    }
    return Bench::RunBenchmarks(argc, argv);
}
