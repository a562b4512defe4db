/*
 * Lights the characters one after another, CharFrames frames each. Phases 1..3 draw bulb shapes, 4
 * and 5 fill the whole area, and phase 0, a character's last frame, shows its glyph.
 * TransformCharFrame gives one character's look in one frame. MakeCharBinary builds the cycle once
 * as icons and steps, then places it in that character's window of the whole sequence. With
 * CharFrames 4, as RadioWaveEffect sets, the phases are only 1, 2, 3 and 0, so the two fill frames
 * drop out.
 */
#include "effects/text/flashbulbeffect.h"

#include "common/colour/colorfilter.h"

#include <QPainter>
#include <algorithm>

namespace {

constexpr TColor Yellow = 0x00FFFF;

} // namespace

void FlashBulbEffect::Create(const TFlashTextSnapshot& ARegion)
{
    DynamicTextEffectBase::Create(ARegion);
    CharFrames = 6;
    // L characters of 6 frames each, so 3 characters make 18 frames.
    FrameCount = 6 * TextLength();
}

std::unique_ptr<TLedBitmap> FlashBulbEffect::LightShape(const QSize& ASize, int AK, TColor AColor, bool ACleared)
{
    // Keeps at least one dot each way, so an empty glyph still yields a bitmap.
    const int W = std::max(1, ASize.width());
    const int H = std::max(1, ASize.height());
    auto Shape = std::make_unique<TLedBitmap>(W, H);
    if (ACleared)
        Shape->Clear(GetColorFilter().DefaultColor().GetArgb());
    // The circle is a square of the shorter side, centred vertically: a glyph 6 wide and 10 high
    // gives S 6 and E 2.
    const int S = std::min(W, H);
    const int E = (H - S) / 2;
    QPainter Painter(&Shape->Image());
    Painter.setRenderHint(QPainter::Antialiasing, false);
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(QColor::fromRgba(TLedColor::Create(AColor).Argb));
    if (AK == 1)
        Painter.drawEllipse(QRectF(0, E, S, S));
    else if (AK == 2)
        Painter.drawEllipse(QRectF(S / 4.0, E, S / 2.0, S));
    else if (AK == 3)
        Painter.drawRect(QRect(W / 2 - 1, 0, 2, H));
    return Shape;
}

int FlashBulbEffect::TransformCharFrame(int AFrameIndex, std::unique_ptr<TLedBitmap>& AGlyph, int& AX, int& AY)
{
    // The character being lit is the frame number divided by CharFrames, rounded up: with 6,
    // frames 1..6 light character 1 and frame 7 lights character 2.
    const int Lit = (AFrameIndex + CharFrames - 1) / CharFrames;
    const int C = CharIndex;
    // Characters whose turn has not come are painted black.
    if (C > Lit) {
        PaintBlack(*AGlyph);
        return -1;
    }
    // Characters already lit keep their glyph.
    if (C < Lit)
        return -1;
    // Phase 0 is the character's last frame, where its glyph is left as it is: with 6, frame 12 of
    // character 2 gives K 0.
    const int K = AFrameIndex % CharFrames;
    if (K >= 1 && K <= 3) {
        AGlyph = LightShape(AGlyph->GetSize(), K, CharColor(C), false);
    } else if (K == 4) {
        // Phase 4 returns the character's index instead of -1, with FrameMode 1; phase 5 sets
        // FrameMode 2 and returns -1.
        FrameMode = 1;
        return C;
    } else if (K == 5) {
        FrameMode = 2;
    }
    return -1;
}

void FlashBulbEffect::MakeCharBinary(std::unique_ptr<TLedBitmap> AGlyph, int AX, int AY)
{
    const TLedRect Area = GetTextArea();
    TTextStepList Window;
    int First = -1;
    for (int K = 1; K <= CharFrames; ++K) {
        // K runs 1..CharFrames, so Phase ends at 0, the glyph frame: with 6 the phases are 1, 2,
        // 3, 4, 5, 0.
        const int Phase = K % CharFrames;
        std::unique_ptr<TLedBitmap> Picture;
        TTextStep Step{0, 0, 0, 1};
        if (Phase >= 1 && Phase <= 3) {
            Picture = LightShape(AGlyph->GetSize(), Phase, CharColor(CharIndex), true);
        } else if (Phase == 4) {
            Picture = ClearedBitmap(Area.Width, Area.Height);
            Picture->Clear(TLedColor::Create(CharColor(CharIndex)).Argb);
            // The fill covers the whole area, so this step moves the element by -AX, -AY to the
            // area's corner.
            Step.DeltaX = -AX;
            Step.DeltaY = -AY;
        } else if (Phase == 5) {
            Picture = ClearedBitmap(Area.Width, Area.Height);
            Picture->Clear(TLedColor::Create(Yellow).Argb);
        } else {
            Picture = std::make_unique<TLedBitmap>(*AGlyph);
            // Only the fill phases, present when CharFrames is over 4, moved the element away, so
            // with 4 no move back is needed.
            if (CharFrames > 4) {
                // Back from the area's corner to the character's place.
                Step.DeltaX = AX;
                Step.DeltaY = AY;
            }
        }
        Step.IconIndex = AddIcon(std::move(Picture));
        if (K == 1)
            First = Step.IconIndex;
        Window.append(Step);
    }
    // Places the cycle at frame offset (CharIndex - 1) * CharFrames. Only character 1 passes its
    // first icon as the start picture; the others pass -1.
    AddElement(AX, AY, CharIndex == 1 ? First : -1, WindowSteps((CharIndex - 1) * CharFrames, Window, -1));
}
