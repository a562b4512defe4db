// The action backgrounds that arrange the program's elements in strips and
// grids, and the picture slideshow.
#include "common/core/ledexception.h"
#include "common/core/ledrandom.h"
#include "effects/backgrounds/actions/actionimageeffect.h"
#include "effects/backgrounds/elements/backgroundtrack.h"
#include "effects/player/dynamicimagemaker.h"
#include "effects/backgrounds/dynamicbackgroundeffecttype.h"
#include "effects/player/effectsmanager.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fixture for the strip, grid and slideshow backgrounds: it builds an effect through the effects
// manager and offers helpers that count drawn dots in a rectangle, build expected locus steps and
// compare an icon with its mirror.
class StripBackgrounds : public ::testing::Test
{
protected:
    // Google Test calls this once, before the first test of the suite, so every Make below finds
    // the dynamic effects registered.
    static void SetUpTestSuite() { RegisterDynamicEffects(); }

    static std::unique_ptr<DynamicBackgroundEffectBase> Make(TBackgroundSnapshot AProgram,
                                                             DynamicBackgroundEffectType AType, int AWidth,
                                                             int AHeight)
    {
        // AProgram is a by-value copy, so setting the type here leaves the caller's program
        // untouched; the slideshow test reuses one program across its cases.
        AProgram.EffectType = quint8(AType);
        return GetEffectsManager().MakeBackgroundEffectBinary(AProgram, TLedRect::Create(0, 0, AWidth, AHeight));
    }
    // A program drawing circles (element 22), or the elements given.
    static TBackgroundSnapshot Elements(QList<qint32> ANumbers = {22})
    {
        TBackgroundSnapshot Program;
        // An empty list makes every element effect throw EArgumentOutOfRange, as
        // ElementEffectsNeedElements checks.
        Program.DynamicBackgroundElements = ANumbers;
        return Program;
    }
    static LOCUSPARADCB Step(int AIcon, int ADeltaX, int AFlag, int ACount)
    {
        LOCUSPARADCB R = LOCUSPARADCB::Create(AIcon);
        R.DeltaX = qint8(ADeltaX);
        R.Flag = quint8(AFlag);
        R.Count = qint16(ACount);
        return R;
    }
    // Dots of ABitmap inside ARect that differ from the background colour.
    static int Drawn(const TLedBitmap& ABitmap, const QRect& ARect)
    {
        int Dots = 0;
        // QRect's bottom() and right() are inclusive, so QRect(0, 0, 64, 4) scans rows 0 to 3 and
        // columns 0 to 63, 256 dots.
        for (int Y = ARect.top(); Y <= ARect.bottom(); ++Y)
            for (int X = ARect.left(); X <= ARect.right(); ++X)
                Dots += ABitmap.GetPixelColor(X, Y).Argb != BackgroundTrack::BackgroundArgb();
        return Dots;
    }
    static bool IsMirror(const TLedBitmap& A, const TLedBitmap& B)
    {
        // Flip works on a copy, so A is left as it was; the result is true only when the flipped
        // copy equals B's image exactly.
        TLedBitmap Copy = A;
        DynamicImageMaker::Flip(&Copy, false);
        return Copy.Image() == B.Image();
    }
};

