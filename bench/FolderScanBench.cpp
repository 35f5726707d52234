// Opening a project folder (scan, sort, project file written) of 1000, 5000 and 20 000
// data files, against the floor of a plain scan of the same folder in the same
// iteration: listing it and, for every data file, an open, an fstat, one read of the
// first 64 bytes and a close. Goal: at most 2.5 times the floor. The per-file time shows
// whether the open stays linear. Run by hand on an optimised build:
// build-rel/bench/FolderScanBench (strace -c -f counts the system calls a file).
#include "BenchSupport.h"

#include "model/ProjectInfo.h"

#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The plain scan: every file of the folder listed, each .KDQ opened, its size taken and
// its header bytes read.
int PlainScan(const QString& folder) {
    int read = 0;
    char header[64];
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.endsWith(QStringLiteral(".KDQ"))) continue;
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::read(fd, header, sizeof header) > 0) ++read;
        ::close(fd);
    }
    return read;
}

void OpenProjectFolder(benchmark::State& state) {
    const int count = int(state.range(0));
    const QString folder = Bench::EnsureFolder(count);
    if (folder.isEmpty()) {
        state.SkipWithError("cannot write the folder");
        return;
    }
    CProjectInfo project;
    int listed = 0;
    const double ms = Bench::TimeAgainstFloor(
        state, [] {}, [&] { project.OpenFolder(folder); }, [&] { listed = PlainScan(folder); });
    state.counters["files"] = double(project.m_Files.size());
    state.counters["us_per_file"] = ms * 1000.0 / double(count);
    if (listed != count) state.SkipWithError("the plain scan did not read every file");
}
BENCHMARK(OpenProjectFolder)->Arg(1000)->Arg(5000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);  // texts and dates of the headers
    return Bench::RunBenchmarks(argc, argv);
}
