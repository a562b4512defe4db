// The picture maker: stills, animation frames with their delays and tall
// pictures cut into pages, fitted to a 128 x 32 region and colour-filtered.
#include "render/pictures/imagemaker.h"

#include "common/colour/colorfilter.h"
#include "render/pictures/gifwriter.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QRgb Red = qRgb(255, 0, 0);
const QRgb Green = qRgb(0, 255, 0);
const QRgb Yellow = qRgb(255, 255, 0);
const QRgb Blue = qRgb(0, 0, 255);
const QRgb Black = qRgb(0, 0, 0);

// Colour-mode kinds of the filter: the screen's colour mode + 1.
constexpr int SingleColourKind = 1;
constexpr int DualColourKind = 2;
constexpr int FullColourKind = 4;

// Forcing the alpha to 0xFF lets the opaque qRgb constants compare equal no matter what alpha the
// bitmap's pixel format stores.
QRgb Dot(const TLedBitmap& ABitmap, int AX, int AY)
{
    return ABitmap.GetPixelColor(AX, AY).GetArgb() | 0xFF000000u;
}

QImage Filled(int AWidth, int AHeight, QRgb AColour)
{
    QImage Image(AWidth, AHeight, QImage::Format_RGB32);
    Image.fill(AColour);
    return Image;
}

struct TExpectedDot
{
    int X;
    int Y;
    QRgb Colour;
};

// Each mismatch names the label and the dot, and the check carries on to the other dots.
void ExpectDots(const TLedBitmap& ABitmap, std::initializer_list<TExpectedDot> ADots, const char* AWhat)
{
    for (const TExpectedDot& D : ADots)
        EXPECT_EQ(Dot(ABitmap, D.X, D.Y), D.Colour) << AWhat << " at " << D.X << "," << D.Y;
}

class ImageMakerTest : public testing::Test
{
protected:
    // Colours pass unchanged unless a test picks a dual-colour screen.
    void SetUp() override { GetColorFilter().SetColorMode(FullColourKind, 0); }
    // Restores full colour so that a test that switched to a dual- or single-colour screen does
    // not filter the tests after it.
    void TearDown() override { GetColorFilter().SetColorMode(FullColourKind, 0); }

    // A null format lets Qt choose the writer from the file suffix; AQuality is passed through
    // (100 for the JPEG case).
    QString Save(const QImage& AImage, const QString& AName, int AQuality = -1)
    {
        const QString Path = FDir.filePath(AName);
        EXPECT_TRUE(AImage.save(Path, nullptr, AQuality)) << AName.toStdString();
        return Path;
    }
    // Writes raw bytes, such as a built GIF or a broken file. The QFile closes at return, so the
    // data is on disk before the caller opens the path.
    QString SaveBytes(const QByteArray& ABytes, const QString& AName)
    {
        const QString Path = FDir.filePath(AName);
        QFile File(Path);
        EXPECT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(ABytes);
        return Path;
    }

    QTemporaryDir FDir;
    // Every region-sized result of FMaker is 128 x 32 dots.
    ImageMaker FMaker{128, 32};
};

// A 32 x 8 picture in quarters: red, green / yellow, black. Stretched by four
// each way onto 128 x 32.
QImage Quarters()
{
    // Scaled by 4, each 16 x 4 quarter covers 64 x 16 dots. So (62,14) is still red, (66,1) green,
    // (1,17) yellow and (66,17) black.
    QImage Image = Filled(32, 8, Black);
    QPainter P(&Image);
    P.fillRect(0, 0, 16, 4, QColor(Red));
    P.fillRect(16, 0, 16, 4, QColor(Green));
    P.fillRect(0, 4, 16, 4, QColor(Yellow));
    return Image;
}