TEST_F(StripBackgrounds, CometAndMovingRowsCrossAndComeBack)
{
    for (const auto Type : {DynamicBackgroundEffectType::ActionComet, DynamicBackgroundEffectType::ActionMoving}) {
        const bool Comet = Type == DynamicBackgroundEffectType::ActionComet;
        SCOPED_TRACE(Comet ? "comet" : "moving");
        // 128x40 gives a 64 dot strip: half the width, with four 16 dot cells across.
        auto Effect = Make(Elements(), Type, 128, 40);
        ASSERT_EQ(Effect->Icons.size(), 2u);
        const TLedBitmap& Strip = *Effect->Icons[0];
        EXPECT_EQ(Strip.GetSize(), QSize(64, 40));
        EXPECT_TRUE(IsMirror(Strip, *Effect->Icons[1]));
        // Two rows at y = 4 and 20; nothing above, between or below them.
        EXPECT_EQ(Drawn(Strip, QRect(0, 0, 64, 4)), 0);
        // Rows of 16 at y = 4 and 20 end at 35, so rows 36 to 39 must stay empty.
        EXPECT_EQ(Drawn(Strip, QRect(0, 36, 64, 4)), 0);
        int Cells[4];
        for (int C = 0; C < 4; ++C) {
            Cells[C] = Drawn(Strip, QRect(16 * C, 4, 16, 16));
            EXPECT_EQ(Drawn(Strip, QRect(16 * C, 20, 16, 16)), Cells[C]);
            EXPECT_GT(Cells[C], 0);
        }
        if (Comet) { // sizes 3, 7, 11, 11 from the tail to the head
            EXPECT_LT(Cells[0], Cells[1]);
            EXPECT_LT(Cells[1], Cells[2]);
        } else {
            EXPECT_EQ(Cells[0], Cells[2]);
        }
        EXPECT_EQ(Cells[2], Cells[3]);

        ASSERT_EQ(Effect->ElementRecords.size(), 1);
        EXPECT_EQ(Effect->ElementRecords[0].X, -64);
        EXPECT_EQ(Effect->ElementRecords[0].Y, 0);
        // The strip starts at -64, slides right 192 frames to 128, the area's right edge, swaps to
        // the mirrored icon in a zero-count step, then slides 192 frames back; 192 + 0 + 192 gives
        // the 384 frames.
        EXPECT_EQ(Effect->LocusLists[0], TLocusParaList({Step(0, 1, 0, 192), Step(1, 0, 1, 0), Step(0, -1, 0, 192)}));
        EXPECT_EQ(Effect->FrameCount, 384);
    }
}

TEST_F(StripBackgrounds, OpeningLeavesMoveOutAndBack)
{
    auto Effect = Make(Elements(), DynamicBackgroundEffectType::ActionOpening, 100, 16);
    ASSERT_EQ(Effect->Icons.size(), 2u);
    const TLedBitmap& Leaf = *Effect->Icons[0];
    // Each leaf is half of the 100 dot area, 50 wide.
    EXPECT_EQ(Leaf.GetSize(), QSize(50, 16));
    EXPECT_TRUE(IsMirror(Leaf, *Effect->Icons[1]));
    const quint32 Red = TLedColor::Create(DynamicBackgroundEffectBase::DrawColor).GetArgb();
    for (int Y = 0; Y < 16; ++Y) {
        // A red band of two columns at the left, then cells at 2, 18 and 34
        // whose corners are the background.
        EXPECT_EQ(Leaf.GetPixelColor(0, Y).Argb, Red);
        EXPECT_EQ(Leaf.GetPixelColor(1, Y).Argb, Red);
    }
    // Cells of 16 start at 2, 18 and 34 and end at 17, 33 and 49; a background dot at each of
    // these first-row columns shows that the cells' corners are undrawn.
    for (const int X : {2, 17, 18, 33, 34, 49})
        EXPECT_EQ(Leaf.GetPixelColor(X, 0).Argb, BackgroundTrack::BackgroundArgb()) << X;
    ASSERT_EQ(Effect->ElementRecords.size(), 2);
    EXPECT_EQ(Effect->ElementRecords[0].X, 0);
    EXPECT_EQ(Effect->ElementRecords[1].X, 50);
    EXPECT_EQ(Effect->ElementRecords[1].IconIndex, 1);
    // The left leaf slides 50 frames left to -50, out of sight, and back; the right leaf mirrors
    // it from 50 out to 100; 50 + 50 gives 100 frames.
    EXPECT_EQ(Effect->LocusLists[0], TLocusParaList({Step(0, -1, 0, 50), Step(0, 1, 0, 50)}));
    EXPECT_EQ(Effect->LocusLists[1], TLocusParaList({Step(0, 1, 0, 50), Step(0, -1, 0, 50)}));
    EXPECT_EQ(Effect->FrameCount, 100);
}

