// The flash-text effects: frame counts, preview frames and card data built
// through the effects manager on real fonts, and the shaping of Arabic and
// Persian words.
#include "effects/player/effectsmanager.h"

#include "common/core/classregistry.h"
#include "common/colour/colorfilter.h"
#include "common/colour/ledcolorpicker.h"
#include "common/core/ledrandom.h"
#include "effects/player/dynamicimagemaker.h"
#include "effects/text/dynamictexteffecttype.h"

#include <QSet>
#include <string_view>
#include <gtest/gtest.h>

namespace {

// Colours in TColor form; the tests compare against TLedColor::Create of them, never against these
// raw values.
constexpr TColor Red = 0x0000FF;
constexpr TColor Green = 0x00FF00;
constexpr TColor Yellow = 0x00FFFF;

// Every test starts from this snapshot: Arial 12 in Red on a 64 × 32 area unless other sizes are
// passed, so the frame and icon counts below hold for that font and size.
TFlashTextSnapshot Region(const QString& AText, DynamicTextEffectType AStyle, int AWidth = 64, int AHeight = 32)
{
    TFlashTextSnapshot R;
    R.Text = AText;
    R.FontInfo.Name = QStringLiteral("Arial");
    R.FontInfo.Size = 12;
    R.FontInfo.Color = TSignLedColor::Plain(Red);
    // Mode 1 is the dual-colour case; ColourEffects sets 0 for a single colour and
    // RandomColoursCanBePinned sets 2.
    R.ColorMode = 1;
    R.Style = quint8(AStyle);
    R.Area = TLedRect::Create(0, 0, AWidth, AHeight);
    R.RegionHeight = AHeight;
    return R;
}

// The length is passed along, so the view needs no terminating zero.
QString U(std::u16string_view AText)
{
    return QString::fromUtf16(AText.data(), qsizetype(AText.size()));
}

// Asks for frame 1 only to learn the count; starting at −1 makes a call that never writes the
// count show up.
int FrameCountOf(const TFlashTextSnapshot& ARegion)
{
    int Count = -1;
    GetEffectsManager().GetTextEffectFrame(ARegion, 1, Count);
    return Count;
}

// Drops the count; past the last frame the pointer is null.
std::unique_ptr<TLedBitmap> Frame(const TFlashTextSnapshot& ARegion, int AIndex)
{
    int Count = 0;
    return GetEffectsManager().GetTextEffectFrame(ARegion, AIndex, Count);
}

// Bounds are inclusive through bottom() and right(); a dot counts only when its alpha is non-zero
// and its colour is not black, so an all-black or transparent icon yields an empty set.
QSet<quint32> OpaqueColors(const TLedBitmap& ABitmap, const QRect& AArea)
{
    QSet<quint32> Colors;
    for (int Y = AArea.top(); Y <= AArea.bottom(); ++Y)
        for (int X = AArea.left(); X <= AArea.right(); ++X) {
            const quint32 Dot = ABitmap.GetPixelColor(X, Y).Argb;
            if ((Dot >> 24) != 0 && (Dot & 0xFFFFFF) != 0)
                Colors.insert(Dot);
        }
    return Colors;
}

class DynamicTextEffects : public ::testing::Test
{
protected:
    // Registers the effect classes once before the suite's first test; the TextShaping test that
    // creates an effect registers them itself.
    static void SetUpTestSuite() { RegisterDynamicEffects(); }
};

// Length changes some counts and not others: Domino adds two frames per extra character (13 for
// one, 17 for three), RollOver and Spring one each (20 to 22, 5 to 6).
TEST_F(DynamicTextEffects, FrameCountsPerEffectAndLength)
{
    struct TCase
    {
        DynamicTextEffectType Style;
        const char* Text;
        int Frames;
    } const Cases[] = {
        {DynamicTextEffectType::HeartBeat, "AB", 2},     {DynamicTextEffectType::Waltz, "ABC", 20},
        {DynamicTextEffectType::Excursion, "A", 10},     {DynamicTextEffectType::ExcursionReverse, "AB", 10},
        {DynamicTextEffectType::Domino, "A", 13},        {DynamicTextEffectType::Domino, "ABC", 17},
        {DynamicTextEffectType::RollOver, "A", 20},      {DynamicTextEffectType::RollOver, "ABC", 22},
        {DynamicTextEffectType::Spring, "A", 5},         {DynamicTextEffectType::Spring, "AB", 6},
        {DynamicTextEffectType::FlashBulb, "AB", 12},    {DynamicTextEffectType::RadioWave, "ABC", 12},
        {DynamicTextEffectType::NeonLight, "AB", 10},    {DynamicTextEffectType::RandomColor, "AB", 10},
        {DynamicTextEffectType::Swirling, "ABC", 10},    {DynamicTextEffectType::RainbowUp, "AB", 32},
        {DynamicTextEffectType::RainbowDown, "ABCDEF", 32},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE((GetDynamicTextEffectTypeName(int(Case.Style)) + QLatin1Char(' ') + Case.Text).toStdString());
        const TFlashTextSnapshot R = Region(QString::fromLatin1(Case.Text), Case.Style);
        EXPECT_EQ(FrameCountOf(R), Case.Frames);
        // Beyond the count: no frame, the count still reported.
        int Count = 0;
        EXPECT_EQ(GetEffectsManager().GetTextEffectFrame(R, Case.Frames + 1, Count), nullptr);
        EXPECT_EQ(Count, Case.Frames);
    }
    // The sideways rainbows run for the height of the text.
    const int TextHeight = FrameCountOf(Region("AB", DynamicTextEffectType::RainbowLeft));
    EXPECT_GT(TextHeight, 0);
    EXPECT_EQ(FrameCountOf(Region("AB", DynamicTextEffectType::RainbowRight)), TextHeight);
}

// Styles from RainbowUp on treat the whole text as one element, the others make one per character;
// frame 1 is the element record itself, so each later frame adds one step, Frames − 1 in all.
TEST_F(DynamicTextEffects, EveryEffectBuildsOneElementPerCharacterWithAStepPerLaterFrame)
{
    for (int Style = 0; Style < DynamicTextEffectTypeCount; ++Style) {
        SCOPED_TRACE(GetDynamicTextEffectTypeName(Style).toStdString());
        const TFlashTextSnapshot R = Region(QStringLiteral("AB"), DynamicTextEffectType(Style));
        const int Frames = FrameCountOf(R);
        auto Effect = GetEffectsManager().MakeTextEffectBinary(R);
        const int Elements = Style >= int(DynamicTextEffectType::RainbowUp) ? 1 : 2;
        ASSERT_EQ(Effect->ElementRecords.size(), Elements);
        ASSERT_EQ(Effect->LocusLists.size(), Elements);
        EXPECT_EQ(Effect->FrameCount, Frames);
        EXPECT_EQ(Effect->IconRecords.size(), qsizetype(Effect->Icons.size()));
        for (int E = 0; E < Elements; ++E) {
            EXPECT_EQ(Effect->ElementRecords[E].StepCount, Frames - 1);
            EXPECT_EQ(Effect->LocusLists[E].size(), Frames - 1);
            // Only an upper bound is checked, since −1 is the hide value.
            for (const LOCUSPARADCB& Step : Effect->LocusLists[E])
                EXPECT_LT(Step.IconIndex, qint16(Effect->Icons.size()));
        }
        for (qsizetype I = 0; I < Effect->IconRecords.size(); ++I) {
            EXPECT_EQ(Effect->IconRecords[I].Width, Effect->Icons[size_t(I)]->GetWidth());
            EXPECT_EQ(Effect->IconRecords[I].Height, Effect->Icons[size_t(I)]->GetHeight());
        }
    }
}

TEST_F(DynamicTextEffects, StaggeredEffectsPlaceEachCharactersWindow)
{
    // Spring on "AB": 5 icons per character; the first character starts
    // with its first icon, the second shows nothing until step 1 names it.
    auto Spring = GetEffectsManager().MakeTextEffectBinary(Region("AB", DynamicTextEffectType::Spring));
    // Five icons per character, two characters.
    ASSERT_EQ(Spring->Icons.size(), 10u);
    EXPECT_EQ(Spring->ElementRecords[0].IconIndex, 0);
    // The second element starts hidden and first appears at step 0, which is frame 2.
    EXPECT_EQ(Spring->ElementRecords[1].IconIndex, -1);
    const TLocusParaList& First = Spring->LocusLists[0];
    const TLocusParaList& Second = Spring->LocusLists[1];
    // Steps 0 to 3: the first character moves through its icons 1 to 4 with flag 1, while the
    // second runs one frame behind through icons 5 to 8.
    for (int S = 0; S < 4; ++S) {
        EXPECT_EQ(First[S].IconIndex, S + 1);
        EXPECT_EQ(First[S].Flag, 1);
        EXPECT_EQ(Second[S].IconIndex, 5 + S);
    }
    // Its five icons used up, the first character holds (flag 0, offset 0) in the last step while
    // the second reaches its last icon, 9.
    EXPECT_EQ(First[4].IconIndex, 0);
    EXPECT_EQ(First[4].Flag, 0);
    EXPECT_EQ(Second[4].IconIndex, 9);
    // The moves keep the stretched icons centred: up by the growth, then back.
    const int H = Spring->IconRecords[0].Height;
    EXPECT_EQ(First[0].DeltaY, qint8((H - 3 * H) / 2));
    EXPECT_EQ(First[0].DeltaX, 0);

    // Domino on "ABC": character c shows icon k by step k + 2c - 3; before
    // its window it holds its first icon (icon 0, flag 0).
    auto Domino = GetEffectsManager().MakeTextEffectBinary(Region("ABC", DynamicTextEffectType::Domino));
    // 13 icons per character for three characters; the third starts at 2 × 13 = 26.
    ASSERT_EQ(Domino->Icons.size(), 39u);
    const TLocusParaList& Third = Domino->LocusLists[2];
    EXPECT_EQ(Domino->ElementRecords[2].IconIndex, 26);
    for (int S = 1; S <= 3; ++S) {
        EXPECT_EQ(Third[S - 1].IconIndex, 0);
        EXPECT_EQ(Third[S - 1].Flag, 0);
    }
    // For c = 3, icon k comes at step k + 3, list index k + 2: k = 1 lands on index 3 with icon
    // 26, and k = 13 on index 15, the last of the 16 steps that 17 frames give.
    for (int K = 1; K <= 13; ++K) {
        EXPECT_EQ(Third[K + 6 - 3 - 1].IconIndex, 26 + K - 1) << K;
        EXPECT_EQ(Third[K + 6 - 3 - 1].Flag, 1);
    }
}

TEST_F(DynamicTextEffects, SpringLetsTheSecondCharacterStartInFrameTwo)
{
    const TFlashTextSnapshot R = Region("AB", DynamicTextEffectType::Spring);
    // Each frame is rendered on a new effect, so the Icons and Rects read after a call belong to
    // that one rendering.
    auto Effect = GetEffectsManager().CreateTextEffect(R, R.Style);
    int Count = 0;
    auto First = Effect->GetFrameBitmap(1, Count);
    ASSERT_TRUE(First);
    ASSERT_EQ(Effect->Rects.size(), 2);
    // Frame 1: B is painted black and drawn at its own place.
    EXPECT_EQ(OpaqueColors(*Effect->Icons[1], Effect->Icons[1]->Image().rect()).size(), 0);
    auto Second = GetEffectsManager().CreateTextEffect(R, R.Style);
    Second->GetFrameBitmap(2, Count);
    // Frame 2: A is stretched (taller), B is its own glyph in red.
    EXPECT_GT(Second->Rects[0].Height, Effect->Rects[1].Height);
    EXPECT_EQ(OpaqueColors(*Second->Icons[1], Second->Icons[1]->Image().rect()),
              QSet<quint32>{TLedColor::Create(Red).Argb});
}

TEST_F(DynamicTextEffects, DominoRocksThroughPlusAndMinus45Degrees)
{
    const TFlashTextSnapshot R = Region("A", DynamicTextEffectType::Domino);
    // Renders frame N on a new effect, checks the count of 13 for one character and returns the
    // glyph icon.
    const auto GlyphOf = [&](int N) {
        auto Effect = GetEffectsManager().CreateTextEffect(R, R.Style);
        int Count = 0;
        Effect->GetFrameBitmap(N, Count);
        EXPECT_EQ(Count, 13);
        return Effect->Icons[0]->Image();
    };
    const TLedBitmap Upright(GlyphOf(1));
    // Thirteen frames rock from upright to +45, back through 0 to −45 and back upright, 15 degrees
    // per frame.
    const int Angles[13] = {0, 15, 30, 45, 30, 15, 0, -15, -30, -45, -30, -15, 0};
    for (int N = 1; N <= 13; ++N) {
        // Frames at 0 degrees must equal frame 1 exactly; the others must match Rotate applied to
        // frame 1's glyph.
        const QImage Expected =
            Angles[N - 1] == 0 ? Upright.Image() : DynamicImageMaker::Rotate(&Upright, float(Angles[N - 1]))->Image();
        EXPECT_EQ(GlyphOf(N), Expected) << N;
    }
    // Frame 4 (+45) and frame 10 (−45) differ, so the sign of the angle matters.
    EXPECT_NE(GlyphOf(4), GlyphOf(10));
}

TEST_F(DynamicTextEffects, FlashBulbLightsOneCharacterAfterTheOther)
{
    const TFlashTextSnapshot R = Region("AB", DynamicTextEffectType::FlashBulb);
    const quint32 RedArgb = TLedColor::Create(Red).Argb;
    for (int N = 1; N <= 12; ++N) {
        SCOPED_TRACE(N);
        auto Effect = GetEffectsManager().CreateTextEffect(R, R.Style);
        int Count = 0;
        auto Picture = Effect->GetFrameBitmap(N, Count);
        ASSERT_TRUE(Picture);
        const QRect Whole = Picture->Image().rect();
        // In frame 4 the whole picture holds red only, with the corner dot 0, 0 lit; in frame 5
        // the opposite corner 63, 31 is yellow; these two frames skip the icon check.
        if (N == 4) {
            EXPECT_EQ(OpaqueColors(*Picture, Whole), QSet<quint32>{RedArgb});
            EXPECT_EQ(Picture->GetPixelColor(0, 0).Argb, RedArgb);
            continue;
        }
        if (N == 5) {
            EXPECT_EQ(Picture->GetPixelColor(63, 31).Argb, TLedColor::Create(Yellow).Argb);
            continue;
        }
        ASSERT_EQ(Effect->Icons.size(), 2u);
        const QSet<quint32> Second = OpaqueColors(*Effect->Icons[1], Effect->Icons[1]->Image().rect());
        // B's icon stays dark in frames 1 to 3 and 6 and is lit from frame 7 to 12.
        EXPECT_EQ(Second.isEmpty(), N <= 6);
    }
}

TEST_F(DynamicTextEffects, FlashBulbMovesFarFromTheCornerInStepsThatFit)
{
    // A wide region puts the text far from the area's corner: the move to
    // the corner and back does not fit one signed byte.
    TFlashTextSnapshot R = Region("AB", DynamicTextEffectType::FlashBulb, 400, 16);
    auto Effect = GetEffectsManager().MakeTextEffectBinary(R);
    ASSERT_EQ(Effect->ElementRecords.size(), 2);
    const int X = Effect->ElementRecords[0].X;
    ASSERT_GT(X, 127);
    // Both elements got the same extra steps, so they stay in step.
    EXPECT_EQ(Effect->LocusLists[0].size(), Effect->LocusLists[1].size());
    // The frame count follows the lengthened lists, steps + 1, and rises above the 12 frames the
    // same text has on 64 × 32.
    EXPECT_EQ(Effect->FrameCount, Effect->LocusLists[0].size() + 1);
    EXPECT_GT(Effect->FrameCount, 12);
    for (int E = 0; E < 2; ++E) {
        // The moves add up: each element ends where it started.
        int Sum = 0;
        int Shown = 0;
        for (const LOCUSPARADCB& Step : Effect->LocusLists[E]) {
            Sum += Step.DeltaX;
            Shown += Step.Flag;
        }
        EXPECT_EQ(Sum, 0) << E;
        // Flag 1 marks a shown step: 5 for the first character, 6 for the second.
        EXPECT_EQ(Shown, E == 0 ? 5 : 6);
    }
}

TEST_F(DynamicTextEffects, ColourEffects)
{
    // Neon light on a single-colour screen: every frame in red.
    TFlashTextSnapshot Neon = Region("AB", DynamicTextEffectType::NeonLight);
    // Mode 0 is the single-colour case; frames 1 to 10 must each contain only red.
    Neon.ColorMode = 0;
    for (int N = 1; N <= 10; ++N) {
        auto Picture = Frame(Neon, N);
        EXPECT_EQ(OpaqueColors(*Picture, Picture->Image().rect()), QSet<quint32>{TLedColor::Create(Red).Argb});
    }
    // Dual colour: the characters walk through red, green and yellow.
    const TFlashTextSnapshot Dual = Region("A", DynamicTextEffectType::NeonLight);
    EXPECT_EQ(OpaqueColors(*Frame(Dual, 2), QRect(0, 0, 64, 32)), QSet<quint32>{TLedColor::Create(Green).Argb});
    EXPECT_EQ(OpaqueColors(*Frame(Dual, 4), QRect(0, 0, 64, 32)), QSet<quint32>{TLedColor::Create(Red).Argb});

    // A rainbow without a fill pattern leaves the text as it is.
    const TFlashTextSnapshot Plain = Region("AB", DynamicTextEffectType::RainbowLeft);
    const QImage Still = Frame(Plain, 1)->Image();
    // Frames 2, 5, 8 and so on up to the count are sampled, and each must equal frame 1.
    for (int N = 2; N <= FrameCountOf(Plain); N += 3)
        EXPECT_EQ(Frame(Plain, N)->Image(), Still) << N;
    // With a pattern the colours move from frame to frame.
    TFlashTextSnapshot Patterned = Plain;
    // With this pattern bitmap frames 1 and 2 differ, and frame 1 holds exactly two colours.
    Patterned.FontInfo.Color.Bitmap = TLedColorPicker::LoadPatternBitmap(2, 1, 0);
    EXPECT_NE(Frame(Patterned, 1)->Image(), Frame(Patterned, 2)->Image());
    EXPECT_EQ(OpaqueColors(*Frame(Patterned, 1), QRect(0, 0, 64, 32)).size(), 2);
}

TEST_F(DynamicTextEffects, RandomColoursCanBePinned)
{
    TFlashTextSnapshot R = Region("ABC", DynamicTextEffectType::RandomColor);
    R.ColorMode = 2;
    R.ColorGrayed = 1;
    const auto Colours = [&] {
        // Each build runs with its own pin of 11, so the random colours must come out the same
        // both times; icon 5 is compared as a sample.
        TLedRandom::TPin Pin(11);
        return GetEffectsManager().MakeTextEffectBinary(R)->Icons[5]->Image();
    };
    EXPECT_EQ(Colours(), Colours());
}

TEST_F(DynamicTextEffects, EmptyTextDrawsNothing)
{
    for (int Style = 0; Style < DynamicTextEffectTypeCount; ++Style) {
        const TFlashTextSnapshot R = Region(QString(), DynamicTextEffectType(Style));
        // For every style an empty text gives no element records; a null frame 1 is accepted, and
        // a frame that exists must have no coloured dot.
        auto Effect = GetEffectsManager().MakeTextEffectBinary(R);
        EXPECT_TRUE(Effect->ElementRecords.isEmpty()) << Style;
        if (auto Picture = Frame(R, 1)) {
            EXPECT_TRUE(OpaqueColors(*Picture, Picture->Image().rect()).isEmpty()) << Style;
        }
    }
}

TEST_F(DynamicTextEffects, ABlankKeepsItsWidth)
{
    const TFlashTextSnapshot R = Region("A B", DynamicTextEffectType::Excursion);
    auto Effect = GetEffectsManager().CreateTextEffect(R, R.Style);
    int Count = 0;
    // Frame 10 is Excursion's last; rendering it fills Rects with one rect per character, the
    // blank included.
    Effect->GetFrameBitmap(10, Count);
    ASSERT_EQ(Effect->Rects.size(), 3);
    EXPECT_GT(Effect->Rects[1].Width, 0);
    // C starts right where the blank ends, so the blank's width is kept, not squeezed out.
    EXPECT_EQ(Effect->Rects[2].X, Effect->Rects[1].X + Effect->Rects[1].Width);
}

TEST_F(DynamicTextEffects, StillPictureIsTheCentredTextOverTheBackground)
{
    TFlashTextSnapshot R = Region("AB", DynamicTextEffectType::Spring);
    R.Background = QImage(64, 32, QImage::Format_RGB32);
    R.Background.fill(qRgb(0, 0, 255));
    auto Effect = GetEffectsManager().CreateTextEffect(R, R.Style);
    auto Still = Effect->GetBitmap();
    ASSERT_TRUE(Still);
    EXPECT_EQ(Still->GetSize(), QSize(64, 32));
    // qRgb gives the blue an alpha of 255, so it counts as opaque; the picture holds just the
    // text's red and that blue.
    EXPECT_EQ(OpaqueColors(*Still, QRect(0, 0, 64, 32)),
              (QSet<quint32>{TLedColor::Create(Red).Argb, qRgb(0, 0, 255)}));
    // The text stands in the middle: the corners show the background.
    EXPECT_EQ(Still->GetPixelColor(0, 0).Argb, qRgb(0, 0, 255));
    int Left = 64, Right = -1;
    for (int Y = 0; Y < 32; ++Y)
        for (int X = 0; X < 64; ++X)
            if (Still->GetPixelColor(X, Y).Argb == TLedColor::Create(Red).Argb) {
                Left = std::min(Left, X);
                Right = std::max(Right, X);
            }
    // The left margin and the right margin, 63 − Right, may differ by at most 2 dots.
    EXPECT_LE(std::abs(Left - (63 - Right)), 2);
    // An empty text has no still picture: GetBitmap gives null.
    EXPECT_EQ(GetEffectsManager().CreateTextEffect(Region("", DynamicTextEffectType::Spring), 5)->GetBitmap(),
              nullptr);
}

TEST_F(DynamicTextEffects, UnknownKindIsNotFound)
{
    // Kind 16 has no registered text class, so creation throws.
    EXPECT_THROW(GetEffectsManager().CreateTextEffect(Region("A", DynamicTextEffectType::HeartBeat), 16),
                 EClassNotFound);
}

TEST(TextShaping, WordsTakeTheirJoinedFormsInReverse)
{
    using B = DynamicTextEffectBase;
    // Each case pairs an input with its expected shaped form, or an empty string when no word is
    // shaped.
    struct TCase
    {
        QString Text;
        QString Shaped; // empty: the text is not shaped
    } const Cases[] = {
        // One letter: unchanged (but a shaped word all the same).
        {QString(QChar(0xFE8F)), QString(QChar(0xFE8F))},
        // Beh + teh: initial beh, final teh, reversed.
        {U(u"\uFE8F\uFE95"), U(u"\uFE96\uFE91")},
        // Alef (non-joining) + beh: the beh starts a new group (initial).
        {U(u"\uFE8D\uFE8F"), U(u"\uFE91\uFE8D")},
        // Dal in the middle has no medial form: its final form.
        {U(u"\uFE8F\uFEA9\uFE8F"),
         U(u"\uFE91\uFEAA\uFE91")},
        // Two words: each shaped, the word order reversed.
        {U(u"\uFE8F \uFE95\uFE8F"),
         U(u"\uFE90\uFE97 \uFE8F")},
        // Latin words, even one starting with N, keep their order.
        {QStringLiteral("New York"), QString()},
        {QStringLiteral("a,\"b\""), QString()},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Text.toStdString());
        // An empty Shaped means HasShapedWords must be false, and ShapeText is then not checked.
        EXPECT_EQ(B::HasShapedWords(Case.Text), !Case.Shaped.isEmpty());
        if (!Case.Shaped.isEmpty()) {
            EXPECT_EQ(B::ShapeText(Case.Text), Case.Shaped);
        }
    }
}

TEST(TextShaping, TheRegionsTextStaysAsItWas)
{
    // Not in the fixture, so it registers the effect classes itself.
    RegisterDynamicEffects();
    const TFlashTextSnapshot R = Region(U(u"\uFE8F\uFE95"), DynamicTextEffectType::HeartBeat);
    auto Effect = GetEffectsManager().CreateTextEffect(R, R.Style);
    // Region() is the effect's own snapshot and holds the shaped text, while the caller's R keeps
    // the input.
    EXPECT_EQ(Effect->Region().Text, U(u"\uFE96\uFE91"));
    EXPECT_EQ(R.Text, U(u"\uFE8F\uFE95"));
}

} // namespace
