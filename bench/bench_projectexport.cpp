// Exporting a project of many picture items through the main window's
// command, as the user runs it: a project of one picture region showing
// pictures kept in sub-folders of 50 of the project folder, exported
// (Project -> Export project) into a folder the file chooser gives.
// - ExportIntoNewFolder: each round exports into a folder that does not
//   exist yet.
// - ExportOverEarlierExport: each round exports into the folder of the round
//   before, which holds the same project already.
// The project folder holds the project and its pictures only, so that a copy
// of the whole folder and a copy of the project carry the same files. Every
// file is written new-then-replace and synced to the disk, so the time is
// mostly the disk's: the benchmark reports the wall time per round and, as
// the counter "cpu_ms", the processor time of the process per round.
//
// Runs close together disturb each other: each run removes its temporary
// folders at its end, and ext4 without a journal does not give a new file an
// inode freed in the last minute (six while its inode table is unwritten), so
// files are made more slowly right after a run, or beside a build that makes
// and removes many temporary files. To compare two builds, run them in turn
// with "sync" and a pause of a minute before each run, and note the load.
//
// For counts that the machine's load does not move, run it under
//   valgrind --tool=callgrind
//   --toggle-collect='TProjectController::ActionExportProjectExecute()'
// naming the command exactly: a pattern such as '*ActionExportProjectExecute*'
// also matches the lambdas inside the command, and entering one toggles the
// collection off again, so that the copy they run would not be counted.
// Qt's painting helper threads are not counted, and the window, painted at
// most every 50 ms while the copy runs, is painted several times as often
// under callgrind as in a normal run.
//
// The environment sets the size of the run, so that the same benchmark
// measures a small and a large project (whole numbers; a value out of range
// stops the benchmark with a message):
// - LEDSIGN_BENCH_PICTURES: the number of pictures, 200 unless set
//   (1 to 100000);
// - LEDSIGN_BENCH_PICTURE_BYTES: the size of each picture file in bytes,
//   32768 unless set (1024 to 67108864);
// - LEDSIGN_BENCH_ROUNDS: the exports per repetition, 10 unless set (1 to
//   1000); a few are enough for thousands of pictures;
// - LEDSIGN_BENCH_REPETITIONS: the repetitions of each benchmark, 3 unless
//   set (1 to 100); the benchmark sets them itself, so the command line's
//   --benchmark_repetitions does not change them.
// For example, 4,000 pictures of 13.5 KB, two rounds, the new folder only
// (one command line):
//   LEDSIGN_BENCH_PICTURES=4000 LEDSIGN_BENCH_PICTURE_BYTES=13824 LEDSIGN_BENCH_ROUNDS=2
//   build/bench/bench_projectexport --benchmark_filter=ExportIntoNewFolder
#include "common/config/apppaths.h"
#include "common/config/systemconfighandler.h"
#include "common/core/messageboxes.h"
#include "common/text/fontsetup.h"
#include "model/program/programinfo.h"
#include "model/screen/cardmodelfilewriter.h"
#include "model/screen/cardmodelinfohandler.h"
#include "model/program/programlist.h"
#include "model/project/projectdocument.h"
#include "model/project/projecthandler.h"
#include "model/regionkinds/pictureregioninfo.h"
#include "model/regionkinds/rtfregion.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regionlist.h"
#include "model/screen/ledfactory.h"
#include "model/screen/ledfactorylist.h"
#include "model/screen/monitorinfo.h"
#include "render/pictures/resourcehelper.h"
#include "ui/mainwindow/mainform.h"
#include "ui/mainwindow/projectcontroller.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <utility>

