/*
 * Checks LedMathHelper and the palette getters: the palettes' fixed colours and shared instances,
 * AlignTo16 rounding with overflow, most-significant-bit-first packing, Log2 and Pow2 on exact
 * powers, and GammaRevise values and argument checks. GammaRevise keeps a cache shared by every
 * caller in the process: for the same Max, a gamma within 0.1 of a stored one gets the stored
 * answer. The cache tests depend on this, so their results depend on which call for a Max came
 * first, including calls from earlier tests and from other threads.
 */
#include "common/graphics/ledmathhelper.h"

#include "common/core/ledexception.h"

#include <QList>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace {

// Builds a TBitArray holding the given 0/1 values in order.
TBitArray MakeBits(std::initializer_list<int> Values)
{
    TBitArray Bits;
    for (int V : Values)
        Bits.Add(TBit(V));
    return Bits;
}

} // namespace

TEST(LedMathHelperPalettes, HoldTheirColoursInOrder)
{
    const TLedColor Red = TLedColor::Create(0x000000FF);
    const TLedColor Yellow = TLedColor::Create(0x0000FFFF);
    const TLedColor Green = TLedColor::Create(0x0000FF00);
    EXPECT_EQ(GetOneColorPalette(), TLedColorList({Red}));
    EXPECT_EQ(GetThreeColorPalette(), TLedColorList({Red, Yellow, Green}));
    EXPECT_EQ(GetSevenColorPalette(),
              TLedColorList({Red, Yellow, Green, TLedColor::Create(0x00FF0000), TLedColor::Create(0x00FF00FF),
                             TLedColor::Create(0x00FFFF00), TLedColor::Create(0x00FFFFFF)}));
    // Every palette colour carries alpha 0xFF in the top byte of its Argb.
    for (const TLedColor& C : GetSevenColorPalette())
        EXPECT_EQ(C.Argb >> 24, 0xFFu);
}

TEST(LedMathHelperPalettes, SameListEveryCallFromEveryThread)
{
    // Addresses seen by each thread; matching addresses show each getter returns one shared list,
    // even when first called concurrently.
    const TLedColorList* Seen[4][3] = {};
    std::vector<std::thread> Threads;
    for (int T = 0; T < 4; ++T)
        Threads.emplace_back([&Seen, T] {
            Seen[T][0] = &GetOneColorPalette();
            Seen[T][1] = &GetThreeColorPalette();
            Seen[T][2] = &GetSevenColorPalette();
        });
    for (std::thread& T : Threads)
        T.join();
    for (int T = 0; T < 4; ++T)
    {
        EXPECT_EQ(Seen[T][0], &GetOneColorPalette());
        EXPECT_EQ(Seen[T][1], &GetThreeColorPalette());
        EXPECT_EQ(Seen[T][2], &GetSevenColorPalette());
    }
}

