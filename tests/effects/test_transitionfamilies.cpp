/*
 * Checks what transitions built on generated pages show, frame by frame: the shape of the first
 * frame, how many frames come before GetOutputBitmap returns nullptr, a few telling dots, and
 * PageComplete at the end. Each test builds a page with MakePage and a transition on a copy of it
 * through MakeEffect. It then pulls frames by calling GetOutputBitmap again and again, so the
 * order of calls is the order of frames. PagesThenEnd feeds follow-on pages through OnNextPage
 * where a test needs them, and SetUpTestSuite registers the transition classes before any test
 * runs.
 */
#include "effects/transitions/consecutivemove.h"
#include "effects/transitions/transitions.h"

#include "transitiontesting.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace TransitionTesting;

// A page whose every dot has a colour of its own (never the background).
TLedBitmap MakePage(int Width, int Height, quint8 Tint = 0x80)
{
    TLedBitmap Page(Width, Height);
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X)
            Page.SetPixelColor(X, Y, TLedColor::FromArgb(MakeColor(255, 10 + 5 * X, 20 + 3 * Y, Tint)));
    return Page;
}

// Gives out Count copies of Page, then nullptr.
Effect::TNextPageEvent PagesThenEnd(const TLedBitmap& Page, int Count)
{
    // Count is captured by value and the lambda is mutable, so each copy of the callback keeps its
    // own count. Count 1 gives one page; every later call returns nullptr, because Count keeps
    // falling below zero and the test stays true.
    return [Page, Count](void*, int) mutable -> std::unique_ptr<TLedBitmap> {
        if (Count-- <= 0)
            return nullptr;
        // A fresh bitmap on a copy of the image, so the transition can own and change it while
        // Page stays untouched.
        return std::make_unique<TLedBitmap>(Page.Image().copy());
    };
}

class TransitionFamilies : public ::testing::Test
{
protected:
    // CreateTransition, reached through MakeEffect, finds classes only once RegisterTransitions
    // has run.
    static void SetUpTestSuite() { RegisterTransitions(); }
};

} // namespace

TEST_F(TransitionFamilies, FirstFrameAndFrameCountOfEveryVariant)
{
    // At 40 x 40 the page is at least as large as every case's output. Each frame then holds page
    // dots only, with no area outside the page.
    const TLedBitmap Page = MakePage(40, 40);
    // Reads the page colour of a dot, for the laser cases, where a dot's expected colour comes
    // from another dot.
    const auto P = [&Page](int X, int Y) { return Page.GetPixelColor(X, Y).Argb; };
    struct TCase
    {
        // Type is the AnimateType value, W and H the output size, and Frames the number of
        // non-null frames before the first nullptr.
        int Type, W, H, Frames;
        TExpected First;
        // Laser cases only need a last frame to exist; the others must show the whole page in it.
        bool LastIsWhole;
    };
    // Wraps Shape: page colour where Inside holds, Background elsewhere.
    const auto In = [&Page](std::function<bool(int, int)> Inside) { return Shape(Page, Inside); };
    // Worked examples: Overlap type 6 at width 8 gives 8 + 1 = 9 frames, with only column 0 in the
    // first. Laser type 19 gives 8 - 1 = 7 frames; its first frame keeps column 0 and repeats
    // column 1's colour across the rest of each row.
    const TCase Cases[] = {
        // Overlap: extent + 1 frames, the first shows one row or column.
        {6, 8, 4, 9, In([](int X, int) { return X < 1; }), true},
        {7, 8, 4, 9, In([](int X, int) { return X >= 7; }), true},
        {8, 8, 4, 5, In([](int, int Y) { return Y < 1; }), true},
        {9, 8, 4, 5, In([](int, int Y) { return Y >= 3; }), true},
        // Laser: extent - 1 frames; the edge dots are smeared over the covered part.
        {19, 8, 4, 7, [&](int X, int Y) { return X < 1 ? P(X, Y) : P(1, Y); }, false},
        {20, 8, 4, 7, [&](int, int Y) { return P(7, Y); }, false},
        {21, 8, 4, 3, [&](int X, int Y) { return Y < 1 ? P(X, Y) : P(X, 1); }, false},
        {22, 8, 4, 3, [&](int X, int) { return P(X, 3); }, false},
        // Curtains: extent div 2 + 1 frames.
        {10, 8, 4, 5, In([](int X, int) { return X == 3 || X == 4; }), true},
        {11, 8, 4, 3, In([](int, int Y) { return Y == 1 || Y == 2; }), true},
        {12, 8, 4, 5, In([](int X, int) { return X == 0 || X == 7; }), true},
        {13, 8, 4, 3, In([](int, int Y) { return Y == 0 || Y == 3; }), true},
        // Blind: slats of 3 on an extent of 40, one frame per slat pixel.
        {14, 40, 4, 3, In([](int X, int) { return X % 3 == 0; }), true},
        {15, 40, 4, 3, In([](int X, int) { return X % 3 == 2; }), true},
        {16, 4, 40, 3, In([](int, int Y) { return Y % 3 == 0; }), true},
        {17, 4, 40, 3, In([](int, int Y) { return Y % 3 == 2; }), true},
        // Intersperse: strips of one dot, odd strips move the other way.
        {29, 8, 4, 8, In([](int X, int Y) { return Y % 2 ? X == 0 : X == 7; }), true},
        {30, 8, 4, 4, In([](int X, int Y) { return X % 2 ? Y == 0 : Y == 3; }), true},
        // Box: a centred square of side 2n; a cover inset by n.
        {35, 8, 4, 4, In([](int X, int Y) { return X >= 3 && X <= 4 && Y >= 1 && Y <= 2; }), true},
        {36, 8, 4, 5, In([](int X, int Y) { return !(X >= 1 && X <= 6 && Y >= 1 && Y <= 2); }), true},
    };
    for (const TCase& C : Cases) {
        const std::string Name = GetAnimateTypeName(C.Type).toStdString();
        auto Transition = MakeEffect(AnimateType(C.Type), Page, C.W, C.H);
        // Only the first frame is compared dot by dot. The frames between it and the last just
        // have to exist.
        ExpectFrame(Transition->GetOutputBitmap(), C.W, C.H, C.First, Name + " frame 1");
        for (int N = 2; N < C.Frames; ++N)
            ASSERT_NE(Transition->GetOutputBitmap(), nullptr) << Name << " frame " << N;
        // Always true for these cases. Call number Frames takes the last frame.
        if (C.Frames > 1) {
            const TLedBitmap* Last = Transition->GetOutputBitmap();
            if (C.LastIsWhole)
                ExpectFrame(Last, C.W, C.H, In([](int, int) { return true; }), Name + " last frame");
            else
                ASSERT_NE(Last, nullptr) << Name;
        }
        // One more call must return nullptr, so a transition with an extra frame fails here.
        EXPECT_EQ(Transition->GetOutputBitmap(), nullptr) << Name;
    }
}

