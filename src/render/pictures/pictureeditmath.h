// The arithmetic of the picture editor: rotation by any angle, mirroring,
// the reduction of a picture to the screen's colours with three channel
// thresholds, the threshold texts the user types, and where the preview
// shows the picture. Pure functions on QImage values; no widgets.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

class TPictureEditMath
{
public:
    // Output colour modes of the reduction (the entries of the editor's list).
    static constexpr int OutputSingle = 0; // black and pure red
    static constexpr int OutputDual = 1;   // red and green on or off
    static constexpr int OutputFull = 2;   // colours kept

    // Display sizes of the picture in the preview frame.
    static constexpr int SizeOriginal = 0;  // proportions kept inside the frame
    static constexpr int SizeFitHeight = 1;
    static constexpr int SizeFitWidth = 2;
    static constexpr int SizeFitBoth = 3;

    // The preview area, in pixels.
    static constexpr int PreviewWidth = 416;
    static constexpr int PreviewHeight = 312;

    // The angle taken into 0..359 degrees.
    static int NormaliseAngle(int AAngle);

    // ASource turned by AAngle degrees (positive: clockwise on the screen).
    // The target is the bounding box of the turned picture (the origin
    // corner included); its pixels are sampled at their centres, so a turn
    // by a multiple of 90 degrees moves every pixel exactly and keeps or
    // swaps the size. Pixels outside the turned source stay transparent
    // black. Angle 0 gives a copy.
    static QImage RotateBitmap(const QImage& ASource, int AAngle);

    // ASource mirrored left-right, or top-bottom when AVertical.
    static QImage MirrorBitmap(const QImage& ASource, bool AVertical);

    // The thresholds of the reduction; a channel that is not checked takes
    // no part in the single-colour rule and counts as 255 in the dual rule.
    struct TThresholds
    {
        int Red = 128;
        int Green = 128;
        int Blue = 128;
        bool RedChecked = true;
        bool GreenChecked = true;
        bool BlueChecked = true;
    };

    // Reduces the colours of AImage (converted to 32-bit RGB) in place:
    // single colour: black where a checked channel lies below its threshold,
    // else pure red; dual colour: red 255 where red reaches its threshold,
    // green likewise, blue 0; full colour or any other mode: unchanged.
    static void ReduceColors(QImage& AImage, int AOutputMode, const TThresholds& AThresholds);

    // A threshold as typed: the text to show, its value, and whether the
    // picture is drawn again. 256 and above read "255", a negative number
    // "0"; a text that is no number reads "0" and draws nothing.
    struct TThresholdText
    {
        QString Text;
        int Value = 0;
        bool Render = false;
    };
    static TThresholdText ValidateThreshold(const QString& AText);

    // The frame with the region's proportions inside the preview area: the
    // region's size, at most 414 x 310, centred in the area at APreview.
    static QRect RegionFrame(const QRect& APreview, const QSize& ARegion);

    // Where the picture of size APicture is shown inside AFrame for display
    // size ASizeMode; AOldPosition is kept by the original size.
    static QRect DisplayRect(const QRect& AFrame, const QSize& APicture, int ASizeMode, const QPoint& AOldPosition);
};
