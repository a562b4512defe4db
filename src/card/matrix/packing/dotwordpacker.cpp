#include "card/matrix/packing/dotwordpacker.h"

#include "card/files/cardfilemessages.h"
#include "common/core/ledexception.h"
#include "common/graphics/ledmathhelper.h"

#include <QImage>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <vector>

namespace {

#if !defined(__SSE2__)
// Transposes an 8 x 8 bit matrix held row 0 in the most significant byte,
// column 0 in each byte's most significant bit. With byte 7 - d holding the
// level of dot d, byte k of the result holds bit k of every level, dot 0 in
// its most significant bit: one grey-bit plane byte per k.
inline quint64 Transpose8(quint64 X)
{
    quint64 T = (X ^ (X >> 7)) & 0x00AA00AA00AA00AAull;
    X = X ^ T ^ (T << 7);
    T = (X ^ (X >> 14)) & 0x0000CCCC0000CCCCull;
    X = X ^ T ^ (T << 14);
    T = (X ^ (X >> 28)) & 0x00000000F0F0F0F0ull;
    X = X ^ T ^ (T << 28);
    return X;
}

#endif

constexpr int ChannelShift[3] = {16, 8, 0}; // red, green, blue in an ARGB value

} // namespace

DotWordPacker::DotWordPacker(const TDotPackSettings& ASettings) : FSettings(ASettings)
{
    const int L = FSettings.GreyLevels;
    if (L != 0 && L != 32 && L != 256)
        throw ELedException(CardFileMessages::GreyLevelsUnsupported(FSettings.N8 ? QStringLiteral("N8") : QString(), L));
    if (FSettings.N8 && L == 32)
        throw ELedException(CardFileMessages::GreyLevelsUnsupported(QStringLiteral("N8"), L));
    FColors = std::min<int>(FSettings.ColorKind, 3);
    FKernel = GreyRowKernels::Resolve(FSettings.Kernel);
    if (L > 0) {
        FGreyBits = LedMathHelper::Log2(L);
        for (int V = 0; V < 256; ++V)
            FLevels[size_t(V)] = quint8(LedMathHelper::GammaRevise(V, L - 1, FSettings.Gamma));
    }
    for (int J = 0; J < 16; ++J) {
        int Bit = 15 - J;
        if (!FSettings.N8)
            Bit = J < 8 ? 7 - J : 23 - J; // byte 2i is the low byte
        FDotBit[size_t(J)] = quint16(1u << Bit);
    }
    if (FSettings.ColorKind == 2) {
        // [red, yellow, green]
        const quint8 Masks[3] = {1, 3, 2};
        const TLedColorList& Palette = GetThreeColorPalette();
        for (int I = 0; I < 3 && I < Palette.size(); ++I) {
            FPalette[size_t(I)] = Palette.at(I).Argb;
            FPaletteMask[size_t(I)] = Masks[I];
        }
        FPaletteCount = std::min<int>(3, int(Palette.size()));
    } else if (FSettings.ColorKind == 3) {
        // [red, yellow, green, blue, magenta, cyan, white]
        const quint8 Masks[7] = {1, 3, 2, 4, 5, 6, 7};
        const TLedColorList& Palette = GetSevenColorPalette();
        for (int I = 0; I < 7 && I < Palette.size(); ++I) {
            FPalette[size_t(I)] = Palette.at(I).Argb;
            FPaletteMask[size_t(I)] = Masks[I];
        }
        FPaletteCount = std::min<int>(7, int(Palette.size()));
    }
}

qint64 DotWordPacker::WordCount(int AWidth, int AHeight) const
{
    if (AWidth <= 0 || AHeight <= 0)
        return 0;
    const qint64 P = qint64(LedMathHelper::AlignTo16(AWidth)) * AHeight;
    const int Planes = FSettings.GreyLevels > 0 ? FGreyBits * FSettings.ColorKind : FSettings.ColorKind;
    return Planes * P / 16;
}