TEST_F(TransitionFamilies, FrameCountsOfTheSweepingShapes)
{
    // The page is smaller than some outputs, such as 8 x 144; only the frame counts are checked.
    const TLedBitmap Page = MakePage(64, 16);
    struct TCase { int Type, W, H, Frames; };
    // Worked numbers: type 23 at 8 x 4 gives (4 - 1) + (8 - 1) = 10 frames; type 25 gives (8 div 2
    // - 1) + (4 - 1) = 6. Type 31 gives 10 frames at both 144 and 143 high.
    const TCase Cases[] = {
        {23, 8, 4, 10}, {24, 8, 4, 10}, // (H - 1) + (W - 1)
        {25, 8, 4, 6}, {26, 8, 4, 6},   // (W div 2 - 1) + (H - 1), (W div 2 - 1) + (W div 2 - 1)
        {37, 8, 4, 8}, {38, 8, 4, 4},   // the longer side, the shorter side
        {31, 8, 16, 14}, {32, 16, 4, 14}, // strips of 2: 5 frames per dot
        {31, 8, 144, 10}, {31, 8, 143, 10},
    };
    for (const TCase& C : Cases) {
        auto Transition = MakeEffect(AnimateType(C.Type), Page, C.W, C.H);
        int Frames = 0;
        // The cap of 1000 keeps a transition that never ends from hanging the test; the count then
        // fails the expectation.
        while (Transition->GetOutputBitmap() && Frames < 1000)
            ++Frames;
        EXPECT_EQ(Frames, C.Frames) << GetAnimateTypeName(C.Type).toStdString() << " " << C.W << "x" << C.H;
        // These transitions end without setting PageComplete, unlike the overlap case below.
        EXPECT_FALSE(Transition->PageComplete);
    }

    // A few dots where the covering shapes leave no doubt.
    auto Turning = MakeEffect(AnimateType(23), Page, 8, 4);
    // The first frame of type 23 already shows the bottom-right dot and leaves the top-left dot on
    // the background.
    const TLedBitmap* Frame = Turning->GetOutputBitmap();
    EXPECT_EQ(Frame->GetPixelColor(7, 3).Argb, Page.GetPixelColor(7, 3).Argb);
    EXPECT_EQ(Frame->GetPixelColor(0, 0).Argb, Background);
    auto Shrinking = MakeEffect(AnimateType(38), Page, 8, 4);
    // The first frame of type 38 leaves dot (4, 2) on the background.
    EXPECT_EQ(Shrinking->GetOutputBitmap()->GetPixelColor(4, 2).Argb, Background);
    // Frames 2 and 3 are thrown away, so the next call takes frame 4, the last of type 38's four.
    for (int N = 2; N < 4; ++N)
        Shrinking->GetOutputBitmap();
    ExpectFrame(Shrinking->GetOutputBitmap(), 8, 4, Shape(Page, [](int, int) { return true; }), "Animator38 frame 4");
}

