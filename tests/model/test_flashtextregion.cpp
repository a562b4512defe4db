// The flash-text region: its colours, preview frames, drawing and rows.
#include "model/regionkinds/flashtextregioninfo.h"

#include "common/graphics/imagesizelimit.h"
#include "common/colour/ledcolorpicker.h"
#include "common/core/ledrandom.h"
#include "effects/text/dynamictexteffecttype.h"
#include "effects/player/effectsmanager.h"
#include "model/program/programinfo.h"
#include "model/regions/headlessregionview.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regiondisplayinfo.h"
#include "model/regions/regionlist.h"
#include "model/screen/monitorinfo.h"
#include "projectdbfixture.h"

#include <QBuffer>
#include <QSet>
#include <climits>

namespace {

// Builds a region whose base rectangle sits at the origin with the given size, optionally tied to
// a screen, and sets the font name and size to fixed values so every test draws and measures with
// the same font. The screen defaults to null. Tests that need a colour mode pass their own
// TMonitorInfo.
std::unique_ptr<TFlashTextRegionInfo> MakeRegion(int AWidth = 64, int AHeight = 16, TMonitorInfo* AScreen = nullptr)
{
    TRegionBaseInfo Base;
    Base.SetX(0);
    Base.SetY(0);
    Base.SetWidth(AWidth);
    Base.SetHeight(AHeight);
    auto Region = std::make_unique<TFlashTextRegionInfo>(nullptr, &Base, 128, 64);
    Region->SetScreen(AScreen);
    TLedFontInfo Font = Region->FontInfo();
    Font.Name = QStringLiteral("Arial");
    Font.Size = 9;
    Region->SetFontInfo(Font);
    return Region;
}

// A colour with only IsRandom set. Handed to SetTextColor, it makes the region pick one colour per
// character, as the first test checks.
TSignLedColor Random()
{
    TSignLedColor Color;
    Color.IsRandom = 1;
    return Color;
}

// RegisterDynamicEffects runs once for the suite, before the first test, so the effects manager
// can build frames for every style the preview test walks through.
class FlashTextRegion : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterDynamicEffects(); }
};

// Each colour mode is run under 400 seeds. The pin is declared inside the loop body, so each seed
// applies to one SetTextColor call. With 21 characters, a block of 7 splits the text into 3 blocks
// and a block of 3 splits it into 7.
TEST_F(FlashTextRegion, RandomColoursDifferWithinEachBlock)
{
    // Eight colours (highest index 7) and two colours with yellow (index 3):
    // every block of that many characters holds distinct colours and no two
    // neighbours match, across blocks too, whatever the draws.
    struct TCase
    {
        quint8 ColorMode;
        int Block;
    } const Cases[] = {{2, 7}, {1, 3}};
    for (const TCase& Case : Cases) {
        TMonitorInfo Screen;
        Screen.SetColorMode(Case.ColorMode);
        auto Region = MakeRegion(64, 16, &Screen);
        Region->SetText(QStringLiteral("ABCDEFGHIJKLMNOPQRSTU"));
        for (quint32 Seed = 1; Seed <= 400; ++Seed) {
            TLedRandom::TPin Pin(Seed);
            Region->SetTextColor(Random(), false);
            const QList<TLedColor>& Colors = Region->CharColors();
            ASSERT_EQ(Colors.size(), 21);
            // Start steps by the block size. For Block 7 the blocks begin at 0, 7 and 14; for
            // Block 3 they begin at 0, 3, ..., 18. 21 divides evenly both ways, so no block runs
            // past index 20.
            for (int Start = 0; Start < 21; Start += Case.Block) {
                QSet<TColor> Distinct;
                for (int I = Start; I < Start + Case.Block; ++I)
                    Distinct.insert(Colors[I].Color);
                ASSERT_EQ(Distinct.size(), Case.Block) << "mode " << int(Case.ColorMode) << " seed " << Seed;
            }
            // The neighbour check runs over the whole list, so it also covers pairs across a block
            // edge, such as indices 6 and 7.
            for (int I = 1; I < Colors.size(); ++I)
                ASSERT_NE(Colors[I].Color, Colors[I - 1].Color) << "seed " << Seed << " at " << I;
        }
    }

    TMonitorInfo Seven;
    Seven.SetColorMode(2);
    auto Region = MakeRegion(64, 16, &Seven);
    Region->SetText(QStringLiteral("ABCDEFGHIJKLMNOPQRSTU"));
    // One fixed seed is enough here, for the call with true as its second argument. The checks
    // that follow look at the font colour and at whether the list survives a repeated SetText.
    TLedRandom::TPin Pin(3);
    Region->SetTextColor(Random(), true);
    const QList<TLedColor>& Colors = Region->CharColors();
    EXPECT_EQ(Region->FontInfo().Color.Color, 255u);

    // The same text again keeps the colours.
    const QList<TLedColor> Before = Colors;
    // Before is a value copy taken while Colors still refers to the region's list. The comparison
    // therefore catches any redraw caused by setting the unchanged text.
    Region->SetText(Region->Text());
    EXPECT_EQ(Region->CharColors(), Before);

    // A single-colour screen gives every character its one colour, at once.
    TMonitorInfo Single;
    // Single is a default screen, colour mode 0. The random request resolves to one colour for all
    // four characters, with no pinned seed.
    auto Plain = MakeRegion(64, 16, &Single);
    Plain->SetText(QStringLiteral("AAAA"));
    Plain->SetTextColor(Random(), false);
    EXPECT_EQ(Plain->CharColors(), QList<TLedColor>(4, TLedColor::Create(0x0000FF)));
    // An empty text has no colours.
    Plain->SetText(QString());
    EXPECT_TRUE(Plain->CharColors().isEmpty());
}

