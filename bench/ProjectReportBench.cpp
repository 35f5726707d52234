// Cost of a project report of layout A (the default grid of 5 blocks a page) written to
// PDF at 600 dpi through the report printing host, as make-report project-a and the
// print command produce it, for 50 to 500 piles: goal under 5 s for 500. The floor beside
// it is what the report needs whatever it draws: reading every pile's data file and
// emitting the empty PDF pages. rss_growth_KiB is the growth of the resident set over
// the job after a warm-up job of 50 piles. Run by hand from an optimised build
// (build-rel/bench/ProjectReportBench).
#include "ReportBenchSupport.h"
#include "model/PileData.h"
#include "platform/DrawContext.h"
#include "print/ProjectLayout.h"
#include "print/RepProjectA.h"
#include "views/ReportPrintHost.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kMaxPiles = 500;

Bench::ProjectPiles& Files() {
    static Bench::ProjectPiles f(kMaxPiles);
    return f;
}

bool PrintReport(const QStringList& files, const QString& path) {
    Bench::BenchReportHost host;
    CReportPrintHost printing(&host);
    auto builder = std::make_unique<CRepProjectA>(host, nullptr);
    CRepProjectA* report = builder.get();
    report->SetItemPaths(files);
    printing.SetBuilder(std::move(builder));
    report->CollectItems();
    return printing.PrintToPdf(path, 600);
}

void ProjectReportToPdf(benchmark::State& state) {
    const Bench::ProjectPiles& f = Files();
    Bench::TimeProjectJob(state, f.files, f.dir.filePath("report.pdf"), PrintReport, "the report was not written");
}
BENCHMARK(ProjectReportToPdf)->Arg(50)->Arg(100)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);

// The floor: every pile's data file read, and the empty 600 dpi pages of the report.
void FloorReadFilesAndEmptyPages(benchmark::State& state) {
    const Bench::ProjectPiles& f = Files();
    const int piles = int(state.range(0));
    const int pages = ProjectPageCount(piles, 5);
    const QString path = f.dir.filePath("floor.pdf");
    for (auto _ : state) {
        Bench::EmptyPdf pdf(path);
        CPileData pile;
        for (int i = 0; i < piles; ++i) pile.LoadFile(f.files[i]);
        for (int p = 1; p < pages; ++p) pdf.NewPage();
    }
    state.counters["per_pile"] = Bench::PerItem(double(piles));
}
BENCHMARK(FloorReadFilesAndEmptyPages)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

// The report builder asks for the default printer: a full application, headless.
int main(int argc, char** argv) { return Bench::RunDrawingBenchmarks<QApplication>(argc, argv); }
