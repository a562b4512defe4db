// Exporting a project of many picture items through the main window's
// command, as the user runs it: a project of one picture region showing 200
// pictures (32 KB each) kept in sub-folders of the project folder, exported
// (Project -> Export project) into a folder the file chooser gives.
// - ExportIntoNewFolder: each round exports into a folder that does not
//   exist yet.
// - ExportOverEarlierExport: each round exports into the folder of the round
//   before, which holds the same project already.
// The project folder holds the project and its pictures only, so that a copy
// of the whole folder and a copy of the project carry the same files. Every
// file is written new-then-replace and synced to the disk, so the time is
// mostly the disk's: the benchmark reports the wall time per round and, as
// the counter "cpu_ms", the processor time of the process per round. For
// counts that the machine's load does not move, run it under
// valgrind --tool=callgrind --toggle-collect='*ActionExportProjectExecute*'.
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

namespace {

constexpr int Pictures = 200;
constexpr int PictureBytes = 32 * 1024;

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

// A PNG file of APictureBytes bytes: a picture followed by filler the
// decoder does not read.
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
// project folder ("pics/<n / 50>/p<n>.png").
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
        const QString Relative = QStringLiteral("pics/%1/p%2.png").arg(Index / 50).arg(Index);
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
    double CpuTotal = 0;
    int Rounds = 0;
    for (auto _ : AState) {
        ChosenFolder = AFolder();
        const double CpuBefore = CpuMs();
        const auto Start = std::chrono::steady_clock::now();
        Form->Project().ActionExportProjectExecute();
        const std::chrono::duration<double> Wall = std::chrono::steady_clock::now() - Start;
        CpuTotal += CpuMs() - CpuBefore;
        ++Rounds;
        AState.SetIterationTime(Wall.count());
        if (!QFileInfo::exists(ChosenFolder + QStringLiteral("/pics/3/p199.png")))
            AState.SkipWithError("the export did not hold the pictures");
    }
    AState.counters["cpu_ms"] = CpuTotal / Rounds;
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

BENCHMARK(ExportIntoNewFolder)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->UseManualTime();
BENCHMARK(ExportOverEarlierExport)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->UseManualTime();

int main(int argc, char** argv)
{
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

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Form = nullptr;
    MessageBoxes::Install(nullptr);
    return Boxes->Shown == 0 ? 0 : 2;
}
