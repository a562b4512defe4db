// Pictures read from the user's files, as the editor reads them:
// - OpenWithManyJpegs: the open of a project of 4 programs of 5 picture
//   regions, each region with 10 items, 200 JPEG photos of 2000 x 1500 dots
//   in all: the project file read, the check of every item at open (the
//   pictures that cannot be read are told), and the regions of the program
//   shown first loading their current item, as the editor shows them;
// - CardBuildOfALargePng: the content for the card of a screen whose one
//   picture region shows one PNG of 2000 x 1500 or 6000 x 4000 dots
//   (decoded, stretched to the region and packed).
// The pictures are made once, before the rounds, in the folder that
// LEDSIGN_BENCH_PICTURES names (a temporary folder without it); the rounds
// read them from the file cache. "--make-pictures" only makes them, so that
// runs that compare builds share them and never count the making in their
// memory.
//
// Time is wall time per round. The counter "peak_rss_MB" is the process's
// peak resident memory at the end of the benchmark: run one benchmark per
// process (--benchmark_filter) to compare it between builds.
#include "card/send/screenfileset.h"
#include "common/config/apppaths.h"
#include "common/config/systemconfighandler.h"
#include "common/text/fontsetup.h"
#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "model/project/projectdocument.h"
#include "model/project/projectfiles.h"
#include "model/project/projecthandler.h"
#include "model/regionkinds/pictureregioninfo.h"
#include "model/regionkinds/rtfregion.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regionlist.h"
#include "model/screen/ledfactory.h"
#include "model/screen/ledfactorylist.h"
#include "model/screen/monitorinfo.h"
#include "render/pictures/resourcehelper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

constexpr int ScreenWidth = 512;
constexpr int ScreenHeight = 256;
constexpr int Programs = 4;
constexpr int RegionsPerProgram = 5;
constexpr int ItemsPerRegion = 10;

QTemporaryDir* Folder = nullptr;
// Where the pictures are.
QString PictureFolder;

double PeakRssMb()
{
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    return double(Usage.ru_maxrss) / 1024.0;
}

// A photo-like picture: smooth colours with a little noise, so that its
// JPEG at the usual quality is about as large as a camera's.
QImage Photo(int AWidth, int AHeight, quint32 ASeed)
{
    QRandomGenerator Generator(ASeed);
    QImage Picture(AWidth, AHeight, QImage::Format_RGB32);
    for (int Y = 0; Y < AHeight; ++Y) {
        auto* Line = reinterpret_cast<QRgb*>(Picture.scanLine(Y));
        for (int X = 0; X < AWidth; ++X) {
            const int Noise = int(Generator.bounded(24));
            Line[X] = qRgb((X * 255 / AWidth + Noise) & 0xFF, (Y * 255 / AHeight + Noise) & 0xFF,
                           ((X + Y) * 127 / (AWidth + AHeight) + Noise * 2) & 0xFF);
        }
    }
    return Picture;
}

// The picture file AName of the picture folder, made by AMake when it is
// not there yet.
template <typename TMake>
QString PictureFile(const QString& AName, TMake AMake)
{
    const QString Name = QDir(PictureFolder).filePath(AName);
    if (!QFileInfo::exists(Name))
        AMake(Name);
    return Name;
}

QString PhotoJpeg(int ANumber)
{
    return PictureFile(QStringLiteral("photo%1.jpg").arg(ANumber), [ANumber](const QString& AName) {
        if (ANumber == 0) {
            QImageWriter(AName, "jpeg").write(Photo(2000, 1500, 1));
            return;
        }
        QFile::copy(PhotoJpeg(0), AName);
    });
}

QString LargePng(int AWidth, int AHeight)
{
    return PictureFile(QStringLiteral("large%1x%2.png").arg(AWidth).arg(AHeight), [=](const QString& AName) {
        QImageWriter(AName, "png").write(Photo(AWidth, AHeight, 2));
    });
}

void MakePictures()
{
    for (int I = 0; I <= Programs * RegionsPerProgram * ItemsPerRegion; ++I)
        PhotoJpeg(I);
    LargePng(2000, 1500);
    LargePng(6000, 4000);
}

std::unique_ptr<TLedFactory> NewScreen()
{
    auto Screen = std::make_unique<TLedFactory>();
    Screen->MonitorInfo()->SetName(QStringLiteral("屏幕"));
    Screen->MonitorInfo()->SetWidth(ScreenWidth);
    Screen->MonitorInfo()->SetHeight(ScreenHeight);
    return Screen;
}

TPictureRegionInfo* AddPictureRegion(TProgramInfo& AProgram, TMonitorInfo& AScreen, int AIndex, int AWidth,
                                     int AHeight)
{
    TRegionBaseInfo Base;
    Base.SetName(QStringLiteral("图片%1").arg(AIndex));
    Base.SetX(AIndex % 4 * 128);
    Base.SetY(AIndex / 4 * 128);
    Base.SetWidth(AWidth);
    Base.SetHeight(AHeight);
    auto* Region = new TPictureRegionInfo(nullptr, &Base, ScreenWidth, ScreenHeight);
    Region->SetScreen(&AScreen);
    AProgram.Regions()->Add(Region);
    return Region;
}

