/*
 * Packs a bitmap's dots into the 16-bit words the card reads. The constructor checks the
 * grey-level count and builds the gamma table and the bit each dot takes in a word. For the three-
 * and seven-colour kinds it also builds the palette with the planes each colour lights. Pack
 * widens every row to a multiple of 16 with background dots, reads it as 32-bit ARGB and hands it
 * to one of three row packers: grey planes, N8 grey with one byte per dot, or one on/off plane per
 * colour. Background dots are never lit.
 */
#include "card/matrix/dotwordpacker.h"

#include "card/files/cardfilemessages.h"
#include "common/ledexception.h"
#include "common/ledmathhelper.h"

#include <QImage>

#include <algorithm>
#include <vector>

namespace {

// Transposes an 8 x 8 bit matrix held row 0 in the most significant byte,
// column 0 in each byte's most significant bit. With byte 7 - d holding the
// level of dot d, byte k of the result holds bit k of every level, dot 0 in
// its most significant bit: one grey-bit plane byte per k.
inline quint64 Transpose8(quint64 X)
{
    // Three rounds of delta swaps do the transpose: single bits within 2 x 2 blocks, then 2 x 2
    // blocks within 4 x 4 blocks, then 4 x 4 blocks across the whole matrix.
    quint64 T = (X ^ (X >> 7)) & 0x00AA00AA00AA00AAull;
    X = X ^ T ^ (T << 7);
    T = (X ^ (X >> 14)) & 0x0000CCCC0000CCCCull;
    X = X ^ T ^ (T << 14);
    T = (X ^ (X >> 28)) & 0x00000000F0F0F0F0ull;
    X = X ^ T ^ (T << 28);
    return X;
}

constexpr int ChannelShift[3] = {16, 8, 0}; // red, green, blue in an ARGB value

} // namespace

DotWordPacker::DotWordPacker(const TDotPackSettings& ASettings) : FSettings(ASettings)
{
    // Only 0 (no grey), 32 and 256 levels are packed, and N8 takes only 0 or 256.
    const int L = FSettings.GreyLevels;
    if (L != 0 && L != 32 && L != 256)
        throw ELedException(CardFileMessages::GreyLevelsUnsupported(FSettings.N8 ? QStringLiteral("N8") : QString(), L));
    if (FSettings.N8 && L == 32)
        throw ELedException(CardFileMessages::GreyLevelsUnsupported(QStringLiteral("N8"), L));
    FColors = std::min<int>(FSettings.ColorKind, 3);
    if (L > 0) {
        // FGreyBits is the number of grey-bit planes: 5 for 32 levels, 8 for 256. FLevels maps
        // each 8-bit channel value, through GammaRevise, to a level below L.
        FGreyBits = LedMathHelper::Log2(L);
        for (int V = 0; V < 256; ++V)
            FLevels[size_t(V)] = quint8(LedMathHelper::GammaRevise(V, L - 1, FSettings.Gamma));
    }
    for (int J = 0; J < 16; ++J) {
        // N8 words put dot 0 in bit 15. Other cards read the low byte first, so dots 0 to 7 go to
        // bits 7 down to 0 and dots 8 to 15 to bits 15 down to 8; for example, dot 9 goes to bit
        // 14.
        int Bit = 15 - J;
        if (!FSettings.N8)
            Bit = J < 8 ? 7 - J : 23 - J; // byte 2i is the low byte
        FDotBit[size_t(J)] = quint16(1u << Bit);
    }
    // Each colour's mask names the planes it lights: bit 0 red, bit 1 green, bit 2 blue, so yellow
    // (3) lights both red and green.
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

// Counts the words of all planes over the width rounded up to 16. For example, 20 x 8 dots at 256
// levels with colour kind 1 become 32 x 8 = 256 dots, so 8 planes of 16 words make 128 words.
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
    // A one-colour screen lights its plane for any non-background dot. Other kinds light a dot
    // only on an exact ARGB match with a palette colour; 0 leaves the dot dark.
    if (FSettings.ColorKind == 1)
        return 1;
    for (int I = 0; I < FPaletteCount; ++I)
        if (FPalette[size_t(I)] == AArgb)
            return FPaletteMask[size_t(I)];
    return 0;
}

