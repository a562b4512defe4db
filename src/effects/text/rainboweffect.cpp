/*
 * Runs the text colour's fill pattern across the whole text, one dot per frame, in the direction
 * SetDirection chooses; subclasses set it after Create. ShiftedFrame tiles the pattern at an
 * offset, colours a white rendering of the text with it, and lays the coloured dots over a copy of
 * the glyph. TransformCharFrame swaps in one such frame, and MakeCharBinary passes FrameCount of
 * them to AddFrameSequence. SetDirection reads the region, so it must follow
 * DynamicTextEffectBase::Create.
 */
#include "effects/text/rainboweffect.h"

#include "common/colour/ledcolorpicker.h"
#include "render/clocks/clockmaker.h"

void RainbowEffect::Create(const TFlashTextSnapshot& ARegion)
{
    DynamicTextEffectBase::Create(ARegion);
    WholeText = true;
    SetDirection(Left);
}

void RainbowEffect::SetDirection(quint8 ADirection)
{
    Direction = ADirection;
    // Vertical runs take the region's height in frames; horizontal runs take the measured text
    // height. Either way, one pass of frames is as long as Span.
    if (Direction == Up || Direction == Down)
        FrameCount = Region().RegionHeight;
    else
        FrameCount = ClockMaker::MeasureText(Region().Text, TextFont()).height();
    Span = FrameCount;
}

std::unique_ptr<TLedBitmap> RainbowEffect::ShiftedFrame(const TLedBitmap& AGlyph, int AFrame) const
{
    auto Result = std::make_unique<TLedBitmap>(AGlyph);
    const TSignLedColor& Color = Region().FontInfo.Color;
    // Without a fill pattern, or for an empty glyph, the frame is the glyph unchanged.
    if (!Color.HasBitmap() || AGlyph.IsNull())
        return Result;
    const QImage Pattern = Color.Bitmap.convertToFormat(QImage::Format_RGB32);
    const int Pw = Pattern.width();
    const int Ph = Pattern.height();
    if (Pw <= 0 || Ph <= 0)
        return Result;
    // Up and Left count the offset down and the others count it up: with Span 16, Left gives D 16
    // in frame 1 and 1 in frame 16, while Right gives 0 and 15.
    const int D = (Direction == Up || Direction == Left) ? Span - (AFrame - 1) : AFrame - 1;
    const bool AlongX = Direction == Left || Direction == Right;
    // A modulo that stays non-negative for negative offsets: Wrap(-3, 8) is 5.
    const auto Wrap = [](int V, int M) { return ((V % M) + M) % M; };

    // The pattern tiled over the text with its tiles starting at D.
    const int W = AGlyph.GetWidth();
    const int H = AGlyph.GetHeight();
    QImage Shifted(W, H, QImage::Format_RGB32);
    for (int Y = 0; Y < H; ++Y) {
        QRgb* Line = reinterpret_cast<QRgb*>(Shifted.scanLine(Y));
        for (int X = 0; X < W; ++X)
            Line[X] = Pattern.pixel(Wrap(AlongX ? X - D : X, Pw), Wrap(AlongX ? Y : Y - D, Ph));
    }
    // A white rendering of the whole text serves as the mask that the shifted pattern colours.
    auto White = MakeTextGlyph(Region().Text, 0xFFFFFF);
    if (!White)
        return Result;
    QImage Text = White->Image().convertToFormat(QImage::Format_ARGB32);
    TSignLedColor Shift;
    Shift.Bitmap = Shifted;
    TLedColorPicker::ApplyLedColor(Text, QRect(0, 0, W, H), Shift, UseTiledPattern());
    QImage& Target = Result->Image();
    for (int Y = 0; Y < std::min(H, Text.height()); ++Y) {
        for (int X = 0; X < std::min(W, Text.width()); ++X) {
            const QRgb Dot = Text.pixel(X, Y);
            // Copies only non-black, non-transparent dots, made opaque, so the glyph's other dots
            // stay as they were.
            if ((Dot & 0x00FFFFFFu) != 0 && qAlpha(Dot) != 0)
                Target.setPixel(X, Y, Dot | 0xFF000000u);
        }
    }
    return Result;
}

int RainbowEffect::TransformCharFrame(int AFrameIndex, std::unique_ptr<TLedBitmap>& AGlyph, int& AX, int& AY)
{
    AGlyph = ShiftedFrame(*AGlyph, AFrameIndex);
    return -1;
}

void RainbowEffect::MakeCharBinary(std::unique_ptr<TLedBitmap> AGlyph, int AX, int AY)
{
    // One frame per dot of Span, each drawn on a cleared background.
    AddFrameSequence(AX, AY, FrameCount, [&](int P) { return OnCleared(*ShiftedFrame(*AGlyph, P)); });
}
