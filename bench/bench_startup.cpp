// Start-up of the editor against a yardstick: "ledsign --quit-after 1" and
// a plain Qt main window with a menu and a tree (baselinewindow, the same
// option) are started as child processes, one after the other, under the
// offscreen platform. Each launch reports its wall time (spawn to exit) and
// its peak memory (the child's own ru_maxrss from wait4); the counters give
// both programs' medians and the editor's ratio to the yardstick.
//
// WarmStart: launches whose files are in the page cache (a first pair is
// run and not counted), alternating which program starts first.
// FirstStart: a user's first start, made as cold as a user without root can
// make it (the first of them is each program's first launch in this run):
// the editor's data folder is removed before each launch, so that it starts
// without its configuration, default project, splash picture and kept
// pixels and writes them as a first start does, and the cached pages of the
// program file, of every shared library it loads (as "ldd" lists them), of
// the Qt plugins and of the program's folder are dropped (posix_fadvise
// DONTNEED). Pages that other running processes keep mapped stay cached, so
// this is colder than a warm start but not a start after boot.
//
// Both programs run with user folders of the benchmark's own
// ($XDG_DATA_HOME and $XDG_CONFIG_HOME in a temporary folder): the editor
// keeps its data there, never in the user's.
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

const char* const Program = LEDSIGN_PROGRAM;
const char* const Baseline = BASELINE_WINDOW_PROGRAM;

// The user folders the launches get; set in main before any launch.
QTemporaryDir* GUserFolders = nullptr;

// Where the editor keeps its data with the benchmark's folders.
QString EditorDataFolder()
{
    return GUserFolders->filePath(QStringLiteral("data/ledsign"));
}

struct TLaunch
{
    double Milliseconds = 0;
    double PeakMegabytes = 0;
    bool Ok = false;
};

// Runs AProgram "--quit-after 1" to its end, its output discarded.
TLaunch Launch(const char* AProgram)
{
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&Actions, 2, "/dev/null", O_WRONLY, 0);
    char* const Arguments[] = {const_cast<char*>(AProgram), const_cast<char*>("--quit-after"), const_cast<char*>("1"),
                               nullptr};
    TLaunch Result;
    const auto Start = std::chrono::steady_clock::now();
    pid_t Child = 0;
    if (posix_spawn(&Child, AProgram, &Actions, nullptr, Arguments, environ) != 0) {
        posix_spawn_file_actions_destroy(&Actions);
        return Result;
    }
    int Status = 0;
    rusage Usage{};
    const pid_t Ended = wait4(Child, &Status, 0, &Usage);
    const auto End = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&Actions);
    Result.Milliseconds = std::chrono::duration<double, std::milli>(End - Start).count();
    Result.PeakMegabytes = double(Usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    Result.Ok = Ended == Child && WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
    return Result;
}

void DropCachedPages(const QString& AFile)
{
    const int Handle = open(QFile::encodeName(AFile).constData(), O_RDONLY | O_CLOEXEC);
    if (Handle < 0)
        return;
    posix_fadvise(Handle, 0, 0, POSIX_FADV_DONTNEED);
    close(Handle);
}

void DropFolder(const QString& AFolder)
{
    QDirIterator It(AFolder, QDir::Files, QDirIterator::Subdirectories);
    while (It.hasNext())
        DropCachedPages(It.next());
}

// The program, its libraries, the Qt plugins and the program's folder.
void DropProgramPages(const char* AProgram)
{
    QProcess Ldd;
    Ldd.start(QStringLiteral("ldd"), {QString::fromLocal8Bit(AProgram)});
    Ldd.waitForFinished();
    for (const QByteArray& Line : Ldd.readAllStandardOutput().split('\n')) {
        // "libX.so => /path/libX.so (0x...)" or "/lib64/ld-linux... (0x...)"
        const int Slash = Line.indexOf('/');
        const int Address = Line.lastIndexOf(" (");
        if (Slash >= 0 && Address > Slash)
            DropCachedPages(QString::fromLocal8Bit(Line.mid(Slash, Address - Slash)));
    }
    DropFolder(QLibraryInfo::path(QLibraryInfo::PluginsPath));
    // Last: ldd has just read the program's headers.
    DropCachedPages(QString::fromLocal8Bit(AProgram));
    DropFolder(QFileInfo(QString::fromLocal8Bit(AProgram)).absolutePath());
}

