// Rich text into pages of a 256 x 64 region: a text of 2,000 characters
// (Chinese and Latin, one font, 16-pixel characters, two LED colour runs) is
// loaded from RTF, laid out and every page rendered, as a picture region's
// RTF item (multi-line pages) and as a text region (one line cut into pages).
#include "common/fontsetup.h"
#include "render/rtfmaker.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int RegionWidth = 256;
constexpr int RegionHeight = 64;
constexpr int Characters = 2000;

// 2,000 characters: sentences of Chinese (code page 936 escapes) and Latin
// words, paragraphs every 200 characters for the multi-line text.
QString MakeRtf(bool Paragraphs)
{
    const QString Chinese = QStringLiteral("\\'bb\\'b6\\'d3\\'ad\\'b9\\'e2\\'c1\\'d9"); // 4 characters
    const QString Latin = QStringLiteral("LED sign ");                                  // 9 characters
    QString Body;
    int Count = 0;
    while (Count < Characters) {
        Body += Chinese;
        Count += 4;
        if (Count < Characters) {
            Body += Latin;
            Count += 9;
        }
        if (Paragraphs && Count % 200 < 13 && Count < Characters) {
            Body += QStringLiteral("\\par ");
            ++Count;
        }
    }
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
                          "{\\colortbl ;\\red255\\green0\\blue0;}\\pard\\f0\\fs24\\cf1 %1}")
        .arg(Body);
}

void AddRuns(TListRichEditLedColor& Runs)
{
    auto* Plain = new TRichEditLedColor;
    Plain->Info.StartIndex = 100;
    Plain->Info.EndIndex = 400;
    Plain->LedColor = TSignLedColor::Plain(0x00FF00);
    Runs.Add(Plain);
    QImage Picture(2, 2, QImage::Format_RGB32);
    Picture.fill(Qt::blue);
    Picture.setPixel(0, 0, 0xFF00FF00u);
    auto* Pattern = new TRichEditLedColor;
    Pattern->Info.StartIndex = 900;
    Pattern->Info.EndIndex = 1100;
    Pattern->LedColor.Bitmap = Picture;
    Runs.Add(Pattern);
}

void MultiLinePages(benchmark::State& State)
{
    const QString Rtf = MakeRtf(true);
    TListRichEditLedColor Runs;
    AddRuns(Runs);
    RtfMaker Maker(false);
    int Pages = 0;
    for (auto _ : State) {
        Pages = Maker.LoadRtf(Rtf, RegionWidth, RegionHeight, false, 0, 0, 0);
        const auto List = Maker.GetPages(vaCenter, false, &Runs, true, 0);
        benchmark::DoNotOptimize(List->Count());
    }
    State.counters["pages"] = Pages;
    State.counters["characters"] = Maker.Edit().TextLength();
}

void SingleLinePages(benchmark::State& State)
{
    const QString Rtf = MakeRtf(false);
    TListRichEditLedColor Runs;
    AddRuns(Runs);
    RtfMaker Maker(true);
    int Pages = 0;
    for (auto _ : State) {
        Pages = Maker.LoadRtf(Rtf, RegionWidth, RegionHeight, false, 0, 0, 0);
        const auto List = Maker.GetLinePages(vaCenter, false, &Runs, true);
        benchmark::DoNotOptimize(List->Count());
    }
    State.counters["pages"] = Pages;
    State.counters["characters"] = Maker.Edit().TextLength();
}

} // namespace

BENCHMARK(MultiLinePages)->Unit(benchmark::kMillisecond);
BENCHMARK(SingleLinePages)->Unit(benchmark::kMillisecond);

// Drawing text needs a GUI application (offscreen, with the font aliases).
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    FontSetup::InstallFontAliases(QStringLiteral(LEDSIGN_DATA_DIR));
    QGuiApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
