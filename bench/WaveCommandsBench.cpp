// Cost of the wave editing and display commands on a 15-record file of 4096 samples:
// each command through the frame's command road, then the new layout and repaint of the
// main view set (average view over the record list) in a 1600 x 1000 window, must fit
// in one 60 Hz frame (16 ms). The floor is the layout and repaint alone, measured in the
// same run. Also the four-level db6 de-noise of 4096 samples (under 1 ms), against one
// Butterworth low-pass of the same samples. Run by hand from an optimised build.
#include "BenchSupport.h"

#include "app/MainFrame.h"
#include "app/ModelDocument.h"
#include "app/ZYN_KAPApp.h"
#include "model/Wavelet.h"
#include "platform/DrawContext.h"
#include "platform/PromptService.h"
#include "platform/WindowMessages.h"
#include "res/resource.h"
#include "tools/lib/TestDataFiles.h"
#include "views/AverageView.h"
#include "views/ZYN_KAPView.h"

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kRecords = 15;
constexpr int kSamples = 4096;

// Every box is answered OK without a word (the restore confirmations).
class QuietPrompts : public PromptService {
public:
    int OwnMessageBox(const CString&, const CString&, bool) override { return IDOK; }
    int PlainMessageBox(const CString&, const CString&, unsigned) override { return IDOK; }
};

struct Program {
    QTemporaryDir dir;
    QuietPrompts prompts;
    std::unique_ptr<CZYN_KAPApp> app;

    Program() {
        SetPromptService(&prompts);
        const QString root = dir.path();
        app = std::make_unique<CZYN_KAPApp>(
            AppFolders{root, root + "/Temp", root + "/Config.ini", root + "/ZYN_KAP.ini"});
        app->SetDocumentFactory([root] { return std::make_unique<CModelDocument>(root + "/settings.xml"); });
        app->SetModalRunner([](QDialog&) { return IDOK; });
        app->InitInstance({});
        const QString file = root + "/P1.KDQ";
        TestData::WriteFile(file, TestData::MakeFileSpec(1505, kRecords, kSamples));
        app->OpenDocumentFile(file);
        Frame()->showNormal();
        Frame()->resize(1600, 1000);
        QApplication::processEvents();
        Frame()->SetActiveView(Frame()->GetRecordListView());
        Frame()->SetControlKeyQuery([] { return false; });
    }
    ~Program() {
        app.reset();
        SetPromptService(nullptr);
    }
    CMainFrame* Frame() const { return app->MainFrame(); }
    // What the screen gets after a command: the main view set laid out and painted.
    void Repaint() const {
        Frame()->GetAverageView()->viewport()->repaint();
        Frame()->GetRecordListView()->viewport()->repaint();
    }
};

// Made after the application object and gone before it.
Program* g_program = nullptr;
Program& TheProgram() { return *g_program; }

void LayoutAndRepaintFloor(benchmark::State& state) {
    Program& p = TheProgram();
    for (auto _ : state) {
        p.Frame()->OnRefreshViews(RefreshCode::All);
        p.Repaint();
    }
}

// A command and the one that undoes it run in turns, so the file stays as it was.
// With repaint false only the command road is timed (its views are left invalid).
void Command(benchmark::State& state, int id, int undo, bool repaint) {
    Program& p = TheProgram();
    // Rotation acts only in the position click mode.
    if (id == ID_ROTATE_UP && !p.Frame()->PositionClickMode()) p.Frame()->OnCommand(ID_ROTATE_POSITION);
    bool forth = true;
    for (auto _ : state) {
        p.Frame()->OnCommand(forth || undo == 0 ? id : undo);
        if (repaint) p.Repaint();
        forth = !forth;
    }
}

void Db6DenoiseFourLevels(benchmark::State& state) {
    const std::vector<float> curve = TestData::MakeCurve(kSamples, 100, 1.0f, 7);
    CWavelet w(curve);
    for (auto _ : state) {
        w.Run(CWavelet::Db6, 4, CWavelet::Soft);
        benchmark::DoNotOptimize(w.Work().data());
    }
}

