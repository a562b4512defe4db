// Colour filter speed on a whole rendered picture of 1024 x 512 dots: the
// noise picture (gradients with noise, many distinct colours, and some flat
// areas of pure colour and black, as pictures and texts on a sign look) and a
// picture of 16 colours. Each iteration also maps the same picture through a
// ready 24-bit lookup table (one byte per colour naming the result, the
// fastest a per-pixel mapping can be) into a new 24-bit picture; the counter
// x_lut is the filter's time over the table's.
#include "common/colour/colorfilter.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int Width = 1024;
constexpr int Height = 512;

TLedBitmap MakeNoisePicture()
{
    TLedBitmap Bitmap(Width, Height);
    std::mt19937 Random(12345);
    std::uniform_int_distribution<int> Noise(-12, 12);
    auto Clamp = [](int V) { return quint8(V < 0 ? 0 : V > 255 ? 255 : V); };
    for (int Y = 0; Y < Height; ++Y)
    {
        quint32* Row = reinterpret_cast<quint32*>(Bitmap.Image().scanLine(Y));
        for (int X = 0; X < Width; ++X)
        {
            TLedColor C;
            if (Y < 64)
                C = TLedColor::Create(X < 512 ? 0x000000FF : 0x00000000); // text band: red on black
            else if (X >= 896)
                C = TLedColor::Create(0x0000FF00); // flat green area
            else
                C = TLedColor::FromRGB(Clamp(X / 4 + Noise(Random)), Clamp(Y / 2 + Noise(Random)),
                                       Clamp((X + Y) / 6 + Noise(Random)));
            Row[X] = C.Argb;
        }
    }
    return Bitmap;
}

// 16 colours (the palette's own, black, near misses and others) in blocks
// of random size, as a drawn picture or a clock face looks.
TLedBitmap MakeSixteenColourPicture()
{
    const TColor Colours[16] = {0x000000, 0x0000FF, 0x00FFFF, 0x00FF00, 0x0000F0, 0x0028FF, 0xFF0000, 0xFFFFFF,
                                0x808080, 0x00E0E0, 0x10F010, 0x4040FF, 0xFF00FF, 0x00A0FF, 0x203040, 0x0010FF};
    TLedBitmap Bitmap(Width, Height);
    std::mt19937 Random(777);
    std::uniform_int_distribution<int> Pick(0, 15);
    std::uniform_int_distribution<int> Run(1, 24);
    for (int Y = 0; Y < Height; ++Y)
    {
        quint32* Row = reinterpret_cast<quint32*>(Bitmap.Image().scanLine(Y));
        for (int X = 0; X < Width;)
        {
            const quint32 Argb = TLedColor::Create(Colours[Pick(Random)]).Argb;
            for (int N = Run(Random); N > 0 && X < Width; --N)
                Row[X++] = Argb;
        }
    }
    return Bitmap;
}

// A 24-bit table made for the colours of one picture with the filter's own
// per-colour mapping: a byte per colour, naming one of a few results.
class LookupTable
{
public:
    LookupTable(const TColorFilter& Filter, const TLedBitmap& Picture) : FIndex(size_t(1) << 24, 0)
    {
        FResults.push_back(0);
        for (int Y = 0; Y < Picture.GetHeight(); ++Y)
        {
            const quint32* Row = reinterpret_cast<const quint32*>(Picture.Image().constScanLine(Y));
            for (int X = 0; X < Picture.GetWidth(); ++X)
            {
                const quint32 Rgb = Row[X] & 0x00FFFFFFu;
                if (FIndex[Rgb])
                    continue;
                const TLedColor In = TLedColor::FromRGB(quint8(Rgb >> 16), quint8(Rgb >> 8), quint8(Rgb));
                const quint32 Out = Rgb == 0 ? 0 : Filter.MapColor(In).Argb & 0x00FFFFFFu;
                size_t At = 0;
                while (At < FResults.size() && FResults[At] != Out)
                    ++At;
                if (At == FResults.size())
                    FResults.push_back(Out);
                FIndex[Rgb] = quint8(At + 1);
            }
        }
    }

