// Cost of the word-processor project report of layout A (the default grid of 5 blocks a
// page, each with its metafile picture) for 50 to 500 piles, from the program's templates
// to the saved document: goal under 5 s for 500. The floor beside it is what the report
// needs whatever it writes: every pile's data file read and an empty document saved.
// rss_growth_KiB is the growth of the resident set over the job after a warm-up job of 50
// piles. Run by hand from an optimised build (build-rel/bench/WordProjectReportBench).
#include "export/WordOffice.h"
#include "model/PileData.h"
#include "model/ZYN_KAPDoc.h"
#include "platform/DrawContext.h"
#include "print/RepProjectA.h"
#include "print/ReportHost.h"
#include "tools/lib/ReportTemplates.h"
#include "tools/lib/TestDataFiles.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kMaxPiles = 500;

class BenchHost : public ReportHost {
public:
    explicit BenchHost(const QString& folder) : m_doc(CString()), m_folder(folder + "/") { m_doc.m_bLoaded = 1; }
    CZYN_KAPDoc& Document() override { return m_doc; }
    CString WorkFolder() override { return m_folder; }
    CString TemplateFolder() override { return m_folder; }
    CZYN_KAPDoc m_doc;
    CString m_folder;
};

struct Fixture {
    QTemporaryDir dir;
    QStringList files;
    Fixture() {
        QString error;
        ReportTemplates::WriteAll(dir.path(), &error);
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

long ResidentKiB() {
    QFile f("/proc/self/statm");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * 4 : 0;
}

bool WriteReport(const QStringList& files, const QString& path) {
    BenchHost host(Files().dir.path());
    CRepProjectA report(host, nullptr);
    report.SetItemPaths(files);
    return !report.WriteWordDocument(path).isEmpty();
}

void WordProjectReport(benchmark::State& state) {
    const Fixture& f = Files();
    const QStringList files = f.files.mid(0, int(state.range(0)));
    const QString path = f.dir.filePath("report.docx");
    WriteReport(f.files.mid(0, 50), path);  // fonts and caches warm
    const long before = ResidentKiB();
    long peak = before;
    for (auto _ : state) {
        if (!WriteReport(files, path)) state.SkipWithError("the document was not written");
        peak = std::max(peak, ResidentKiB());
    }
    state.counters["per_pile"] =
        benchmark::Counter(double(files.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["rss_growth_KiB"] = double(peak - before);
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
    state.counters["per_pile"] =
        benchmark::Counter(double(piles), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(FloorReadFilesAndEmptyDocument)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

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