// For each style, BuildFrames prepares the region. The effects manager is then asked for a frame
// from the same snapshot to learn the frame count, and the region's page count must match it. The
// preview must hand out exactly that many region-sized frames, return null, reset CurrentPage to
// 0, and give the same count on a second pass.
TEST_F(FlashTextRegion, PreviewsEveryEffect)
{
    auto Region = MakeRegion(64, 16);
    Region->SetText(QStringLiteral("AB"));
    for (int Style = 0; Style < DynamicTextEffectTypeCount; ++Style) {
        SCOPED_TRACE(Style);
        Region->DisplayInfo()->SetStyle(Style);
        Region->BuildFrames();
        int Frames = 0;
        GetEffectsManager().GetTextEffectFrame(Region->MakeEffectSnapshot(), 1, Frames);
        ASSERT_GT(Frames, 0);
        EXPECT_EQ(Region->PagesCount(), Frames);
        // The preview runs through the frames, then ends the cycle.
        int Shown = 0;
        // NextPreviewFrame returns null after the last frame. ASSERT_LE ends the test instead of
        // looping forever if it never does.
        while (auto Frame = Region->NextPreviewFrame(nullptr, 0)) {
            EXPECT_EQ(Frame->GetSize(), QSize(64, 16));
            ++Shown;
            ASSERT_LE(Shown, Frames);
        }
        EXPECT_EQ(Shown, Frames);
        EXPECT_EQ(Region->CurrentPage(), 0);
        int Again = 0;
        // Again <= Frames bounds this second loop the same way; a preview that never ends shows up
        // as Frames + 1.
        while (Region->NextPreviewFrame(nullptr, 0) && Again <= Frames)
            ++Again;
        EXPECT_EQ(Again, Frames);
    }
    // A style without an effect gives no frames and no crash.
    Region->DisplayInfo()->SetStyle(40);
    // Style 40 has no effect behind it: BuildFrames leaves zero pages, and the first preview call
    // already returns null.
    Region->BuildFrames();
    EXPECT_EQ(Region->PagesCount(), 0);
    EXPECT_EQ(Region->NextPreviewFrame(nullptr, 0), nullptr);
}

TEST_F(FlashTextRegion, ShapingLeavesTheRegionsTextAlone)
{
    auto Region = MakeRegion();
    // The text is built from escaped code points. The effect binary holds a shaped copy that
    // differs from it, while the region's visible and saved text keep the input unchanged.
    const QString Text = QString::fromUtf16(u"\uFE8F\uFE95 \uFE8F");
    Region->SetText(Text);
    Region->BuildFrames();
    auto Effect = GetEffectsManager().MakeTextEffectBinary(Region->MakeEffectSnapshot());
    EXPECT_NE(Effect->Region().Text, Text);
    EXPECT_EQ(Region->Text(), Text);
    EXPECT_EQ(Region->SavedText(), Text);
}

// On a dual-colour screen the pattern replaces the text colour in the content bitmap. Masking with
// 0xFFFFFF drops the alpha byte, so only RGB values are collected. The set must hold just black
// and the two band colours, with no white pixel left from the first pass.
TEST_F(FlashTextRegion, PatternedTextIsWhiteOnBlackThenPatterned)
{
    TMonitorInfo Dual;
    Dual.SetColorMode(1);
    auto Region = MakeRegion(64, 16, &Dual);
    Region->SetText(QStringLiteral("HH"));
    TSignLedColor Pattern;
    Pattern.Bitmap = TLedColorPicker::LoadPatternBitmap(1, 1, 0); // red and green bands
    Region->SetTextColor(Pattern, true);
    const TLedBitmap& Content = Region->RegionImage()->ContentBitmap();
    QSet<quint32> Colors;
    for (int Y = 0; Y < Content.GetHeight(); ++Y)
        for (int X = 0; X < Content.GetWidth(); ++X)
            Colors.insert(Content.GetPixelColor(X, Y).Argb & 0xFFFFFFu);
    EXPECT_EQ(Colors, (QSet<quint32>{0x000000, 0xFF0000, 0x00FF00}));
}

