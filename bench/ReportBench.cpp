// Cost of a 100-page single-pile report written to PDF at 600 dpi through the report
// printing host, as make-report and the print command produce it: goal under 50 ms a
// page. The floor beside it is what every page needs whatever the report draws: reading
// the pile's data file and emitting an empty PDF page. The memory counter is the growth
// of the resident set over a 100-page job after a 10-page one: it stays flat when no page
// is held after it is drawn. Run by hand from an optimised build (build-rel/bench/ReportBench).
#include "ReportBenchSupport.h"

#include "model/PileData.h"
#include "platform/DrawContext.h"
#include "print/RepSingle.h"
#include "views/ReportPrintHost.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kPages = 100;
constexpr int kFiles = 5;

struct Fixture {
    QTemporaryDir dir;
    QStringList items;
    Fixture() {
        QStringList files;
        for (int i = 0; i < kFiles; ++i)
            files << Bench::WriteNumberedPile(dir, i + 1, TestData::MakeFileSpec(1505, 6, 1024, 2));
        for (int p = 0; p < kPages; ++p) items << files[p % kFiles];
    }
};

Fixture& Files() {
    static Fixture f;
    return f;
}

bool PrintReport(const QStringList& items, const QString& path) {
    Bench::BenchReportHost host;
    CReportPrintHost printing(&host);
    CPileData pile;
    printing.CreateSingleReport(pile, nullptr)->SetItems(items);
    return printing.PrintToPdf(path, 600);
}

void SingleReport100PagesToPdf(benchmark::State& state) {
    const Fixture& f = Files();
    const QString path = f.dir.filePath("report.pdf");
    PrintReport(f.items.mid(0, 10), path);  // fonts and caches warm
    const double before = Bench::ResidentBytes();
    for (auto _ : state) {
        if (!PrintReport(f.items, path)) state.SkipWithError("the report was not written");
    }
    state.counters["per_page"] = Bench::PerItem(double(kPages));
    state.counters["rss_growth_KiB"] = (Bench::ResidentBytes() - before) / 1024.0;
}
BENCHMARK(SingleReport100PagesToPdf)->Unit(benchmark::kMillisecond);

// The floor: the data file of every page read, and an empty 600 dpi page per page.
void FloorReadFileAndEmptyPage(benchmark::State& state) {
    const Fixture& f = Files();
    const QString path = f.dir.filePath("floor.pdf");
    for (auto _ : state) {
        Bench::EmptyPdf pdf(path);
        CPileData pile;
        for (int p = 0; p < kPages; ++p) {
            if (p > 0) pdf.NewPage();
            pile.LoadFile(f.items[p]);
        }
    }
    state.counters["per_page"] = Bench::PerItem(double(kPages));
}
BENCHMARK(FloorReadFileAndEmptyPage)->Unit(benchmark::kMillisecond);

}  // namespace

// The report builder asks for the default printer: a full application, headless.
int main(int argc, char** argv) { return Bench::RunDrawingBenchmarks<QApplication>(argc, argv); }
