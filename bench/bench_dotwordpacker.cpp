// Packing a rendered picture into the card's dot words: 1024 x 512 dots in
// full colour with 256 grey levels (24 bit planes), against a plain memcpy of
// the picture's bytes in the same run. Both report the picture's bytes per
// second, so their ratio is the packer's share of memcpy's throughput.
#include "card/matrix/packing/dotwordpacker.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int Width = 1024;
constexpr int Height = 512;
constexpr qint64 PictureBytes = qint64(Width) * Height * 4;

TLedBitmap MakePicture()
{
    TLedBitmap Bitmap(Width, Height);
    std::mt19937 Random(12345);
    for (int Y = 0; Y < Height; ++Y) {
        quint32* Row = reinterpret_cast<quint32*>(Bitmap.Image().scanLine(Y));
        for (int X = 0; X < Width; ++X)
            Row[X] = Y < 64 && X >= 512 ? 0xFF000000u : 0xFF000000u | (Random() & 0xFFFFFFu);
    }
    return Bitmap;
}

void PackFullColour256(benchmark::State& State, TDotPackKernel AKernel)
{
    const TLedBitmap Picture = MakePicture();
    TDotPackSettings Settings;
    Settings.ColorKind = 3;
    Settings.GreyLevels = 256;
    Settings.Gamma = 2.2f;
    Settings.Kernel = AKernel;
    const DotWordPacker Packer(Settings);
    if (Packer.GreyKernel() != AKernel) {
        State.SkipWithError("this processor lacks the kernel");
        return;
    }
    const TLedColor Background = TLedColor::FromArgb(0xFF000000u);
    for (auto _ : State) {
        TDotWords Words = Packer.Pack(Picture, Background);
        benchmark::DoNotOptimize(Words.data());
        benchmark::ClobberMemory();
    }
    State.SetBytesProcessed(State.iterations() * PictureBytes);
}

void MemcpyPicture(benchmark::State& State)
{
    const TLedBitmap Picture = MakePicture();
    std::vector<uchar> Target(static_cast<size_t>(PictureBytes));
    for (auto _ : State) {
        std::memcpy(Target.data(), Picture.Image().constBits(), size_t(PictureBytes));
        benchmark::DoNotOptimize(Target.data());
        benchmark::ClobberMemory();
    }
    State.SetBytesProcessed(State.iterations() * PictureBytes);
}

} // namespace

// Each kernel the processor has (the others report an error).
BENCHMARK_CAPTURE(PackFullColour256, Avx512, TDotPackKernel::Avx512)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PackFullColour256, Avx2, TDotPackKernel::Avx2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PackFullColour256, Portable, TDotPackKernel::Portable)->Unit(benchmark::kMicrosecond);
BENCHMARK(MemcpyPicture)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
