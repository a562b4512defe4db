#include "common/colour/colorfilter.h"

#include "common/colour/colorfiltertable.h"
#include "common/colour/signcolorconstants.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

namespace {

constexpr TColor YellowColor = 0x0000FFFF;
constexpr TColor BlueColor = 0x00FF0000;

// Integer mean of three components, 1 when it is 0 (it is divided by).
int MeanOf(int R, int G, int B)
{
    const int Mean = (R + G + B) / 3;
    return Mean == 0 ? 1 : Mean;
}

// Maps colours with one settings snapshot. The palette side of every
// comparison (mean, hue vector and its length) is computed once here.
//
// With tables (one FilterImage call), two more things are kept per palette
// entry and input brightness (the input's mean, 1..255): the brightness
// weight, and the cosine at or below which the entry's distance is surely not
// below the threshold. Such an entry cannot decide the result (it can be the
// nearest only when nothing is within the threshold, and then the default
// colour comes out whichever entry is nearest), so its arccosine is skipped.
// The margin of the cosine bound is far above the rounding of the distance,
// so the result is the same as without tables.
class TColorMapper
{
public:
    TColorMapper(const TColorFilterSettings& Settings, bool UseTables) : FSettings(Settings), FUseTables(UseTables)
    {
        FEntries.reserve(size_t(Settings.Palette.size()));
        for (const TLedColor& P : Settings.Palette)
        {
            TEntry E;
            E.Argb = P.Argb;
            E.Mean = MeanOf(P.GetRed(), P.GetGreen(), P.GetBlue());
            E.HueR = P.GetRed() - E.Mean;
            E.HueG = P.GetGreen() - E.Mean;
            E.HueB = P.GetBlue() - E.Mean;
            E.HueLength = std::sqrt(double(E.HueR * E.HueR + E.HueG * E.HueG + E.HueB * E.HueB));
            FEntries.push_back(E);
        }
        if (FUseTables)
            FTables.resize(FEntries.size());
    }

    // The nearest palette colour by hue angle weighted by brightness ratio.
    TLedColor Map(const TLedColor& Input)
    {
        if (!FSettings.Enabled)
            return Input;
        int IR = Input.GetRed();
        const int IG = Input.GetGreen();
        const int IB = Input.GetBlue();
        if (IR == 0 && IG == 0 && IB == 0)
            IR = 1;
        const int IMean = MeanOf(IR, IG, IB);
        const int HueR = IR - IMean;
        const int HueG = IG - IMean;
        const int HueB = IB - IMean;
        const double HueLength = std::sqrt(double(HueR * HueR + HueG * HueG + HueB * HueB));

        double Best = 1.7e308;
        qsizetype BestIndex = 0;
        for (qsizetype I = 0; I < qsizetype(FEntries.size()); ++I)
        {
            const TEntry& E = FEntries[size_t(I)];
            const int Dot = E.HueR * HueR + E.HueG * HueG + E.HueB * HueB;
            const double Len = E.HueLength * HueLength;
            double Cosine;
            if (Len == 0)
            {
                // A grey has no hue: it matches only the very same colour.
                if (E.Argb != Input.Argb)
                    continue;
                Cosine = 1.0;
            }
            else if (E.HueG * HueB == E.HueB * HueG && E.HueB * HueR == E.HueR * HueB && E.HueR * HueG == E.HueG * HueR)
                Cosine = Dot > 0 ? 1.0 : -1.0; // parallel hue vectors: exact, whatever the rounding of Len
            else
                Cosine = std::clamp(double(Dot) / Len, -1.0, 1.0);

            double Brightness;
            if (FUseTables)
            {
                TTable& T = FTables[size_t(I)];
                if (!T.Ready[IMean])
                {
                    T.Weight[IMean] = WeightOf(E.Mean, IMean);
                    T.CosineBound[IMean] = CosineBoundOf(T.Weight[IMean]);
                    T.Ready[IMean] = true;
                }
                if (Cosine <= T.CosineBound[IMean])
                    continue;
                Brightness = T.Weight[IMean];
            }
            else
                Brightness = WeightOf(E.Mean, IMean);

            const double Angle = std::acos(Cosine) * 324.68 + 0.01;
            const double Distance = Brightness * Angle;
            if (Distance < Best)
            {
                Best = Distance;
                BestIndex = I;
            }
        }
        if (Best < FSettings.Threshold && BestIndex < FSettings.OutputPalette.size())
            return FSettings.OutputPalette[BestIndex];
        if (Input.Color != 0)
            return FSettings.DefaultColor;
        return Input;
    }

private:
    struct TEntry
    {
        quint32 Argb;
        int Mean;
        int HueR, HueG, HueB;
        double HueLength;
    };

