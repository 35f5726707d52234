// Cost of the spectrum page. Both spectra of a 1024-sample record (2k transforms of 1024
// points) beside their floor, the same number of bare transforms; laying out and
// rendering the analysis view's spectrum page at 1600 x 1000 (goal: inside one 60 Hz
// frame, 16 ms), the repaint from the cache that a mouse move causes (goal: under 2 ms)
// and a repaint of the whole laid-out page, beside two floors: filling the page and
// drawing the two curves' polylines, and the platform's repaint of a window of that size
// that only fills itself.
// Run by hand on an optimised build: build-rel/bench/SpectrumBench.
#include "BenchSupport.h"

#include "model/PileData.h"
#include "model/PileWave.h"
#include "model/Spectrum.h"
#include "model/ZYN_KAPDoc.h"
#include "platform/DrawContext.h"
#include "tools/lib/TestDataFiles.h"
#include "views/FrameViewMode.h"
#include "views/SingleAnalysisView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QWindow>
#include <QMouseEvent>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<CPileWave> MakeRecord() {
    auto w = std::make_unique<CPileWave>();
    std::vector<float> v1(1024), v2(1024);
    for (int i = 0; i < 1024; ++i) {
        const float t = float(i) / 1024.0f;
        v1[size_t(i)] = std::sin(600.0f * t) * std::exp(-3.0f * t);
        v2[size_t(i)] = 0.7f * std::sin(600.0f * t - 0.3f) * std::exp(-3.0f * t);
    }
    w->SetCurves(1024, v1.data(), v2.data());
    w->m_C1 = 4000;
    return w;
}

void BothSpectra(benchmark::State& state) {
    const int k = int(state.range(0));
    auto w = MakeRecord();
    CSpectrum s(w.get());
    for (auto _ : state) {
        s.SetRefineFactor(k);
        benchmark::DoNotOptimize(s.m_Curve[0].data());
    }
}
BENCHMARK(BothSpectra)->Arg(1)->Arg(32)->Unit(benchmark::kMicrosecond);

// The floor: the 2k bare transforms that both spectra need.
void BareTransforms(benchmark::State& state) {
    const int k = int(state.range(0));
    std::vector<float> re(1024), im(1024);
    for (int i = 0; i < 1024; ++i) re[size_t(i)] = std::sin(0.1f * float(i));
    for (auto _ : state) {
        for (int t = 0; t < 2 * k; ++t) FftRadix2(re.data(), im.data());
        benchmark::DoNotOptimize(re.data());
    }
}
BENCHMARK(BareTransforms)->Arg(1)->Arg(32)->Unit(benchmark::kMicrosecond);

struct Page {
    CZYN_KAPDoc doc{QString()};
    std::unique_ptr<CSingleAnalysisView> view;
    Page() {
        const QString path = QDir::temp().filePath("zyn-bench-spectrum.KDQ");
        TestData::WriteFile(path, TestData::MakeFileSpec(1505, 6, 1024, 2, true));
        doc.m_PileData.LoadFile(path);
        doc.m_bLoaded = 1;
        doc.m_PileData.m_CurrentRecord = 0;
        FrameViewMode().current = 2;
        view = std::make_unique<CSingleAnalysisView>();
        view->SetDocument(&doc);
        view->OnInitialUpdate();
        view->SetCurrentIndex(0);
        view->resize(1600, 1000);
        view->show();
        // A paint reaches only an exposed window.
        QElapsedTimer timer;
        timer.start();
        while ((!view->windowHandle() || !view->windowHandle()->isExposed()) && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        view->viewport()->repaint();
        painted = view->Spectrum() != nullptr;
    }
    bool painted = false;
};

void SpectrumPageLayoutAndRender(benchmark::State& state) {
    Page page;
    if (!page.painted) state.SkipWithError("the page was not painted");
    for (auto _ : state) {
        page.view->SetLayoutValid(false);
        page.view->viewport()->repaint();
    }
}
BENCHMARK(SpectrumPageLayoutAndRender)->Unit(benchmark::kMillisecond);

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// A mouse move over the plot and the repaint it asks for, as the event loop delivers it.
void SpectrumPageRepaint(benchmark::State& state) {
    Page page;
    if (!page.painted) state.SkipWithError("the page was not painted");
    PaintCounter counter;
    page.view->viewport()->installEventFilter(&counter);
    int x = 0;
    for (auto _ : state) {
        QMouseEvent move(QEvent::MouseMove, QPointF(10 + (x++ % 1400), 300), QPointF(), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(page.view->viewport(), &move);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
    if (counter.paints < int(state.iterations())) state.SkipWithError("a mouse move did not repaint");
}
BENCHMARK(SpectrumPageRepaint)->Unit(benchmark::kMillisecond);

// A repaint of the whole laid-out page from its cache (an expose).
void SpectrumPageWholeRepaint(benchmark::State& state) {
    Page page;
    if (!page.painted) state.SkipWithError("the page was not painted");
    for (auto _ : state) page.view->viewport()->repaint();
}
BENCHMARK(SpectrumPageWholeRepaint)->Unit(benchmark::kMillisecond);

// The floor of a repaint: a window of the same size whose paint only fills it white (the
// platform's own cost of bringing 1600 x 1000 pixels on screen).
class WhiteWidget : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::white); }
};

void EmptyWindowRepaint(benchmark::State& state) {
    WhiteWidget w;
    w.resize(1600, 1000);
    w.show();
    QElapsedTimer timer;
    timer.start();
    while ((!w.windowHandle() || !w.windowHandle()->isExposed()) && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    for (auto _ : state) w.repaint();
}
BENCHMARK(EmptyWindowRepaint)->Unit(benchmark::kMillisecond);

// The floor of a page: filling 1600 x 1000 and drawing two 513-point polylines.
void PageFloor(benchmark::State& state) {
    QImage image = CDC::CreateCompatibleBitmap(1600, 1000);
    std::vector<CPoint> points(513);
    for (int i = 0; i < 513; ++i) points[size_t(i)] = CPoint(i * 1479 / 512, 900 - int(400 * std::fabs(std::sin(0.05 * i))));
    for (auto _ : state) {
        CDC dc(&image);
        dc.FillSolidRect(CRect(0, 0, 1600, 1000), 0xFFFFFF);
        dc.Polyline(points.data(), 513);
        dc.Polyline(points.data(), 513);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(PageFloor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return Bench::RunDrawingBenchmarks<QApplication>(argc, argv); }
