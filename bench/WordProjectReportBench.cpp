// Cost of the word-processor project report of layout A (the default grid of 5 blocks a
// page, each with its metafile picture) for 50 to 500 piles, from the program's templates
// to the saved document: goal under 5 s for 500. The floor beside it is what the report
// needs whatever it writes: every pile's data file read and an empty document saved.
// rss_growth_KiB is the growth of the resident set over the job after a warm-up job of 50
// piles. Run by hand from an optimised build (build-rel/bench/WordProjectReportBench).
#include "ReportBenchSupport.h"
#include "export/WordOffice.h"
#include "model/PileData.h"
#include "platform/DrawContext.h"
#include "print/RepProjectA.h"
#include "tools/lib/ReportTemplates.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kMaxPiles = 500;

// The piles and, beside them, the program's templates.
struct Fixture : Bench::ProjectPiles {
    Fixture() : ProjectPiles(kMaxPiles) {
        QString error;
        ReportTemplates::WriteAll(dir.path(), &error);
    }
};

Fixture& Files() {
    static Fixture f;
    return f;
}

bool WriteReport(const QStringList& files, const QString& path) {
    Bench::BenchReportHost host(Files().dir.path());
    CRepProjectA report(host, nullptr);
    report.SetItemPaths(files);
    return !report.WriteWordDocument(path).isEmpty();
}

void WordProjectReport(benchmark::State& state) {
    const Fixture& f = Files();
    Bench::TimeProjectJob(state, f.files, f.dir.filePath("report.docx"), WriteReport, "the document was not written");
}
BENCHMARK(WordProjectReport)->Arg(50)->Arg(100)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);

// The floor: every pile's data file read and the template saved as an empty document.
void FloorReadFilesAndEmptyDocument(benchmark::State& state) {
    const Fixture& f = Files();
    const int piles = int(state.range(0));
    for (auto _ : state) {
        CPileData pile;
        for (int i = 0; i < piles; ++i) pile.LoadFile(f.files[i]);
        CWordOffice word;
        word.NewFromTemplate(f.dir.filePath("ProjectReport.dotx"));
        word.SaveDocument(f.dir.filePath("floor.docx"));
    }
    state.counters["per_pile"] = Bench::PerItem(double(piles));
}
BENCHMARK(FloorReadFilesAndEmptyDocument)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return Bench::RunDrawingBenchmarks<QApplication>(argc, argv); }
