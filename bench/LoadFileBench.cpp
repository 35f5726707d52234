// LoadFile of an analysed data file of six records of 1024 samples (about 60 KB) and of
// fifteen records of 4096 samples (about 1 MB), against the floor of reading the same
// file's bytes in the same iteration: goal within 5 times the floor for both. Run by hand
// on an optimised build: build-rel/bench/LoadFileBench
#include "BenchSupport.h"

#include "model/PileData.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// The file's bytes read whole, as the floor of any load.
qint64 ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    const QByteArray bytes = file.readAll();
    benchmark::DoNotOptimize(bytes.constData());
    return bytes.size();
}

void LoadAnalysedFile(benchmark::State& state, int version, int records, int samples) {
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.KDQ");
    const TestData::FileSpec spec = TestData::MakeFileSpec(version, records, samples, 2, true);
    if (!dir.isValid() || !TestData::WriteFile(path, spec)) {
        state.SkipWithError("cannot write the data file");
        return;
    }
    CPileData data;
    Bench::TimeAgainstFloor(
        state, [] {},
        [&] {
            data.LoadFile(path);
            benchmark::DoNotOptimize(data.m_Records.data());
        },
        [&] { ReadBytes(path); });
    state.counters["file_KiB"] = double(QFileInfo(path).size()) / 1024.0;
}

}  // namespace

BENCHMARK_CAPTURE(LoadAnalysedFile, SavedAnalysis1505_6x1024, 1505, 6, 1024)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LoadAnalysedFile, Zynpfdq2002_6x1024, 2002, 6, 1024)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LoadAnalysedFile, Zynpfdq2002_15x4096, 2002, 15, 4096)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return Bench::RunBenchmarks(argc, argv); }