    TLedBitmap Map(const TLedBitmap& Picture) const
    {
        const int W = Picture.GetWidth();
        const int H = Picture.GetHeight();
        TLedBitmap Result(W, H, TLedBitmap::pf24bppRGB);
        QImage& Target = Result.Image();
        const quint8* Index = FIndex.data();
        const quint32* Results = FResults.data();
        for (int Y = 0; Y < H; ++Y)
        {
            const quint32* In = reinterpret_cast<const quint32*>(Picture.Image().constScanLine(Y));
            uchar* Out = Target.scanLine(Y);
            for (int X = 0; X < W; ++X, Out += 3)
            {
                const quint32 Rgb = Results[Index[In[X] & 0x00FFFFFFu] - 1];
                Out[0] = uchar(Rgb >> 16);
                Out[1] = uchar(Rgb >> 8);
                Out[2] = uchar(Rgb);
            }
        }
        return Result;
    }

private:
    std::vector<quint8> FIndex;
    std::vector<quint32> FResults;
};

double SecondsOf(const QElapsedTimer& Clock)
{
    return double(Clock.nsecsElapsed()) / 1e9;
}

void FilterPicture(benchmark::State& State, const TLedBitmap& Picture, int Kind, bool Strict)
{
    TColorFilter Filter;
    Filter.SetColorMode(Kind, 0);
    Filter.SetStrict(Strict);
    // Only a filter that maps has a table to compare with.
    const std::unique_ptr<LookupTable> Table =
        Filter.Enabled() ? std::make_unique<LookupTable>(Filter, Picture) : nullptr;
    if (Table && Filter.FilterImage(Picture, false).Image() != Table->Map(Picture).Image())
    {
        State.SkipWithError("the filter and the table disagree");
        return;
    }
    double FilterSeconds = 0;
    double TableSeconds = 0;
    for (auto _ : State)
    {
        // Each result is dropped before the other mapping runs, so both make
        // their picture in memory alike.
        QElapsedTimer Clock;
        Clock.start();
        {
            TLedBitmap Result = Filter.FilterImage(Picture, false);
            benchmark::DoNotOptimize(Result.Image().constBits());
        }
        const double Seconds = SecondsOf(Clock);
        FilterSeconds += Seconds;
        State.SetIterationTime(Seconds);
        if (!Table)
            continue;
        Clock.restart();
        {
            TLedBitmap Reference = Table->Map(Picture);
            benchmark::DoNotOptimize(Reference.Image().constBits());
        }
        TableSeconds += SecondsOf(Clock);
    }
    State.SetItemsProcessed(State.iterations() * qint64(Picture.GetWidth()) * Picture.GetHeight());
    if (!Table)
        return;
    State.counters["lut_ms"] = TableSeconds * 1e3 / double(qMax<qint64>(1, State.iterations()));
    State.counters["x_lut"] = TableSeconds > 0 ? FilterSeconds / TableSeconds : 0;
}

const TLedBitmap& NoisePicture()
{
    static const TLedBitmap Picture = MakeNoisePicture();
    return Picture;
}

const TLedBitmap& SixteenColourPicture()
{
    static const TLedBitmap Picture = MakeSixteenColourPicture();
    return Picture;
}

void BM_FilterImageDualColour(benchmark::State& State)
{
    FilterPicture(State, NoisePicture(), 2, false);
}

void BM_FilterImageDualColourStrict(benchmark::State& State)
{
    FilterPicture(State, NoisePicture(), 2, true);
}

void BM_FilterImageDualColourSixteenColours(benchmark::State& State)
{
    FilterPicture(State, SixteenColourPicture(), 2, false);
}

void BM_FilterImageSingleColourSixteenColours(benchmark::State& State)
{
    FilterPicture(State, SixteenColourPicture(), 1, false);
}

void BM_FilterImageDisabled(benchmark::State& State)
{
    FilterPicture(State, NoisePicture(), 4, false);
}

} // namespace

BENCHMARK(BM_FilterImageDualColour)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_FilterImageDualColourStrict)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_FilterImageDualColourSixteenColours)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_FilterImageSingleColourSixteenColours)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_FilterImageDisabled)->Unit(benchmark::kMillisecond)->UseManualTime();

BENCHMARK_MAIN();
