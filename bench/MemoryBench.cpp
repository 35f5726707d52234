// What the program holds with a 15 x 4096 file open (about 1 MB on disk) beyond what it
// holds with no file: the real application started offscreen with no file (the
// baseline), then the file opened and its panes drawn. Printed as the growth of the
// resident set (/proc/self/statm) and of the bytes malloc has handed out (mallinfo2),
// beside the floor: the file's own size.
// Run by hand on an optimised build: build-rel/bench/MemoryBench
#include "BenchSupport.h"

#include "app/DocTemplate.h"
#include "app/MainFrame.h"
#include "app/ModelDocument.h"
#include "app/ZYN_KAPApp.h"
#include "model/PileData.h"
#include "model/PileWave.h"
#include "model/ZYN_KAPDoc.h"
#include "dialogs/QtPromptService.h"
#include "platform/DrawContext.h"
#include "views/BaseView.h"

#include <QApplication>
#include <QTemporaryDir>

namespace {

void Settle() { Bench::RunEventsUntil([] { return false; }, 300); }

void MemoryWithTheLargeFileOpen(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = dir.filePath("project/LARGE.KDQ");
    if (!dir.isValid() || !Bench::EnsureLargeFile(file)) {
        state.SkipWithError("cannot write the large file");
        return;
    }
    const AppFolders folders{dir.path(), dir.filePath("Temp"), dir.filePath("cfg/Config.ini"),
                             dir.filePath("cfg/ZYN_KAP.ini")};
    const QString settings = dir.filePath("settings.xml");
    for (auto _ : state) {
        CZYN_KAPApp app(folders);
        app.SetDocumentFactory([&] { return std::make_unique<CModelDocument>(settings); });
        if (!app.InitInstance({})) {
            state.SkipWithError("the program did not start");
            return;
        }
        // Panes about 1500 pixels wide, as on a full-HD screen.
        app.MainFrame()->showNormal();
        app.MainFrame()->resize(1920, 1080);
        Settle();
        const double rss0 = Bench::ResidentBytes(), heap0 = Bench::HeapBytes();
        if (!app.OpenDocumentFile(file)) {
            state.SkipWithError("the file did not open");
            return;
        }
        const double heapLoaded = Bench::HeapBytes();  // read and laid out, nothing drawn yet
        Settle();
        const double rss1 = Bench::ResidentBytes(), heap1 = Bench::HeapBytes();
        const double mb = 1024.0 * 1024.0;
        state.counters["rss_growth_MB"] = (rss1 - rss0) / mb;
        state.counters["heap_growth_MB"] = (heap1 - heap0) / mb;
        state.counters["heap_growth_before_drawing_MB"] = (heapLoaded - heap0) / mb;
        state.counters["floor_file_MB"] = double(QFileInfo(file).size()) / mb;
        double pictures = 0;
        if (CZYN_KAPDoc* model = app.Document()->ModelDocument())
            for (const auto& r : model->m_PileData.m_Records)
                for (const QImage* image : {&r->m_WaveBitmap, &r->m_AnalysisBitmap, &r->m_Sketch.m_Bitmap,
                                            &r->m_Readout1.m_Bitmap, &r->m_Readout2.m_Bitmap})
                    pictures += double(image->sizeInBytes());
        state.counters["pictures_MB"] = pictures / mb;
        if (CBaseView* list = app.Template(0)->m_pBottomPane) {
            state.counters["list_w"] = list->viewport()->width();
            state.counters["list_h"] = list->viewport()->height();
        }
    }
}
BENCHMARK(MemoryWithTheLargeFileOpen)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    InstallFontSubstitutions();
    QtPromptService prompts;
    SetPromptService(&prompts);
    const int rc = Bench::RunBenchmarks(argc, argv);
    SetPromptService(nullptr);
    return rc;
}
