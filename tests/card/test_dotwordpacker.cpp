/*
 * Checks DotWordPacker against a slow reference that sets each lit dot's bits one at a time in a
 * TBitArray and then packs them with the packer's own BitsToWords. RandomBitmap makes seeded
 * bitmaps that mix palette colours, arbitrary opaque colours and the background, so every run sees
 * the same pictures. The first test crosses every kernel, colour kind, grey depth, N8 setting and
 * a range of sizes; the others hand-check single words, and the last compares each vector kernel
 * the processor offers with the portable one.
 */
#include "card/matrix/packing/dotwordpacker.h"
#include "common/colour/colorfilter.h"
#include "common/core/ledexception.h"
#include "common/graphics/ledmathhelper.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Most tests use this as the background: a dot whose ARGB equals it exactly is left dark.
const TLedColor Black = TLedColor::FromArgb(0xFF000000u);

// The layout written out dot by dot into a bit array, as plainly as it can
// be said, for comparison with the row packer.
TDotWords ReferenceWords(const TLedBitmap& ABitmap, const TLedColor& ABackground, const TDotPackSettings& AS)
{
    const int W = ABitmap.GetWidth();
    const int H = ABitmap.GetHeight();
    if (W <= 0 || H <= 0)
        return {};
    // Rows are padded to a multiple of 16 dots, so P counts the padded plane; for a 20 × 8 picture
    // R is 32 and P is 256, and two colours without grey give 512 bits, the 32 words WordCount
    // expects.
    const int R = LedMathHelper::AlignTo16(W);
    const int P = R * H;
    const int K = AS.ColorKind;
    const int L = AS.GreyLevels;
    const int G = L > 0 ? LedMathHelper::Log2(L) : 0;
    TBitArray Bits;
    Bits.AddMany(L > 0 ? G * K * P : K * P, 0);
    const TLedColorList& Three = GetThreeColorPalette();
    const TLedColorList& Seven = GetSevenColorPalette();
    // GammaRevise maps a channel value to a level below L. With N8 each dot owns a byte at 8 ×
    // index, highest level bit first; otherwise bit J of the level goes into plane J, each plane K
    // × P bits long, lowest bit first.
    auto SetGrey = [&](int AValue, int AIndex) {
        const int Level = LedMathHelper::GammaRevise(AValue, L - 1, AS.Gamma);
        for (int J = 0; J < G; ++J) {
            if (AS.N8)
                Bits.SetBit(8 * AIndex + J, (Level >> (G - 1 - J)) & 1);
            else
                Bits.SetBit(J * K * P + AIndex, (Level >> J) & 1);
        }
    };
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X) {
            const TLedColor C = ABitmap.GetPixelColor(X, Y);
            // Exact ARGB match, so a background that is also a palette colour still lights
            // nothing.
            if (C.Argb == ABackground.Argb)
                continue;
            const int I = Y * R + X;
            // With grey levels the second and third channels use the same dot index shifted by one
            // and two planes.
            if (L > 0) {
                SetGrey(C.GetRed(), I);
                if (K > 1)
                    SetGrey(C.GetGreen(), I + P);
                if (K > 2)
                    SetGrey(C.GetBlue(), I + 2 * P);
            } else if (K == 1) {
                // One colour: any colour other than the background lights the dot.
                Bits.SetBit(I, true);
            } else if (K == 2) {
                // Each palette entry maps to a mask of planes, bit 0 for the first plane and bit 1
                // for the second, so mask 3 sets both; a colour not in the palette sets no bit.
                const int Planes[3] = {1, 3, 2}; // red, yellow, green
                for (int N = 0; N < 3; ++N)
                    if (C.Argb == Three[N].Argb)
                        for (int Plane = 0; Plane < 2; ++Plane)
                            if (Planes[N] & (1 << Plane))
                                Bits.SetBit(I + Plane * P, true);
            } else if (K == 3) {
                const int Planes[7] = {1, 3, 2, 4, 5, 6, 7};
                for (int N = 0; N < 7; ++N)
                    if (C.Argb == Seven[N].Argb)
                        for (int Plane = 0; Plane < 3; ++Plane)
                            if (Planes[N] & (1 << Plane))
                                Bits.SetBit(I + Plane * P, true);
            }
        }
    // Packing with the packer's own BitsToWords means the comparison checks where each dot's bits
    // go, not how bits become words.
    return DotWordPacker::BitsToWords(Bits, AS.N8);
}