TEST(LedMathHelper, AlignTo16)
{
    // Rounds up to a multiple of 16; INT_MAX - 15 equals 2^31 - 16, already a multiple, so it is
    // returned unchanged.
    const struct { int N, Expected; } Cases[] = {
        {0, 0}, {1, 16}, {15, 16}, {16, 16}, {17, 32}, {31, 32}, {32, 32}, {INT_MAX - 15, INT_MAX - 15},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(LedMathHelper::AlignTo16(C.N), C.Expected) << "N = " << C.N;
    // The next multiple of 16 above INT_MAX does not fit.
    EXPECT_THROW(LedMathHelper::AlignTo16(INT_MAX), EArgumentOutOfRange);
    // INT_MAX - 14 would round up to 2^31, which overflows int.
    EXPECT_THROW(LedMathHelper::AlignTo16(INT_MAX - 14), EArgumentOutOfRange);
}

TEST(LedMathHelper, BitArrayToBytesPacksMostSignificantBitFirst)
{
    const struct
    {
        TBitArray Bits;
        QByteArray Expected;
    } Cases[] = {
        {MakeBits({1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0}), QByteArray("\x81\x40", 2)},
        {MakeBits({1, 1, 1, 1, 1, 1, 1, 1}), QByteArray("\xFF", 1)},
        {MakeBits({0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 0, 1, 0}), QByteArray("\x01\xB2", 2)},
        {TBitArray(), QByteArray()},
    };
    for (const auto& C : Cases)
    {
        // Prefilled so the check proves the output is replaced; empty input gives an empty array.
        TByteDynArray Bytes("stale contents");
        LedMathHelper::BitArrayToBytes(C.Bits, Bytes);
        EXPECT_EQ(Bytes.toHex(), C.Expected.toHex()) << "bits: " << C.Bits.Count();
    }
}

TEST(LedMathHelper, BitArrayToBytesLeavesBytesForIncompleteByte)
{
    // Bit counts that are not a multiple of 8 leave the output untouched.
    for (int Count : {1, 7, 12, 17})
    {
        TBitArray Bits;
        Bits.AddMany(Count, 1);
        TByteDynArray Bytes("\x12\x34\x56", 3);
        LedMathHelper::BitArrayToBytes(Bits, Bytes);
        EXPECT_EQ(Bytes, QByteArray("\x12\x34\x56", 3)) << "bits: " << Count;
    }
}

TEST(LedMathHelper, Log2AndPow2OfPowersOfTwo)
{
    const struct { int Exponent, Power; } Cases[] = {
        {0, 1}, {1, 2}, {5, 32}, {7, 128}, {8, 256}, {30, 1 << 30},
    };
    for (const auto& C : Cases)
    {
        EXPECT_EQ(LedMathHelper::Log2(C.Power), C.Exponent);
        EXPECT_EQ(LedMathHelper::Pow2(C.Exponent), C.Power);
    }
}

TEST(LedMathHelper, Log2AndPow2RejectArgumentsWithoutResult)
{
    // Log2 accepts only positive exact powers of two; Pow2 rejects negative exponents and 31 or
    // more, since 1 << 31 does not fit an int.
    for (int N : {0, -1, -2, -32, 3, 6, 255, 257, (1 << 30) + 1, INT_MAX, INT_MIN})
        EXPECT_THROW(LedMathHelper::Log2(N), EArgumentOutOfRange) << "Log2 of " << N;
    for (int N : {-1, 31, 32, INT_MAX, INT_MIN})
        EXPECT_THROW(LedMathHelper::Pow2(N), EArgumentOutOfRange) << "Pow2 of " << N;
}

TEST(LedMathHelper, GammaReviseValues)
{
    // Expected values match Max × (Level / 255)^Gamma truncated, e.g. 255 × (100/255)^2 ≈ 39.2 →
    // 39; gamma 0 gives Max even for level 0.
    const struct { int Level, Max; float Gamma; int Expected; } Cases[] = {
        {255, 255, 2.2f, 255}, {0, 255, 2.2f, 0}, {100, 255, 2.0f, 39}, {255, 31, 3.0f, 31}, {0, 31, 0.0f, 31},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(LedMathHelper::GammaRevise(C.Level, C.Max, C.Gamma), C.Expected)
            << C.Level << ", " << C.Max << ", " << C.Gamma;
}

TEST(LedMathHelper, GammaReviseAnswersNearGammaFromCache)
{
    // 2.05 lies within 0.1 of 2.0, so it gets the answer computed for 2.0.
    EXPECT_EQ(LedMathHelper::GammaRevise(100, 255, 2.0f), 39);
    EXPECT_EQ(LedMathHelper::GammaRevise(100, 255, 2.05f), 39); // 37 if computed
    // 31 × (100/255)^2 ≈ 4.77, so the cached 2.0 answer is 4.
    EXPECT_EQ(LedMathHelper::GammaRevise(100, 31, 2.05f), 4);

    // A Max of its own, so no other test has filled this group.
    EXPECT_EQ(LedMathHelper::GammaRevise(100, 1000, 2.0f), 153);
    EXPECT_EQ(LedMathHelper::GammaRevise(100, 1000, 2.05f), 153); // 146 if computed
    EXPECT_EQ(LedMathHelper::GammaRevise(100, 1000, 2.15f), 133); // 0.15 away: computed
    EXPECT_EQ(LedMathHelper::GammaRevise(100, 999, 2.05f), 146);  // other Max: computed
    // The Max 999 group first stored the 2.05 answer, so 2.0 now reuses 146.
    EXPECT_EQ(LedMathHelper::GammaRevise(100, 999, 2.0f), 146);   // now 2.05's answer
}

TEST(LedMathHelper, GammaReviseGivesOneAnswerPerRequestAcrossThreads)
{
    // Threads ask for gamma 3.0 and 3.05 at once; whichever is stored first
    // answers both, and every thread sees that same answer.
    constexpr int Max = 4095;
    std::vector<std::vector<int>> Results(8, std::vector<int>(256));
    std::vector<std::thread> Threads;
    for (int T = 0; T < 8; ++T)
        Threads.emplace_back([&Results, T] {
            for (int Level = 0; Level < 256; ++Level)
                Results[T][Level] = LedMathHelper::GammaRevise(Level, Max, T % 2 ? 3.05f : 3.0f);
        });
    for (std::thread& T : Threads)
        T.join();
    for (int T = 1; T < 8; ++T)
        EXPECT_EQ(Results[T], Results[0]) << "thread " << T;
    // 200/255 cubed times 4095 ≈ 1975.6 and the 3.05 power ≈ 1951.9; which one is cached depends
    // on which thread stored first.
    EXPECT_TRUE(Results[0][200] == 1975 || Results[0][200] == 1951) << Results[0][200];
}

TEST(LedMathHelper, GammaReviseRejectsArgumentsWithoutDefinedResult)
{
    const float Nan = std::numeric_limits<float>::quiet_NaN();
    const float Inf = std::numeric_limits<float>::infinity();
    const struct { int Level, Max; float Gamma; } Cases[] = {
        {-1, 255, 2.2f}, {256, 255, 2.2f}, {100, -1, 2.2f}, {0, 255, -1.0f}, {100, 255, Nan}, {100, 255, Inf},
    };
    for (const auto& C : Cases)
        EXPECT_THROW(LedMathHelper::GammaRevise(C.Level, C.Max, C.Gamma), EArgumentOutOfRange)
            << C.Level << ", " << C.Max << ", " << C.Gamma;
}