    // Per input mean 0..255 (0 is never used: a mean of 0 counts as 1).
    struct TTable
    {
        std::array<double, 256> Weight{};
        std::array<double, 256> CosineBound{};
        std::array<bool, 256> Ready{};
    };

    // 2 ^ |max / min - 1| of the two means: 1 for equal brightness.
    static double WeightOf(int PaletteMean, int InputMean)
    {
        return std::pow(2.0, std::fabs(double(std::max(PaletteMean, InputMean)) /
                                       double(std::min(PaletteMean, InputMean)) - 1.0));
    }

    // A distance below the threshold needs an angle below
    // (Threshold / Weight - 0.01) / 324.68, so a cosine above its cosine;
    // 1e-9 covers every rounding. -2 when any angle could do.
    double CosineBoundOf(double Weight) const
    {
        const double MaxAngle = (double(FSettings.Threshold) / Weight - 0.01) / 324.68;
        if (!(MaxAngle < 3.14159265358979))
            return -2.0;
        return std::cos(std::max(MaxAngle, 0.0)) - 1e-9;
    }

    const TColorFilterSettings& FSettings;
    const bool FUseTables;
    std::vector<TEntry> FEntries;
    std::vector<TTable> FTables;
};

void WriteRgb(uchar* Target, quint32 Rgb)
{
    Target[0] = uchar(Rgb >> 16);
    Target[1] = uchar(Rgb >> 8);
    Target[2] = uchar(Rgb);
}

// Writes four colours (0x00RRGGBB) as 12 bytes R, G, B, R, ... at Target in
// three 32-bit stores instead of twelve byte stores.
Q_ALWAYS_INLINE void WriteFourRgb(uchar* Target, quint32 A, quint32 B, quint32 C, quint32 D)
{
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the words below are put together for a little-endian processor");
    // Each as its bytes R, G, B, 0 in memory order.
    const quint32 PA = __builtin_bswap32(A << 8);
    const quint32 PB = __builtin_bswap32(B << 8);
    const quint32 PC = __builtin_bswap32(C << 8);
    const quint32 PD = __builtin_bswap32(D << 8);
    const quint32 First = PA | (PB << 24);
    const quint32 Second = (PB >> 8) | (PC << 16);
    const quint32 Third = (PC >> 16) | (PD << 8);
    std::memcpy(Target, &First, 4);
    std::memcpy(Target + 4, &Second, 4);
    std::memcpy(Target + 8, &Third, 4);
}

} // namespace

bool TColorFilterSettings::MapsLike(const TColorFilterSettings& Other) const
{
    return Enabled == Other.Enabled && Threshold == Other.Threshold && Palette == Other.Palette
           && OutputPalette == Other.OutputPalette && BlackColor.Argb == Other.BlackColor.Argb
           && DefaultColor.Argb == Other.DefaultColor.Argb;
}

