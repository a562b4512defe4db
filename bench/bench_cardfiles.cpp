// Building a big screen's card files for a USB disk: 1024 x 256 dots in full
// colour with 256 grey levels, eight programs of eight regions (64 regions of
// every kind, each 256 x 128 dots, with flash borders and each program's
// dynamic background), built as the export builds them: the parameter files,
// every content file and the content container in both word orders.
//
// Baseline: a memcpy of as many bytes as the build hands out, into a target
// that is already in memory, timed in the same iterations as the build. The
// counter "x_memcpy" is the build's processor time over the memcpy's, so
// that other work on the machine tilts neither; MemcpyFileSet shows the
// memcpy alone. Both report the built bytes per second. The build runs on
// the send's or export's worker; WorkingCopyOfTheScreen is what the
// user-interface thread does instead: the copy of the screen it hands over.
#include "card/send/screenfileset.h"
#include "common/config/apppaths.h"
#include "common/text/fontsetup.h"
#include "common/core/ledrandom.h"
#include "effects/player/effectsmanager.h"
#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "model/projectsample.h"
#include "model/regionkinds/flashtextregioninfo.h"
#include "model/regionkinds/textregioninfo.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regionflashborder.h"
#include "model/regions/regionlist.h"
#include "model/screen/ledfactory.h"
#include "model/screen/monitorinfo.h"
#include "render/pictures/resourcehelper.h"
#include "render/richtext/signolerichedit.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int ScreenWidth = 1024;
constexpr int ScreenHeight = 256;
constexpr int Programs = 8;
constexpr int RegionWidth = 256;
constexpr int RegionHeight = 128;

double CpuNs()
{
    timespec Now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &Now);
    return double(Now.tv_sec) * 1e9 + double(Now.tv_nsec);
}

void BorderOn(TRegionFlashBorder& ABorder)
{
    ABorder.SetStyle(ABorder.Style());
    ABorder.SetEnabled(true);
}

// Region kinds in turn; the text regions hold enough text for a few pages.
std::unique_ptr<TRegionInfo> MakeRegion(int AIndex, TMonitorInfo& AMonitor)
{
    static const TRegionType Kinds[] = {TRegionType::Text,   TRegionType::Picture,     TRegionType::Clock,
                                        TRegionType::Watch,  TRegionType::FlashText,   TRegionType::Timing,
                                        TRegionType::Temperature, TRegionType::Char};
    const TRegionType Kind = Kinds[AIndex % 8];
    const int Cell = AIndex % 8;
    std::unique_ptr<TRegionInfo> Region;
    if (Kind == TRegionType::FlashText) {
        TRegionBaseInfo Base;
        auto Flash = std::make_unique<TFlashTextRegionInfo>(nullptr, &Base, AMonitor.Width(), AMonitor.Height());
        Flash->SetScreen(&AMonitor);
        Flash->SetText(QStringLiteral("闪烁文字 Flash %1").arg(AIndex));
        Region = std::move(Flash);
    } else {
        Region = ProjectSample::MakeRegion(Kind, 0, AIndex, &AMonitor);
    }
    if (Kind == TRegionType::Text) {
        QString Words;
        for (int W = 0; W < 60; ++W)
            Words += QStringLiteral("字%1 word ").arg(W);
        TSignOleRichEdit Editor;
        Editor.SetRTF(QStringLiteral("{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 SimSun;}}"
                                     "{\\colortbl;\\red255\\green128\\blue0;}\\f0\\fs32\\cf1 %1}")
                          .arg(Words));
        static_cast<TTextRegionInfo&>(*Region).UpdateFromEditor(Editor);
    }
    TRegionBaseInfo& Base = *Region->BaseInfo();
    Base.SetX(Cell % 4 * RegionWidth);
    Base.SetY(Cell / 4 * RegionHeight);
    Base.SetWidth(RegionWidth);
    Base.SetHeight(RegionHeight);
    Base.SetName(QStringLiteral("区域 %1").arg(AIndex));
    BorderOn(*Region->FlashBorder());
    return Region;
}

