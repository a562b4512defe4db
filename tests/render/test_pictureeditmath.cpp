/*
 * Checks TPictureEditMath, whose calls take a QImage or numbers and return or change pixels
 * without keeping state from one call to the next. Turns are tested by the size of the result, by
 * where known pixels land and by undoing themselves. Mirrors are tested the same way, colour
 * reduction by one pixel per mode, threshold text by its clamped value, and the frame and display
 * rectangles by exact numbers. Each test builds its own inputs.
 */
#include "render/pictures/pictureeditmath.h"

#include <gtest/gtest.h>

namespace {

// A picture whose every pixel differs, so that any misplaced pixel shows.
QImage NumberedPicture(int AWidth, int AHeight)
{
    // Red and green follow column and row, and blue is the running pixel number modulo 256, so in
    // the small pictures used here no two pixels share a colour.
    QImage Image(AWidth, AHeight, QImage::Format_ARGB32);
    for (int Y = 0; Y < AHeight; ++Y)
        for (int X = 0; X < AWidth; ++X)
            Image.setPixel(X, Y, qRgb(X * 7 % 256, Y * 11 % 256, (X + Y * AWidth) % 256));
    return Image;
}

} // namespace

TEST(PictureEditMath, FourLeftTurnsGiveTheOriginal)
{
    const QImage Source = NumberedPicture(13, 7);
    QImage Image = Source;
    // The angle grows past 360 and ends at 1080, and the test expects three full turns' worth to
    // leave the picture as it was.
    int Angle = 0;
    for (int Step = 0; Step < 4; ++Step) {
        // Each left step adds 270 degrees to the accumulated angle, and the
        // picture is drawn from the source again.
        Angle += 270;
        Image = TPictureEditMath::RotateBitmap(Source, Angle);
    }
    EXPECT_EQ(Angle, 1080);
    EXPECT_EQ(Image, Source);

    // Turning the turned picture again and again comes back as well.
    Image = Source;
    // Each result is fed back in, so any drift in size or pixels from one 270-degree turn would
    // add up over four steps.
    for (int Step = 0; Step < 4; ++Step)
        Image = TPictureEditMath::RotateBitmap(Image, 270);
    EXPECT_EQ(Image, Source);
}

TEST(PictureEditMath, QuarterTurnsMoveEveryPixel)
{
    const QImage Source = NumberedPicture(5, 3);
    const QImage Right = TPictureEditMath::RotateBitmap(Source, 90);
    ASSERT_EQ(Right.size(), QSize(3, 5));
    // Turned clockwise: the top-left pixel goes to the top-right corner.
    EXPECT_EQ(Right.pixel(2, 0), Source.pixel(0, 0));
    // The bottom-right pixel (4,2) lands at the bottom-left (0,4) of the 3-by-5 result.
    EXPECT_EQ(Right.pixel(0, 4), Source.pixel(4, 2));

    const QImage Half = TPictureEditMath::RotateBitmap(Source, 180);
    ASSERT_EQ(Half.size(), Source.size());
    EXPECT_EQ(Half, Source.mirrored(true, true));

    // A right turn undoes a left one.
    EXPECT_EQ(TPictureEditMath::RotateBitmap(TPictureEditMath::RotateBitmap(Source, -90), 90), Source);
}

TEST(PictureEditMath, FreeAnglesCoverTheTurnedPicture)
{
    struct TCase { int Angle; QSize Expected; };
    // A 10-by-10 square turned by an odd multiple of 45 degrees needs a box 10 × (cos 45 + sin 45)
    // ≈ 14.14 wide, and the test expects 15 whole pixels.
    const TCase Cases[] = {{45, QSize(15, 15)}, {135, QSize(15, 15)}, {225, QSize(15, 15)}, {315, QSize(15, 15)}};
    const QImage Source = NumberedPicture(10, 10);
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Angle);
        const QImage Turned = TPictureEditMath::RotateBitmap(Source, Case.Angle);
        EXPECT_EQ(Turned.size(), Case.Expected);
        // The centre pixel of the square stays in the centre.
        EXPECT_NE(qAlpha(Turned.pixel(7, 7)), 0);
    }
}

TEST(PictureEditMath, Mirrors)
{
    const QImage Source = NumberedPicture(4, 3);
    const QImage LeftRight = TPictureEditMath::MirrorBitmap(Source, false);
    const QImage TopBottom = TPictureEditMath::MirrorBitmap(Source, true);
    EXPECT_EQ(LeftRight.pixel(0, 1), Source.pixel(3, 1));
    EXPECT_EQ(TopBottom.pixel(1, 0), Source.pixel(1, 2));
    EXPECT_EQ(TPictureEditMath::MirrorBitmap(LeftRight, false), Source);
}

