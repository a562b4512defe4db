// Flash-text effect: the characters change colour every frame (10 frames),
// walking through the screen's colours; RandomOrder picks each colour at
// random instead.
#pragma once

#include "effects/text/dynamictexteffectbase.h"

#include <QList>

class NeonLightEffect : public DynamicTextEffectBase
{
public:
    void Create(const TFlashTextSnapshot& ARegion) override;

    // The colours cycled: single colour red; dual colour red, green, yellow;
    // seven colour its seven colours; full colour seven different colours of
    // the full-colour table drawn at random (black left out).
    QList<TColor> Colors;
    bool Backwards = false;
    bool RandomOrder = false;

protected:
    int TransformCharFrame(int AFrameIndex, std::unique_ptr<TLedBitmap>& AGlyph, int& AX, int& AY) override;
    void MakeCharBinary(std::unique_ptr<TLedBitmap> AGlyph, int AX, int AY) override;

private:
    // The colour of the current character in frame AFrame.
    TColor FrameColor(int AFrame) const;
};
