/*
 * Stateless picture-editing helpers. RotateBitmap turns an image by whole degrees by mapping each
 * target pixel back into the source. MirrorBitmap flips it. ReduceColors thresholds pixels to
 * black/red or red/green/yellow. ValidateThreshold parses threshold text into 0..255. RegionFrame
 * and DisplayRect work out the rectangles a picture preview is drawn in, each from its arguments
 * alone.
 */
#include "render/pictures/pictureeditmath.h"

#include <QtMath>
#include <algorithm>
#include <cmath>

int TPictureEditMath::NormaliseAngle(int AAngle)
{
    // In C++ the remainder keeps the sign of AAngle, so -90 gives -90 here and becomes 270 below;
    // 450 gives 90.
    int Angle = AAngle % 360;
    if (Angle < 0)
        Angle += 360;
    return Angle;
}

QImage TPictureEditMath::RotateBitmap(const QImage& ASource, int AAngle)
{
    const int Angle = NormaliseAngle(AAngle);
    // A copy is returned even when nothing turns, so the caller always gets an image of its own.
    if (Angle == 0 || ASource.isNull())
        return ASource.copy();

    // Quarter turns use exact factors: a rounded angle would add a row or a
    // column of nothing to the picture.
    float C = 0.0f;
    float S = 0.0f;
    switch (Angle) {
    case 90:
        S = 1.0f;
        break;
    case 180:
        C = -1.0f;
        break;
    case 270:
        S = -1.0f;
        break;
    default: {
        // Converts degrees to radians for cos and sin.
        const float Theta = float(Angle) * 6.2832f / 360.0f;
        C = std::cos(Theta);
        S = std::sin(Theta);
    }
    }
    const float W = float(ASource.width());
    const float H = float(ASource.height());
    // These are the source corners (0,0), (W,0), (W,H) and (0,H) after rotation by (x,y) -> (Cx -
    // Sy, Sx + Cy); their bounding box sizes the target. At 90 degrees a 4x2 source gives Xs
    // {0,0,-2,-2} and Ys {0,4,4,0}, so the target is 2x4.
    const float Xs[] = {0.0f, C * W, C * W - S * H, -S * H};
    const float Ys[] = {0.0f, S * W, C * H + S * W, C * H};
    const float MinX = *std::min_element(std::begin(Xs), std::end(Xs));
    const float MaxX = *std::max_element(std::begin(Xs), std::end(Xs));
    const float MinY = *std::min_element(std::begin(Ys), std::end(Ys));
    const float MaxY = *std::max_element(std::begin(Ys), std::end(Ys));
    // A hair of tolerance keeps a float rounding from adding a whole pixel.
    const int TargetWidth = std::max(1, int(std::ceil(MaxX - MinX - 1e-3f)));
    const int TargetHeight = std::max(1, int(std::ceil(MaxY - MinY - 1e-3f)));

    // ARGB32 lets rows be read as QRgb and keeps alpha, so uncovered target corners stay
    // transparent.
    const QImage Source = ASource.convertToFormat(QImage::Format_ARGB32);
    QImage Target(TargetWidth, TargetHeight, QImage::Format_ARGB32);
    Target.fill(Qt::transparent);
    const int SW = Source.width();
    const int SH = Source.height();
    for (int J = 0; J < TargetHeight; ++J) {
        auto* Line = reinterpret_cast<QRgb*>(Target.scanLine(J));
        const float Y = MinY + float(J) + 0.5f;
        for (int I = 0; I < TargetWidth; ++I) {
            const float X = MinX + float(I) + 0.5f;
            // The inverse rotation samples the nearest source pixel at each target pixel centre.
            // For a 4x2 source at 90 degrees, target (0,0) has X=-1.5 and Y=0.5, giving SX=0 and
            // SY=1: the source's bottom-left pixel.
            const int SX = int(std::floor(C * X + S * Y));
            const int SY = int(std::floor(C * Y - S * X));
            if (SX >= 0 && SX < SW && SY >= 0 && SY < SH)
                Line[I] = reinterpret_cast<const QRgb*>(Source.constScanLine(SY))[SX];
        }
    }
    return Target;
}

QImage TPictureEditMath::MirrorBitmap(const QImage& ASource, bool AVertical)
{
    // AVertical flips top to bottom only; otherwise the image is flipped left to right.
    return ASource.mirrored(!AVertical, AVertical);
}