TEST_F(ImageMakerTest, StillPicturesAreStretchedOverTheRegion)
{
    // The JPEG's colours are only near the drawn ones: a dual-colour screen's
    // strict filtering takes them back to the LED colours.
    const struct
    {
        const char* File;
        int Kind;
    } Cases[] = {{"quarters.png", FullColourKind}, {"quarters.jpg", DualColourKind}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.File);
        GetColorFilter().SetColorMode(Case.Kind, 0);
        const QString Path = Save(Quarters(), QString::fromLatin1(Case.File), 100);

        EXPECT_EQ(ImageMaker::GetFileFrameCount(Path), 1);
        const auto Bitmap = FMaker.MakeFileBitmap(Path);
        ASSERT_EQ(Bitmap->GetSize(), QSize(128, 32));
        // Still pictures come out as 24-bit bitmaps.
        EXPECT_EQ(Bitmap->GetPixelFormat(), TLedBitmap::pf24bppRGB);
        ExpectDots(*Bitmap,
                   {{1, 1, Red}, {62, 14, Red}, {66, 1, Green}, {126, 14, Green}, {1, 17, Yellow}, {62, 30, Yellow},
                    {66, 17, Black}, {126, 30, Black}},
                   Case.File);

        QList<int> Delays;
        const auto Frames = FMaker.MakeFileFrames(Path, &Delays);
        ASSERT_TRUE(Frames);
        EXPECT_EQ(Frames->Count(), 1);
        // A still is one frame with a delay of 0.
        EXPECT_EQ(Delays, QList<int>{0});
        ExpectDots(*Frames->First(), {{1, 1, Red}, {66, 1, Green}}, Case.File);
    }
}

TEST_F(ImageMakerTest, DoublingCopiesEveryDotWithoutBlending)
{
    // Neighbouring dots are red and green, so any blending while scaling would produce a third
    // colour and fail the exact check.
    QImage Chequers(32, 16, QImage::Format_RGB32);
    for (int Y = 0; Y < 16; ++Y)
        for (int X = 0; X < 32; ++X)
            Chequers.setPixel(X, Y, (X + Y) % 2 ? Red : Green);
    // 32 x 16 onto 64 x 32 doubles both ways, so dot (X,Y) must equal source dot (X/2,Y/2).
    const auto Bitmap = ImageMaker(64, 32).MakeLedBitmap(TLedBitmap(Chequers), false);
    ASSERT_EQ(Bitmap->GetSize(), QSize(64, 32));
    for (int Y = 0; Y < 32; ++Y)
        for (int X = 0; X < 64; ++X)
            ASSERT_EQ(Dot(*Bitmap, X, Y), Chequers.pixel(X / 2, Y / 2)) << X << "," << Y;
}

TEST_F(ImageMakerTest, TransparentPartsTurnBlack)
{
    // Scaled from 4 x 4 onto 128 x 32, the red dot covers x 0..31 and y 0..7, so (10,2) is red.
    // The transparent rest, for example (100,20), must be black.
    QImage Picture(4, 4, QImage::Format_ARGB32);
    Picture.fill(Qt::transparent);
    Picture.setPixel(0, 0, Red);
    const auto Bitmap = FMaker.MakeLedBitmap(TLedBitmap(Picture), false);
    ExpectDots(*Bitmap, {{10, 2, Red}, {100, 20, Black}}, "half transparent");
}

// Three frames of 40 x 10: each a colour of its own with a black block of
// 10 x 5 at a place of its own. On 128 x 32 a block covers 32 x 16 dots.
QByteArray ThreeFrameGif()
{
    const QRgb Colours[] = {Red, Green, Yellow};
    const int DelaysMs[] = {100, 250, 400};
    TGifWriter Writer({Black, Red, Green, Yellow});
    for (int I = 0; I < 3; ++I) {
        QImage Frame = Filled(40, 10, Colours[I]);
        QPainter(&Frame).fillRect(I * 10, 0, 10, 5, Qt::black);
        Writer.AddFrame(Frame, DelaysMs[I]);
    }
    return Writer.ToByteArray();
}

