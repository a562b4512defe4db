/*
 * Checks the transition registry and the Effect base class, then the frames of single transitions:
 * immediate display, flashes, corner rectangles and triangles, fans, a block grid, inverse
 * flashing and crosses. The registry tests go through RegisterTransitions, TClassRegistry and
 * CreateTransition. TPageSource stands in for the page callback and records every request with its
 * arguments, so a test can check how often, and with what, the base asks for pages. Frame tests
 * build a transition on a copy of a page through MakeEffect, pull frames with repeated
 * GetOutputBitmap calls, and compare them with Shape or a colour function.
 */
#include "effects/transitions/transitions.h"

#include "common/core/classregistry.h"
#include "effects/transitions/animators/animator01.h"
#include "effects/transitions/animators/animator33.h"

#include "transitiontesting.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace TransitionTesting;

// A page whose every dot has a colour of its own (never the background).
TLedBitmap MakePage(int Width, int Height, quint8 Tint = 0x80)
{
    // Tint tells pages of one size apart: MakePage(4, 2, 1) and MakePage(4, 2, 2) differ only in
    // it.
    TLedBitmap Page(Width, Height);
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X)
            Page.SetPixelColor(X, Y, TLedColor::FromArgb(MakeColor(255, 10 + 20 * X, 20 + 40 * Y, Tint)));
    return Page;
}

class Transitions : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterTransitions(); }
};

// Gives out copies of the listed pages, then nullptr; counts every request.
struct TPageSource
{
    // Handed out in list order, one per request, each as a copy.
    std::vector<TLedBitmap> Pages;
    // Counts every request, including those answered with nullptr.
    int Requests = 0;
    // The sender and part index of each request, in order.
    std::vector<std::pair<void*, int>> Arguments;

    Effect::TNextPageEvent Callback()
    {
        // The lambda captures this, so every request is recorded in this object.
        return [this](void* Sender, int PartIndex) -> std::unique_ptr<TLedBitmap> {
            Arguments.emplace_back(Sender, PartIndex);
            // Index takes the count before the increment: request 1 gets Pages[0]. From
            // Pages.size() on, requests return nullptr but are still counted.
            const int Index = Requests++;
            if (Index >= int(Pages.size()))
                return nullptr;
            return std::make_unique<TLedBitmap>(Pages[Index]);
        };
    }
};

} // namespace

TEST_F(Transitions, EveryValueButAutoHasARegisteredClass)
{
    // Each name must appear once below, so the second registration adds no duplicates.
    RegisterTransitions(); // a second call changes nothing
    // The names come in registration order, which the checks of order rely on.
    const QStringList Names = TClassRegistry<Effect>::Instance().Names();
    for (int Value = 1; Value < AnimateTypeCount; ++Value) {
        const QString Name = GetAnimateTypeName(Value);
        EXPECT_EQ(Names.count(Name), 1) << Name.toStdString();
        EXPECT_NE(CreateTransition(AnimateType(Value)), nullptr) << Name.toStdString();
    }
    // Registration order: Animator01, the move-in values, 06 to 48, 888 to 892.
    const int First = int(Names.indexOf(QStringLiteral("Animator01")));
    ASSERT_GE(First, 0);
    EXPECT_EQ(Names.mid(First, 6), QStringList({"Animator01", "Animator49", "Animator50", "Animator51", "Animator52",
                                                "Animator06"}));
    // Animator888 comes straight after Animator48.
    EXPECT_EQ(Names.indexOf(QStringLiteral("Animator888")), Names.indexOf(QStringLiteral("Animator48")) + 1);
    EXPECT_FALSE(Names.contains(QStringLiteral("Auto")));

    // Auto and two values without a class of their own must each throw EClassNotFound.
    for (const AnimateType Type : {AnimateType::Auto, AnimateType(54), AnimateType(-1)}) {
        try {
            CreateTransition(Type);
            // Reached only when CreateTransition returns instead of throwing.
            ADD_FAILURE() << "expected EClassNotFound for " << int(Type);
        } catch (const EClassNotFound& E) {
            // The message is checked for Auto only; the other values just need to throw.
            if (Type == AnimateType::Auto) {
                EXPECT_EQ(E.Message(), QStringLiteral("Class Auto not found"));
            }
        }
    }
}

