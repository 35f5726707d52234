#pragma once
// What the benchmarks share: the generated data (a 15 x 4096 file, folders of many small
// data files), a timer that measures an operation and its floor in the same iteration and
// reports both on one line, the process's memory as the kernel and malloc see it, and the
// run of the chosen benchmarks that ends every main.
#include "platform/DrawContext.h"
#include "tools/lib/TestDataFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <unistd.h>

namespace Bench {

// A pile data file of 15 records of 4096 samples (with the average, 16 drawn records),
// analysed, with two defects per record: about 1 MB.
inline TestData::FileSpec LargeFileSpec() { return TestData::MakeFileSpec(2002, 15, 4096, 2, true); }

// Writes the large file at path unless it is there already.
inline bool EnsureLargeFile(const QString& path) {
    if (QFileInfo(path).size() > 0) return true;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return TestData::WriteFile(path, LargeFileSpec());
}

// A folder of count small data files (one record of 256 samples, the versions in turn),
// written once under the system's temporary folder and reused by later runs.
inline QString EnsureFolder(int count) {
    const QString folder = QDir::temp().filePath(QString("zyn-bench-folder-%1").arg(count));
    QDir dir(folder);
    const QString last = dir.filePath(QString("P%1.KDQ").arg(count));
    if (QFileInfo::exists(last)) return folder;
    dir.mkpath(".");
    for (int i = 1; i <= count; ++i) {
        const int version = TestData::kAllVersions[size_t(i) % TestData::kAllVersions.size()];
        TestData::FileSpec spec = TestData::MakeFileSpec(version, 1, 256, 1, true);
        if (!TestData::WriteFile(dir.filePath(QString("P%1.KDQ").arg(i)), spec)) return QString();
    }
    return folder;
}

// Runs the event loop for about ms milliseconds, or until done() holds.
template <typename Done>
bool RunEventsUntil(Done done, int ms = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

using Clock = std::chrono::steady_clock;
inline double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Times op and floor once per iteration: the benchmark's own time is op's (manual time),
// and the counters "floor_ms" and "x_floor" print the floor and the ratio beside it.
// prepare runs untimed before each op (a fresh load, a cleared cache). With apart set the
// floor runs as many times after the op's loop instead of beside each op (for work so
// short that the two would only evict each other's data from the caches). Returns the
// mean time of op in milliseconds.
template <typename Prepare, typename Op, typename Floor>
double TimeAgainstFloor(benchmark::State& state, Prepare prepare, Op op, Floor floor, bool apart = false) {
    double opTotal = 0.0, floorTotal = 0.0;
    for (auto _ : state) {
        prepare();
        const auto a = Clock::now();
        op();
        const double opMs = MsSince(a);
        opTotal += opMs;
        state.SetIterationTime(opMs / 1000.0);
        if (apart) continue;
        const auto b = Clock::now();
        floor();
        floorTotal += MsSince(b);
    }
    if (apart) {
        const auto b = Clock::now();
        for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) floor();
        floorTotal = MsSince(b);
    }
    const double n = double(state.iterations());
    state.counters["floor_ms"] = floorTotal / n;
    state.counters["x_floor"] = floorTotal > 0.0 ? opTotal / floorTotal : 0.0;
    return n > 0 ? opTotal / n : 0.0;
}

// Resident set size in bytes (/proc/self/statm) and the bytes malloc has handed out.
inline double ResidentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}
inline double HeapBytes() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks) + double(m.hblkhd);
}

// Takes the benchmark's own arguments out of argv, runs the benchmarks they choose and
// returns main's exit code (1 for an argument nobody knows).
inline int RunBenchmarks(int& argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The main of a benchmark that draws: an application of type App (QGuiApplication, or
// QApplication for widgets) offscreen with the program's font substitutions, then the
// benchmarks.
template <typename App>
int RunDrawingBenchmarks(int& argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    InstallFontSubstitutions();
    return RunBenchmarks(argc, argv);
}

}  // namespace Bench