void DotWordPacker::PackGreyRow(const quint32* ARow, int AR, qint64 APlaneWords, quint32 ABackground,
                                quint16* AOut) const
{
    const int K = FSettings.ColorKind;
    const quint8* Levels = FLevels.data();
    // For every 16 dots and each channel, dots 0-7 and dots 8-15 each fill a 64-bit matrix, with
    // dot d's level in byte 7 - d. After transposing, byte Bit of each matrix is one grey-bit
    // plane. The two are joined as low byte (dots 0-7) and high byte (dots 8-15) and written to
    // plane Bit * K + C.
    for (int H = 0; H < AR / 16; ++H) {
        const quint32* Dots = ARow + 16 * H;
        quint64 Low[3] = {0, 0, 0};
        quint64 High[3] = {0, 0, 0};
        for (int D = 0; D < 8; ++D) {
            const quint32 A = Dots[D];
            const quint32 B = Dots[D + 8];
            const int Shift = 8 * (7 - D);
            if (A != ABackground)
                for (int C = 0; C < FColors; ++C)
                    Low[C] |= quint64(Levels[(A >> ChannelShift[C]) & 0xFF]) << Shift;
            if (B != ABackground)
                for (int C = 0; C < FColors; ++C)
                    High[C] |= quint64(Levels[(B >> ChannelShift[C]) & 0xFF]) << Shift;
        }
        for (int C = 0; C < FColors; ++C) {
            // When every level is zero, the words keep Pack's zero fill.
            if ((Low[C] | High[C]) == 0)
                continue;
            const quint64 L = Transpose8(Low[C]);
            const quint64 Hi = Transpose8(High[C]);
            quint16* Out = AOut + C * APlaneWords + H;
            const qint64 GreyStride = qint64(K) * APlaneWords;
            for (int Bit = 0; Bit < FGreyBits; ++Bit)
                Out[Bit * GreyStride] = quint16(((L >> (8 * Bit)) & 0xFF) | (((Hi >> (8 * Bit)) & 0xFF) << 8));
        }
    }
}

void DotWordPacker::PackGreyN8Row(const quint32* ARow, int AR, qint64 APlaneWords, quint32 ABackground,
                                  quint16* AOut) const
{
    const quint8* Levels = FLevels.data();
    for (int C = 0; C < FColors; ++C) {
        quint16* Out = AOut + C * APlaneWords;
        const int Shift = ChannelShift[C];
        // Each word holds two dots' full levels, the left dot in the high byte. AR is a multiple
        // of 16, so X + 1 always stays inside the row.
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
    TDotWords Words(size_t(WordCount(W, H)), 0);
    const quint32 Background = ABackground.Argb;

    QImage Converted;
    const QImage* Image = &ABitmap.Image();
    if (Image->format() != QImage::Format_ARGB32 && Image->format() != QImage::Format_RGB888) {
        Converted = Image->convertToFormat(QImage::Format_ARGB32);
        Image = &Converted;
    }
    // The scan line is used in place only when it is already ARGB32 and needs no padding.
    const bool Direct = Image->format() == QImage::Format_ARGB32 && W == R;
    // Columns W to R - 1 are never overwritten, so the padding keeps the background colour and
    // packs as dark dots.
    std::vector<quint32> RowBuffer(size_t(R), Background);

    const bool Grey = FSettings.GreyLevels > 0;
    for (int Y = 0; Y < H; ++Y) {
        const quint32* Row = nullptr;
        if (Direct) {
            Row = reinterpret_cast<const quint32*>(Image->constScanLine(Y));
        } else {
            if (Image->format() == QImage::Format_ARGB32) {
                const quint32* Source = reinterpret_cast<const quint32*>(Image->constScanLine(Y));
                std::copy(Source, Source + W, RowBuffer.begin());
            } else {
                const uchar* Source = Image->constScanLine(Y);
                for (int X = 0; X < W; ++X, Source += 3)
                    RowBuffer[size_t(X)] =
                        0xFF000000u | (quint32(Source[0]) << 16) | (quint32(Source[1]) << 8) | quint32(Source[2]);
            }
            Row = RowBuffer.data();
        }
        // Row Y starts Y * R / 2 words into an N8 plane of P / 2 words. For the other packers it
        // starts Y * R / 16 words into planes of P / 16 words.
        if (Grey && FSettings.N8)
            PackGreyN8Row(Row, R, P / 2, Background, Words.data() + qint64(Y) * R / 2);
        else if (Grey)
            PackGreyRow(Row, R, P / 16, Background, Words.data() + qint64(Y) * R / 16);
        else
            PackPlainRow(Row, R, P / 16, Background, Words.data() + qint64(Y) * R / 16);
    }
    return Words;
}

// Every two bytes of the bit array make one word, with each byte's first bit in its most
// significant bit. N8 puts the first byte high; other cards put it low. Trailing bits short of a
// whole pair of bytes are dropped: 40 bits give 5 bytes and so 2 words.
TDotWords DotWordPacker::BitsToWords(const TBitArray& ABits, bool AN8)
{
    const int ByteCount = ABits.Count() / 8;
    TDotWords Words(size_t(ByteCount / 2), 0);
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