TEST_F(Transitions, EveryValueButAutoHasATransitionOfItsOwn)
{
    for (int Value = 0; Value < AnimateTypeCount; ++Value) {
        // Value 0 is checked too, and it is the only one expected without a transition of its own.
        EXPECT_EQ(HasOwnTransition(AnimateType(Value)), Value != 0) << Value;
        // Values 0 and 1 are skipped; every other value must build an object that is not an
        // Animator01.
        if (Value > 1) {
            EXPECT_EQ(dynamic_cast<Animator01*>(CreateTransition(AnimateType(Value)).get()), nullptr) << Value;
        }
    }
    EXPECT_FALSE(HasOwnTransition(AnimateType(54)));
}

TEST_F(Transitions, EffectBaseFollowsTheOnePageRule)
{
    // A transition that asks for a new page on every call, to watch the base rule.
    struct TPageWalker : Effect
    {
        TLedBitmap* Current = nullptr;
        TLedBitmap* GetOutputBitmap() override
        {
            TLedBitmap* Next = TakeNextPage();
            // Releases the previous page only when another one comes back, so the page kept while
            // no callback is set is never released while in use.
            if (Current != Next)
                ReleasePage(Current);
            Current = Next;
            return Next;
        }
    };
    const TLedBitmap First = MakePage(4, 2);
    TPageWalker Walker;
    // A new Effect starts with Step 1 and FrameCounter 0.
    EXPECT_EQ(Walker.Step, 1);
    EXPECT_EQ(Walker.FrameCounter, 0);
    auto Pages = std::make_unique<Effect::TPageList>();
    Pages->Add(new TLedBitmap(First));
    Walker.Init(std::move(Pages), 8, 4);
    // The part index the callback must receive below.
    Walker.PartIndex = 2;

    // Unassigned: the first page serves for ever.
    for (int Call = 0; Call < 3; ++Call)
        EXPECT_EQ(Walker.GetOutputBitmap(), Walker.Pages->First());

    TPageSource Source;
    Source.Pages = {MakePage(4, 2, 1), MakePage(4, 2, 2)};
    // From here on, each TakeNextPage goes to the callback.
    Walker.OnNextPage = Source.Callback();
    EXPECT_EQ(Walker.GetOutputBitmap()->GetPixelColor(0, 0).Argb, Source.Pages[0].GetPixelColor(0, 0).Argb);
    EXPECT_EQ(Walker.GetOutputBitmap()->GetPixelColor(0, 0).Argb, Source.Pages[1].GetPixelColor(0, 0).Argb);
    // The third request finds the source empty and gets nullptr.
    EXPECT_EQ(Walker.GetOutputBitmap(), nullptr);
    EXPECT_EQ(Source.Requests, 3);
    for (const auto& [Sender, PartIndex] : Source.Arguments) {
        // The base passes a null sender and its own PartIndex.
        EXPECT_EQ(Sender, nullptr);
        EXPECT_EQ(PartIndex, 2);
    }
    EXPECT_EQ(Walker.Pages->Count(), 1); // the first page stays in the list

    Walker.Step = 3;
    // NextFrame adds Step to the frame counter and returns it: 0 + 3 = 3, then 3 + 3 = 6.
    EXPECT_EQ(Walker.NextFrame(), 3);
    EXPECT_EQ(Walker.NextFrame(), 6);
}