quint8 DotWordPacker::PlaneMask(quint32 AArgb) const
{
    if (FSettings.ColorKind == 1)
        return 1;
    for (int I = 0; I < FPaletteCount; ++I)
        if (FPalette[size_t(I)] == AArgb)
            return FPaletteMask[size_t(I)];
    return 0;
}

#if !defined(__SSE2__)
// The gamma-corrected levels of eight dots, one byte each, dot 0 in the most
// significant byte, for red, green and blue; background dots are level 0.
static inline void GatherLevels(const quint32* ADots, quint32 ABackground, const quint8* ALevels, quint64 (&AOut)[3])
{
    quint64 Red = 0;
    quint64 Green = 0;
    quint64 Blue = 0;
    for (int D = 0; D < 8; ++D) {
        const quint32 Dot = ADots[D];
        const quint64 Keep = Dot == ABackground ? 0 : 0xFF;
        Red = (Red << 8) | (ALevels[(Dot >> 16) & 0xFF] & Keep);
        Green = (Green << 8) | (ALevels[(Dot >> 8) & 0xFF] & Keep);
        Blue = (Blue << 8) | (ALevels[Dot & 0xFF] & Keep);
    }
    AOut[0] = Red;
    AOut[1] = Green;
    AOut[2] = Blue;
}
#endif

bool DotWordPacker::PackGreyRowsWithKernel(const quint32* AFirst, qint64 AStride, int ARows, int AR,
                                           qint64 APlaneWords, quint32 ABackground, quint16* AOut) const
{
    TGreyRowJob Job;
    Job.Row = AFirst;
    Job.RowStride = AStride;
    Job.Rows = ARows;
    Job.R = AR;
    Job.Background = ABackground;
    Job.Levels = FLevels.data();
    Job.Colors = FColors;
    Job.GreyBits = FGreyBits;
    Job.Kind = FSettings.ColorKind;
    Job.PlaneWords = APlaneWords;
    Job.Out = AOut;
    if (!GreyRowKernels::Pack(FKernel, Job))
        return false;
    // Planes of a colour kind beyond three stay dark.
    for (int Bit = 0; Bit < FGreyBits; ++Bit)
        for (int C = FColors; C < Job.Kind; ++C)
            std::fill_n(AOut + (qint64(Bit) * Job.Kind + C) * APlaneWords, qint64(ARows) * AR / 16, quint16(0));
    return true;
}

void DotWordPacker::PackGreyRow(const quint32* ARow, int AR, qint64 APlaneWords, quint32 ABackground,
                                quint16* AOut) const
{
    // The row's words are gathered plane by plane in a small buffer first and
    // then copied out whole: writing every 16 dots into all the planes at once
    // would touch as many distant places (one plane apart each) per word.
    const int K = FSettings.ColorKind;
    const int Groups = AR / 16;
    const quint8* Levels = FLevels.data();
    thread_local std::vector<quint16> RowWords;
    RowWords.assign(size_t(FGreyBits) * size_t(K) * size_t(Groups), 0);
#if defined(__SSE2__)
    // First the level of every dot and colour, one byte each, the dots of
    // each group of eight in reverse order; then each grey bit of sixteen
    // dots is one byte-mask instruction: the most significant bit of every
    // byte, after shifting the wanted bit there, in dot order from the top.
    thread_local std::vector<quint8> DotLevels;
    DotLevels.resize(size_t(3) * size_t(AR));
    quint8* Red = DotLevels.data();
    quint8* Green = Red + AR;
    quint8* Blue = Green + AR;
    for (int X = 0; X < AR; X += 8) {
#pragma GCC unroll 8
        for (int D = 0; D < 8; ++D) {
            const quint32 Dot = ARow[X + D];
            const quint8 Keep = Dot == ABackground ? 0 : 0xFF;
            const int At = X + 7 - D;
            Red[At] = Levels[(Dot >> 16) & 0xFF] & Keep;
            Green[At] = Levels[(Dot >> 8) & 0xFF] & Keep;
            Blue[At] = Levels[Dot & 0xFF] & Keep;
        }
    }
    const quint8* Channels[3] = {Red, Green, Blue};
    for (int C = 0; C < FColors; ++C) {
        for (int H = 0; H < Groups; ++H) {
            const __m128i Sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Channels[C] + 16 * H));
            quint16* Out = RowWords.data() + size_t(C) * Groups + H;
            const size_t Stride = size_t(K) * Groups;
            switch (FGreyBits) {
            case 8:
                Out[7 * Stride] = quint16(_mm_movemask_epi8(Sixteen));
                Out[6 * Stride] = quint16(_mm_movemask_epi8(_mm_slli_epi16(Sixteen, 1)));
                Out[5 * Stride] = quint16(_mm_movemask_epi8(_mm_slli_epi16(Sixteen, 2)));
                [[fallthrough]];
            case 5:
                Out[4 * Stride] = quint16(_mm_movemask_epi8(_mm_slli_epi16(Sixteen, 3)));
                Out[3 * Stride] = quint16(_mm_movemask_epi8(_mm_slli_epi16(Sixteen, 4)));
                Out[2 * Stride] = quint16(_mm_movemask_epi8(_mm_slli_epi16(Sixteen, 5)));
                Out[1 * Stride] = quint16(_mm_movemask_epi8(_mm_slli_epi16(Sixteen, 6)));
                Out[0] = quint16(_mm_movemask_epi8(_mm_slli_epi16(Sixteen, 7)));
                break;
            default:
                break;
            }
        }
    }