TEST_F(TransitionFamilies, RollingBlindUsesSixteenDotStripsFrom144On)
{
    // First frame: the strip ending at row 144 covers rows 131-143 with 16-dot
    // strips; with 15-dot strips (143 high) the one ending at row 135 covers 123-134.
    const TLedBitmap Page = MakePage(4, 160);
    auto Tall = MakeEffect(AnimateType(31), Page, 4, 144);
    const TLedBitmap* Frame = Tall->GetOutputBitmap();
    // With 16-dot strips, row 129 still shows the page while rows 131 to 143 are covered.
    EXPECT_EQ(Frame->GetPixelColor(0, 129).Argb, Page.GetPixelColor(0, 129).Argb);
    EXPECT_EQ(Frame->GetPixelColor(0, 131).Argb, Background);
    EXPECT_EQ(Frame->GetPixelColor(0, 143).Argb, Background);
    auto Shorter = MakeEffect(AnimateType(31), Page, 4, 143);
    Frame = Shorter->GetOutputBitmap();
    // With 15-dot strips the covered rows begin at 123, so row 129 is covered and row 135 shows
    // the page.
    EXPECT_EQ(Frame->GetPixelColor(0, 123).Argb, Background);
    EXPECT_EQ(Frame->GetPixelColor(0, 129).Argb, Background);
    EXPECT_EQ(Frame->GetPixelColor(0, 135).Argb, Page.GetPixelColor(0, 135).Argb);
}

TEST_F(TransitionFamilies, OverlapOn64WideEndsWithThePageComplete)
{
    const TLedBitmap Page = MakePage(64, 4);
    // Type 6 at width 64: 64 + 1 = 65 frames.
    auto Transition = MakeEffect(AnimateType(6), Page, 64, 4);
    for (int N = 1; N <= 65; ++N) {
        // ASSERT stops at the first missing frame, and N tells which one it was.
        ASSERT_NE(Transition->GetOutputBitmap(), nullptr) << N;
        EXPECT_FALSE(Transition->PageComplete);
    }
    EXPECT_EQ(Transition->GetOutputBitmap(), nullptr);
    // PageComplete turns true only on the call that returns nullptr, not on the 65th frame.
    EXPECT_TRUE(Transition->PageComplete);
}

TEST_F(TransitionFamilies, LaserDrawsNoLineForABackgroundEdgeDot)
{
    TLedBitmap Page = MakePage(8, 4);
    // Dot (1, 2) sits in the column the laser's first frame repeats across each row.
    Page.SetPixelColor(1, 2, TLedColor::FromArgb(Background));
    auto Transition = MakeEffect(AnimateType(19), Page, 8, 4);
    ExpectFrame(Transition->GetOutputBitmap(), 8, 4,
                [&](int X, int Y) {
                    if (X < 1)
                        return Page.GetPixelColor(X, Y).Argb;
                    // Row 2 stays background across the covered part, because no line is drawn
                    // from a background edge dot. The other rows repeat column 1.
                    return Y == 2 ? Background : Page.GetPixelColor(1, Y).Argb;
                },
                "frame 1");
}