double Median(std::vector<double> AValues)
{
    if (AValues.empty())
        return 0;
    std::sort(AValues.begin(), AValues.end());
    const size_t Middle = AValues.size() / 2;
    return AValues.size() % 2 ? AValues[Middle] : (AValues[Middle - 1] + AValues[Middle]) / 2;
}

void Report(benchmark::State& AState, const std::vector<TLaunch>& AProgram, const std::vector<TLaunch>& ABaseline)
{
    std::vector<double> ProgramMs, BaselineMs, ProgramMb, BaselineMb;
    for (const TLaunch& L : AProgram) {
        ProgramMs.push_back(L.Milliseconds);
        ProgramMb.push_back(L.PeakMegabytes);
    }
    for (const TLaunch& L : ABaseline) {
        BaselineMs.push_back(L.Milliseconds);
        BaselineMb.push_back(L.PeakMegabytes);
    }
    const double Time = Median(ProgramMs);
    const double BaseTime = Median(BaselineMs);
    const double Memory = Median(ProgramMb);
    const double BaseMemory = Median(BaselineMb);
    AState.counters["ledsign_ms"] = Time;
    AState.counters["baseline_ms"] = BaseTime;
    AState.counters["time_ratio"] = BaseTime > 0 ? Time / BaseTime : 0;
    AState.counters["ledsign_MB"] = Memory;
    AState.counters["baseline_MB"] = BaseMemory;
    AState.counters["memory_ratio"] = BaseMemory > 0 ? Memory / BaseMemory : 0;
}

bool Record(benchmark::State& AState, std::vector<TLaunch>& AInto, const TLaunch& ALaunch, const char* AName)
{
    if (!ALaunch.Ok) {
        AState.SkipWithError((std::string(AName) + " did not end cleanly").c_str());
        return false;
    }
    AInto.push_back(ALaunch);
    return true;
}

void FirstStart(benchmark::State& AState)
{
    std::vector<TLaunch> Programs, Baselines;
    for (auto _ : AState) {
        // A first start has none of what the editor writes for the user.
        QDir(EditorDataFolder()).removeRecursively();
        QDir(GUserFolders->filePath(QStringLiteral("config/ledsign"))).removeRecursively();
        DropProgramPages(Program);
        if (!Record(AState, Programs, Launch(Program), "ledsign"))
            return;
        if (!QFileInfo::exists(EditorDataFolder() + QStringLiteral("/config/configs.xml"))) {
            AState.SkipWithError("ledsign kept no configuration in the benchmark's data folder");
            return;
        }
        DropProgramPages(Baseline);
        if (!Record(AState, Baselines, Launch(Baseline), "baselinewindow"))
            return;
    }
    Report(AState, Programs, Baselines);
}

void WarmStart(benchmark::State& AState)
{
    // Fills the caches; not counted.
    Launch(Program);
    Launch(Baseline);
    std::vector<TLaunch> Programs, Baselines;
    bool ProgramFirst = true;
    for (auto _ : AState) {
        for (int Turn = 0; Turn < 2; ++Turn) {
            if ((Turn == 0) == ProgramFirst) {
                if (!Record(AState, Programs, Launch(Program), "ledsign"))
                    return;
            } else if (!Record(AState, Baselines, Launch(Baseline), "baselinewindow")) {
                return;
            }
        }
        ProgramFirst = !ProgramFirst;
    }
    Report(AState, Programs, Baselines);
}

} // namespace

// The cold starts first, before anything of this run warmed the caches.
BENCHMARK(FirstStart)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(WarmStart)->Iterations(15)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir UserFolders;
    if (!UserFolders.isValid())
        return 1;
    GUserFolders = &UserFolders;
    // The launches inherit these.
    qputenv("XDG_DATA_HOME", QFile::encodeName(UserFolders.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(UserFolders.filePath(QStringLiteral("config"))));
    QCoreApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
