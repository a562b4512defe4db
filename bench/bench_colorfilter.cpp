// Colour filter speed on a whole rendered picture: 1024 x 512 dots of
// gradients with noise (many distinct colours) and some flat areas of pure
// colour and black, as pictures and texts on a sign look.
#include "common/colorfilter.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

TLedBitmap MakePicture()
{
    constexpr int Width = 1024;
    constexpr int Height = 512;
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

void FilterPicture(benchmark::State& State, int Kind, bool Strict)
{
    const TLedBitmap Picture = MakePicture();
    TColorFilter Filter;
    Filter.SetColorMode(Kind, 0);
    Filter.SetStrict(Strict);
    for (auto _ : State)
    {
        TLedBitmap Result = Filter.FilterImage(Picture, false);
        benchmark::DoNotOptimize(Result.Image().constBits());
    }
    State.SetItemsProcessed(State.iterations() * qint64(Picture.GetWidth()) * Picture.GetHeight());
}

void BM_FilterImageDualColour(benchmark::State& State)
{
    FilterPicture(State, 2, false);
}

void BM_FilterImageDualColourStrict(benchmark::State& State)
{
    FilterPicture(State, 2, true);
}

void BM_FilterImageDisabled(benchmark::State& State)
{
    FilterPicture(State, 4, false);
}

} // namespace

BENCHMARK(BM_FilterImageDualColour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterImageDualColourStrict)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterImageDisabled)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