namespace {

// The size of the run, from the environment (see above).
int Pictures = 200;
int PictureBytes = 32 * 1024;
int Rounds = 10;
int Repetitions = 3;

// Reads the whole number the environment variable AName holds into AValue,
// which keeps its default when the variable is not set; false, with a
// message on stderr, when it is not a number from AMin to AMax.
bool ReadSetting(const char* AName, int AMin, int AMax, int& AValue)
{
    if (!qEnvironmentVariableIsSet(AName))
        return true;
    bool Ok = false;
    const int Value = qEnvironmentVariable(AName).trimmed().toInt(&Ok);
    if (!Ok || Value < AMin || Value > AMax) {
        std::fprintf(stderr, "%s must be a whole number from %d to %d.\n", AName, AMin, AMax);
        return false;
    }
    AValue = Value;
    return true;
}

// The picture's path inside the project folder: sub-folders of 50.
QString PicturePath(int AIndex)
{
    return QStringLiteral("pics/%1/p%2.png").arg(AIndex / 50).arg(AIndex);
}

double CpuMs()
{
    timespec Now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &Now);
    return double(Now.tv_sec) * 1e3 + double(Now.tv_nsec) / 1e6;
}

// Every question is answered Yes, every note closed.
class TYesBoxes : public IMessageBoxes
{
public:
    int Show(const TMessageBoxRequest& ARequest) override
    {
        ++Shown;
        return ARequest.Buttons == TMessageBoxButtons::Ok ? idOk : idYes;
    }
    int Shown = 0;
};

// A PNG file of PictureBytes bytes: a picture followed by filler the
// decoder does not read (the picture alone is far below the least size
// allowed).
QByteArray PictureFile(int AIndex)
{
    QImage Picture(16, 16, QImage::Format_RGB32);
    Picture.fill(QColor::fromRgb(AIndex % 256, 80, 160));
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Picture.save(&Buffer, "PNG");
    Bytes.append(QByteArray(PictureBytes - Bytes.size(), char(AIndex)));
    return Bytes;
}

// Saves the project into AFileName: one screen, one program, one picture
// region showing the pictures, each written into a sub-folder of the
// project folder (PicturePath: "pics/<n / 50>/p<n>.png").
void MakeProject(const QString& AFileName)
{
    const QString Folder = GSystemConfigHandler()->GetProjectFolder();
    TLedFactoryList Screens;
    auto* Screen = new TLedFactory();
    Screen->MonitorInfo()->SetName(QStringLiteral("屏幕"));
    Screens.Add(Screen);
    const int Width = Screen->MonitorInfo()->Width();
    const int Height = Screen->MonitorInfo()->Height();
    auto* Program = new TProgramInfo(nullptr, Width, Height);
    Program->SetScreen(Screen->MonitorInfo());
    Screen->Programs()->Add(Program);
    TRegionBaseInfo Base;
    Base.SetWidth(16);
    Base.SetHeight(16);
    auto* Region = new TPictureRegionInfo(nullptr, &Base, Width, Height);
    Region->SetScreen(Screen->MonitorInfo());
    for (int Index = 0; Index < Pictures; ++Index) {
        const QString Relative = PicturePath(Index);
        QDir().mkpath(QFileInfo(Folder + Relative).absolutePath());
        QFile File(Folder + Relative);
        File.open(QIODevice::WriteOnly);
        File.write(PictureFile(Index));
        File.close();
        Region->AddItem(TRtfRegion::TypePicture, Relative, false, false);
    }
    Program->Regions()->Add(Region);
    TProjectDocument Writer;
    TProjectHandler(Writer.DataModule()).SaveProject(Screens, AFileName);
}

QTemporaryDir* Scratch = nullptr;
TMainForm* Form = nullptr;
QString ChosenFolder;

int NextNumber()
{
    static int Number = 0;
    return ++Number;
}

// Exports the open project into the folder AFolder gives for each round.
template <typename TFolder>
void RunExports(benchmark::State& AState, TFolder AFolder)
{
    // The last picture, which an export that carried them all holds.
    const QString LastPicture = QLatin1Char('/') + PicturePath(Pictures - 1);
    double CpuTotal = 0;
    int Done = 0;
    for (auto _ : AState) {
        ChosenFolder = AFolder();
        const double CpuBefore = CpuMs();
        const auto Start = std::chrono::steady_clock::now();
        Form->Project().ActionExportProjectExecute();
        const std::chrono::duration<double> Wall = std::chrono::steady_clock::now() - Start;
        CpuTotal += CpuMs() - CpuBefore;
        ++Done;
        AState.SetIterationTime(Wall.count());
        if (!QFileInfo::exists(ChosenFolder + LastPicture))
            AState.SkipWithError("the export did not hold the pictures");
    }
    AState.counters["cpu_ms"] = CpuTotal / Done;
    AState.counters["files"] = Pictures + 1;
}