void TPictureEditMath::ReduceColors(QImage& AImage, int AOutputMode, const TThresholds& AThresholds)
{
    if (AOutputMode != OutputSingle && AOutputMode != OutputDual)
        return;
    // 32-bit pixels are needed for the QRgb access below. qRgb writes opaque pixels, so any alpha
    // is lost.
    if (AImage.format() != QImage::Format_RGB32 && AImage.format() != QImage::Format_ARGB32)
        AImage = AImage.convertToFormat(QImage::Format_RGB32);
    const int TR = AThresholds.RedChecked ? AThresholds.Red : 255;
    const int TG = AThresholds.GreenChecked ? AThresholds.Green : 255;
    const int TB = AThresholds.BlueChecked ? AThresholds.Blue : 255;
    for (int Y = 0; Y < AImage.height(); ++Y) {
        auto* Line = reinterpret_cast<QRgb*>(AImage.scanLine(Y));
        for (int X = 0; X < AImage.width(); ++X) {
            const QRgb P = Line[X];
            const int R = qRed(P);
            const int G = qGreen(P);
            const int B = qBlue(P);
            if (AOutputMode == OutputSingle) {
                // A pixel is black if any checked channel is below its threshold, otherwise red.
                // With no channel checked, every pixel turns red.
                const bool Dark = (AThresholds.RedChecked && R < TR) || (AThresholds.GreenChecked && G < TG) ||
                                  (AThresholds.BlueChecked && B < TB);
                Line[X] = Dark ? qRgb(0, 0, 0) : qRgb(255, 0, 0);
            } else {
                // An unchecked channel's threshold is 255, so it lights only at full value. Blue
                // is always dropped: with red checked at 128, the pixel (200,250,0) becomes
                // (255,0,0).
                Line[X] = qRgb(R >= TR ? 255 : 0, G >= TG ? 255 : 0, 0);
            }
        }
    }
}

TPictureEditMath::TThresholdText TPictureEditMath::ValidateThreshold(const QString& AText)
{
    bool Ok = false;
    // An input of "300" clamps to 255 and "-5" clamps to 0. Text that is not a number yields "0",
    // 0 and false.
    const qlonglong Number = AText.trimmed().toLongLong(&Ok);
    if (!Ok)
        return {QStringLiteral("0"), 0, false};
    const int Value = int(std::clamp<qlonglong>(Number, 0, 255));
    return {QString::number(Value), Value, true};
}

QRect TPictureEditMath::RegionFrame(const QRect& APreview, const QSize& ARegion)
{
    // The region is capped at 414x310 and centred in the preview. For example, an 800-wide region
    // in a 500-wide preview becomes 414 wide and is placed 43 from the left.
    const int W = ARegion.width() < 415 ? std::max(1, ARegion.width()) : 414;
    const int H = ARegion.height() < 311 ? std::max(1, ARegion.height()) : 310;
    return QRect(APreview.left() + int((APreview.width() - W) / 2.0), APreview.top() + int((APreview.height() - H) / 2.0),
                 W, H);
}

QRect TPictureEditMath::DisplayRect(const QRect& AFrame, const QSize& APicture, int ASizeMode,
                                    const QPoint& AOldPosition)
{
    const int SW = AFrame.width();
    const int SH = AFrame.height();
    const int W = std::max(1, APicture.width());
    const int H = std::max(1, APicture.height());
    const QPoint Inside(AFrame.left() + 1, AFrame.top() + 1);
    switch (ASizeMode) {
    case SizeOriginal: {
        // K fits the picture inside the frame with its proportions kept, placed at AOldPosition. A
        // 200x100 picture in a 414x310 frame gives K=2.07 and a size of 412x205.
        const double K = std::min(double(SW) / W, double(SH) / H);
        return QRect(AOldPosition, QSize(int(W * K) - 2, int(K * H) - 2));
    }
    case SizeFitHeight:
        // Integer arithmetic is used here. A 200x100 picture with SH=310 gives 618, which is then
        // limited to SW-2.
        return QRect(Inside, QSize(std::min(W * SH / H - 2, SW - 2), SH - 2));
    case SizeFitWidth:
        return QRect(Inside, QSize(SW - 2, std::min(H * SW / W - 2, SH - 2)));
    default:
        // Every other mode fills the frame's interior, one pixel in from each edge, without
        // keeping proportions.
        return QRect(Inside, QSize(SW - 2, SH - 2));
    }
}
