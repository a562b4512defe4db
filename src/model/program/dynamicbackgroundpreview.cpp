/*
 * Plays a program's dynamic background on its region view. Start stops any running preview, checks
 * that the effect class is registered, has the effects manager build the effect for the view's
 * content area, drops element slots the effect left empty, and hands the effect to a
 * DynamicElementPlayer. The QTimer connected in the constructor then calls ShowNextFrame, which
 * steps the frame index around the player's frame count and sends each frame to the view. Stop
 * tears down the timer and the player, so a later ShowNextFrame does nothing.
 */
#include "model/program/dynamicbackgroundpreview.h"

#include "common/core/classregistry.h"
#include "common/core/ledexception.h"
#include "common/log/loghandler.h"
#include "effects/backgrounds/dynamicbackgroundeffecttype.h"
#include "effects/player/effectsmanager.h"
#include "model/regions/iregionview.h"

#include <algorithm>

TDynamicBackgroundPreview::TDynamicBackgroundPreview(IRegionView& AView)
    : FView(AView)
{
    connect(&FTimer, &QTimer::timeout, this, &TDynamicBackgroundPreview::ShowNextFrame);
}

TDynamicBackgroundPreview::~TDynamicBackgroundPreview() = default;

bool TDynamicBackgroundPreview::Start(const TBackgroundSnapshot& AProgram, const QString& AName)
{
    Stop();
    // The registry is looked up by the effect type's name with "Effect" appended.
    const QString EffectName = GetDynamicBackgroundEffectTypeName(AProgram.EffectType) + QStringLiteral("Effect");
    const auto Fail = [&](const QString& AReason) {
        TLogHandler::Log(QStringLiteral("Program \"%1\": the dynamic background %2 does not preview: %3")
                             .arg(AName, EffectName, AReason));
        return false;
    };
    if (!TClassRegistry<DynamicBackgroundEffectBase>::Instance().IsRegistered(EffectName))
        return Fail(QStringLiteral("no such effect yet"));

    const QSize Area = FView.ContentSize();
    std::unique_ptr<DynamicBackgroundEffectBase> Effect;
    try {
        Effect = GetEffectsManager().MakeBackgroundEffectBinary(AProgram, TLedRect::Create(0, 0, Area.width(), Area.height()));
    } catch (const ELedException& E) {
        return Fail(E.Message());
    } catch (const std::exception& E) {
        return Fail(QString::fromLocal8Bit(E.what()));
    }
    // Slots the effect left empty are no elements of its own.
    for (qsizetype I = std::min<qsizetype>(Effect->ElementRecords.size(), qsizetype(Effect->Elements.size())) - 1;
         I >= 0; --I) {
        // Walks backwards from the last index both lists share, so removeAt never shifts an index
        // still to be visited. For example, 3 records and 2 elements start at index 1. A locus
        // list is removed at the same index only when that list reaches that far.
        if (!Effect->Elements[size_t(I)]) {
            Effect->ElementRecords.removeAt(I);
            if (I < Effect->LocusLists.size())
                Effect->LocusLists.removeAt(I);
        }
    }
    if (Effect->ElementRecords.isEmpty() || Effect->Icons.empty())
        return Fail(QStringLiteral("it has no elements to show"));

    FPlayer = std::make_unique<DynamicElementPlayer>(*Effect, Area);
    // Starts at -1 so that the first ShowNextFrame lands on frame 0.
    FFrame = -1;
    ShowNextFrame();
    // Speed is clamped to 1..20, so the timer interval is 10 to 200 ms; speed 5 ticks every 50 ms.
    FTimer.start(std::clamp(AProgram.DynamicBackgroundSpeed, 1, 20) * 10);
    return true;
}

void TDynamicBackgroundPreview::Stop()
{
    FTimer.stop();
    FPlayer.reset();
    FFrame = 0;
}

void TDynamicBackgroundPreview::ShowNextFrame()
{
    if (!FPlayer)
        return;
    // Wraps to 0 after the last frame: with 4 frames the indices run 0, 1, 2, 3, 0.
    FFrame = (FFrame + 1) % FPlayer->FrameCount();
    FView.SendContentFrame(FPlayer->Frame(FFrame), -1);
}