TEST_F(Transitions, OutputHasTheInitSizeWhateverThePageSize)
{
    struct TCase { int PageWidth, PageHeight, Width, Height; };
    // A page larger than the output, one smaller, and one of the same size.
    const TCase Cases[] = {{20, 10, 8, 4}, {3, 2, 8, 4}, {8, 4, 8, 4}};
    for (const TCase& C : Cases) {
        const TLedBitmap Page = MakePage(C.PageWidth, C.PageHeight);
        auto Transition = MakeEffect(AnimateType(18), Page, C.Width, C.Height);
        ASSERT_NE(Transition->Output, nullptr);
        EXPECT_EQ(Transition->Output->GetPixelFormat(), TLedBitmap::pf32bppARGB);
        const TLedBitmap* Frame = Transition->GetOutputBitmap();
        // The frame is the Output bitmap itself, not a copy of it.
        EXPECT_EQ(Frame, Transition->Output.get());
        // The page's part that fits, at (0, 0); the rest as the fresh output left it.
        ExpectFrame(Frame, C.Width, C.Height,
                    [&](int X, int Y) {
                        // Dots outside the page read 0, the fresh output's value, not Background.
                        return X < C.PageWidth && Y < C.PageHeight ? Page.GetPixelColor(X, Y).Argb : 0u;
                    },
                    "page " + std::to_string(C.PageWidth) + "x" + std::to_string(C.PageHeight));
    }

    // A region without dots plays without drawing.
    auto Empty = MakeEffect(AnimateType(41), MakePage(4, 4), -5, 0);
    // A negative width becomes 0, and such a transition gives no frame.
    EXPECT_EQ(Empty->Width, 0);
    EXPECT_EQ(Empty->GetOutputBitmap(), nullptr);
    auto Flash = MakeEffect(AnimateType::Animator888, MakePage(4, 4), 0, 3);
    // Animator888 gives a frame even on a region without width.
    EXPECT_NE(Flash->GetOutputBitmap(), nullptr);
}

TEST_F(Transitions, ImmediateDisplayShowsEachPageCompleteAndEndsWithThePages)
{
    const TLedBitmap First = MakePage(8, 4);
    {
        auto Transition = MakeEffect(AnimateType::Animator01, First, 8, 4);
        // With no callback, Animator01 gives nothing, not even the first page, and FrameCounter
        // stays 0.
        EXPECT_EQ(Transition->GetOutputBitmap(), nullptr); // no page callback: no frame at all
        EXPECT_EQ(Transition->FrameCounter, 0);
    }
    auto Transition = MakeEffect(AnimateType::Animator01, First, 8, 4);
    TPageSource Source;
    Source.Pages = {MakePage(8, 4, 0x11), MakePage(3, 2, 0x22)};
    Transition->OnNextPage = Source.Callback();

    // The first page comes from the list, so no request is made.
    ExpectFrame(Transition->GetOutputBitmap(), 8, 4, Shape(First, [](int, int) { return true; }), "first page");
    EXPECT_TRUE(Transition->PageComplete);
    EXPECT_EQ(Source.Requests, 0);
    const TLedBitmap& Second = Source.Pages[0];
    // The second call asks the source and gets Pages[0].
    ExpectFrame(Transition->GetOutputBitmap(), 8, 4, Shape(Second, [](int, int) { return true; }), "second page");
    EXPECT_TRUE(Transition->PageComplete);
    const TLedBitmap& Small = Source.Pages[1];
    // A 3 x 2 page on an 8 x 4 output: the dots outside it show Background, not the 0 a fresh
    // output holds.
    ExpectFrame(Transition->GetOutputBitmap(), 8, 4, Shape(Small, [](int X, int Y) { return X < 3 && Y < 2; }),
                "small page on the background");
    // The third request gets nullptr, which ends the transition; PageComplete stays true.
    EXPECT_EQ(Transition->GetOutputBitmap(), nullptr);
    EXPECT_TRUE(Transition->PageComplete);
    EXPECT_EQ(Source.Requests, 3);
}