// A bitmap of palette colours, the background, and arbitrary colours.
TLedBitmap RandomBitmap(int AWidth, int AHeight, TLedBitmap::TPixelFormat AFormat, unsigned ASeed,
                        const TLedColor& ABackground = Black)
{
    std::mt19937 Random(ASeed);
    const TLedColorList& Seven = GetSevenColorPalette();
    TLedBitmap Bitmap(AWidth, AHeight, AFormat);
    for (int Y = 0; Y < AHeight; ++Y)
        for (int X = 0; X < AWidth; ++X) {
            // Four picks in ten take a seven-palette colour, four an arbitrary opaque colour, and
            // the other two keep the background.
            const unsigned Pick = Random() % 10;
            TLedColor C = ABackground;
            if (Pick < 4)
                C = Seven[int(Random() % 7)];
            else if (Pick < 8)
                C = TLedColor::FromArgb(0xFF000000u | (Random() & 0xFFFFFFu));
            Bitmap.SetPixelColor(X, Y, C);
        }
    return Bitmap;
}

const TDotPackKernel AllKernels[] = {TDotPackKernel::Avx512, TDotPackKernel::Avx2, TDotPackKernel::Portable};

} // namespace

TEST(DotWordPacker, MatchesTheDotByDotLayoutInEveryMode)
{
    const struct
    {
        quint8 Kind;
        int Grey;
        bool N8;
    } Modes[] = {{1, 0, false}, {2, 0, false}, {3, 0, false}, {4, 0, false}, {1, 0, true},  {2, 0, true},
                 {3, 0, true},  {1, 32, false}, {3, 32, false}, {1, 256, false}, {3, 256, false}, {2, 256, false},
                 {1, 256, true}, {3, 256, true}};
    // Widths run from one whole word to ones ending mid-word and past a thousand dots, heights
    // from 1 to 19, in both pixel formats.
    const struct
    {
        int W, H;
        TLedBitmap::TPixelFormat Format;
    } Sizes[] = {{16, 1, TLedBitmap::pf32bppARGB},   {20, 8, TLedBitmap::pf32bppARGB},
                 {37, 5, TLedBitmap::pf24bppRGB},    {64, 3, TLedBitmap::pf24bppRGB},
                 {100, 2, TLedBitmap::pf32bppARGB}, {523, 3, TLedBitmap::pf32bppARGB},
                 {1040, 1, TLedBitmap::pf24bppRGB}, {48, 19, TLedBitmap::pf32bppARGB}};
    // The seed grows with each case, so no two combinations share a bitmap, yet every run repeats
    // them.
    unsigned Seed = 1;
    for (const TDotPackKernel Kernel : AllKernels)
        for (const auto& Mode : Modes)
            for (const auto& Size : Sizes) {
                TDotPackSettings Settings;
                Settings.Kernel = Kernel;
                Settings.ColorKind = Mode.Kind;
                Settings.GreyLevels = Mode.Grey;
                Settings.N8 = Mode.N8;
                Settings.Gamma = 2.2f;
                const TLedBitmap Bitmap = RandomBitmap(Size.W, Size.H, Size.Format, Seed++);
                const DotWordPacker Packer(Settings);
                const TDotWords Words = Packer.Pack(Bitmap, Black);
                // The trace prints the kernel the packer reports, not only the one asked for.
                SCOPED_TRACE(testing::Message() << "kernel " << int(Packer.GreyKernel()) << " kind " << int(Mode.Kind)
                                                << " grey " << Mode.Grey << " N8 " << Mode.N8 << " size " << Size.W
                                                << "x" << Size.H);
                EXPECT_EQ(qint64(Words.size()), Packer.WordCount(Size.W, Size.H));
                EXPECT_EQ(Words, ReferenceWords(Bitmap, Black, Settings));
            }
}

TEST(DotWordPacker, TopLeftDotAndPadding)
{
    TLedBitmap Bitmap(16, 1);
    Bitmap.Clear(Black.Argb);
    Bitmap.SetPixelColor(0, 0, TLedColor::FromRGB(255, 0, 0));
    TDotPackSettings Settings;
    // One lit dot at X 0: without N8 it is bit 7 of the word, giving 0x0080; with N8 it is bit 15,
    // giving 0x8000.
    EXPECT_EQ(DotWordPacker(Settings).Pack(Bitmap, Black), TDotWords{0x0080});
    Settings.N8 = true;
    EXPECT_EQ(DotWordPacker(Settings).Pack(Bitmap, Black), TDotWords{0x8000});

    // 20 dots pad to 32: 16 words per colour plane of 8 rows.
    TDotPackSettings Dual;
    Dual.ColorKind = 2;
    EXPECT_EQ(DotWordPacker(Dual).WordCount(20, 8), 32);
    // A zero-width picture packs to nothing even with height 5.
    EXPECT_TRUE(DotWordPacker(Dual).Pack(TLedBitmap(0, 5), Black).empty());
}

