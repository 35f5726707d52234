// Cost of a project report of layout A (the default grid of 5 blocks a page) written to
// PDF at 600 dpi through the report printing host, as make-report project-a and the
// print command produce it, for 50 to 1000 piles. Each iteration times the report and,
// beside it, the floor of what the report needs whatever it draws: reading every pile's
// data file and emitting the empty PDF pages (floor_ms, x_floor). pdf_KiB_page is the
// report's size a page; its floor is the same report of the same piles without gain
// (no gain curve under the pile sketches), written once per line (gainless_KiB_page,
// x_gainless): goal under 20 KB a page for 1000 piles. rss_growth_KiB is the growth of
// the resident set over the jobs after a warm-up job of 50 piles. Run by hand from an
// optimised build (build-rel/bench/ProjectReportBench).
#include "ReportBenchSupport.h"
#include "model/PileData.h"
#include "platform/DrawContext.h"
#include "print/ProjectLayout.h"
#include "print/RepProjectA.h"
#include "views/ReportPrintHost.h"

#include <QApplication>
#include <QFileInfo>
#include <benchmark/benchmark.h>

namespace {

constexpr int kMaxPiles = 1000;

Bench::ProjectPiles& Files() {
    static Bench::ProjectPiles f(kMaxPiles);
    return f;
}
Bench::ProjectPiles& GainlessFiles() {
    static Bench::ProjectPiles f(kMaxPiles, false);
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

// The floor: every pile's data file read, and the empty 600 dpi pages of the report.
void ReadFilesAndEmptyPages(const QStringList& files, int pages, const QString& path) {
    Bench::EmptyPdf pdf(path);
    CPileData pile;
    for (const QString& file : files) pile.LoadFile(file);
    for (int p = 1; p < pages; ++p) pdf.NewPage();
}

void ProjectReportToPdf(benchmark::State& state) {
    const Bench::ProjectPiles& f = Files();
    const int piles = int(state.range(0));
    const int pages = ProjectPageCount(piles, 5);
    const QStringList files = f.files.mid(0, piles);
    const QString path = f.dir.filePath("report.pdf");
    const QString floorPath = f.dir.filePath("floor.pdf");
    PrintReport(f.files.mid(0, 50), path);  // fonts and caches warm
    const double before = Bench::ResidentBytes();
    double peak = before;
    double reportMs = 0.0, floorMs = 0.0;
    for (auto _ : state) {
        const auto a = Bench::Clock::now();
        if (!PrintReport(files, path)) state.SkipWithError("the report was not written");
        const double ms = Bench::MsSince(a);
        reportMs += ms;
        state.SetIterationTime(ms / 1000.0);
        peak = std::max(peak, Bench::ResidentBytes());
        const auto b = Bench::Clock::now();
        ReadFilesAndEmptyPages(files, pages, floorPath);
        floorMs += Bench::MsSince(b);
    }
    const double bytesPerPage = double(QFileInfo(path).size()) / double(pages);
    const QString gainlessPath = GainlessFiles().dir.filePath("report.pdf");
    PrintReport(GainlessFiles().files.mid(0, piles), gainlessPath);
    const double gainlessPerPage = double(QFileInfo(gainlessPath).size()) / double(pages);
    const double n = double(state.iterations());
    state.counters["per_pile"] = Bench::PerItem(double(piles));
    state.counters["floor_ms"] = floorMs / n;
    state.counters["x_floor"] = floorMs > 0 ? reportMs / floorMs : 0.0;
    state.counters["pdf_KiB_page"] = bytesPerPage / 1024.0;
    state.counters["gainless_KiB_page"] = gainlessPerPage / 1024.0;
    state.counters["x_gainless"] = gainlessPerPage > 0 ? bytesPerPage / gainlessPerPage : 0.0;
    state.counters["rss_growth_KiB"] = (peak - before) / 1024.0;
}
BENCHMARK(ProjectReportToPdf)->Arg(50)->Arg(200)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

// The report builder asks for the default printer: a full application, headless.
int main(int argc, char** argv) { return Bench::RunDrawingBenchmarks<QApplication>(argc, argv); }