// The cases fit five units per second: 10 gives 50, and 51 gives 255, the largest byte. So 60 is
// capped at 255, and a negative delay gives 0.
TEST(FlashTextStay, CardByteIsCappedAt51Seconds)
{
    struct TCase
    {
        int Delay, Byte;
    } const Cases[] = {{0, 0}, {10, 50}, {51, 255}, {60, 255}, {-3, 0}};
    for (const TCase& Case : Cases)
        EXPECT_EQ(TFlashTextRegionInfo::CardStayByte(Case.Delay), Case.Byte) << Case.Delay;
}

// Uses the same suite-wide effect registration as above, on top of the project-database fixture
// that supplies Db(), Data() and RowCount().
class FlashTextRegionRows : public TProjectDbFixture
{
protected:
    static void SetUpTestSuite() { RegisterDynamicEffects(); }
};

// The font name and text carry quotes and a comma, the style is a fixed effect, and the colours
// are random. As a result, every stored column holds a value that differs from a fresh region's.
// The second region carries a pattern bitmap instead.
TEST_F(FlashTextRegionRows, EveryFieldRoundTrips)
{
    auto Region = MakeRegion(48, 16);
    TLedFontInfo Font = Region->FontInfo();
    Font.Name = QStringLiteral("Font 'quoted'");
    Font.Size = 14;
    Font.Bold = 1;
    Font.Underline = 1;
    Region->SetFontInfo(Font);
    Region->SetText(QStringLiteral("It's \"x\", y"));
    Region->DisplayInfo()->SetStyle(int(DynamicTextEffectType::Domino));
    Region->SetTextColor(Random(), false);

    TSignLedColor Pattern;
    Pattern.Bitmap = TLedColorPicker::LoadPatternBitmap(3, 2, 0);
    auto Patterned = MakeRegion();
    Patterned->SetText(QStringLiteral("P"));
    Patterned->SetTextColor(Pattern, false);

    int Id = 1;
    // The rows go to IDs 1 and 2, each saved in its own committed transaction. Each is read into a
    // region built with other sizes and no base, so matching values can only have come from the
    // row.
    for (TFlashTextRegionInfo* Saved : {Region.get(), Patterned.get()}) {
        {
            TSqlTransaction Transaction = Data().Transaction();
            Saved->SaveToDatabase(Db(), Id);
            Transaction.Commit();
        }
        TFlashTextRegionInfo Loaded(nullptr, nullptr, 8, 8);
        Loaded.LoadFromDatabase(Db(), Id++);
        EXPECT_EQ(Loaded.FontInfo().Name, Saved->FontInfo().Name);
        EXPECT_EQ(Loaded.FontInfo().Size, Saved->FontInfo().Size);
        EXPECT_EQ(Loaded.FontInfo().Bold, Saved->FontInfo().Bold);
        EXPECT_EQ(Loaded.FontInfo().Underline, Saved->FontInfo().Underline);
        EXPECT_TRUE(TSignLedColor::Equals(Loaded.FontInfo().Color, Saved->FontInfo().Color));
        EXPECT_EQ(Loaded.FontInfo().Color.Color, Saved->FontInfo().Color.Color);
        EXPECT_EQ(Loaded.Font(), Saved->Font());
        EXPECT_EQ(Loaded.Text(), Saved->Text());
        EXPECT_EQ(Loaded.CharColors(), Saved->CharColors());
        EXPECT_EQ(Loaded.DisplayInfo()->Style(), Saved->DisplayInfo()->Style());
        EXPECT_EQ(Loaded.GetRect(), Saved->GetRect());
    }
    // The random colours are one per character of the text.
    EXPECT_EQ(Region->CharColors().size(), Region->Text().size());

    // A damaged colour list ends at its first bad piece.
    Data().Execute(QStringLiteral("update FlashTextRegionParams set RandomColors='255,65280,x,255'"));
    TFlashTextRegionInfo Damaged(nullptr, nullptr, 8, 8);
    Damaged.LoadFromDatabase(Db(), 1);
    EXPECT_EQ(Damaged.CharColors(), (QList<TLedColor>{TLedColor::Create(255), TLedColor::Create(65280)}));
}

