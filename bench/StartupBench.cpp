// Start-up of the program on a file of a 5000- or 20 000-file folder, from the start of the process
// to its first shown window, against the floor of a trivial Qt window's start (a
// QApplication showing an empty QWidget). The time until the open has completed (the
// file drawn, the folder scanned) is printed too. Each start is a new process of this
// program in a child mode, offscreen; the real program's start runs the same code as
// its main(). The longest stall of the event loop between the first showing and the
// end of the open is printed as well. Run by hand on an optimised build: build-rel/bench/StartupBench
#include "BenchSupport.h"

#include "app/InstalledQtPrompts.h"
#include "app/ModelDocument.h"
#include "app/ZYN_KAPApp.h"
#include "platform/DrawContext.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

QString g_self;

// Prints "shown" (and flushes) at the first expose of a top-level window, and from then
// on watches how long the event loop goes without running (the longest stall).
class FirstExposeReporter : public QObject {
public:
    bool quitWhenShown = false;
    // The longest time between two turns of the event loop since the window was shown,
    // the time since the last turn included.
    double LongestStallMs() const { return std::max(m_longest, m_sinceTurn.isValid() ? double(m_sinceTurn.nsecsElapsed()) / 1e6 : 0.0); }
    bool eventFilter(QObject* object, QEvent* event) override {
        if (!m_done && event->type() == QEvent::Expose) {
            auto* window = qobject_cast<QWindow*>(object);
            if (window && window->isExposed()) {
                m_done = true;
                std::printf("shown\n");
                std::fflush(stdout);
                if (quitWhenShown) QCoreApplication::quit();
                m_sinceTurn.start();
                m_ticker.setInterval(1);
                QObject::connect(&m_ticker, &QTimer::timeout, [this] {
                    m_longest = std::max(m_longest, double(m_sinceTurn.nsecsElapsed()) / 1e6);
                    m_sinceTurn.restart();
                });
                m_ticker.start();
            }
        }
        return false;
    }

private:
    bool m_done = false;
    QTimer m_ticker;
    QElapsedTimer m_sinceTurn;
    double m_longest = 0.0;
};

int RunTrivialChild(int argc, char** argv) {
    QApplication qapp(argc, argv);
    FirstExposeReporter reporter;
    reporter.quitWhenShown = true;
    qapp.installEventFilter(&reporter);
    QWidget window;
    window.show();
    QTimer::singleShot(20000, &qapp, &QCoreApplication::quit);
    return qapp.exec();
}

// The program's main() with its folders in a work folder, ending once the command-line
// file has opened.
int RunProgramChild(int argc, char** argv, const QString& work, const QString& file) {
    QApplication qapp(argc, argv);
    FirstExposeReporter reporter;
    qapp.installEventFilter(&reporter);
    QApplication::setApplicationName("ZYN_KAP");
    InstallFontSubstitutions();
    const InstalledQtPrompts prompts;
    int result = 1;
    {
        const AppFolders folders{work, work + "/Temp", work + "/cfg/Config.ini", work + "/cfg/ZYN_KAP.ini"};
        CZYN_KAPApp app(folders);
        const QString settings = work + "/settings.xml";
        app.SetDocumentFactory([&] { return std::make_unique<CModelDocument>(settings); });
        if (app.InitInstance({file})) {
            // Whatever the start left to the event loop runs until the file is open.
            QElapsedTimer waited;
            waited.start();
            while (!(app.Document() && app.Document()->IsLoaded()) && waited.elapsed() < 20000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QCoreApplication::processEvents();
            if (app.Document() && app.Document()->IsLoaded()) {
                std::printf("stall %.1f\n", reporter.LongestStallMs());
                std::printf("opened\n");
                std::fflush(stdout);
                result = 0;
            }
        }
    }
    return result;
}

struct ChildTimes {
    double shown = -1.0, opened = -1.0, stall = -1.0;
};

// Starts this program in a child mode and times the lines it prints, from the start.
ChildTimes TimeChild(const QStringList& arguments) {
    ChildTimes t;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    const auto start = Bench::Clock::now();
    child.start(g_self, arguments);
    QByteArray pending;
    while (child.state() != QProcess::NotRunning || child.bytesAvailable() > 0) {
        if (!child.waitForReadyRead(20000) && child.bytesAvailable() == 0) break;
        pending += child.readAll();
        const double ms = Bench::MsSince(start);
        if (t.shown < 0 && pending.contains("shown\n")) t.shown = ms;
        if (t.opened < 0 && pending.contains("opened\n")) {
            t.opened = ms;
            const qsizetype at = pending.indexOf("stall ");
            if (at >= 0) t.stall = pending.mid(at + 6, pending.indexOf('\n', at) - at - 6).toDouble();
        }
        if (t.shown >= 0 && (t.opened >= 0 || arguments.front() == "--trivial-child")) break;
    }
    child.waitForFinished(20000);
    return t;
}

// remembered = 0: a first start on the folder (no settings yet): the open scans the
// folder. remembered = 1: the settings remember the folder's project from the last run
// (its entries, 5000 or 20 000, are in the settings file, and the open needs no scan).
// Goal: the first window within 2 times the trivial window whatever the remembered size.
void FirstWindowOnAFileOfAFolder(benchmark::State& state) {
    const int files = int(state.range(0));
    const bool remembered = state.range(1) != 0;
    const QString folder = Bench::EnsureFolder(files);
    if (folder.isEmpty()) {
        state.SkipWithError("cannot write the folder");
        return;
    }
    const QString file = folder + "/P17.KDQ";
    const QString projectFile = folder + "/" + QFileInfo(folder).fileName() + ".KDQP";
    QTemporaryDir work;
    if (remembered) TimeChild({"--program-child", work.path(), file});  // the run that leaves the settings
    double shownTotal = 0, openedTotal = 0, floorTotal = 0, longestStall = 0;
    for (auto _ : state) {
        QFile::remove(projectFile);
        if (!remembered) QFile::remove(work.path() + "/settings.xml");
        const ChildTimes program = TimeChild({"--program-child", work.path(), file});
        const ChildTimes trivial = TimeChild({"--trivial-child"});
        if (program.shown < 0 || program.opened < 0 || trivial.shown < 0) {
            state.SkipWithError("a child did not report its window");
            return;
        }
        state.SetIterationTime(program.shown / 1000.0);
        shownTotal += program.shown;
        openedTotal += program.opened;
        longestStall = std::max(longestStall, program.stall);
        floorTotal += trivial.shown;
    }
    const double n = double(state.iterations());
    state.counters["floor_ms"] = floorTotal / n;
    state.counters["x_floor"] = shownTotal / floorTotal;
    state.counters["opened_ms"] = openedTotal / n;
    // The longest the window went without repainting between its first showing and the
    // end of the open, over every start.
    state.counters["longest_stall_ms"] = longestStall;
}
BENCHMARK(FirstWindowOnAFileOfAFolder)
    ->ArgNames({"files", "remembered"})
    ->Args({5000, 0})
    ->Args({5000, 1})
    ->Args({20000, 1})
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--trivial-child") == 0) return RunTrivialChild(argc, argv);
    if (argc >= 4 && std::strcmp(argv[1], "--program-child") == 0)
        return RunProgramChild(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    QCoreApplication core(argc, argv);
    g_self = QCoreApplication::applicationFilePath();
    return Bench::RunBenchmarks(argc, argv);
}
