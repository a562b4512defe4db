// Packs a rendered LED bitmap into the card's 16-bit dot words. Rows are
// padded to a multiple of 16 dots; the dots form colour planes (red, green,
// blue) and, with grey levels, grey-bit planes (least significant first), or
// on the N8 card model one byte per dot and colour holding its level.
// Bytes are formed most significant dot first and paired into words low byte
// first (N8: high byte first).
//
// Everything that depends only on the settings (gamma levels, bit masks) is
// computed once in the constructor; Pack works on whole rows without any
// virtual call or look-up per dot. Grey planes (other than N8's) are packed
// eight rows at a time by the widest vector kernel the processor has, chosen
// when the packer is made. A packer is immutable and may be shared.
#pragma once

#include "card/matrix/packing/dotwords.h"
#include "card/matrix/packing/greyrowkernels.h"
#include "common/buffers/bitarray.h"
#include "common/graphics/ledbitmap.h"
#include "common/colour/ledcolor.h"

#include <array>

struct TDotPackSettings
{
    // The screen's colour mode + 1: 1 single, 2 dual, 3 seven colours.
    quint8 ColorKind = 1;
    // 0, 32 or 256.
    int GreyLevels = 0;
    float Gamma = 3.0f;
    // The N8 card model: one byte per dot, words high byte first.
    bool N8 = false;
    // The vector instructions grey rows may be packed with; a kernel the
    // processor lacks gives way to the next narrower one. The words are the
    // same whichever runs (tests and benchmarks pick each in turn).
    TDotPackKernel Kernel = TDotPackKernel::Best;
};

class DotWordPacker
{
public:
    // Raises ELedException for grey levels other than 0, 32 and 256, and for
    // 32 grey levels on the N8 card model (its layout only holds 256).
    explicit DotWordPacker(const TDotPackSettings& ASettings);

    const TDotPackSettings& Settings() const { return FSettings; }
    // The kernel grey rows are packed with (never Best).
    TDotPackKernel GreyKernel() const { return FKernel; }

    // The dot words of ABitmap. A dot whose ARGB value equals ABackground's
    // lights nothing; without grey levels a dot lights the planes of its
    // palette colour (single colour: any colour lights it). An empty bitmap
    // gives no words.
    TDotWords Pack(const TLedBitmap& ABitmap, const TLedColor& ABackground) const;

    // The number of words Pack gives for a bitmap of AWidth x AHeight dots.
    qint64 WordCount(int AWidth, int AHeight) const;

    // Bits to words as the card pairs them: byte n holds bits 8n .. 8n + 7,
    // bit 8n most significant; word i is bytes 2i (low) and 2i + 1 (high),
    // or high then low for N8. A last odd byte is dropped.
    static TDotWords BitsToWords(const TBitArray& ABits, bool AN8);

private:
    // The planes (bit 0 red, 1 green, 2 blue) a dot of ARGB lights without grey levels.
    quint8 PlaneMask(quint32 AArgb) const;
    // One row of R dots (R a multiple of 16), ARow padded with the
    // background. AOut points at the row's first word in plane 0;
    // APlaneWords is the number of words of one colour plane.
    // ARows rows from AFirst, AStride dots apart, through the vector kernel
    // when there is one (AOut: the first row's first word in plane 0); false
    // when the portable packer must do it.
    bool PackGreyRowsWithKernel(const quint32* AFirst, qint64 AStride, int ARows, int AR, qint64 APlaneWords,
                                quint32 ABackground, quint16* AOut) const;
    void PackGreyRow(const quint32* ARow, int AR, qint64 APlaneWords, quint32 ABackground, quint16* AOut) const;
    void PackGreyN8Row(const quint32* ARow, int AR, qint64 APlaneWords, quint32 ABackground, quint16* AOut) const;
    void PackPlainRow(const quint32* ARow, int AR, qint64 APlaneWords, quint32 ABackground, quint16* AOut) const;

    TDotPackSettings FSettings;
    int FGreyBits = 0;     // log2 of the grey levels
    int FColors = 0;       // colour planes written: min(ColorKind, 3)
    std::array<quint8, 256> FLevels{}; // gamma-corrected level of each channel value
    std::array<quint16, 16> FDotBit{}; // the word bit of dot j of a 16-dot group
    std::array<quint32, 7> FPalette{}; // ARGB of the palette colours compared
    std::array<quint8, 7> FPaletteMask{};
    int FPaletteCount = 0;
    TDotPackKernel FKernel = TDotPackKernel::Portable;
};