TEST_F(ImageMakerTest, GifFramesKeepTheirOrderAndDelays)
{
    const QByteArray Gif = ThreeFrameGif();
    const QString Path = SaveBytes(Gif, QStringLiteral("three.gif"));
    const QRgb Colours[] = {Red, Green, Yellow};

    EXPECT_EQ(ImageMaker::GetFileFrameCount(Path), 3);
    EXPECT_EQ(ImageMaker::GetFrameCount(Gif), 3);

    QList<int> Delays;
    const auto Frames = FMaker.MakeFileFrames(Path, &Delays);
    ASSERT_TRUE(Frames);
    ASSERT_EQ(Frames->Count(), 3);
    // Delays come back in milliseconds, in frame order.
    EXPECT_EQ(Delays, (QList<int>{100, 250, 400}));
    for (int I = 0; I < 3; ++I) {
        SCOPED_TRACE(I);
        const TLedBitmap& Frame = *Frames->Items(I);
        ASSERT_EQ(Frame.GetSize(), QSize(128, 32));
        ExpectDots(Frame, {{I * 32 + 16, 8, Black}, {I * 32 + 16, 24, Colours[I]}, {112, 8, Colours[I]}}, "frame");
    }

    // Single frames, from the file and from memory; 1-based, nothing outside.
    const auto Second = FMaker.MakeFileFrame(Path, 2);
    ASSERT_TRUE(Second);
    ExpectDots(*Second, {{48, 8, Black}, {16, 8, Green}}, "frame 2");
    const auto Third = FMaker.MakeFrame(Gif, 3);
    ASSERT_TRUE(Third);
    ExpectDots(*Third, {{80, 8, Black}, {16, 8, Yellow}}, "frame 3");
    // Frames are numbered 1 to 3, so 0, -1 and 4 all give nothing.
    for (int N : {0, -1, 4}) {
        EXPECT_FALSE(FMaker.MakeFileFrame(Path, N)) << N;
        EXPECT_FALSE(FMaker.MakeFrame(Gif, N)) << N;
    }
    ASSERT_TRUE(FMaker.MakeFrames(Gif));
    EXPECT_EQ(FMaker.MakeFrames(Gif)->Count(), 3);
}

TEST_F(ImageMakerTest, TallPicturesAreCutIntoPagesWithoutStretching)
{
    // 20 columns wide, each run of 64 rows in a colour of its own, on 32 x 64 pages.
    const struct
    {
        int Rows;
        int Pages;
        int LastPageRows;
    } Cases[] = {{150, 3, 22}, {128, 2, 64}, {10, 1, 10}};
    const QRgb PageColours[] = {Red, Green, Yellow};
    const ImageMaker Maker(32, 64);
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Rows);
        QImage Picture = Filled(20, Case.Rows, Black);
        for (int Y = 0; Y < Case.Rows; ++Y)
            for (int X = 0; X < 20; ++X)
                Picture.setPixel(X, Y, PageColours[Y / 64]);
        const QString Path = Save(Picture, QStringLiteral("tall%1.png").arg(Case.Rows));

        const auto Pages = Maker.MakePages(Path, false);
        ASSERT_EQ(Pages->Count(), Case.Pages);
        for (int I = 0; I < Case.Pages; ++I) {
            const TLedBitmap& Page = *Pages->Items(I);
            ASSERT_EQ(Page.GetSize(), QSize(32, 64));
            const int Rows = I == Case.Pages - 1 ? Case.LastPageRows : 64;
            // (20,0) is black because the 20-column picture is not stretched to the 32-dot page
            // width.
            ExpectDots(Page, {{0, 0, PageColours[I]}, {19, Rows - 1, PageColours[I]}, {20, 0, Black}}, "page");
            if (Rows < 64)
                ExpectDots(Page, {{0, Rows, Black}, {19, 63, Black}}, "below the picture");
        }
    }
}

