/*
 * Maps effect kinds to effect classes by name. RegisterDynamicEffects fills two shared class
 * registries, one for text and one for backgrounds. The EffectsManager methods compose a name from
 * a kind's type name plus the suffix Effect, create the class registered under it and call its
 * Create with the snapshot. Registration must therefore run before any effect is created, and
 * every registered string must equal the composed name. Each request makes a new effect object,
 * and the frame and binary helpers add one more call on it.
 */
#include "effects/player/effectsmanager.h"

#include "common/core/classregistry.h"
#include "effects/backgrounds/actions/actionbreathingeffect.h"
#include "effects/backgrounds/actions/actioncometeffect.h"
#include "effects/backgrounds/actions/actionflickereffect.h"
#include "effects/backgrounds/actions/actionimageeffect.h"
#include "effects/backgrounds/actions/actionmovingeffect.h"
#include "effects/backgrounds/actions/actionopeningeffect.h"
#include "effects/backgrounds/actions/actionradiationeffect.h"
#include "effects/backgrounds/actions/actionreflectioneffect.h"
#include "effects/backgrounds/actions/actionrippleeffect.h"
#include "effects/backgrounds/actions/actionrotateeffect.h"
#include "effects/backgrounds/actions/actionstilleffect.h"
#include "effects/backgrounds/actions/actionzoomineffect.h"
#include "effects/backgrounds/actions/actionzoomouteffect.h"
#include "effects/backgrounds/arroweffect.h"
#include "effects/backgrounds/babysbreatheffect.h"
#include "effects/backgrounds/blockeffect.h"
#include "effects/backgrounds/circleeffect.h"
#include "effects/backgrounds/cirqueeffect.h"
#include "effects/backgrounds/crewelscaneffect.h"
#include "effects/backgrounds/diamondeffect.h"
#include "effects/backgrounds/facetofacesliplineeffect.h"
#include "effects/backgrounds/fivepointedstareffect.h"
#include "effects/backgrounds/sideswaysliplineeffect.h"
#include "effects/backgrounds/singlescaneffect.h"
#include "effects/backgrounds/snoweffect.h"
#include "effects/text/dominoeffect.h"
#include "effects/backgrounds/dynamicbackgroundeffecttype.h"
#include "effects/text/dynamictexteffecttype.h"
#include "effects/text/excursioneffect.h"
#include "effects/text/excursionreverseeffect.h"
#include "effects/text/flashbulbeffect.h"
#include "effects/text/heartbeateffect.h"
#include "effects/text/neonlighteffect.h"
#include "effects/text/radiowaveeffect.h"
#include "effects/text/rainbowdowneffect.h"
#include "effects/text/rainboweffect.h"
#include "effects/text/rainbowlefteffect.h"
#include "effects/text/rainbowrighteffect.h"
#include "effects/text/rainbowupeffect.h"
#include "effects/text/randomcoloreffect.h"
#include "effects/text/rollovereffect.h"
#include "effects/text/springeffect.h"
#include "effects/text/swirlingeffect.h"
#include "effects/text/waltzeffect.h"

namespace {

using TTextRegistry = TClassRegistry<DynamicTextEffectBase>;
using TBackgroundRegistry = TClassRegistry<DynamicBackgroundEffectBase>;

} // namespace

