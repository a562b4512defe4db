// The one entry point through which the rest of the program obtains dynamic
// effects: preview frames of a flash-text region and the card data of its
// effect or of a program's dynamic background. An effect kind becomes an
// object by name (the kind's name followed by "Effect") through the class
// registry, so adding an effect class needs no change here.
//
// Registration happens in RegisterDynamicEffects, which start-up (and every
// test program using the effects) calls once.
//
// The manager holds no state; its operations run on the caller's thread and
// make a new effect object for every call.
#pragma once

#include "common/graphics/ledbitmap.h"
#include "common/graphics/ledrect.h"
#include "effects/backgrounds/backgroundsnapshot.h"
#include "effects/backgrounds/dynamicbackgroundeffectbase.h"
#include "effects/text/dynamictexteffectbase.h"
#include "effects/text/flashtextsnapshot.h"

#include <memory>

// Registers the sixteen text effect classes, the rainbow base and the
// background effect classes under their names. Idempotent.
void RegisterDynamicEffects();

class EffectsManager
{
public:
    // The text effect AKind (a DynamicTextEffectType value) made for ARegion.
    // Raises EClassNotFound ("Class %s not found") for a kind without a class.
    std::unique_ptr<DynamicTextEffectBase> CreateTextEffect(const TFlashTextSnapshot& ARegion, int AKind) const;
    // The background effect of AProgram's effect type, made for AArea; raises
    // EClassNotFound for a type without a class.
    std::unique_ptr<DynamicBackgroundEffectBase> CreateBackgroundEffect(const TBackgroundSnapshot& AProgram,
                                                                        const TLedRect& AArea) const;
    // Frame AFrameIndex (from 1) of the region's effect (its Style); sets
    // AFrameCount. Null beyond the count.
    std::unique_ptr<TLedBitmap> GetTextEffectFrame(const TFlashTextSnapshot& ARegion, int AFrameIndex,
                                                   int& AFrameCount) const;
    // The region's effect with its card data built; the caller reads its lists.
    std::unique_ptr<DynamicTextEffectBase> MakeTextEffectBinary(const TFlashTextSnapshot& ARegion) const;
    // The program's background effect for AArea with its card data built.
    std::unique_ptr<DynamicBackgroundEffectBase> MakeBackgroundEffectBinary(const TBackgroundSnapshot& AProgram,
                                                                            const TLedRect& AArea) const;
};

// The one manager.
EffectsManager& GetEffectsManager();