TEST_F(ImageMakerTest, FilterModesFollowTheFlagAndAreUndoneAfterwards)
{
    // On a dual-colour screen blue matches nothing; shown as blue, yellow comes out yellow.
    GetColorFilter().SetColorMode(DualColourKind, 0);
    QImage Picture = Filled(8, 2, Blue);
    QPainter(&Picture).fillRect(0, 1, 8, 1, QColor(Yellow));

    // Rows 0 and 1 of the 8 x 2 picture cover y 0..15 and 16..31. With the flag set, the blue row
    // at (10,5) shows as yellow.
    const auto WithFlag = FMaker.MakeLedBitmap(TLedBitmap(Picture), true);
    ExpectDots(*WithFlag, {{10, 5, Yellow}, {10, 20, Yellow}}, "yellow as blue");
    const auto WithoutFlag = FMaker.MakeLedBitmap(TLedBitmap(Picture), false);
    // Without the flag, blue matches no LED colour and turns black.
    ExpectDots(*WithoutFlag, {{10, 5, Black}, {10, 20, Yellow}}, "strict");

    // Both switches are off again: the normal threshold, blue no longer yellow.
    EXPECT_EQ(GetColorFilter().Threshold(), TColorFilter::DefaultThreshold);
    EXPECT_EQ(GetColorFilter().MapColor(TLedColor::FromRGB(0, 0, 255)).GetArgb(), Black);
}

TEST_F(ImageMakerTest, OneColourScreenShowsEveryLitDotInItsColour)
{
    // As the card lights them: green and yellow come out red, black stays
    // black; the same for a picture given as data (library pictures).
    GetColorFilter().SetColorMode(SingleColourKind, 0);
    const auto Bitmap = FMaker.MakeLedBitmap(TLedBitmap(Quarters()), false);
    ExpectDots(*Bitmap, {{1, 1, Red}, {66, 1, Red}, {1, 17, Red}, {66, 17, Black}}, "picture");
    const QString Path = Save(Quarters(), QStringLiteral("quarters.png"));
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    // A picture given as bytes goes through the same single-colour filtering as one given as a
    // bitmap.
    const auto Frame = FMaker.MakeFrame(File.readAll(), 1);
    ASSERT_TRUE(Frame);
    ExpectDots(*Frame, {{1, 1, Red}, {66, 1, Red}, {1, 17, Red}, {66, 17, Black}}, "data");
}

TEST_F(ImageMakerTest, UnreadablePicturesGiveBlackOrNothing)
{
    // The bytes start with a GIF signature but hold no image data.
    const QString Broken = SaveBytes(QByteArray("GIF89a this is no picture"), QStringLiteral("broken.gif"));
    const QString Missing = FDir.filePath(QStringLiteral("missing.png"));
    for (const QString& Path : {Broken, Missing}) {
        SCOPED_TRACE(Path.toStdString());
        EXPECT_EQ(ImageMaker::GetFileFrameCount(Path), 0);
        const auto Bitmap = FMaker.MakeFileBitmap(Path);
        // MakeFileBitmap still returns a region-sized bitmap, all black, while the frame and page
        // calls return nothing or an empty list.
        ASSERT_EQ(Bitmap->GetSize(), QSize(128, 32));
        ExpectDots(*Bitmap, {{0, 0, Black}, {127, 31, Black}}, "black");
        EXPECT_FALSE(FMaker.MakeFileFrames(Path));
        EXPECT_FALSE(FMaker.MakeFileFrame(Path, 1));
        EXPECT_EQ(FMaker.MakePages(Path, false)->Count(), 0);
    }
    EXPECT_EQ(ImageMaker::GetFrameCount(QByteArray()), 0);
}

TEST_F(ImageMakerTest, AMakerWithoutSizeMakesNoPages)
{
    const QString Path = Save(Quarters(), QStringLiteral("q.png"));
    // A zero height gives no pages, and a zero width gives a null bitmap.
    EXPECT_EQ(ImageMaker(32, 0).MakePages(Path, false)->Count(), 0);
    EXPECT_TRUE(ImageMaker(0, 32).MakeFileBitmap(Path)->IsNull());
}

} // namespace