void RegisterDynamicEffects()
{
    // Text classes go in under the strings CreateTextEffect composes: if
    // GetDynamicTextEffectTypeName gives HeartBeat for a kind, the lookup name is HeartBeatEffect.
    TTextRegistry& Text = TTextRegistry::Instance();
    Text.Register<HeartBeatEffect>(QStringLiteral("HeartBeatEffect"));
    Text.Register<WaltzEffect>(QStringLiteral("WaltzEffect"));
    Text.Register<ExcursionEffect>(QStringLiteral("ExcursionEffect"));
    Text.Register<RadioWaveEffect>(QStringLiteral("RadioWaveEffect"));
    Text.Register<FlashBulbEffect>(QStringLiteral("FlashBulbEffect"));
    Text.Register<SpringEffect>(QStringLiteral("SpringEffect"));
    Text.Register<RollOverEffect>(QStringLiteral("RollOverEffect"));
    Text.Register<DominoEffect>(QStringLiteral("DominoEffect"));
    Text.Register<ExcursionReverseEffect>(QStringLiteral("ExcursionReverseEffect"));
    Text.Register<SwirlingEffect>(QStringLiteral("SwirlingEffect"));
    Text.Register<NeonLightEffect>(QStringLiteral("NeonLightEffect"));
    Text.Register<RandomColorEffect>(QStringLiteral("RandomColorEffect"));
    Text.Register<RainbowEffect>(QStringLiteral("RainbowEffect"));
    Text.Register<RainbowUpEffect>(QStringLiteral("RainbowUpEffect"));
    Text.Register<RainbowDownEffect>(QStringLiteral("RainbowDownEffect"));
    Text.Register<RainbowLeftEffect>(QStringLiteral("RainbowLeftEffect"));
    Text.Register<RainbowRightEffect>(QStringLiteral("RainbowRightEffect"));
    // The background effect classes register here as they are built.
    TBackgroundRegistry& Background = TBackgroundRegistry::Instance();
    // Tiles.
    Background.Register<DiamondEffect>(QStringLiteral("DiamondEffect"));
    // Each background string must equal the name GetDynamicBackgroundEffectTypeName gives for its
    // kind plus Effect, since CreateBackgroundEffect looks the class up by that string.
    Background.Register<BlockEffect>(QStringLiteral("BlockEffect"));
    Background.Register<CircleEffect>(QStringLiteral("CircleEffect"));
    Background.Register<ActionZoomOutEffect>(QStringLiteral("ActionZoomOutEffect"));
    Background.Register<ActionZoomInEffect>(QStringLiteral("ActionZoomInEffect"));
    Background.Register<ActionBreathingEffect>(QStringLiteral("ActionBreathingEffect"));
    // Moving elements.
    Background.Register<ActionRippleEffect>(QStringLiteral("ActionRippleEffect"));
    Background.Register<ActionReflectionEffect>(QStringLiteral("ActionReflectionEffect"));
    Background.Register<ActionRadiationEffect>(QStringLiteral("ActionRadiationEffect"));
    // Classic styles and the picture slideshow.
    Background.Register<CirqueEffect>(QStringLiteral("CirqueEffect"));
    // The star, snow, slip-line and scan classes each supply their own Create and MakeElements
    // over the shared background base.
    Background.Register<FivePointedStarEffect>(QStringLiteral("FivePointedStarEffect"));
    Background.Register<BabysbreathEffect>(QStringLiteral("BabysbreathEffect"));
    Background.Register<SnowEffect>(QStringLiteral("SnowEffect"));
    Background.Register<ArrowEffect>(QStringLiteral("ArrowEffect"));
    Background.Register<SideswaySlipLineEffect>(QStringLiteral("SideswaySlipLineEffect"));
    Background.Register<FaceToFaceSlipLineEffect>(QStringLiteral("FaceToFaceSlipLineEffect"));
    Background.Register<CrewelScanEffect>(QStringLiteral("CrewelScanEffect"));
    Background.Register<SingleScanEffect>(QStringLiteral("SingleScanEffect"));
    Background.Register<ActionImageEffect>(QStringLiteral("ActionImageEffect"));
    // Strips and grids of elements.
    Background.Register<ActionCometEffect>(QStringLiteral("ActionCometEffect"));
    Background.Register<ActionRotateEffect>(QStringLiteral("ActionRotateEffect"));
    Background.Register<ActionStillEffect>(QStringLiteral("ActionStillEffect"));
    Background.Register<ActionMovingEffect>(QStringLiteral("ActionMovingEffect"));
    Background.Register<ActionOpeningEffect>(QStringLiteral("ActionOpeningEffect"));
    Background.Register<ActionFlickerEffect>(QStringLiteral("ActionFlickerEffect"));
}

std::unique_ptr<DynamicTextEffectBase> EffectsManager::CreateTextEffect(const TFlashTextSnapshot& ARegion,
                                                                        int AKind) const
{
    // The caller chooses AKind; the callers in this file pass ARegion.Style.
    const QString Name = GetDynamicTextEffectTypeName(AKind) + QStringLiteral("Effect");
    // The class comes from the text registry filled by RegisterDynamicEffects; the new object is
    // then set up from the region snapshot.
    std::unique_ptr<DynamicTextEffectBase> Effect = TTextRegistry::Instance().Create(Name);
    Effect->Create(ARegion);
    return Effect;
}

std::unique_ptr<DynamicBackgroundEffectBase> EffectsManager::CreateBackgroundEffect(
    const TBackgroundSnapshot& AProgram, const TLedRect& AArea) const
{
    // EffectType picks the class: if its type name is Snow, the lookup name is SnowEffect,
    // registered above.
    const QString Name = GetDynamicBackgroundEffectTypeName(AProgram.EffectType) + QStringLiteral("Effect");
    std::unique_ptr<DynamicBackgroundEffectBase> Effect = TBackgroundRegistry::Instance().Create(Name);
    // Create runs before the caller gets the effect, so its setup from AProgram and AArea is done
    // before any frame or binary call.
    Effect->Create(AProgram, AArea);
    return Effect;
}

std::unique_ptr<TLedBitmap> EffectsManager::GetTextEffectFrame(const TFlashTextSnapshot& ARegion, int AFrameIndex,
                                                               int& AFrameCount) const
{
    // A new effect is made on each call: it renders the one frame, reports the cycle length
    // through AFrameCount and is destroyed on return, so every call repeats the setup.
    return CreateTextEffect(ARegion, ARegion.Style)->GetFrameBitmap(AFrameIndex, AFrameCount);
}

std::unique_ptr<DynamicTextEffectBase> EffectsManager::MakeTextEffectBinary(const TFlashTextSnapshot& ARegion) const
{
    std::unique_ptr<DynamicTextEffectBase> Effect = CreateTextEffect(ARegion, ARegion.Style);
    // The effect is returned after MakeBinary so the caller can read the lists it holds.
    Effect->MakeBinary();
    return Effect;
}

std::unique_ptr<DynamicBackgroundEffectBase> EffectsManager::MakeBackgroundEffectBinary(
    const TBackgroundSnapshot& AProgram, const TLedRect& AArea) const
{
    std::unique_ptr<DynamicBackgroundEffectBase> Effect = CreateBackgroundEffect(AProgram, AArea);
    // Works the same way for backgrounds, with the program snapshot and area.
    Effect->MakeBinary();
    return Effect;
}

EffectsManager& GetEffectsManager()
{
    // Constructed on the first call and shared afterwards; C++ makes that first construction
    // thread-safe.
    static EffectsManager Manager;
    return Manager;
}