TEST(DotWordPacker, DualColourAndBackground)
{
    TDotPackSettings Settings;
    Settings.ColorKind = 2;
    TLedBitmap Bitmap(16, 1);
    const TLedColor Red = GetThreeColorPalette()[0];
    const TLedColor Yellow = GetThreeColorPalette()[1];
    Bitmap.Clear(Red.Argb); // the background: lights nothing, though a palette colour
    Bitmap.SetPixelColor(0, 0, Yellow);
    Bitmap.SetPixelColor(1, 0, TLedColor::FromRGB(0, 0, 255));
    // Yellow at dot 0 lights both planes, giving 0x0080 in each; blue at dot 1 is outside the
    // three-colour palette and lights nothing.
    EXPECT_EQ(DotWordPacker(Settings).Pack(Bitmap, Red), (TDotWords{0x0080, 0x0080}));
}

TEST(DotWordPacker, GreyLevelsOnN8AreOneBytePerDot)
{
    TLedBitmap Bitmap(16, 1);
    Bitmap.Clear(Black.Argb);
    Bitmap.SetPixelColor(0, 0, TLedColor::FromRGB(255, 0, 0));
    Bitmap.SetPixelColor(1, 0, TLedColor::FromRGB(0x80, 0, 0));
    TDotPackSettings Settings;
    Settings.GreyLevels = 256;
    Settings.Gamma = 1.0f;
    Settings.N8 = true;
    const TDotWords N8 = DotWordPacker(Settings).Pack(Bitmap, Black);
    // Sixteen dots of eight bits are 128 bits, eight words.
    ASSERT_EQ(N8.size(), 8u);
    // With gamma 1, dot 0 gives level FF and dot 1 level 80, with dot 0 in the high byte.
    EXPECT_EQ(N8[0], 0xFF80);
    // Other models: eight planes of one word, dot 0 in the top bit of the low byte.
    Settings.N8 = false;
    const TDotWords Planes = DotWordPacker(Settings).Pack(Bitmap, Black);
    ASSERT_EQ(Planes.size(), 8u);
    for (int K = 0; K < 7; ++K)
        EXPECT_EQ(Planes[size_t(K)], 0x0080) << K;
    // 255 has all eight bits, so dot 0 is in every plane; 128 has only bit 7, so dot 1 appears in
    // plane 7 alone, making 0x00C0.
    EXPECT_EQ(Planes[7], 0x00C0);

    Settings.N8 = true;
    Settings.GreyLevels = 32;
    // N8 with 32 grey levels is refused when the packer is built, not when it packs.
    EXPECT_THROW(DotWordPacker{Settings}, ELedException);
}

// Every vector kernel the processor has gives the portable kernel's words, on
// widths that end anywhere within a vector, heights that end anywhere within
// a chunk of rows, and on full-colour screens whose fourth planes stay dark.
TEST(DotWordPacker, VectorKernelsMatchThePortableOne)
{
    std::vector<TDotPackKernel> Kernels;
    for (const TDotPackKernel Kernel : {TDotPackKernel::Avx512, TDotPackKernel::Avx2})
        if (GreyRowKernels::Available(Kernel))
            Kernels.push_back(Kernel);
    if (Kernels.empty())
        GTEST_SKIP() << "this processor has no vector kernel";
    // A background whose levels are not zero: its dots must still stay dark.
    const TLedColor Background = TLedColor::FromArgb(0xFF8040C0u);
    std::mt19937 Random(77);
    for (int Case = 0; Case < 24; ++Case) {
        // Widths up to 1200 and heights up to 20; colour kinds cycle 1 to 4, every third case uses
        // 32 levels, and gamma alternates above and below 1.
        const int W = 1 + int(Random() % 1200);
        const int H = 1 + int(Random() % 20);
        TDotPackSettings Settings;
        Settings.ColorKind = quint8(1 + Case % 4);
        Settings.GreyLevels = Case % 3 == 0 ? 32 : 256;
        Settings.Gamma = Case % 2 ? 2.2f : 0.6f;
        Settings.Kernel = TDotPackKernel::Portable;
        const TLedBitmap Bitmap = RandomBitmap(W, H, TLedBitmap::pf32bppARGB, unsigned(100 + Case), Background);
        const TDotWords Expected = DotWordPacker(Settings).Pack(Bitmap, Background);
        for (const TDotPackKernel Kernel : Kernels) {
            Settings.Kernel = Kernel;
            const DotWordPacker Packer(Settings);
            // Asserting the kernel in use keeps the check from comparing the portable kernel with
            // itself.
            ASSERT_EQ(Packer.GreyKernel(), Kernel);
            EXPECT_EQ(Packer.Pack(Bitmap, Background), Expected) << "kernel " << int(Kernel) << " kind "
                                                           << int(Settings.ColorKind) << " grey " << Settings.GreyLevels
                                                           << " size " << W << "x" << H;
        }
    }
}