namespace {

// The tables of settings derived by Strict and YellowAsBlue, shared by every
// thread and guarded: the few most recently asked for are kept.
std::shared_ptr<TColorFilterTable> SharedTableFor(const TColorFilterSettings& ASettings)
{
    constexpr size_t KeptTables = 4;
    static std::mutex Lock;
    static std::vector<std::shared_ptr<TColorFilterTable>> Tables;
    std::lock_guard Guard(Lock);
    const auto Found = std::find_if(Tables.begin(), Tables.end(),
                                    [&](const std::shared_ptr<TColorFilterTable>& Kept) { return Kept->MadeFor(ASettings); });
    if (Found != Tables.end()) {
        std::shared_ptr<TColorFilterTable> Table = *Found;
        Tables.erase(Found);
        Tables.push_back(Table);
        return Table;
    }
    try {
        auto Table = std::make_shared<TColorFilterTable>(ASettings);
        Tables.push_back(Table);
        if (Tables.size() > KeptTables)
            Tables.erase(Tables.begin());
        return Table;
    } catch (const std::bad_alloc&) {
        // Without room for a table, FilterImage makes one per call.
        return nullptr;
    }
}

// ASettings with a table made for it.
TColorFilterSettings WithTable(TColorFilterSettings ASettings)
{
    if (!ASettings.Table || !ASettings.Table->MadeFor(ASettings))
        ASettings.Table = SharedTableFor(ASettings);
    return ASettings;
}

} // namespace

TColorFilterSettings TColorFilterSettings::Strict() const
{
    if (!Enabled)
        return *this;
    TColorFilterSettings Result = *this;
    Result.Threshold = TColorFilter::StrictThreshold;
    return WithTable(std::move(Result));
}

TColorFilterSettings TColorFilterSettings::YellowAsBlue() const
{
    if (!Enabled || Palette.size() < 2)
        return *this;
    TColorFilterSettings Result = *this;
    Result.Palette[1] = TLedColor::Create(BlueColor);
    return WithTable(std::move(Result));
}

TColorFilter::TColorFilter()
    : FPalette(GetOneColorPalette()),
      FBlackColor(TLedColor::Create(GetLedBlackColor())),
      FDefaultColor(TLedColor::Create(GetScreenBackColor()))
{
    Publish();
}

void TColorFilter::Publish()
{
    TColorFilterSettings S;
    S.Enabled = FEnabled;
    S.Threshold = FStrictCount > 0 ? StrictThreshold : DefaultThreshold;
    S.Palette = FPalette;
    S.OutputPalette = FPalette;
    if (FYellowAsBlueCount > 0 && S.Palette.size() >= 2)
        S.Palette[1] = TLedColor::Create(BlueColor);
    S.BlackColor = FBlackColor;
    S.DefaultColor = FDefaultColor;
    S.SingleColour = FSingleColour;
    if (!S.Enabled) {
        FTables.clear();
    } else {
        // Tables of another palette will not be met again soon: a new colour
        // mode starts afresh.
        std::erase_if(FTables, [&](const std::shared_ptr<TColorFilterTable>& Kept) {
            return Kept->Settings().OutputPalette != S.OutputPalette;
        });
        const auto Found = std::find_if(FTables.begin(), FTables.end(),
                                        [&](const std::shared_ptr<TColorFilterTable>& Kept) { return Kept->MadeFor(S); });
        if (Found != FTables.end()) {
            S.Table = *Found;
        } else {
            // Without room for a table, FilterImage makes one per call.
            try {
                S.Table = std::make_shared<TColorFilterTable>(S);
                FTables.push_back(S.Table);
            } catch (const std::bad_alloc&) {
                S.Table.reset();
            }
        }
    }
    FCurrent = std::move(S);
}

TLedColor TColorFilter::BlackColor() const
{
    return FBlackColor;
}

TLedColor TColorFilter::DefaultColor() const
{
    std::lock_guard Lock(FLock);
    return FDefaultColor;
}

bool TColorFilter::Enabled() const
{
    std::lock_guard Lock(FLock);
    return FEnabled;
}

int TColorFilter::Threshold() const
{
    std::lock_guard Lock(FLock);
    return FCurrent.Threshold;
}

void TColorFilter::ResetDefaultColor()
{
    std::lock_guard Lock(FLock);
    FDefaultColor = TLedColor::Create(GetScreenBackColor());
    Publish();
}

void TColorFilter::RestoreDefaultColor()
{
    std::lock_guard Lock(FLock);
    FDefaultColor = TLedColor::Create(GetScreenBackColor());
    Publish();
}

