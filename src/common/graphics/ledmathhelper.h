// Numeric routines of the matrix code that turns rendered images into dot
// data: the LED palettes of the colour modes, width alignment, bit packing,
// powers and logarithms of two, and the cached gamma table.
//
// Every routine here may be called from the user-interface thread and from
// worker threads at once: the palettes are built once and never change,
// Log2 and Pow2 are computed directly, and the gamma cache is guarded.
#pragma once

#include "common/buffers/bitarray.h"
#include "common/colour/ledcolor.h"

#include <QByteArray>
#include <QList>

using TLedColorList = QList<TLedColor>;
// A byte array that a routine fills in place.
using TByteDynArray = QByteArray;

// The shared palettes, built on the first call; the same list on every call,
// never changed (callers read or copy them). Entries are opaque (alpha 255).
// [red]
const TLedColorList& GetOneColorPalette();
// [red, yellow, green]
const TLedColorList& GetThreeColorPalette();
// [red, yellow, green, blue, magenta, cyan, white]
const TLedColorList& GetSevenColorPalette();

// The key of one gamma cache entry: one request to GammaRevise.
class GammaReviseParams
{
public:
    GammaReviseParams(qint32 ALevel, qint32 AMax, float AGamma) : Level(ALevel), Gamma(AGamma), Max(AMax) {}

    qint32 Level; // input colour level 0..255
    float Gamma;  // the screen's gamma value
    qint32 Max;   // largest output value
};

class LedMathHelper
{
public:
    LedMathHelper() = delete;

    // N when N is a multiple of 16, else N - (N mod 16) + 16: the next
    // multiple of 16 above N for N >= 0 (dots). Throws EArgumentOutOfRange
    // when that multiple does not fit a signed 32-bit value.
    static int AlignTo16(int N);

    // Packs Bits into Bytes, Count / 8 bytes, bit 8i in the most significant
    // bit of byte i. A count that is not a multiple of 8 leaves Bytes untouched.
    static void BitArrayToBytes(const TBitArray& Bits, TByteDynArray& Bytes);

    // E with 2^E = N for N = 1, 2, 4, ..., 2^30. Any other N (0, negative,
    // not a power of two) throws EArgumentOutOfRange.
    static int Log2(int N);

    // 2^N for 0 <= N <= 30; any other N throws EArgumentOutOfRange.
    static int Pow2(int N);

    // Trunc(Max * (Level / 255) ^ Gamma), cached: a request whose Gamma lies
    // within 0.1 of an earlier request with the same Level and Max gets that
    // earlier result. The result lies in 0..Max. Throws EArgumentOutOfRange
    // for a Level outside 0..255, a negative Max, or a Gamma that is negative
    // or not finite (the value would not be a defined integer).
    static int GammaRevise(int Level, int Max, float Gamma);

    // The largest gamma difference that still finds a cached request.
    static constexpr float GammaTolerance = 0.1f;
};
