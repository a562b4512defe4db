/*
 * Builds a flash-text region's area info. The region's area, speed, stay time and border go in
 * first. Then the effect, made from a snapshot carrying the build's colour filter, supplies the
 * elements. The result is null, with a log line, when the effect class is unregistered or no
 * element survives.
 */
#include "card/matrix/dynamictextmatrix.h"

#include "card/files/cardfilemessages.h"
#include "common/core/classregistry.h"
#include "common/log/loghandler.h"
#include "effects/text/dynamictexteffecttype.h"
#include "effects/player/effectsmanager.h"
#include "model/regionkinds/flashtextregioninfo.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regiondisplayinfo.h"

std::unique_ptr<BinaryMatrixInfo> DynamicTextMatrix::MakeMatrixInfo(const DataBase* AData, quint8 AColorKind,
                                                                    const TLedRect&)
{
    const auto* Region = dynamic_cast<const TFlashTextRegionInfo*>(AData);
    if (!Region)
        return nullptr;
    // A region without base info is logged under an empty name.
    const QString RegionName = Region->BaseInfo() ? Region->BaseInfo()->Name() : QString();
    TFlashTextSnapshot Snapshot = Region->MakeEffectSnapshot();
    Snapshot.ColorFilter = ColorFilter();
    const QString EffectName = GetDynamicTextEffectTypeName(Snapshot.Style) + QStringLiteral("Effect");
    if (!TClassRegistry<DynamicTextEffectBase>::Instance().IsRegistered(EffectName)) {
        TLogHandler::Log(CardFileMessages::MovingEffectMissing(RegionName, EffectName));
        return nullptr;
    }

    auto Info = std::make_unique<DynamicBinaryMatrixInfo>();
    const TLedRect Area = Region->GetRect();
    Info->AreaRect = RECTANGULARPARADCB::Create(Area.X, Area.Y, Area.Width, Area.Height);
    Info->Speed = quint8(Region->DisplayInfo()->GetSpeed());
    // CardStayByte turns the display delay into the single stay byte.
    Info->StayTime = TFlashTextRegionInfo::CardStayByte(Region->DisplayInfo()->GetDelay());
    MakeBorderMatrix(Region->FlashBorder(), *Info, AColorKind);

    const std::unique_ptr<DynamicTextEffectBase> Effect = GetEffectsManager().MakeTextEffectBinary(Snapshot);
    // No skip list is passed, so only elements that name missing icons are dropped.
    const int Dropped = TakeEffect(*Effect, *Info, AColorKind);
    if (Dropped > 0)
        TLogHandler::Log(CardFileMessages::MovingElementsDropped(RegionName, Dropped));
    if (Info->ElementRecords.isEmpty()) {
        TLogHandler::Log(CardFileMessages::MovingElementsEmpty(RegionName));
        return nullptr;
    }
    Info->BodyLength = ClampBodyLength(BodyLengthOf(*Info));
    return Info;
}

qint64 DynamicTextMatrix::BodyLengthOf(const DynamicBinaryMatrixInfo& AInfo)
{
    // For example, a 200-byte moving part and two 64-byte border frames give 34 + 200 + 128 = 362.
    return 34 + MovingPartLength(AInfo) + GetTotalByteSize(AInfo.BorderFrames);
}
