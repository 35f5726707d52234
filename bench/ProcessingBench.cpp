// The two Butterworth filters on a padded 1024-sample record (2048 samples), a whole
// filter step of a record, and the up-going wave of a 1024-sample record: each is a few
// thousand multiply-adds and must run in microseconds.
#include "model/PileWave.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

std::vector<float> Signal(int n) {
    std::vector<float> x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) x[std::size_t(i)] = std::sin(float(i) * 0.07f) + 0.3f * std::sin(float(i) * 1.3f);
    return x;
}

void BM_ButterworthLowPass(benchmark::State& state) {
    const std::vector<float> x = Signal(2048);
    std::vector<float> y(x.size());
    for (auto _ : state) {
        CPileWave::ButterworthLowPass(x.data(), y.data(), int(x.size()), 20.0f, 2000);
        benchmark::DoNotOptimize(y.data());
    }
}
BENCHMARK(BM_ButterworthLowPass);

void BM_ButterworthHighPass(benchmark::State& state) {
    const std::vector<float> x = Signal(2048);
    std::vector<float> y(x.size());
    for (auto _ : state) {
        CPileWave::ButterworthHighPass(x.data(), y.data(), int(x.size()), 20.0f, 200);
        benchmark::DoNotOptimize(y.data());
    }
}
BENCHMARK(BM_ButterworthHighPass);

// Padding, filtering and realignment of one curve, as the cut-off setters run it.
void BM_ApplyDigitalFilter(benchmark::State& state) {
    const std::vector<float> x = Signal(1024);
    CPileWave w;
    w.SetCurves(1024, x.data(), x.data());
    w.m_Dt = 20.0f;
    w.m_LowPass = 2000;
    for (auto _ : state) {
        w.m_pV1 = x;
        w.ApplyDigitalFilter(0, true);
        benchmark::DoNotOptimize(w.m_pV1.data());
    }
}
BENCHMARK(BM_ApplyDigitalFilter);

void BM_ComputeUpgoingWave(benchmark::State& state) {
    const std::vector<float> x = Signal(1024);
    CPileWave w;
    w.SetCurves(1024, x.data(), x.data());
    w.m_T1 = 40;
    w.m_T2 = 52;
    for (auto _ : state) {
        w.ComputeUpgoingWave();
        benchmark::DoNotOptimize(w.m_pVup.data());
    }
}
BENCHMARK(BM_ComputeUpgoingWave);

}  // namespace