void ButterworthFloor(benchmark::State& state) {
    const std::vector<float> curve = TestData::MakeCurve(kSamples, 100, 1.0f, 7);
    std::vector<float> out(curve.size());
    for (auto _ : state) {
        CPileWave::ButterworthLowPass(curve.data(), out.data(), kSamples, 20.0f, 2000);
        benchmark::DoNotOptimize(out.data());
    }
}

void RegisterAll() {
    benchmark::RegisterBenchmark("Floor/LayoutAndRepaintMainSet", LayoutAndRepaintFloor)->Unit(benchmark::kMillisecond);
    struct Item { const char* name; int id, undo; } items[] = {
        {"ShiftLeftRight", ID_WAVE_SHIFT_LEFT, ID_WAVE_SHIFT_RIGHT},
        {"MoveUpDown", ID_WAVE_MOVE_UP, ID_WAVE_MOVE_DOWN},
        {"Invert", ID_WAVE_INVERT, 0},
        {"StretchCompress", ID_WAVE_STRETCH, ID_WAVE_COMPRESS},
        {"Zoom150And100", ID_ZOOM_150, ID_ZOOM_100},
        {"ZoomCustom", ID_ZOOM_CUSTOM, ID_ZOOM_20},
        {"FillBothNone", ID_FILL_BOTH, ID_FILL_NONE},
        {"AxisLengthTime", ID_AXIS_LENGTH, ID_AXIS_TIME},
        {"SetAverage", ID_SET_AVERAGE, 0},
        {"SameScale", ID_VIEW_SAME_SCALE, 0},
        {"TimeDifference", ID_TIMEDIFF_VARIABLE, ID_TIMEDIFF_FIXED},
        {"HeadPeakStart", ID_HEAD_PEAK, ID_HEAD_START_POINT},
        {"CurveShowV1AndV1V2", ID_CURVE_SHOW_V1, ID_CURVE_SHOW_V1V2},
        {"CurveShowV2AndV1V2", ID_CURVE_SHOW_V2, ID_CURVE_SHOW_V1V2},
        {"CurveSelect", ID_CURVE_SELECT_V2, ID_CURVE_SELECT_V1},
        {"CurveToggle", ID_CURVE_SELECT_TOGGLE, 0},
        {"IntegrateDifferentiate", ID_INTEGRATE, ID_DIFFERENTIATE},
        {"PositionMode", ID_ROTATE_POSITION, 0},
        {"ZeroRotationMode", ID_ROTATE_ZERO, 0},
        {"RotateUpDown", ID_ROTATE_UP, ID_ROTATE_DOWN},
        {"SelectRecord", ID_SELECT_RECORD_FIRST + 5, ID_SELECT_RECORD_FIRST + 1},
        {"SelectAverage", ID_SELECT_AVERAGE, ID_SELECT_RECORD_FIRST},
        {"CopyPaste", ID_EDIT_COPY, ID_EDIT_PASTE},
        {"RestoreRecord", ID_RESTORE_RECORD, 0},
        {"RestoreFile", ID_RESTORE_FILE, 0},
        {"WaveletTool", ID_WAVELET_TOOL, 0},
    };
    for (bool repaint : {true, false})
        for (const Item& item : items)
            benchmark::RegisterBenchmark((std::string(repaint ? "Command/" : "CommandOnly/") + item.name).c_str(),
                                         Command, item.id, item.undo, repaint)
                ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Floor/ButterworthLowPass4096", ButterworthFloor)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Wavelet/Db6FourLevelsSoft4096", Db6DenoiseFourLevels)->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallFontSubstitutions();
    g_program = new Program;
    RegisterAll();
    const int rc = Bench::RunBenchmarks(argc, argv);
    delete g_program;
    return rc;
}
