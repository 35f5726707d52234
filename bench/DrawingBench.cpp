// Cost of the wave drawing of the main view set: laying out and rendering the four
// records of a 1024-sample file in 1500 x 250 panes must fit well inside one 60 Hz
// frame (16 ms), and a paint from the cached bitmap (what a mouse move costs) well
// under 2 ms. Run by hand: build/bench/DrawingBench (a build without sanitizers).
#include "BenchSupport.h"

#include "model/PileWave.h"
#include "platform/DrawContext.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kSamples = 1024;
constexpr int kWidth = 1500;
constexpr int kHeight = 250;

std::unique_ptr<CPileWave> MakeRecord(int number) {
    auto w = std::make_unique<CPileWave>();
    std::vector<float> v1(kSamples), v2(kSamples);
    for (int i = 0; i < kSamples; ++i) {
        const float t = float(i) / kSamples;
        v1[size_t(i)] = std::sin(60.0f * t + float(number)) * std::exp(-3.0f * t);
        v2[size_t(i)] = 0.7f * std::sin(60.0f * t - 0.3f + float(number)) * std::exp(-3.0f * t);
    }
    w->SetCurves(kSamples, v1.data(), v2.data());
    w->m_RecordNo = number;
    w->m_RecordCount = 4;
    w->m_Head = 100;
    w->m_End = 800;
    w->m_C = w->m_C1 = 4000;
    w->m_Gain = 3;
    w->m_Defects.push_back(PileDefect{400, 2, 0, 1});
    w->SetFillMode(1);
    return w;
}

void LayoutRenderPaintFourRecords(benchmark::State& state) {
    std::vector<std::unique_ptr<CPileWave>> records;
    for (int i = 1; i <= 4; ++i) records.push_back(MakeRecord(i));
    QImage pane = CDC::CreateCompatibleBitmap(kWidth, kHeight);
    CDC dc(&pane);
    for (auto _ : state) {
        for (auto& w : records) {
            w->LayoutWave(0, 0, kWidth, kHeight);
            w->RenderWave(dc, 0);
            w->PaintWave(dc);
        }
        benchmark::DoNotOptimize(pane.constBits());
    }
}
BENCHMARK(LayoutRenderPaintFourRecords)->Unit(benchmark::kMillisecond);

void PaintFromCachedBitmap(benchmark::State& state) {
    auto w = MakeRecord(2);
    QImage pane = CDC::CreateCompatibleBitmap(kWidth, kHeight);
    CDC dc(&pane);
    w->LayoutWave(0, 0, kWidth, kHeight);
    w->RenderWave(dc, 0);
    int x = 0;
    for (auto _ : state) {
        w->m_CursorX = 10 + (x++ % 1300);  // the mouse moves over the plot
        w->m_CursorY = 50;
        w->PaintWave(dc);
        benchmark::DoNotOptimize(pane.constBits());
    }
}
BENCHMARK(PaintFromCachedBitmap)->Unit(benchmark::kMicrosecond);

}  // namespace

// Text needs a running Qt application; the drawing runs headless.
int main(int argc, char** argv) { return Bench::RunDrawingBenchmarks<QGuiApplication>(argc, argv); }