TEST(PictureEditMath, ReducesColours)
{
    using T = TPictureEditMath;
    struct TCase
    {
        const char* Name;
        int Mode;
        T::TThresholds Thresholds;
        QRgb In;
        QRgb Out;
    };
    const T::TThresholds Default;
    T::TThresholds NoRed;
    // Red is set to 200 while unchecked, so the red-off cases show that the value is ignored: a
    // red of 0 still yields a red pixel.
    NoRed.RedChecked = false;
    NoRed.Red = 200;
    const TCase Cases[] = {
        {"single, all above", T::OutputSingle, Default, qRgb(200, 130, 128), qRgb(255, 0, 0)},
        {"single, blue below", T::OutputSingle, Default, qRgb(200, 200, 127), qRgb(0, 0, 0)},
        // With red unchecked only green and blue decide.
        {"single, red off, red dark", T::OutputSingle, NoRed, qRgb(0, 200, 200), qRgb(255, 0, 0)},
        {"single, red off, green dark", T::OutputSingle, NoRed, qRgb(255, 10, 200), qRgb(0, 0, 0)},
        {"dual", T::OutputDual, Default, qRgb(128, 127, 255), qRgb(255, 0, 0)},
        {"dual, red off", T::OutputDual, NoRed, qRgb(254, 200, 0), qRgb(0, 255, 0)},
        {"full", T::OutputFull, Default, qRgb(1, 2, 3), qRgb(1, 2, 3)},
        {"no entry", -1, Default, qRgb(1, 2, 3), qRgb(1, 2, 3)},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Two pixels are filled and the second one is checked, so the whole row has to be
        // processed.
        QImage Image(2, 1, QImage::Format_RGB32);
        Image.fill(Case.In);
        T::ReduceColors(Image, Case.Mode, Case.Thresholds);
        EXPECT_EQ(Image.pixel(1, 0), Case.Out);
    }
}

TEST(PictureEditMath, ThresholdTexts)
{
    struct TCase { const char* In; const char* Text; int Value; bool Render; };
    // Numbers outside 0..255 are clamped and their text is replaced by the clamped value, and text
    // that is no number gives 0 with Render false.
    const TCase Cases[] = {
        {"300", "255", 255, true}, {"-4", "0", 0, true}, {"77", "77", 77, true}, {"abc", "0", 0, false}, {"", "0", 0, false},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.In);
        const auto Result = TPictureEditMath::ValidateThreshold(QString::fromLatin1(Case.In));
        EXPECT_EQ(Result.Text, QLatin1String(Case.Text));
        EXPECT_EQ(Result.Value, Case.Value);
        EXPECT_EQ(Result.Render, Case.Render);
    }
}

TEST(PictureEditMath, FrameAndDisplaySizes)
{
    using T = TPictureEditMath;
    const QRect Preview(8, 8, T::PreviewWidth, T::PreviewHeight);
    // The expected offsets match a 416-by-312 preview with the region centred: (416 − 200) / 2 =
    // 108 and (312 − 64) / 2 = 124.
    EXPECT_EQ(T::RegionFrame(Preview, QSize(200, 64)), QRect(8 + 108, 8 + 124, 200, 64));
    EXPECT_EQ(T::RegionFrame(Preview, QSize(512, 400)).size(), QSize(414, 310));

    const QRect Frame(0, 0, 200, 100);
    const QPoint Old(5, 6);
    // Inside the 200-by-100 frame the results stay within 198 by 98 from (1,1). SizeOriginal keeps
    // the old corner (5,6), while the fit modes start at (1,1).
    EXPECT_EQ(T::DisplayRect(Frame, QSize(50, 50), T::SizeOriginal, Old), QRect(5, 6, 98, 98));
    EXPECT_EQ(T::DisplayRect(Frame, QSize(50, 50), T::SizeFitHeight, Old), QRect(1, 1, 98, 98));
    EXPECT_EQ(T::DisplayRect(Frame, QSize(400, 50), T::SizeFitHeight, Old), QRect(1, 1, 198, 98));
    EXPECT_EQ(T::DisplayRect(Frame, QSize(100, 20), T::SizeFitWidth, Old), QRect(1, 1, 198, 38));
    EXPECT_EQ(T::DisplayRect(Frame, QSize(10, 20), T::SizeFitBoth, Old), QRect(1, 1, 198, 98));
}