void TColorFilter::ApplyColorMode(int Kind, int Grey, TLedColorList& APalette, bool& AEnabled, bool& ASingleColour)
{
    if (Kind >= 0 && Kind <= 2)
        APalette = GetThreeColorPalette();
    else if (Kind == 3)
        APalette = GetSevenColorPalette();
    AEnabled = Grey <= 0 && Kind < 3;
    ASingleColour = Kind <= 1;
}

void TColorFilter::SetColorMode(int Kind, int Grey)
{
    std::lock_guard Lock(FLock);
    ApplyColorMode(Kind, Grey, FPalette, FEnabled, FSingleColour);
    Publish();
}

void TColorFilter::SetStrict(bool On)
{
    std::lock_guard Lock(FLock);
    if (On)
    {
        if (!FEnabled)
            return;
        ++FStrictCount;
    }
    else
    {
        if (FStrictCount == 0)
            return;
        --FStrictCount;
    }
    Publish();
}

void TColorFilter::SetYellowAsBlue(bool On)
{
    std::lock_guard Lock(FLock);
    if (On)
    {
        if (!FEnabled || FPalette.size() < 2)
            return;
        ++FYellowAsBlueCount;
    }
    else
    {
        if (FYellowAsBlueCount == 0)
            return;
        --FYellowAsBlueCount;
    }
    Publish();
}

TColorFilterSettings TColorFilter::Settings() const
{
    std::lock_guard Lock(FLock);
    return FCurrent;
}

TColorFilterSettings TColorFilter::SettingsFor(int Kind, int Grey) const
{
    TColorFilterSettings S;
    {
        std::lock_guard Lock(FLock);
        S.Palette = FPalette;
        S.BlackColor = FBlackColor;
        S.DefaultColor = FDefaultColor;
        ApplyColorMode(Kind, Grey, S.Palette, S.Enabled, S.SingleColour);
        S.OutputPalette = S.Palette;
        S.Threshold = DefaultThreshold;
        if (!S.Enabled)
            return S;
        // The table of the setting in force when it is this one (the shown
        // screen's own build), else a shared one.
        for (const std::shared_ptr<TColorFilterTable>& Kept : FTables) {
            if (Kept->MadeFor(S)) {
                S.Table = Kept;
                return S;
            }
        }
    }
    return WithTable(std::move(S));
}

TLedColor TColorFilter::MapColor(const TLedColor& Input) const
{
    return MapColor(Settings(), Input);
}

TLedBitmap TColorFilter::FilterImage(const TLedBitmap& Image, bool YellowAsBlue) const
{
    return FilterImage(Settings(), Image, YellowAsBlue);
}

TLedColor TColorFilter::MapColor(const TColorFilterSettings& Settings, const TLedColor& Input)
{
    return TColorMapper(Settings, false).Map(Input);
}