#else
    for (int H = 0; H < Groups; ++H) {
        quint64 Low[3];
        quint64 High[3];
        GatherLevels(ARow + 16 * H, ABackground, Levels, Low);
        GatherLevels(ARow + 16 * H + 8, ABackground, Levels, High);
        for (int C = 0; C < FColors; ++C) {
            if ((Low[C] | High[C]) == 0)
                continue;
            const quint64 L = Transpose8(Low[C]);
            const quint64 Hi = Transpose8(High[C]);
            quint16* Out = RowWords.data() + size_t(C) * Groups + H;
            for (int Bit = 0; Bit < FGreyBits; ++Bit)
                Out[size_t(Bit) * K * Groups] =
                    quint16(((L >> (8 * Bit)) & 0xFF) | (((Hi >> (8 * Bit)) & 0xFF) << 8));
        }
    }
#endif
    for (int Plane = 0; Plane < FGreyBits * K; ++Plane)
        std::copy_n(RowWords.data() + size_t(Plane) * Groups, Groups, AOut + Plane * APlaneWords);
}

void DotWordPacker::PackGreyN8Row(const quint32* ARow, int AR, qint64 APlaneWords, quint32 ABackground,
                                  quint16* AOut) const
{
    const quint8* Levels = FLevels.data();
    for (int C = 0; C < FColors; ++C) {
        quint16* Out = AOut + C * APlaneWords;
        const int Shift = ChannelShift[C];
        for (int X = 0; X < AR; X += 2) {
            const quint32 A = ARow[X];
            const quint32 B = ARow[X + 1];
            const quint16 LA = A == ABackground ? 0 : Levels[(A >> Shift) & 0xFF];
            const quint16 LB = B == ABackground ? 0 : Levels[(B >> Shift) & 0xFF];
            Out[X / 2] = quint16((LA << 8) | LB);
        }
    }
}

void DotWordPacker::PackPlainRow(const quint32* ARow, int AR, qint64 APlaneWords, quint32 ABackground,
                                 quint16* AOut) const
{
    if (FSettings.ColorKind != 1 && FPaletteCount == 0)
        return; // a colour kind without a palette lights nothing
    for (int H = 0; H < AR / 16; ++H) {
        const quint32* Dots = ARow + 16 * H;
        quint16 Words[3] = {0, 0, 0};
        for (int J = 0; J < 16; ++J) {
            if (Dots[J] == ABackground)
                continue;
            const quint8 Mask = PlaneMask(Dots[J]);
            for (int C = 0; C < 3; ++C)
                if (Mask & (1 << C))
                    Words[C] |= FDotBit[size_t(J)];
        }
        for (int C = 0; C < FColors; ++C)
            AOut[C * APlaneWords + H] = Words[C];
    }
}

