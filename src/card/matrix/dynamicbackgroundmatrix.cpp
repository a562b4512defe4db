/*
 * Builds the background-file info for a program's dynamic background and logs each reason an
 * element, or the whole background, is left out. The snapshot carries the build's colour filter.
 * The effect runs only when its class is registered. Its empty slots are marked so that TakeEffect
 * packs only the rest.
 */
#include "card/matrix/dynamicbackgroundmatrix.h"

#include "card/files/cardfilemessages.h"
#include "common/core/classregistry.h"
#include "common/log/loghandler.h"
#include "effects/backgrounds/dynamicbackgroundeffecttype.h"
#include "effects/player/effectsmanager.h"
#include "model/program/programinfo.h"

#include <algorithm>

std::unique_ptr<BinaryMatrixInfo> DynamicBackgroundMatrix::MakeMatrixInfo(const DataBase* AData, quint8 AColorKind,
                                                                          const TLedRect& ARect)
{
    const auto* Program = dynamic_cast<const TProgramInfo*>(AData);
    if (!Program)
        return nullptr;
    TBackgroundSnapshot Snapshot = Program->MakeBackgroundSnapshot();
    Snapshot.ColorFilter = ColorFilter();
    // The registry key is the effect type's name followed by "Effect".
    const QString EffectName = GetDynamicBackgroundEffectTypeName(Snapshot.EffectType) + QStringLiteral("Effect");
    if (!TClassRegistry<DynamicBackgroundEffectBase>::Instance().IsRegistered(EffectName)) {
        TLogHandler::Log(CardFileMessages::BackgroundSkipped(Program->Name()));
        return nullptr;
    }

    auto Info = std::make_unique<DynamicBinaryMatrixInfo>();
    Info->Speed = quint8(Program->DynamicBackgroundSpeed());
    const std::unique_ptr<DynamicBackgroundEffectBase> Effect =
        GetEffectsManager().MakeBackgroundEffectBinary(Snapshot, ARect);
    Info->LeftOut = Effect->UnreadablePictures;
    // A slot the effect left empty holds no element of its own.
    std::vector<bool> Empty(Effect->ElementRecords.size(), false);
    // Records beyond the end of the element list stay marked as not empty.
    for (size_t I = 0; I < Empty.size() && I < Effect->Elements.size(); ++I)
        Empty[I] = !Effect->Elements[I];
    // An effect that cannot be shown on this area or program says why.
    if (!Effect->LeftOutNote.isEmpty())
        TLogHandler::Log(CardFileMessages::BackgroundLeftOut(Program->Name(), Effect->LeftOutNote));
    const int Dropped = TakeEffect(*Effect, *Info, AColorKind, Empty);
    if (Dropped > 0)
        TLogHandler::Log(CardFileMessages::MovingElementsDropped(Program->Name(), Dropped));
    // With no element left the result is null. The empty-element line is logged only when the
    // effect gave no reason of its own, so one cause yields one line.
    if (Info->ElementRecords.isEmpty()) {
        if (Effect->LeftOutNote.isEmpty())
            TLogHandler::Log(CardFileMessages::MovingElementsEmpty(Program->Name()));
        return nullptr;
    }
    // The last element decides the frame count; one left out cannot.
    if (Dropped > 0 && !Effect->KeepFrameCount)
        Info->FrameCount = qint16(std::min<qsizetype>(Info->LocusLists.last().size() + 1, 0x7FFF));
    // The card counts frames in 16 bits: a longer background is cut short.
    if (Effect->FrameCount > 0x7FFF)
        TLogHandler::Log(
            CardFileMessages::BackgroundFramesCut(Program->Name(), Effect->FrameCount, Info->FrameCount));
    // The 64-bit total is clamped to the range 0 to the qint32 maximum.
    Info->BodyLength = ClampBodyLength(BodyLengthOf(*Info));
    return Info;
}

qint64 DynamicBackgroundMatrix::BodyLengthOf(const DynamicBinaryMatrixInfo& AInfo)
{
    // 18 fixed bytes come ahead of the moving part; for example, a 100-byte moving part gives 118.
    return 18 + MovingPartLength(AInfo);
}
