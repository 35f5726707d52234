#pragma once
// What the report benchmarks share: a report host on a document of default settings, the
// numbered piles they report on, the empty PDF of the floors, the per-item counter and the
// job loop of the project reports (a warm-up job, then the growth of the resident set at
// its peak).
#include "BenchSupport.h"
#include "model/ZYN_KAPDoc.h"
#include "print/ReportHost.h"
#include "tools/lib/TestDataFiles.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <optional>

namespace Bench {

// The program's report host on a loaded document of default settings; given a folder, the
// templates are read and the pictures written there, otherwise in the program's folders.
class BenchReportHost : public ReportHost {
public:
    explicit BenchReportHost(const QString& folder = QString())
        : m_doc(CString()), m_folder(folder.isEmpty() ? QString() : folder + "/") {
        m_doc.m_bLoaded = 1;
    }
    CZYN_KAPDoc& Document() override { return m_doc; }
    CString WorkFolder() override { return m_folder.isEmpty() ? ReportHost::WorkFolder() : m_folder; }
    CString TemplateFolder() override { return m_folder.isEmpty() ? ReportHost::TemplateFolder() : m_folder; }
    CZYN_KAPDoc m_doc;
    CString m_folder;
};

// Writes pile n (from 1) of spec's shape as B<n>.KDQ in dir, numbered "B-<n>"; its path.
inline QString WriteNumberedPile(const QTemporaryDir& dir, int n, TestData::FileSpec spec) {
    spec.Analysis.PileNumber = QString("B-%1").arg(n);
    const QString path = dir.filePath(QString("B%1.KDQ").arg(n));
    TestData::WriteFile(path, spec);
    return path;
}

// count distinct piles of six records of 1024 samples, printed whole, alternately of the
// versions 1405 and 2001, as an instrument writes a project's, in a folder of their own.
// Without gain every record keeps a gain of 1 (no gain curve under its pile sketch).
struct ProjectPiles {
    QTemporaryDir dir;
    QStringList files;
    explicit ProjectPiles(int count, bool withGain = true) {
        for (int i = 0; i < count; ++i) {
            TestData::FileSpec spec = TestData::MakeFileSpec(i % 2 ? 1405 : 2001, 6, 1024, 2);
            spec.Analysis.PrintSampleCount = 1024;
            if (!withGain)
                for (TestData::RecordSpec& r : spec.Records) r.Gain = 1;
            files << WriteNumberedPile(dir, i + 1, spec);
        }
    }
};

// A 600 dpi PDF with a painter on its first page, as a report begins one: what every
// report writes whatever it draws. Its pages are left empty; the file is complete when
// it goes.
class EmptyPdf {
public:
    explicit EmptyPdf(const QString& path) : m_file(path) {
        m_file.open(QIODevice::WriteOnly);
        m_writer.emplace(&m_file);
        m_writer->setResolution(600);
        m_painter.begin(&*m_writer);
    }
    void NewPage() { m_writer->newPage(); }

private:
    QFile m_file;
    std::optional<QPdfWriter> m_writer;
    QPainter m_painter;
};

// A counter of the time each of n items (piles, pages) takes in an iteration's job.
inline benchmark::Counter PerItem(double n) {
    return benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Runs job(files, path) on the first state.range(0) of the piles in every iteration, after
// a warm-up job of 50 piles (fonts and caches warm); a job that fails stops the benchmark
// with failure. Counts the time per pile and the growth of the resident set at its peak.
template <typename Job>
void TimeProjectJob(benchmark::State& state, const QStringList& piles, const QString& path, Job job,
                    const char* failure) {
    const QStringList files = piles.mid(0, int(state.range(0)));
    job(piles.mid(0, 50), path);
    const double before = ResidentBytes();
    double peak = before;
    for (auto _ : state) {
        if (!job(files, path)) state.SkipWithError(failure);
        peak = std::max(peak, ResidentBytes());
    }
    state.counters["per_pile"] = PerItem(double(files.size()));
    state.counters["rss_growth_KiB"] = (peak - before) / 1024.0;
}

}  // namespace Bench