TDotWords DotWordPacker::Pack(const TLedBitmap& ABitmap, const TLedColor& ABackground) const
{
    const int W = ABitmap.GetWidth();
    const int H = ABitmap.GetHeight();
    if (W <= 0 || H <= 0)
        return {};
    const int R = LedMathHelper::AlignTo16(W);
    const qint64 P = qint64(R) * H;
    const bool Grey = FSettings.GreyLevels > 0;
    // The vector grey kernels write every word; all other ways leave words
    // they do not light untouched.
    TDotWords Words;
    if (Grey && FKernel != TDotPackKernel::Portable && !FSettings.N8)
        Words.resize(size_t(WordCount(W, H)));
    else
        Words.assign(size_t(WordCount(W, H)), 0);
    const quint32 Background = ABackground.Argb;

    QImage Converted;
    const QImage* Image = &ABitmap.Image();
    if (Image->format() != QImage::Format_ARGB32 && Image->format() != QImage::Format_RGB888) {
        Converted = Image->convertToFormat(QImage::Format_ARGB32);
        Image = &Converted;
    }
    // Rows go by in chunks: a vector kernel packs a chunk at once, and rows
    // that are not already whole ARGB rows of R dots are converted a chunk at
    // a time.
    constexpr int ChunkRows = 8;
    const bool Direct = Image->format() == QImage::Format_ARGB32 && W == R;
    const qint64 Stride = Direct ? Image->bytesPerLine() / 4 : R;
    std::vector<quint32> RowBuffer(Direct ? 0 : size_t(R) * ChunkRows, Background);

    for (int Y0 = 0; Y0 < H; Y0 += ChunkRows) {
        const int Rows = std::min(ChunkRows, H - Y0);
        const quint32* First = nullptr;
        if (Direct) {
            First = reinterpret_cast<const quint32*>(Image->constScanLine(Y0));
        } else {
            for (int Y = 0; Y < Rows; ++Y) {
                quint32* Row = RowBuffer.data() + qint64(Y) * R;
                if (Image->format() == QImage::Format_ARGB32) {
                    const quint32* Source = reinterpret_cast<const quint32*>(Image->constScanLine(Y0 + Y));
                    std::copy(Source, Source + W, Row);
                } else {
                    const uchar* Source = Image->constScanLine(Y0 + Y);
                    for (int X = 0; X < W; ++X, Source += 3)
                        Row[X] = 0xFF000000u | (quint32(Source[0]) << 16) | (quint32(Source[1]) << 8) |
                                 quint32(Source[2]);
                }
            }
            First = RowBuffer.data();
        }
        if (Grey && !FSettings.N8 && PackGreyRowsWithKernel(First, Stride, Rows, R, P / 16, Background,
                                                            Words.data() + qint64(Y0) * R / 16))
            continue;
        for (int Y = 0; Y < Rows; ++Y) {
            const quint32* Row = First + Y * Stride;
            const qint64 At = qint64(Y0 + Y) * R;
            if (Grey && FSettings.N8)
                PackGreyN8Row(Row, R, P / 2, Background, Words.data() + At / 2);
            else if (Grey)
                PackGreyRow(Row, R, P / 16, Background, Words.data() + At / 16);
            else
                PackPlainRow(Row, R, P / 16, Background, Words.data() + At / 16);
        }
    }
    return Words;
}

TDotWords DotWordPacker::BitsToWords(const TBitArray& ABits, bool AN8)
{
    const int ByteCount = ABits.Count() / 8;
    TDotWords Words(size_t(ByteCount / 2), quint16(0));
    const TBit* Bits = ABits.Data();
    for (int I = 0; I < ByteCount / 2; ++I) {
        quint8 Bytes[2] = {0, 0};
        for (int B = 0; B < 2; ++B)
            for (int J = 0; J < 8; ++J)
                if (Bits[(2 * I + B) * 8 + J])
                    Bytes[B] |= quint8(0x80 >> J);
        Words[size_t(I)] = AN8 ? quint16((Bytes[0] << 8) | Bytes[1]) : quint16(Bytes[0] | (Bytes[1] << 8));
    }
    return Words;
}
