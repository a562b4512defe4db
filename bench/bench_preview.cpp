// The preview of a program of eight text regions (128 x 32 dots each, a 512
// x 64 screen, eight different transitions, speed 1, stay time 0, so that
// the transitions run back to back at their fastest) on a canvas shown under
// the offscreen platform. For a fixed number of seconds the event loop runs
// and the process's CPU time (user and system, getrusage) is measured
// against the wall time: the counter "cores" is CPU seconds per wall second.
// The same canvas without a preview is measured first, as the yardstick of
// what an idle editor costs ("idle_cores").
#include "common/config/apppaths.h"
#include "common/text/fontsetup.h"
#include "effects/transitions/transitions.h"
#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "model/regionkinds/textregioninfo.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regiondisplayinfo.h"
#include "model/regions/regionlist.h"
#include "model/screen/ledfactory.h"
#include "model/screen/monitorinfo.h"
#include "render/pictures/resourcehelper.h"
#include "render/richtext/signolerichedit.h"
#include "ui/canvas/regionimage.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <chrono>
#include <sys/resource.h>

namespace {

constexpr int ScreenWidth = 512;
constexpr int ScreenHeight = 64;
constexpr int RegionWidth = 128;
constexpr int RegionHeight = 32;
constexpr int Seconds = 4;
// Display modes: moving in from four sides, covering from two, opening, blinds.
constexpr int Modes[8] = {2, 3, 5, 6, 8, 9, 12, 16};

// Twenty characters in one 12-point line: several pages of 128 dots.
QString LineRtf(int ARegion)
{
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 SimSun;}}"
                          "{\\colortbl;\\red255\\green0\\blue0;}\\f0\\fs24\\cf1 Region %1: "
                          "\\u19968?\\u20108?\\u19977?\\u22235?\\u20116?\\u20845?\\u19971?\\u20843?\\u20061?\\u21313? LED sign}")
        .arg(ARegion + 1);
}

double ProcessCpuSeconds()
{
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    const auto Seconds = [](const timeval& A) { return double(A.tv_sec) + double(A.tv_usec) / 1e6; };
    return Seconds(Usage.ru_utime) + Seconds(Usage.ru_stime);
}

// CPU seconds per wall second while the event loop runs for ASeconds.
double CoresWhileRunning(int ASeconds)
{
    const double Cpu = ProcessCpuSeconds();
    const auto Start = std::chrono::steady_clock::now();
    QEventLoop Loop;
    QTimer::singleShot(ASeconds * 1000, &Loop, &QEventLoop::quit);
    Loop.exec();
    const double Wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    return (ProcessCpuSeconds() - Cpu) / Wall;
}

void EightRegionsAtSpeedOne(benchmark::State& AState)
{
    QWidget Canvas;
    Canvas.resize(ScreenWidth, ScreenHeight);
    InstallRegionControls(&Canvas);
    TLedFactory Screen(&Canvas);
    Screen.MonitorInfo()->SetWidth(ScreenWidth);
    Screen.MonitorInfo()->SetHeight(ScreenHeight);
    auto* Program = new TProgramInfo(&Canvas, ScreenWidth, ScreenHeight);
    Program->SetScreen(Screen.MonitorInfo());
    Screen.Programs()->Add(Program);
    for (int Index = 0; Index < 8; ++Index) {
        TRegionBaseInfo Base;
        Base.SetName(QStringLiteral("text %1").arg(Index + 1));
        Base.SetX(Index % 4 * RegionWidth);
        Base.SetY(Index / 4 * RegionHeight);
        Base.SetWidth(RegionWidth);
        Base.SetHeight(RegionHeight);
        auto* Region = new TTextRegionInfo(&Canvas, &Base, ScreenWidth, ScreenHeight);
        Program->Regions()->Add(Region);
        TSignOleRichEdit Editor;
        Editor.SetRTF(LineRtf(Index));
        Region->UpdateFromEditor(Editor);
        Region->DisplayInfo()->SetModeIndex(Modes[Index]);
        Region->DisplayInfo()->SetSpeed(1);
        Region->DisplayInfo()->SetDelay(0);
    }
    Screen.SetCurrentProgramIndex(0);
    Canvas.show();
    QApplication::processEvents();

    double Idle = 0;
    double Preview = 0;
    for (auto _ : AState) {
        Idle = CoresWhileRunning(1);
        Screen.SetPreview(true);
        Preview = CoresWhileRunning(Seconds);
        Screen.SetPreview(false);
    }
    AState.counters["cores"] = Preview;
    AState.counters["idle_cores"] = Idle;
}

} // namespace

BENCHMARK(EightRegionsAtSpeedOne)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    FontSetup::InstallFontAliases(QStringLiteral(LEDSIGN_DATA_DIR));
    QApplication App(argc, argv);
    QTemporaryDir Folder;
    AppPaths::SetAppFolder(Folder.path());
    RegisterTransitions();
    InstallBuiltInPictures();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