void ExportIntoNewFolder(benchmark::State& AState)
{
    RunExports(AState, [] { return Scratch->filePath(QStringLiteral("new%1").arg(NextNumber())); });
}

void ExportOverEarlierExport(benchmark::State& AState)
{
    const QString Folder = Scratch->filePath(QStringLiteral("again"));
    ChosenFolder = Folder;
    Form->Project().ActionExportProjectExecute();
    RunExports(AState, [Folder] { return Folder; });
}

} // namespace

int main(int argc, char** argv)
{
    if (!ReadSetting("LEDSIGN_BENCH_PICTURES", 1, 100000, Pictures) ||
        !ReadSetting("LEDSIGN_BENCH_PICTURE_BYTES", 1024, 64 * 1024 * 1024, PictureBytes) ||
        !ReadSetting("LEDSIGN_BENCH_ROUNDS", 1, 1000, Rounds) ||
        !ReadSetting("LEDSIGN_BENCH_REPETITIONS", 1, 100, Repetitions))
        return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    FontSetup::InstallFontAliases(QStringLiteral(LEDSIGN_DATA_DIR));
    QApplication App(argc, argv);
    QTemporaryDir Data;
    QTemporaryDir Exports;
    Scratch = &Exports;
    AppPaths::SeedFolder(QStringLiteral(LEDSIGN_DATA_DIR), Data.path());
    AppPaths::SetAppFolder(Data.path());
    GSystemConfigHandler()->Init();
    InstallBuiltInPictures();
    // The window needs a card model table; the project's screen has the
    // default model, which it names.
    {
        TCardModelInfo Model;
        Model.Name = QStringLiteral("M4S");
        Model.ColorCount = 1;
        Model.MaxWidth = 1024;
        Model.MaxHeight = 256;
        Model.MaxArea = 1024 * 256;
        Model.CapacityKB = 512;
        Model.MaxProgramCount = 8;
        Model.MaxRegionCount = 8;
        Model.CanAddPicture = true;
        Model.MaxPictureRegionCount = 8;
        const QString Folder = GSystemConfigHandler()->GetConfigFolder();
        QDir().mkpath(Folder);
        TCardModelFileWriter::Save(Folder + TCardModelInfoHandler::FileName(), {Model});
    }
    auto Boxes = std::make_shared<TYesBoxes>();
    MessageBoxes::Install(Boxes);
    const QString Project = GSystemConfigHandler()->GetDefaultProjectFile();
    MakeProject(Project);
    GSystemConfigHandler()->SetLastProjectFileName(Project);

    TMainForm Window;
    if (!Window.FormCreate()) {
        std::fprintf(stderr, "The window could not be made.\n");
        return 1;
    }
    // Shown, the window opens the last project.
    Window.show();
    if (Window.Document().FileName() != Project) {
        std::fprintf(stderr, "The project %s did not open.\n", qPrintable(Project));
        return 1;
    }
    // The window does its work after the open (the views of the regions)
    // before the rounds, so that an export that serves the events measures
    // its own painting only.
    {
        QEventLoop Settle;
        QTimer::singleShot(3000, &Settle, &QEventLoop::quit);
        Settle.exec();
    }
    Window.Project().SetFileDialogHook(
        [](TProjectController::TFileDialogKind, const QString&, const QString&) { return ChosenFolder; });
    Form = &Window;

    // Registered here, where the rounds and repetitions are known.
    for (const auto& [Name, Function] : {std::pair{"ExportIntoNewFolder", &ExportIntoNewFolder},
                                         std::pair{"ExportOverEarlierExport", &ExportOverEarlierExport}})
        benchmark::RegisterBenchmark(Name, Function)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(Rounds)
            ->Repetitions(Repetitions)
            ->UseManualTime();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Form = nullptr;
    MessageBoxes::Install(nullptr);
    return Boxes->Shown == 0 ? 0 : 2;
}
