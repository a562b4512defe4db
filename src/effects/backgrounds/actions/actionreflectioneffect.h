// The custom action in which a staggered line of six ever smaller copies of
// one program element bounces diagonally between the top and bottom edges
// to the right; meanwhile a second line waits off the right edge, enters
// and bounces back to the left. The effect keeps its own frame count: twice
// the longest run of the first line.
#pragma once

#include "effects/backgrounds/dynamicbackgroundeffectbase.h"

class ActionReflectionEffect : public DynamicBackgroundEffectBase
{
public:
    // Twelve elements: slots 0 to 5 the first line, 6 to 11 the second.
    void Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea) override;

    // Box sizes of the six elements in dots; each element is 3 dots smaller
    // than its box.
    static constexpr int Sizes[6] = {16, 14, 12, 10, 8, 6};

protected:
    // An element that can no longer bounce (an area lower than the element)
    // ends its run once two half-bounces in a row advance nothing. Raises
    // EArgumentOutOfRange when the program has no elements.
    void MakeElements() override;
};
