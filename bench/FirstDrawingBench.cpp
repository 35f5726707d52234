// The first drawing of a large file (15 records of 4096 samples and the average) as the
// main view set shows it: the record list (three rows of 1500 x 250) and the average pane
// (1500 x 250), painted by the real panes; every record drawn; and a repaint from the
// cached pictures. Each line prints its floor beside it, measured in the same iteration:
// QPainter polylines of the same points into panes of the same size, or for the repaint
// the blits of the pictures. Before the benchmarks the very first drawing of the process
// (fonts and caches cold) is printed with its floor, and before it the median over fresh
// processes of the first layout and drawing of every record: goal at most 3 times the floor.
// Run by hand on an optimised build: build-rel/bench/FirstDrawingBench
#include "BenchSupport.h"

#include "model/PileData.h"
#include "model/PileWave.h"
#include "model/ZYN_KAPDoc.h"
#include "platform/DrawContext.h"
#include "tests/support/MainViewPanes.h"

#include <QApplication>
#include <QFontDatabase>
#include <QProcess>
#include <QPainter>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <memory>
#include <sys/resource.h>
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

// The child mode: in a fresh process, the first layout and drawing of every record of
// the large file (as EveryRecordDrawn) and then its floor; prints both in ms. The font
// list is loaded on a worker thread from the start, as the program's start does.
int RunFreshEveryRecordChild(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::future<void> fontList = std::async(std::launch::async, [] { QFontDatabase::families(); });
    InstallFontSubstitutions();
    QTemporaryDir dir;
    const QString path = dir.filePath("LARGE.KDQ");
    CZYN_KAPDoc doc{QString()};
    if (!dir.isValid() || !Bench::EnsureLargeFile(path) || !doc.m_PileData.LoadFile(path)) return 1;
    std::vector<CPileWave*> records;
    for (auto& r : doc.m_PileData.m_Records) records.push_back(r.get());
    fontList.wait();  // the program's window shows after it; the drawing comes later
    QImage pane = CDC::CreateCompatibleBitmap(kPaneWidth, kPaneHeight);
    struct rusage before {};
    getrusage(RUSAGE_SELF, &before);
    const auto start = Bench::Clock::now();
    {
        CDC dc(&pane);
        for (CPileWave* r : records) {
            r->LayoutWave(0, 0, kPaneWidth, kPaneHeight);
            r->SetFillMode(doc.m_Project.FillWave);
            r->RenderWave(dc, FALSE);
            r->PaintWave(dc);
        }
    }
    const double first = Bench::MsSince(start);
    struct rusage after {};
    getrusage(RUSAGE_SELF, &after);
    const long faults = after.ru_minflt - before.ru_minflt;
    std::vector<std::vector<QPoint>> curves;
    for (CPileWave* r : records) {
        const int plotW = kPaneWidth - 120, plotH = kPaneHeight * 2 / 3;
        const float A = r->AmplitudeScale(1, 0);
        const float f = A > 0 ? float(plotH) * 0.5f / A : 0.0f;
        const float step = float(plotW) / float(r->m_nSamples - 1);
        for (const std::vector<float>* curve : {&r->m_pDisplayV1, &r->m_pDisplayV2}) {
            std::vector<QPoint> pts;
            pts.reserve(curve->size());
            for (size_t i = 0; i < curve->size(); ++i)
                pts.emplace_back(int(float(i) * step), plotH / 2 + int(-(*curve)[i] * f));
            curves.push_back(std::move(pts));
        }
    }
    // The floor is the polylines alone: drawn once untimed (their panes' pages touched),
    // then timed.
    std::vector<QImage> panes;
    for (size_t p = 0; p < records.size(); ++p) panes.push_back(CDC::CreateCompatibleBitmap(kPaneWidth, kPaneHeight));
    auto polylines = [&] {
        for (size_t p = 0; p < panes.size(); ++p) {
            QPainter painter(&panes[p]);
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setPen(QPen(Qt::black, 0));
            for (size_t c = 0; c < 2; ++c) painter.drawPolyline(curves[2 * p + c].data(), int(curves[2 * p + c].size()));
        }
    };
    polylines();
    const auto floorStart = Bench::Clock::now();
    polylines();
    const double floor = Bench::MsSince(floorStart);
    std::printf("%.3f %.3f %ld\n", first, floor, faults);
    return 0;
}

// The first drawing of every record in fresh processes, runs times: the medians.
void PrintFreshEveryRecord(const char* self, int runs) {
    std::vector<double> firsts, floors, faults;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.start(QString::fromLocal8Bit(self), {"--fresh-every-record"});
        if (!child.waitForFinished(60000)) continue;
        const QList<QByteArray> parts = child.readAllStandardOutput().trimmed().split(' ');
        if (parts.size() != 3) continue;
        firsts.push_back(parts[0].toDouble());
        floors.push_back(parts[1].toDouble());
        faults.push_back(parts[2].toDouble());
    }
    if (firsts.empty()) return;
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double first = median(firsts), floor = median(floors);
    std::printf("First layout and drawing of every record in a fresh process (median of %zu): %.2f ms   "
                "floor_ms=%.2f   x_floor=%.1f   page_faults=%.0f\n",
                firsts.size(), first, floor, floor > 0 ? first / floor : 0.0, median(faults));
}

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--fresh-every-record") == 0) return RunFreshEveryRecordChild(argc, argv);
    PrintFreshEveryRecord(argv[0], 7);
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