TLedBitmap TColorFilter::FilterImage(const TColorFilterSettings& Settings, const TLedBitmap& Image,
                                     bool YellowAsBlue)
{
    const int Width = Image.GetWidth();
    const int Height = Image.GetHeight();
    TLedBitmap Result(Width, Height, TLedBitmap::pf24bppRGB);
    if (Result.IsNull())
        return Result;

    // Rows are read as 32-bit pixels (alpha ignored) or as 24-bit R, G, B;
    // any other format is converted to 24-bit first.
    QImage Converted;
    const QImage* Source = &Image.Image();
    const QImage::Format Format = Source->format();
    const bool Wide = Format == QImage::Format_ARGB32 || Format == QImage::Format_RGB32;
    if (!Wide && Format != QImage::Format_RGB888)
    {
        Converted = Source->convertToFormat(QImage::Format_RGB888);
        Source = &Converted;
    }

    QImage& Target = Result.Image();
    if (!Settings.Enabled)
    {
        // Nothing is mapped: a copy of the colours in 24-bit form.
        for (int Y = 0; Y < Height; ++Y)
        {
            uchar* Out = Target.scanLine(Y);
            if (!Wide)
            {
                std::memcpy(Out, Source->constScanLine(Y), size_t(Width) * 3);
                continue;
            }
            const quint32* In = reinterpret_cast<const quint32*>(Source->constScanLine(Y));
            for (int X = 0; X < Width; ++X, Out += 3)
                WriteRgb(Out, In[X]);
        }
        return Result;
    }

    // The setting's own table, or one for this call when the caller made the
    // setting (or changed it after taking it).
    std::shared_ptr<TColorFilterTable> Table = Settings.Table;
    if (!Table || !Table->MadeFor(Settings))
        Table = std::make_shared<TColorFilterTable>(Settings);
    const TColorFilterTable::TLookup Lookup(*Table);
    TColorMapper Mapper(Settings, true);
    const quint32 BlackRgb = Settings.BlackColor.Argb;
    // The mapped colour of opaque R, G, B, all 0x00RRGGBB.
    auto Compute = [&](quint32 Rgb) -> quint32 {
        const TLedColor C = TLedColor::FromRGB(quint8(Rgb >> 16), quint8(Rgb >> 8), quint8(Rgb));
        if (C.Argb == BlackRgb)
            return 0;
        return Mapper.Map(C).Argb & 0x00FFFFFFu;
    };
    const quint32 YellowRgb = TLedColor::Create(YellowColor).Argb & 0x00FFFFFFu;
    const quint32 BlueRgb = TLedColor::Create(BlueColor).Argb & 0x00FFFFFFu;
    // Pure yellow is mapped as blue: the table holds the colour actually
    // mapped. The rows are walked by one of two loops, with and without that
    // test.
    auto MapRows = [&](auto YellowTest) {
        auto MapPixel = [&](quint32 Rgb) {
            if constexpr (decltype(YellowTest)::value)
                if (Rgb == YellowRgb)
                    Rgb = BlueRgb;
            return Lookup.Map(Rgb, Compute);
        };
        // Four pixels at a time, written in three stores (see WriteFourRgb).
        auto MapRow = [&](uchar* Out, auto RgbAt) {
            int X = 0;
            for (; X + 4 <= Width; X += 4, Out += 12)
                WriteFourRgb(Out, MapPixel(RgbAt(X)), MapPixel(RgbAt(X + 1)), MapPixel(RgbAt(X + 2)),
                             MapPixel(RgbAt(X + 3)));
            for (; X < Width; ++X, Out += 3)
                WriteRgb(Out, MapPixel(RgbAt(X)));
        };
        for (int Y = 0; Y < Height; ++Y)
        {
            uchar* Out = Target.scanLine(Y);
            if (Wide)
            {
                const quint32* In = reinterpret_cast<const quint32*>(Source->constScanLine(Y));
                MapRow(Out, [In](int X) { return In[X] & 0x00FFFFFFu; });
            }
            else
            {
                const uchar* In = Source->constScanLine(Y);
                MapRow(Out, [In](int X) {
                    const uchar* P = In + 3 * X;
                    return (quint32(P[0]) << 16) | (quint32(P[1]) << 8) | P[2];
                });
            }
        }
    };
    if (YellowAsBlue)
        MapRows(std::true_type());
    else
        MapRows(std::false_type());
    return Result;
}

TLedBitmap TColorFilter::FilterImageAsShown(const TLedBitmap& Image, bool YellowAsBlue) const
{
    return FilterImageAsShown(Settings(), Image, YellowAsBlue);
}

TLedBitmap TColorFilter::FilterImageAsShown(const TColorFilterSettings& Settings, const TLedBitmap& Image,
                                            bool YellowAsBlue)
{
    TLedBitmap Result = FilterImage(Settings, Image, YellowAsBlue);
    if (!Settings.Enabled || !Settings.SingleColour || Settings.OutputPalette.isEmpty() || Result.IsNull())
        return Result;
    const quint32 Lit = Settings.OutputPalette.first().Argb;
    QImage& Target = Result.Image();
    for (int Y = 0; Y < Target.height(); ++Y)
    {
        uchar* Out = Target.scanLine(Y);
        for (int X = 0; X < Target.width(); ++X, Out += 3)
            if (Out[0] | Out[1] | Out[2])
                WriteRgb(Out, Lit);
    }
    return Result;
}

TColorFilter& GetColorFilter()
{
    static TColorFilter Filter;
    return Filter;
}
