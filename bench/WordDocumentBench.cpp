// A 500-page document from the single-pile template: each page a copy of the template in
// a section of its own, its 21 cells and the result filled, a curve metafile inserted,
// then header, footer and the checked save. The floor is writing and flushing a file of
// the document's size.
#include "platform/DrawContext.h"
#include "platform/EmfPaintDevice.h"
#include "platform/WordDocument.h"
#include "tools/lib/ReportTemplates.h"

#include "BenchSupport.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <fcntl.h>

namespace {

// Returns path once the metafile is finished, or an empty string when the device cannot be opened
// or finished; the caller tests for the empty string.
QString MakeCurve(const QString& path) {
    EmfPaintDevice device(path, QSize(570, 214), QRect(QPoint(0, 0), QPoint(15100, 5600)), EmfPaintDevice::Reference(),
                          QString("b") + QChar(0) + QChar(0));
    if (!device.Open()) return QString();
    {
        // The inner block destroys the device context before Finish closes the metafile it draws
        // into.
        CDC dc(&device);
        std::vector<CPoint> points;
        // x runs from 5 to 5 + 1023 * 560 / 1024 = 564 and y stays within 40 to 160, so the curve
        // fits the 570 x 214 picture and leaves room for the text at y 190.
        for (int i = 0; i < 1024; ++i) points.push_back(CPoint(5 + i * 560 / 1024, 100 + int(60 * std::sin(i * 0.05))));
        dc.Polyline(points.data(), int(points.size()));
        dc.TextOut(10, 190, "Pile 1  L=12.5 m");
    }
    return device.Finish() ? path : QString();
}

bool WriteReport(const QString& templatePath, const QString& curve, const QString& out, int pages) {
    WordDocument doc;
    if (!doc.Open(templatePath)) return false;
    for (int page = 1; page <= pages; ++page) {
        // The opened template already supplies the body of page 1, so copies are appended from
        // page 2 on.
        if (page > 1) doc.AppendTemplateBody();
        // Tables count from 1, two to a page: page 3 fills tables 5 and 6.
        const WordTable info = doc.Table(2 * page - 1), design = doc.Table(2 * page);
        for (auto [r, c] : {std::pair{1, 2}, {1, 4}, {2, 2}, {2, 4}, {3, 2}, {4, 2}, {4, 4}})
            doc.SetCellText(doc.Cell(info, r, c), QString("Info %1-%2 of pile %3").arg(r).arg(c).arg(page));
        for (int r = 1; r <= 5; ++r)
            for (int c : {2, 4, 6}) doc.SetCellText(doc.Cell(design, r, c), QString::number(page * 10 + r));
        doc.SetCellText(doc.Cell(design, 7, 1), QString::fromUtf8("测试结果:桩身完整\r"));
        doc.SetCellText(doc.Cell(design, 6, 1), QString::fromUtf8("原始测试曲线：\r"));
        // The picture goes into the cell whose caption was set just before, so the text has to
        // come first.
        if (!doc.AppendCellPicture(doc.Cell(design, 6, 1), curve)) return false;
    }
    WordParagraph footer;
    footer.runs = {WordRun::Plain(QString::fromUtf8("第")), WordRun::Simple("PAGE", "1"), WordRun::Plain(QString::fromUtf8("页"))};
    doc.SetFooter(footer);
    return doc.Save(out);
}

void FloorWrite(const QString& path, qint64 bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return;
    f.write(QByteArray(bytes, 'x'));
    // flush hands Qt's buffer to the system before fsync forces it to disk; fsync alone would miss
    // bytes still held in the QFile.
    f.flush();
    ::fsync(f.handle());
}

void FiveHundredPageDocument(benchmark::State& state) {
    QTemporaryDir dir;
    QString error;
    const QString curve = MakeCurve(dir.filePath("curve.emf"));
    if (curve.isEmpty() || !ReportTemplates::WriteAll(dir.path(), &error)) {
        state.SkipWithError("cannot make the template or the picture");
        return;
    }
    const QString out = dir.filePath("report.docx");
    const int pages = int(state.range(0));
    bool ok = true;
    // WriteReport stands before "&& ok" so that it runs even after a failed round, while one
    // failure keeps ok false. The floor reads the size of the report when it runs, so it needs a
    // saved report to match.
    Bench::TimeAgainstFloor(
        state, [] {}, [&] { ok = WriteReport(dir.filePath("SingleBoltReport.dotx"), curve, out, pages) && ok; },
        [&] { FloorWrite(dir.filePath("floor.bin"), QFileInfo(out).size()); });
    if (!ok) state.SkipWithError("the document was not written");
    state.counters["MB"] = double(QFileInfo(out).size()) / 1e6;
}

BENCHMARK(FiveHundredPageDocument)->Arg(500)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return Bench::RunDrawingBenchmarks<QGuiApplication>(argc, argv); }