struct TJpegProject
{
    QString File;
    qint64 PictureBytes = 0;
};

// The project of 200 JPEG photos, made and saved once.
const TJpegProject& JpegProject()
{
    static TJpegProject Project;
    if (!Project.File.isEmpty())
        return Project;
    TLedFactoryList Screens;
    auto Screen = NewScreen();
    int Number = 0;
    for (int P = 0; P < Programs; ++P) {
        auto* Program = new TProgramInfo(nullptr, ScreenWidth, ScreenHeight);
        Program->SetScreen(Screen->MonitorInfo());
        Program->SetName(QStringLiteral("节目%1").arg(P));
        for (int R = 0; R < RegionsPerProgram; ++R) {
            TPictureRegionInfo* Region = AddPictureRegion(*Program, *Screen->MonitorInfo(), R, 128, 96);
            for (int I = 0; I < ItemsPerRegion; ++I) {
                const QString Name = PhotoJpeg(++Number);
                Project.PictureBytes += QFileInfo(Name).size();
                Region->AddItem(TRtfRegion::TypePicture, Name, false, false);
            }
        }
        Screen->Programs()->Add(Program);
    }
    Screens.Add(Screen.release());
    Project.File = Folder->filePath(QStringLiteral("photos.ledprj"));
    TProjectDocument Writer;
    TProjectHandler(Writer.DataModule()).SaveProject(Screens, Project.File);
    return Project;
}

void OpenWithManyJpegs(benchmark::State& AState)
{
    const TJpegProject& Project = JpegProject();
    int Told = 0;
    for (auto _ : AState) {
        TProjectDocument Document;
        TLedFactoryList Screens;
        TProjectHandler(Document.DataModule()).OpenProject(Screens, Project.File);
        // What cannot be read is told at open.
        Told = int(TProjectFiles::UnreadableItems(Screens).size());
        // The program shown first: its regions load their current item.
        for (TRegionInfo* Region : *Screens.GetItem(0)->Programs()->GetItem(0)->Regions())
            Region->UpdateFromEditor(nullptr);
        benchmark::DoNotOptimize(Screens.Count());
    }
    AState.counters["pictures"] = Programs * RegionsPerProgram * ItemsPerRegion;
    AState.counters["pictures_MB"] = double(Project.PictureBytes) / (1024.0 * 1024.0);
    AState.counters["told"] = Told;
    AState.counters["peak_rss_MB"] = PeakRssMb();
}

void CardBuildOfALargePng(benchmark::State& AState)
{
    const int Width = int(AState.range(0));
    const int Height = int(AState.range(1));
    const QString File = LargePng(Width, Height);
    auto Screen = NewScreen();
    auto* Program = new TProgramInfo(nullptr, ScreenWidth, ScreenHeight);
    Program->SetScreen(Screen->MonitorInfo());
    Screen->Programs()->Add(Program);
    AddPictureRegion(*Program, *Screen->MonitorInfo(), 0, ScreenWidth, ScreenHeight)
        ->AddItem(TRtfRegion::TypePicture, File, false, false);
    int LeftOut = 0;
    for (auto _ : AState) {
        const TScreenFileSet Set = TScreenFileSet::ForCard(*Screen);
        LeftOut = int(Set.LeftOut.size());
        benchmark::DoNotOptimize(Set.Content.size());
    }
    AState.counters["file_MB"] = double(QFileInfo(File).size()) / (1024.0 * 1024.0);
    AState.counters["left_out"] = LeftOut;
    AState.counters["peak_rss_MB"] = PeakRssMb();
}

} // namespace

BENCHMARK(OpenWithManyJpegs)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(CardBuildOfALargePng)
    ->Args({2000, 1500})
    ->Args({6000, 4000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The regions draw text: a GUI application (offscreen, with the font
// aliases). The system configuration is made as at the editor's start.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    FontSetup::InstallFontAliases(QStringLiteral(LEDSIGN_DATA_DIR));
    QGuiApplication App(argc, argv);
    QTemporaryDir Temporary;
    Folder = &Temporary;
    const QByteArray Pictures = qgetenv("LEDSIGN_BENCH_PICTURES");
    PictureFolder = Pictures.isEmpty() ? Temporary.path() : QString::fromLocal8Bit(Pictures);
    if (argc == 2 && QByteArray(argv[1]) == "--make-pictures") {
        MakePictures();
        return 0;
    }
    AppPaths::SetAppFolder(Temporary.path());
    GSystemConfigHandler()->Init();
    InstallBuiltInPictures();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
