// LoadFile of an analysed data file of six records of 1024 samples (about 60 KB): it must
// stay well under a millisecond, the read itself being the floor.
#include "model/PileData.h"
#include "tools/lib/TestDataFiles.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void LoadAnalysedFile(benchmark::State& state, int version) {
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.KDQ");
    const TestData::FileSpec spec = TestData::MakeFileSpec(version, 6, 1024, 2, true);
    if (!dir.isValid() || !TestData::WriteFile(path, spec)) {
        state.SkipWithError("cannot write the data file");
        return;
    }
    CPileData data;
    for (auto _ : state) {
        data.LoadFile(path);
        benchmark::DoNotOptimize(data.m_Records.data());
    }
    state.SetBytesProcessed(state.iterations() * qint64(TestData::BuildFile(spec).bytes.size()));
}

}  // namespace

BENCHMARK_CAPTURE(LoadAnalysedFile, SavedAnalysis1505, 1505)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LoadAnalysedFile, Zynpfdq2002, 2002)->Unit(benchmark::kMicrosecond);
