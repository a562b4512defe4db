#include "common/graphics/ledmathhelper.h"

#include "common/core/ledexception.h"

#include <bit>
#include <climits>
#include <cmath>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

namespace {

constexpr TLedColor PaletteRed = TLedColor::Create(0x000000FF);
constexpr TLedColor PaletteYellow = TLedColor::Create(0x0000FFFF);
constexpr TLedColor PaletteGreen = TLedColor::Create(0x0000FF00);
constexpr TLedColor PaletteBlue = TLedColor::Create(0x00FF0000);
constexpr TLedColor PaletteMagenta = TLedColor::Create(0x00FF00FF);
constexpr TLedColor PaletteCyan = TLedColor::Create(0x00FFFF00);
constexpr TLedColor PaletteWhite = TLedColor::Create(0x00FFFFFF);

// The gamma cache. Requests are grouped by (Level, Max); within a group the
// entries keep the order in which they were computed, so the first entry
// whose gamma lies within the tolerance answers, as a walk over all keys in
// insertion order would. Readers share the lock; a miss computes under the
// exclusive lock and looks again first, so two threads never store two
// answers for one request.
class TGammaCache
{
public:
    int Revise(int Level, int Max, float Gamma)
    {
        const quint64 Group = (quint64(quint32(Level)) << 32) | quint32(Max);
        {
            std::shared_lock Lock(FLock);
            const int* Found = Find(Group, Gamma);
            if (Found)
                return *Found;
        }
        std::unique_lock Lock(FLock);
        if (const int* Found = Find(Group, Gamma))
            return *Found;
        const int Value = int(std::trunc(double(Max) * std::pow(double(Level) / 255.0, double(Gamma))));
        FEntries[Group].push_back({GammaReviseParams(Level, Max, Gamma), Value});
        return Value;
    }

private:
    struct TEntry
    {
        GammaReviseParams Key;
        int Value;
    };

    // Call with the lock held (shared or exclusive).
    const int* Find(quint64 Group, float Gamma) const
    {
        const auto It = FEntries.find(Group);
        if (It == FEntries.end())
            return nullptr;
        for (const TEntry& Entry : It->second)
            if (std::fabs(double(Entry.Key.Gamma) - double(Gamma)) < double(LedMathHelper::GammaTolerance))
                return &Entry.Value;
        return nullptr;
    }

    std::shared_mutex FLock;
    std::unordered_map<quint64, std::vector<TEntry>> FEntries;
};

TGammaCache& GammaCache()
{
    static TGammaCache Cache;
    return Cache;
}

} // namespace

const TLedColorList& GetOneColorPalette()
{
    static const TLedColorList Palette{PaletteRed};
    return Palette;
}

const TLedColorList& GetThreeColorPalette()
{
    static const TLedColorList Palette{PaletteRed, PaletteYellow, PaletteGreen};
    return Palette;
}

const TLedColorList& GetSevenColorPalette()
{
    static const TLedColorList Palette{PaletteRed,    PaletteYellow, PaletteGreen, PaletteBlue,
                                       PaletteMagenta, PaletteCyan,  PaletteWhite};
    return Palette;
}

int LedMathHelper::AlignTo16(int N)
{
    if (N % 16 == 0)
        return N;
    const qint64 Aligned = qint64(N) - N % 16 + 16;
    if (Aligned > INT_MAX)
        throw EArgumentOutOfRange();
    return int(Aligned);
}

void LedMathHelper::BitArrayToBytes(const TBitArray& Bits, TByteDynArray& Bytes)
{
    const int Count = Bits.Count();
    if (Count % 8 != 0)
        return;
    Bytes.resize(Count / 8);
    const TBit* Source = Bits.Data();
    char* Target = Bytes.data();
    for (int I = 0; I < Count / 8; ++I, Source += 8)
    {
        quint8 Byte = 0;
        for (int B = 0; B < 8; ++B)
            Byte = quint8((Byte << 1) | (Source[B] & 1));
        Target[I] = char(Byte);
    }
}

int LedMathHelper::Log2(int N)
{
    // A power of two has exactly one bit set; 2^31 does not fit a positive int.
    if (N <= 0 || !std::has_single_bit(unsigned(N)))
        throw EArgumentOutOfRange();
    return std::countr_zero(unsigned(N));
}

int LedMathHelper::Pow2(int N)
{
    if (N < 0 || N > 30)
        throw EArgumentOutOfRange();
    return 1 << N;
}

int LedMathHelper::GammaRevise(int Level, int Max, float Gamma)
{
    if (Level < 0 || Level > 255 || Max < 0 || !std::isfinite(Gamma) || Gamma < 0)
        throw EArgumentOutOfRange();
    return GammaCache().Revise(Level, Max, Gamma);
}
