// Cost of a project report of layout A (the default grid of 5 blocks a page) written to
// PDF at 600 dpi through the report printing host, as make-report project-a and the
// print command produce it, for 50 to 500 piles: goal under 5 s for 500. The floor beside
// it is what the report needs whatever it draws: reading every pile's data file and
// emitting the empty PDF pages. rss_growth_KiB is the growth of the resident set over
// the job after a warm-up job of 50 piles. Run by hand from an optimised build
// (build-rel/bench/ProjectReportBench).
#include "BenchSupport.h"
#include "model/PileData.h"
#include "model/ZYN_KAPDoc.h"
#include "platform/DrawContext.h"
#include "print/ProjectLayout.h"
#include "print/RepProjectA.h"
#include "print/ReportHost.h"
#include "tools/lib/TestDataFiles.h"
#include "views/ReportPrintHost.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kMaxPiles = 500;

class BenchHost : public ReportHost {
public:
    BenchHost() : m_doc(CString()) { m_doc.m_bLoaded = 1; }
    CZYN_KAPDoc& Document() override { return m_doc; }
    CZYN_KAPDoc m_doc;
};

// 500 distinct piles of six records of 1024 samples, as an instrument writes them.
struct Fixture {
    QTemporaryDir dir;
    QStringList files;
    Fixture() {
        for (int i = 0; i < kMaxPiles; ++i) {
            TestData::FileSpec spec = TestData::MakeFileSpec(i % 2 ? 1405 : 2001, 6, 1024, 2);
            spec.Analysis.PileNumber = QString("B-%1").arg(i + 1);
            spec.Analysis.PrintSampleCount = 1024;
            const QString path = dir.filePath(QString("B%1.KDQ").arg(i + 1));
            TestData::WriteFile(path, spec);
            files << path;
        }
    }
};

Fixture& Files() {
    static Fixture f;
    return f;
}

bool PrintReport(const QStringList& files, const QString& path) {
    BenchHost host;
    CReportPrintHost printing(&host);
    auto builder = std::make_unique<CRepProjectA>(host, nullptr);
    CRepProjectA* report = builder.get();
    report->SetItemPaths(files);
    printing.SetBuilder(std::move(builder));
    report->CollectItems();
    return printing.PrintToPdf(path, 600);
}

void ProjectReportToPdf(benchmark::State& state) {
    const Fixture& f = Files();
    const QStringList files = f.files.mid(0, int(state.range(0)));
    const QString path = f.dir.filePath("report.pdf");
    PrintReport(f.files.mid(0, 50), path);  // fonts and caches warm
    const double before = Bench::ResidentBytes();
    double peak = before;
    for (auto _ : state) {
        if (!PrintReport(files, path)) state.SkipWithError("the report was not written");
        peak = std::max(peak, Bench::ResidentBytes());
    }
    state.counters["per_pile"] =
        benchmark::Counter(double(files.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["rss_growth_KiB"] = (peak - before) / 1024.0;
}
BENCHMARK(ProjectReportToPdf)->Arg(50)->Arg(100)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);

// The floor: every pile's data file read, and the empty 600 dpi pages of the report.
void FloorReadFilesAndEmptyPages(benchmark::State& state) {
    const Fixture& f = Files();
    const int piles = int(state.range(0));
    const int pages = ProjectPageCount(piles, 5);
    const QString path = f.dir.filePath("floor.pdf");
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        QPdfWriter writer(&file);
        writer.setResolution(600);
        QPainter painter(&writer);
        CPileData pile;
        for (int i = 0; i < piles; ++i) pile.LoadFile(f.files[i]);
        for (int p = 1; p < pages; ++p) writer.newPage();
    }
    state.counters["per_pile"] =
        benchmark::Counter(double(piles), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(FloorReadFilesAndEmptyPages)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

// The report builder asks for the default printer: a full application, headless.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