TEST_F(StripBackgrounds, StillPictureFillsRowsFromTheRight)
{
    TLedRandom::TPin Pin(5);
    // Two elements to pick from: every row shows one of them in all its cells.
    auto Effect = Make(Elements({22, 23}), DynamicBackgroundEffectType::ActionStill, 80, 72);
    ASSERT_EQ(Effect->Icons.size(), 1u);
    const TLedBitmap& Picture = *Effect->Icons[0];
    EXPECT_EQ(Picture.GetSize(), QSize(80, 72));
    // Cells of 32 at x = 48 and 16, rows at y = 4 and 36.
    EXPECT_EQ(Drawn(Picture, QRect(0, 0, 16, 72)), 0);
    EXPECT_EQ(Drawn(Picture, QRect(0, 0, 80, 4)), 0);
    for (const int Y : {4, 36}) {
        // The cell at x = 16 must be an exact copy of the cell at 48, because a row repeats one
        // element in all its cells.
        const QImage First = Picture.Image().copy(48, Y, 32, 32);
        EXPECT_EQ(Picture.Image().copy(16, Y, 32, 32), First);
        EXPECT_GT(Drawn(Picture, QRect(48, Y, 32, 32)), 0);
    }
    // A still picture needs just one default locus step and one frame.
    EXPECT_EQ(Effect->LocusLists, QList<TLocusParaList>({{LOCUSPARADCB{}}}));
    EXPECT_EQ(Effect->FrameCount, 1);
}

TEST_F(StripBackgrounds, RotateTurnsEachCellThreeTimesEachWay)
{
    auto Effect = Make(Elements(), DynamicBackgroundEffectType::ActionRotate, 100, 16);
    ASSERT_EQ(Effect->Icons.size(), 6u);
    for (int K = 1; K < 6; ++K)
        EXPECT_EQ(Effect->Icons[size_t(K)]->Image(),
                  DynamicImageMaker::Rotate(Effect->Icons[0].get(), float(60 * K))->Image());
    ASSERT_EQ(Effect->ElementRecords.size(), 7);
    // Cells of 16 at 0 to 96 give 7 elements; the last spans 96 to 111, past the 100 dot width.
    EXPECT_EQ(Effect->ElementRecords[6].X, 96); // reaches past the area
    QList<int> Shown;
    for (const LOCUSPARADCB& S : Effect->LocusLists[6]) {
        EXPECT_EQ(S.Flag, 1);
        Shown.append(S.IconIndex);
    }
    const QList<int> Forward = {0, 1, 2, 3, 4, 5}, Backward = {5, 4, 3, 2, 1, 0};
    // Three turns forward and three back, six icons each, make 36 shown steps, one frame each,
    // hence the FrameCount of 36.
    EXPECT_EQ(Shown, Forward + Forward + Forward + Backward + Backward + Backward);
    EXPECT_EQ(Effect->FrameCount, 36);
}

TEST_F(StripBackgrounds, FlickerAlternatesEachRowWithTheBlank)
{
    // 20x32 gives two 16 dot columns, the second reaching past the width, and two rows: four
    // elements.
    auto Effect = Make(Elements(), DynamicBackgroundEffectType::ActionFlicker, 20, 32);
    ASSERT_EQ(Effect->Icons.size(), 3u);
    EXPECT_EQ(Effect->Icons[2]->GetSize(), QSize(16, 16));
    EXPECT_EQ(Drawn(*Effect->Icons[2], QRect(0, 0, 16, 16)), 0);
    EXPECT_EQ(Effect->Icons[2]->GetPixelColor(3, 3).Argb, 0xFF000000u);
    ASSERT_EQ(Effect->ElementRecords.size(), 4);
    const struct
    {
        int X, Y, Icon, Blank;
    } Expected[] = {{0, 0, 0, 2}, {16, 0, 0, 2}, {0, 16, 1, 1}, {16, 16, 1, 1}};
    for (int E = 0; E < 4; ++E) {
        EXPECT_EQ(Effect->ElementRecords[E].X, Expected[E].X);
        EXPECT_EQ(Effect->ElementRecords[E].Y, Expected[E].Y);
        EXPECT_EQ(Effect->ElementRecords[E].IconIndex, Expected[E].Icon);
        // Both steps show with Count 0; the second swaps the top row to the blank icon 2 and the
        // bottom row to icon 1, giving 2 frames.
        EXPECT_EQ(Effect->LocusLists[E], TLocusParaList({Step(0, 0, 0, 0), Step(Expected[E].Blank, 0, 0, 0)}));
    }
    EXPECT_EQ(Effect->FrameCount, 2);
}