TEST_F(Transitions, FlashesAlternatePageAndBackground)
{
    const TLedBitmap Page = MakePage(8, 4);
    // Whole is the page itself; None is Background everywhere.
    const auto Whole = Shape(Page, [](int, int) { return true; });
    const auto None = Shape(Page, [](int, int) { return false; });

    auto Flash = MakeEffect(AnimateType(18), Page, 8, 4);
    for (int N = 1; N <= 9; ++N)
        ExpectFrame(Flash->GetOutputBitmap(), 8, 4, N % 2 ? Whole : None, "Animator18 frame " + std::to_string(N));
    EXPECT_EQ(Flash->GetOutputBitmap(), nullptr);
    // Call 10 returns nullptr and PageComplete stays false.
    EXPECT_FALSE(Flash->PageComplete);

    auto Endless = MakeEffect(AnimateType::Animator888, Page, 8, 4);
    for (int N = 1; N <= 40; ++N) {
        const TLedBitmap* Frame = Endless->GetOutputBitmap();
        // Of the 40 frames only the first two and the last two are compared; the others just have
        // to exist.
        if (N <= 2 || N >= 39)
            ExpectFrame(Frame, 8, 4, N % 2 ? Whole : None, "Animator888 frame " + std::to_string(N));
        else
            ASSERT_NE(Frame, nullptr) << N;
    }
}

TEST_F(Transitions, CornerRectanglesGrowToThePage)
{
    // 8 x 4: S = 4, frame n shows a 2n x n rectangle at the corner.
    const TLedBitmap Page = MakePage(8, 4);
    struct TCase { AnimateType Type; bool Left, Top; };
    const TCase Cases[] = {{AnimateType(41), true, false},
                           {AnimateType(42), true, true},
                           {AnimateType(43), false, false},
                           {AnimateType(44), false, true}};
    for (const TCase& C : Cases) {
        auto Transition = MakeEffect(C.Type, Page, 8, 4);
        for (int N = 1; N <= 4; ++N) {
            // Frame N shows a 2N x N rectangle, so N = 4 gives 8 x 4, the whole page.
            const int W = 2 * N;
            const int H = N;
            ExpectFrame(Transition->GetOutputBitmap(), 8, 4,
                        Shape(Page,
                              [&](int X, int Y) {
                                  // Left corners take columns below W, right ones columns from 8 -
                                  // W; for N = 1 on the right that is X 6 and 7.
                                  const bool InX = C.Left ? X < W : X >= 8 - W;
                                  const bool InY = C.Top ? Y < H : Y >= 4 - H;
                                  return InX && InY;
                              }),
                        GetAnimateTypeName(C.Type).toStdString() + " frame " + std::to_string(N));
        }
        EXPECT_EQ(Transition->GetOutputBitmap(), nullptr);
        // These transitions end without setting PageComplete.
        EXPECT_FALSE(Transition->PageComplete);
    }

    // A 64 x 16 region ends after 16 frames, the whole page shown in the last.
    const TLedBitmap Wide = MakePage(64, 16);
    auto Transition = MakeEffect(AnimateType(41), Wide, 64, 16);
    // Frames 1 to 15 only have to exist; frame 16 is compared as the whole page.
    for (int N = 1; N < 16; ++N)
        ASSERT_NE(Transition->GetOutputBitmap(), nullptr);
    ExpectFrame(Transition->GetOutputBitmap(), 64, 16, Shape(Wide, [](int, int) { return true; }), "frame 16");
    EXPECT_EQ(Transition->GetOutputBitmap(), nullptr);
}