TEST_F(TransitionFamilies, ConsecutiveMoveScrollsPagesInAndRestsOneDotOn)
{
    const TLedBitmap Page = MakePage(8, 4);
    struct TCase { int Type, Direction; };
    // Types 2 and 3 move in opposite directions; Direction gives the sign used in the expected
    // frames and positions.
    for (const TCase& C : {TCase{2, 1}, TCase{3, -1}}) {
        const std::string Name = GetAnimateTypeName(C.Type).toStdString();
        auto Transition = MakeEffect(AnimateType(C.Type), Page, 8, 4);
        // One follow-on page, then nullptr, so the move runs over two pages.
        Transition->OnNextPage = PagesThenEnd(Page, 1);
        // A reference dynamic_cast throws std::bad_cast if the transition is not a
        // ConsecutiveMove, so the test fails instead of reading a wrong type.
        auto& Move = dynamic_cast<ConsecutiveMove&>(*Transition);
        // Frame 1: two columns of the page have come in.
        ExpectFrame(Transition->GetOutputBitmap(), 8, 4,
                    [&](int X, int Y) {
                        if (C.Direction > 0)
                            return X < 2 ? Page.GetPixelColor(X + 6, Y).Argb : Background;
                        return X >= 6 ? Page.GetPixelColor(X - 6, Y).Argb : Background;
                    },
                    Name + " frame 1");
        // Direction 1 gives Span -8, PosA -7 and PosB -15 = PosA + Span. All three change sign
        // with the direction.
        EXPECT_EQ(Move.Span, -8 * C.Direction) << Name;
        EXPECT_EQ(Move.PosA, -7 * C.Direction) << Name;
        EXPECT_EQ(Move.PosB, -15 * C.Direction) << Name;
        EXPECT_FALSE(Move.PageComplete);
        for (int N = 2; N < 8; ++N)
            Transition->GetOutputBitmap();
        // Frame 8: at rest one dot on in the direction of the move.
        ExpectFrame(Transition->GetOutputBitmap(), 8, 4,
                    [&](int X, int Y) {
                        // At rest, dot X shows page dot X - Direction. For Direction 1, column 0
                        // is background and column 7 shows page column 6.
                        const int From = X - C.Direction;
                        return From >= 0 && From < 8 ? Page.GetPixelColor(From, Y).Argb : Background;
                    },
                    Name + " frame 8");
        EXPECT_TRUE(Move.PageComplete) << Name;
        // Counting goes on from frame 8. The cap of 100 keeps a move that never stops from hanging
        // the loop.
        int Frames = 8;
        while (Transition->GetOutputBitmap() && Frames < 100)
            ++Frames;
        EXPECT_EQ(Frames, 15) << Name; // the second page comes to rest at 16, when the third is missing
    }
}

TEST_F(TransitionFamilies, BlinkingBorderStripMovesOneDotEveryOddFrame)
{
    const TLedBitmap Page = MakePage(8, 2);
    auto Strip = MakeEffect(AnimateType::Animator889, Page, 8, 2);
    Strip->PartIndex = 0;
    const auto Shifted = [&Page](int By) {
        // Wraps the column into 0 to 7: adding 8 lifts the negative remainder, so X 0 with By 2
        // gives (-2 + 8) % 8 = 6.
        return [&Page, By](int X, int Y) { return Page.GetPixelColor(((X - By) % 8 + 8) % 8, Y).Argb; };
    };
    ExpectFrame(Strip->GetOutputBitmap(), 8, 2,
                [&](int X, int Y) { return X == 0 ? Background : Page.GetPixelColor(X - 1, Y).Argb; }, "frame 1");
    for (int N = 2; N <= 40; ++N) {
        const TLedBitmap* Frame = Strip->GetOutputBitmap();
        // Even frames are all background. Odd frame N is shifted by (N + 1) / 2: frame 3 by 2, and
        // frame 39 by 20, which wraps to 4. Only frames 3 and 39 are compared.
        if (N % 2 == 0)
            ExpectFrame(Frame, 8, 2, [](int, int) { return Background; }, "frame " + std::to_string(N));
        else if (N == 3 || N == 39)
            ExpectFrame(Frame, 8, 2, Shifted((N + 1) / 2), "frame " + std::to_string(N));
    }
}

TEST_F(TransitionFamilies, EveryTransitionEndsOnEveryAreaSize)
{
    // A small page keeps the large areas fast; the page follows itself twice.
    const TLedBitmap Page = MakePage(4, 4);
    // Includes a one-dot area, an empty 0 x 0 one and a 512 x 256 one.
    const QSize Sizes[] = {{1, 1}, {8, 8}, {16, 128}, {64, 16}, {512, 256}, {0, 0}};
    for (int Value = 1; Value < AnimateTypeCount; ++Value) {
        if (AnimateType(Value) == AnimateType::Animator888)
            continue; // the endless flash of the border strips
        for (const QSize& Size : Sizes) {
            auto Transition = MakeEffect(AnimateType(Value), Page, Size.width(), Size.height());
            // Two follow-on pages, then nullptr.
            Transition->OnNextPage = PagesThenEnd(Page, 2);
            // The limit grows with the area's sides: 100 calls for 0 x 0, and 4 * 768 + 100 = 3172
            // for 512 x 256.
            const int Limit = 4 * (Size.width() + Size.height()) + 100;
            int Calls = 0;
            // Calls < Limit is tested first, so reaching Limit takes no further frame. A count
            // equal to Limit means the transition did not end.
            while (Calls < Limit && Transition->GetOutputBitmap())
                ++Calls;
            EXPECT_LT(Calls, Limit) << GetAnimateTypeName(Value).toStdString() << " " << Size.width() << "x"
                                    << Size.height();
        }
    }
}