std::unique_ptr<TLedFactory> MakeScreen()
{
    std::unique_ptr<TLedFactory> Screen = ProjectSample::MakeScreen(0, 0);
    TMonitorInfo& Monitor = *Screen->MonitorInfo();
    Monitor.SetWidth(ScreenWidth);
    Monitor.SetHeight(ScreenHeight);
    Monitor.SetColorMode(2);
    Monitor.SetColorGrayed(2);
    for (int P = 0; P < Programs; ++P) {
        auto* Program = new TProgramInfo(nullptr, ScreenWidth, ScreenHeight);
        Program->SetScreen(&Monitor);
        Program->SetEnabledDynamicBackground(true);
        Program->SetDynamicBackgroundMode(TProgramInfo::DynamicBackgroundModeElements);
        Program->SetDynamicBackgroundStyle(quint32(P % 12));
        Program->SetDynamicBackgroundSpeed(7);
        Program->SetDynamicBackgroundAction(2 + P % 5);
        Program->SetDynamicBackgroundElements({1, 4, 7 + P % 3});
        BorderOn(*Program->FlashBorder());
        Screen->Programs()->Add(Program);
        for (int R = 0; R < 8; ++R) {
            std::unique_ptr<TRegionInfo> Region = MakeRegion(P * 8 + R, Monitor);
            if (Region->Type() == TRegionType::Char)
                Region->SetRegionIndex(Program->GetFreeCharRegionIndex());
            Program->Regions()->Add(Region.release());
        }
    }
    Screen->SendTextSettings() = {QStringLiteral("宋体"), 16, QString()};
    return Screen;
}

qint64 FileSetBytes(const TScreenFileSet& AFiles)
{
    qint64 Bytes = AFiles.Scf.size() + AFiles.Sef.size() + AFiles.Dcf.size() + AFiles.Rcf.size() + AFiles.Rcx.size();
    for (const TCardFileData& File : AFiles.Content)
        Bytes += File.Data.size();
    return Bytes;
}

void BuildFileSetForUsbDisk(benchmark::State& AState)
{
    const std::unique_ptr<TLedFactory> Screen = MakeScreen();
    const qint64 Bytes = FileSetBytes(TScreenFileSet::ForUsbDisk(*Screen));
    std::vector<char> Source(size_t(Bytes), 1);
    std::vector<char> Target(size_t(Bytes), 0);
    double BuildNs = 0;
    double MemcpyNs = 0;
    for (auto _ : AState) {
        double Start = CpuNs();
        {
            const TScreenFileSet Files = TScreenFileSet::ForUsbDisk(*Screen);
            benchmark::DoNotOptimize(Files.Rcx.constData());
        }
        BuildNs += CpuNs() - Start;
        AState.PauseTiming();
        Start = CpuNs();
        std::memcpy(Target.data(), Source.data(), Source.size());
        benchmark::DoNotOptimize(Target.data());
        benchmark::ClobberMemory();
        MemcpyNs += CpuNs() - Start;
        AState.ResumeTiming();
    }
    AState.SetBytesProcessed(AState.iterations() * Bytes);
    AState.counters["MB"] = double(Bytes) / 1e6;
    AState.counters["x_memcpy"] = MemcpyNs > 0 ? BuildNs / MemcpyNs : 0;
}

// What the user-interface thread still does for a send or an export of that
// screen: the working copy the worker then builds the files from.
void WorkingCopyOfTheScreen(benchmark::State& AState)
{
    const std::unique_ptr<TLedFactory> Screen = MakeScreen();
    for (auto _ : AState) {
        const std::unique_ptr<TLedFactory> Copy = Screen->MakeWorkingCopy();
        benchmark::DoNotOptimize(Copy.get());
    }
}

void MemcpyFileSet(benchmark::State& AState)
{
    const std::unique_ptr<TLedFactory> Screen = MakeScreen();
    const qint64 Bytes = FileSetBytes(TScreenFileSet::ForUsbDisk(*Screen));
    std::vector<char> Source(size_t(Bytes), 1);
    std::vector<char> Target(size_t(Bytes), 0);
    for (auto _ : AState) {
        std::memcpy(Target.data(), Source.data(), Source.size());
        benchmark::DoNotOptimize(Target.data());
        benchmark::ClobberMemory();
    }
    AState.SetBytesProcessed(AState.iterations() * Bytes);
}

} // namespace

BENCHMARK(BuildFileSetForUsbDisk)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->MinTime(3.0);
BENCHMARK(MemcpyFileSet)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(WorkingCopyOfTheScreen)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The regions draw text: a GUI application (offscreen, with the font aliases).
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    FontSetup::InstallFontAliases(QStringLiteral(LEDSIGN_DATA_DIR));
    QGuiApplication App(argc, argv);
    QTemporaryDir Temporary;
    AppPaths::SetAppFolder(Temporary.path());
    InstallBuiltInPictures();
    RegisterDynamicEffects();
    // The same random colours and effect choices in every run.
    const TLedRandom::TPin Pin(1);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