TEST_F(Transitions, CornerTrianglesGrowFromTheirCorner)
{
    // 8 x 4, frame 1: legs of 4 and 2 dots; frame 4 covers the whole page.
    const TLedBitmap Page = MakePage(8, 4);
    struct TCase { AnimateType Type; bool Left, Top; };
    const TCase Cases[] = {{AnimateType(45), true, false},
                           {AnimateType(46), true, true},
                           {AnimateType(47), false, false},
                           {AnimateType(48), false, true}};
    for (const TCase& C : Cases) {
        const std::string Name = GetAnimateTypeName(C.Type).toStdString();
        auto Transition = MakeEffect(C.Type, Page, 8, 4);
        // Distance of a dot's centre from the corner's two edges.
        const auto Inside = [&C](double Legs, int X, int Y) {
            // Distances of the dot's centre from the corner's two edges: X + 0.5 from a left edge,
            // 8 - (X + 0.5) from a right one.
            const double Dx = C.Left ? X + 0.5 : 8 - (X + 0.5);
            const double Dy = C.Top ? Y + 0.5 : 4 - (Y + 0.5);
            // Inside means below the line through (2 * Legs, 0) and (0, Legs). With Legs 2 at the
            // bottom-left corner, dot (2, 3) gives 2.5/4 + 0.5/2 = 0.875, which is inside. Dot (3,
            // 3) gives 3.5/4 + 0.25 = 1.125, which is outside.
            return Dx / (2 * Legs) + Dy / Legs < 1;
        };
        ExpectFrame(Transition->GetOutputBitmap(), 8, 4, Shape(Page, [&](int X, int Y) { return Inside(2, X, Y); }),
                    Name + " frame 1");
        // Frames 2 and 3 are not checked.
        Transition->GetOutputBitmap();
        Transition->GetOutputBitmap();
        ExpectFrame(Transition->GetOutputBitmap(), 8, 4, Shape(Page, [](int, int) { return true; }), Name + " frame 4");
        EXPECT_EQ(Transition->GetOutputBitmap(), nullptr);
    }
}

TEST_F(Transitions, FansTurnUntilThePageIsWhole)
{
    // 8 x 4: W + H = 12 frames; the first shows one dot per blade.
    const TLedBitmap Page = MakePage(8, 4);
    // The two dots the first frame shows for each type, one for each blade.
    const std::pair<AnimateType, std::vector<QPoint>> Cases[] = {
        {AnimateType(27), {QPoint(3, 3), QPoint(4, 0)}},
        {AnimateType(28), {QPoint(3, 0), QPoint(4, 3)}},
    };
    for (const auto& [Type, FirstDots] : Cases) {
        const std::string Name = GetAnimateTypeName(Type).toStdString();
        auto Transition = MakeEffect(Type, Page, 8, 4);
        ExpectFrame(Transition->GetOutputBitmap(), 8, 4,
                    Shape(Page,
                          [&FirstDots = FirstDots](int X, int Y) {
                              return std::find(FirstDots.begin(), FirstDots.end(), QPoint(X, Y)) != FirstDots.end();
                          }),
                    Name + " frame 1");
        // Frames 2 to 11 only have to exist; frame 12 must be whole.
        for (int N = 2; N < 12; ++N)
            ASSERT_NE(Transition->GetOutputBitmap(), nullptr) << Name << " frame " << N;
        ExpectFrame(Transition->GetOutputBitmap(), 8, 4, Shape(Page, [](int, int) { return true; }), Name + " frame 12");
        EXPECT_EQ(Transition->GetOutputBitmap(), nullptr) << Name;
    }
}

TEST_F(Transitions, BlockGridShrinksAway)
{
    // 20 x 10: cells of 3 x 2 dots, blocks 1 dot wide in the first frame.
    const TLedBitmap Page = MakePage(20, 10);
    auto Transition = MakeEffect(AnimateType(33), Page, 20, 10);
    ExpectFrame(Transition->GetOutputBitmap(), 20, 10,
                Shape(Page,
                      [](int X, int Y) {
                          // Cells are 2 dots high, so Row counts cell rows.
                          const int Row = Y / 2;
                          // Odd rows: one dot into each cell; even rows: one dot before each cell.
                          const bool Covered = Row % 2 ? X % 3 == 1 : X % 3 == 2;
                          return !Covered;
                      }),
                "frame 1");
    // CoverWidth is 1 after the first frame.
    EXPECT_EQ(dynamic_cast<Animator33&>(*Transition).CoverWidth, 1);
    // The second frame already shows the whole page, and the call after it ends the transition.
    ExpectFrame(Transition->GetOutputBitmap(), 20, 10, Shape(Page, [](int, int) { return true; }), "frame 2");
    EXPECT_EQ(Transition->GetOutputBitmap(), nullptr);
}

