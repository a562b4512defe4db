// Saving and opening a large project: 20 screens of 10 programs with 25
// regions each (5,000 regions of the clock, temperature and variable-text
// kinds in turn). Saving is measured into a new file (written beside the
// target, then moved over it) and into the open file (emptied and written in
// one transaction); opening reads the file from a closed connection, key
// derivation and check of the file included.
#include "common/apppaths.h"
#include "common/fontsetup.h"
#include "model/regionkinds/charregioninfo.h"
#include "model/regionkinds/clockregioninfo.h"
#include "model/storage/dm.h"
#include "model/screen/ledfactory.h"
#include "model/screen/ledfactorylist.h"
#include "model/screen/monitorinfo.h"
#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "model/project/projecthandler.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regionkinds/temperatureregioninfo.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int Screens = 20;
constexpr int ProgramsPerScreen = 10;
constexpr int RegionsPerProgram = 25;
constexpr int ScreenWidth = 512;
constexpr int ScreenHeight = 256;

std::unique_ptr<TRegionInfo> MakeRegion(int AIndex, TMonitorInfo* AScreen)
{
    // A 5 x 5 grid of 100 x 50 regions.
    TRegionBaseInfo Base;
    Base.SetName(QStringLiteral("区域%1").arg(AIndex));
    Base.SetX(AIndex % 5 * 100);
    Base.SetY(AIndex / 5 * 50);
    Base.SetWidth(100);
    Base.SetHeight(50);
    std::unique_ptr<TRegionInfo> Region;
    switch (AIndex % 3) {
    case 0:
        Region = std::make_unique<TClockRegionInfo>(nullptr, &Base, ScreenWidth, ScreenHeight);
        break;
    case 1:
        Region = std::make_unique<TTemperatureRegionInfo>(nullptr, &Base, ScreenWidth, ScreenHeight);
        break;
    default:
        Region = std::make_unique<TCharRegionInfo>(nullptr, &Base, ScreenWidth, ScreenHeight);
        Region->SetRegionIndex(AIndex / 3);
        break;
    }
    Region->SetScreen(AScreen);
    return Region;
}

void FillProject(TLedFactoryList& AScreens)
{
    for (int S = 0; S < Screens; ++S) {
        auto* Screen = new TLedFactory;
        Screen->MonitorInfo()->SetName(QStringLiteral("屏幕%1").arg(S));
        Screen->MonitorInfo()->SetWidth(ScreenWidth);
        Screen->MonitorInfo()->SetHeight(ScreenHeight);
        for (int P = 0; P < ProgramsPerScreen; ++P) {
            auto* Program = new TProgramInfo(nullptr, ScreenWidth, ScreenHeight);
            Program->SetScreen(Screen->MonitorInfo());
            Program->SetName(QStringLiteral("节目%1").arg(P));
            for (int R = 0; R < RegionsPerProgram; ++R)
                Program->Regions()->Add(MakeRegion(R, Screen->MonitorInfo()).release());
            Screen->Programs()->Add(Program);
        }
        AScreens.Add(Screen);
    }
}

int CountRegions(const TLedFactoryList& AScreens)
{
    int Count = 0;
    for (const TLedFactory* Screen : AScreens)
        for (const TProgramInfo* Program : *Screen->Programs())
            Count += Program->Regions()->Count();
    return Count;
}

QTemporaryDir* Folder = nullptr;
TLedFactoryList* Project = nullptr;

QString ProjectFile()
{
    return Folder->filePath(QStringLiteral("large.ledprj"));
}

void SaveAsNewFile(benchmark::State& State)
{
    int Number = 0;
    for (auto _ : State) {
        GetProjectHandler()->SaveProject(*Project, Folder->filePath(QStringLiteral("new%1.ledprj").arg(++Number)));
    }
    State.counters["regions"] = CountRegions(*Project);
}

void SaveIntoOpenFile(benchmark::State& State)
{
    GetProjectHandler()->SaveProject(*Project, ProjectFile());
    for (auto _ : State)
        GetProjectHandler()->SaveProject(*Project, ProjectFile());
    State.counters["regions"] = CountRegions(*Project);
}

void OpenProject(benchmark::State& State)
{
    GetProjectHandler()->SaveProject(*Project, ProjectFile());
    int Regions = 0;
    for (auto _ : State) {
        State.PauseTiming();
        dm().OpenDatabase(QString());
        auto Opened = std::make_unique<TLedFactoryList>();
        State.ResumeTiming();
        GetProjectHandler()->OpenProject(*Opened, ProjectFile());
        State.PauseTiming();
        Regions = CountRegions(*Opened);
        Opened.reset();
        State.ResumeTiming();
    }
    State.counters["regions"] = Regions;
}

} // namespace

BENCHMARK(SaveAsNewFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SaveIntoOpenFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(OpenProject)->Unit(benchmark::kMillisecond)->Iterations(3);

// The regions draw text: a GUI application (offscreen, with the font aliases).
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    FontSetup::InstallFontAliases(QStringLiteral(LEDSIGN_DATA_DIR));
    QGuiApplication App(argc, argv);
    QTemporaryDir Temporary;
    Folder = &Temporary;
    AppPaths::SetAppFolder(Temporary.path());
    auto Screens = std::make_unique<TLedFactoryList>();
    FillProject(*Screens);
    Project = Screens.get();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    dm().OpenDatabase(QString());
    return 0;
}