TEST_F(StripBackgrounds, ElementEffectsNeedElements)
{
    for (const auto Type : {DynamicBackgroundEffectType::ActionComet, DynamicBackgroundEffectType::ActionMoving,
                            DynamicBackgroundEffectType::ActionOpening, DynamicBackgroundEffectType::ActionStill,
                            DynamicBackgroundEffectType::ActionRotate, DynamicBackgroundEffectType::ActionFlicker})
        EXPECT_THROW(Make(TBackgroundSnapshot{}, Type, 64, 32), EArgumentOutOfRange) << int(Type);
}

TEST_F(StripBackgrounds, SlideshowHoldsEachPictureForItsSpeed)
{
    // QTemporaryDir removes the folder and the saved pictures when it goes out of scope.
    QTemporaryDir Folder;
    ASSERT_TRUE(Folder.isValid());
    TBackgroundSnapshot Program;
    for (const QRgb Colour : {qRgb(255, 0, 0), qRgb(0, 255, 0)}) {
        QImage Picture(10, 5, QImage::Format_RGB32);
        Picture.fill(Colour);
        const QString Name = Folder.filePath(QString::number(Colour, 16) + QStringLiteral(".png"));
        ASSERT_TRUE(Picture.save(Name));
        Program.DynamicBackgroundImages.append(Name);
    }
    // A file that cannot be read still takes its turn, as a black picture.
    Program.DynamicBackgroundImages.append(Folder.filePath(QStringLiteral("missing.png")));

    struct TCase
    {
        int Speed;
        QList<int> Holds;
    } const Cases[] = {{1, {50}}, {2, {200}}, {7, {255, 255, 255, 185}}, {0, {50}}};
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Speed);
        Program.DynamicBackgroundSpeed = Case.Speed;
        auto Effect = Make(Program, DynamicBackgroundEffectType::ActionImage, 64, 32);
        ASSERT_EQ(Effect->Icons.size(), 3u);
        for (int P = 0; P < 3; ++P)
            EXPECT_EQ(Effect->Icons[size_t(P)]->GetSize(), QSize(64, 32));
        // The red corner at (63, 31) shows the 10x5 picture stretched to cover the whole 64x32
        // icon.
        EXPECT_EQ(Effect->Icons[0]->GetPixelColor(63, 31).Argb, 0xFFFF0000u);
        EXPECT_EQ(Effect->Icons[2]->GetPixelColor(0, 0).Argb, 0xFF000000u);

        ASSERT_EQ(Effect->ElementRecords.size(), 1);
        EXPECT_EQ(Effect->ElementRecords[0].IconIndex, 0);
        const TLocusParaList& Steps = Effect->LocusLists[0];
        // Each picture takes one show step plus its holds, e.g. 3 x (1 + 4) = 15 steps at speed 7.
        ASSERT_EQ(Steps.size(), 3 * (1 + Case.Holds.size()));
        int Frames = 0;
        for (int P = 0; P < 3; ++P) {
            const int First = P * (1 + int(Case.Holds.size()));
            // The show step switches to picture P with Flag 1 and the default count.
            EXPECT_EQ(Steps[First], [P] { auto S = LOCUSPARADCB::Create(P); S.Flag = 1; return S; }());
            for (int H = 0; H < Case.Holds.size(); ++H) {
                EXPECT_EQ(Steps[First + 1 + H].Count, Case.Holds[H]);
                EXPECT_EQ(Steps[First + 1 + H].Flag, 0);
                Frames += Case.Holds[H];
            }
            // The show step itself counts one frame.
            Frames += 1;
        }
        EXPECT_EQ(Effect->FrameCount, Frames);
    }
    Program.DynamicBackgroundSpeed = 2;
    // At speed 2 each picture takes 1 + 200 frames, three pictures 603.
    EXPECT_EQ(Make(Program, DynamicBackgroundEffectType::ActionImage, 64, 32)->FrameCount, 603);
}

TEST_F(StripBackgrounds, SlideshowWithoutPicturesIsLeftOut)
{
    // Unlike the element effects, a slideshow with no pictures does not throw: it yields an empty
    // effect with a note saying why it was left out.
    auto Effect = Make(TBackgroundSnapshot{}, DynamicBackgroundEffectType::ActionImage, 64, 32);
    EXPECT_TRUE(Effect->Icons.empty());
    EXPECT_TRUE(Effect->ElementRecords.isEmpty());
    EXPECT_EQ(Effect->FrameCount, 0);
    EXPECT_FALSE(Effect->LeftOutNote.isEmpty());
}

} // namespace