TEST_F(Transitions, InverseFlashingSwapsTheColours)
{
    TLedBitmap Page(8, 4);
    // Every dot but the three set below is Background.
    Page.Clear(Background);
    Page.SetPixelColor(1, 1, TLedColor::Create(0x0000FF)); // red
    Page.SetPixelColor(2, 2, TLedColor::Create(0x008000)); // the tables' green
    Page.SetPixelColor(3, 3, TLedColor::Create(0xFF0000)); // blue
    auto Transition = MakeEffect(AnimateType(34), Page, 8, 4);
    // Each of the three coloured dots, and the background, takes the colour given here in odd
    // frames.
    const auto Inverted = [](int X, int Y) -> quint32 {
        if (X == 1 && Y == 1)
            return 0xFF00FF00u;
        if (X == 2 && Y == 2)
            return 0xFFFF0000u;
        if (X == 3 && Y == 3)
            return 0xFF000000u;
        return 0xFFFFFF00u;
    };
    for (int N = 1; N <= 10; ++N) {
        const TLedBitmap* Frame = Transition->GetOutputBitmap();
        if (N % 2) {
            ExpectFrame(Frame, 8, 4, Inverted, "frame " + std::to_string(N));
        } else {
            // Even frames return the page bitmap itself, not a frame drawn from it.
            EXPECT_EQ(Frame, Transition->Pages->First()) << N; // the page itself
        }
    }
    // The transition ends after 10 frames.
    EXPECT_EQ(Transition->GetOutputBitmap(), nullptr);
}

TEST_F(Transitions, CrossesGrowAndShrink)
{
    // 8 x 4, centre (4, 2): at scale 1 the cross covers columns 1-6 of rows 1-2
    // and columns 3-4 of every row.
    const TLedBitmap Page = MakePage(8, 4);
    // A bar over columns 1 to 6 of rows 1 and 2, plus columns 3 and 4 of every row.
    const auto SmallCross = [](int X, int Y) { return (X >= 1 && X <= 6 && Y >= 1 && Y <= 2) || X == 3 || X == 4; };

    auto Grow = MakeEffect(AnimateType(39), Page, 8, 4);
    // Type 39 starts with the page shown inside the small cross only.
    ExpectFrame(Grow->GetOutputBitmap(), 8, 4, Shape(Page, SmallCross), "Animator39 frame 1");
    Grow->GetOutputBitmap();
    Grow->GetOutputBitmap();
    // Frame 4 shows the whole page, and call 5 ends the transition.
    ExpectFrame(Grow->GetOutputBitmap(), 8, 4, Shape(Page, [](int, int) { return true; }), "Animator39 frame 4");
    EXPECT_EQ(Grow->GetOutputBitmap(), nullptr);

    // M = 8: scale 8 div 3 - n, so frame 1 covers the small cross and frame 2 nothing.
    auto Shrink = MakeEffect(AnimateType(40), Page, 8, 4);
    ExpectFrame(Shrink->GetOutputBitmap(), 8, 4,
                Shape(Page, [&](int X, int Y) { return !SmallCross(X, Y); }), "Animator40 frame 1");
    ExpectFrame(Shrink->GetOutputBitmap(), 8, 4, Shape(Page, [](int, int) { return true; }), "Animator40 frame 2");
    EXPECT_EQ(Shrink->GetOutputBitmap(), nullptr);
}