// A stored font size beyond the limit keeps the region's size, the smallest
// int included (its negative wraps to itself).
TEST_F(FlashTextRegionRows, FontSizeBeyondTheLimitKeepsTheRegionsSize)
{
    auto Region = MakeRegion();
    Region->SaveToDatabase(Db(), 1);
    // INT_MIN, INT_MAX and -1001 lie beyond the limit and must leave the size untouched. -12 is
    // within it and is taken as stored.
    for (const qint64 Stored : {qint64(INT_MIN), qint64(INT_MAX), qint64(-1001), qint64(-12)}) {
        Data().Execute(QStringLiteral("update FlashTextRegionParams set FontSize=? where ID=1"), {Stored});
        TFlashTextRegionInfo Loaded(nullptr, nullptr, 8, 8);
        // Kept is read before the load, from a region that has not yet seen the row.
        const int Kept = Loaded.FontInfo().Size;
        Loaded.LoadFromDatabase(Db(), 1);
        EXPECT_EQ(Loaded.FontInfo().Size, Stored == -12 ? -12 : Kept) << Stored;
    }
}

// The stored fill pattern is a picture from outside like any other: one
// larger than the picture size limit is not decoded, the colour loads plain.
TEST_F(FlashTextRegionRows, AnOversizedPatternIsRefused)
{
    TSignLedColor Pattern;
    Pattern.Bitmap = TLedColorPicker::LoadPatternBitmap(3, 2, 0);
    // The saved row has a pattern and text, so the second load shows that a refused picture drops
    // only the bitmap, not the rest of the row.
    auto Region = MakeRegion();
    Region->SetText(QStringLiteral("P"));
    Region->SetTextColor(Pattern, false);
    {
        TSqlTransaction Transaction = Data().Transaction();
        Region->SaveToDatabase(Db(), 1);
        Transaction.Commit();
    }
    struct TCase
    {
        int Width;
        bool Kept;
    } const Cases[] = {{64, true}, {TImageSizeLimit::DefaultMaxSide + 16, false}};
    for (const TCase& Case : Cases) {
        QImage Wide(Case.Width, 1, QImage::Format_RGB32);
        Wide.fill(Qt::red);
        QByteArray Bytes;
        QBuffer Buffer(&Bytes);
        Buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(Wide.save(&Buffer, "BMP"));
        Data().Execute(QStringLiteral("update FlashTextRegionParams set FontColorBitmap=?"), {Bytes});
        TFlashTextRegionInfo Loaded(nullptr, nullptr, 8, 8);
        Loaded.LoadFromDatabase(Db(), 1);
        EXPECT_EQ(Loaded.FontInfo().Color.HasBitmap(), Case.Kept) << Case.Width;
        EXPECT_EQ(Loaded.Text(), QStringLiteral("P"));
    }
}

// A flash-text region made through the program's factory is saved as part of program 1. It comes
// back as the same type with its text. Deleting the program leaves no FlashTextRegionParams row
// behind.
TEST_F(FlashTextRegionRows, ProgramsSaveAndReopenTheirFlashText)
{
    ASSERT_TRUE(TProgramInfo::CanCreateRegion(TRegionType::FlashText));
    TProgramInfo Program(nullptr, 128, 32);
    auto Region = TProgramInfo::CreateRegion(TRegionType::FlashText, nullptr, 128, 32);
    ASSERT_TRUE(Region);
    static_cast<TFlashTextRegionInfo&>(*Region).SetText(QStringLiteral("Hello"));
    // release() hands the raw pointer to Add, so the unique_ptr no longer deletes the region when
    // the test ends.
    Program.Regions()->Add(Region.release());
    {
        TSqlTransaction Transaction = Data().Transaction();
        Program.SaveToDatabase(Db(), 1, 1);
        Transaction.Commit();
    }
    TProgramInfo Loaded(nullptr, 128, 32);
    ASSERT_TRUE(Loaded.LoadFromDatabase(Db(), 1));
    ASSERT_EQ(Loaded.Regions()->Count(), 1);
    const auto* Read = dynamic_cast<const TFlashTextRegionInfo*>(Loaded.Regions()->GetItem(0));
    ASSERT_TRUE(Read);
    EXPECT_EQ(Read->Text(), QStringLiteral("Hello"));
    {
        TSqlTransaction Transaction = Data().Transaction();
        TProgramInfo::DeleteFromDatabase(Db(), 1);
        Transaction.Commit();
    }
    EXPECT_EQ(RowCount(QStringLiteral("FlashTextRegionParams")), 0);
}

} // namespace
