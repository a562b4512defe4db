#include "model/regions/regiondisplayinfo.h"
#include "model/storage/projectdatabase.h"

#include "model/storage/columnvalues.h"
#include "model/regions/displaymodes.h"
#include "model/storage/dm.h"
#include "model/regions/regionsettingsowner.h"
#include "common/core/clampednarrow.h"

namespace {

// The modes that scroll continuously when the region's flag is set.
constexpr int ScrollLeftMode = 3;
constexpr int ScrollRightMode = 2;
constexpr int ScrollUpMode = 5;

} // namespace

TRegionDisplayInfo::TRegionDisplayInfo(IRegionSettingsOwner* AOwner)
    : FOwner(AOwner)
{
}

IRegionDisplayItem* TRegionDisplayInfo::CurrentItem() const
{
    return FOwner ? FOwner->GetCurrentDisplayItem() : nullptr;
}

void TRegionDisplayInfo::FireChange()
{
    FChangeTarget.Announce(TChangedProperty::Settings);
}

qint32 TRegionDisplayInfo::GetModeIndex() const
{
    const IRegionDisplayItem* Item = CurrentItem();
    return Item ? Item->DisplayModeIndex() : FModeIndex;
}

qint32 TRegionDisplayInfo::GetSpeed() const
{
    const IRegionDisplayItem* Item = CurrentItem();
    return Item ? Item->DisplaySpeed() : FSpeed;
}

qint32 TRegionDisplayInfo::GetTiaoDian() const
{
    const IRegionDisplayItem* Item = CurrentItem();
    return Item ? Item->TiaoDian() : FTiaoDian;
}

qint32 TRegionDisplayInfo::GetDelay() const
{
    if (FOwner && FOwner->IsContinuous())
        return 0;
    const IRegionDisplayItem* Item = CurrentItem();
    if (Item)
        return Item->IsContinuousTop() ? 0 : Item->GetDisplayDelay();
    return FDelay;
}

AnimateType TRegionDisplayInfo::GetAnimateType() const
{
    if (FModeIndex == ScrollLeftMode && GetContinuousLeft())
        return AnimateType::Animator890;
    if (FModeIndex == ScrollRightMode && GetContinuousLeft())
        return AnimateType::Animator892;
    if (FModeIndex == ScrollUpMode && GetContinuousTop())
        return AnimateType::Animator891;
    return GetDisplayModeAnimateType(FModeIndex);
}

bool TRegionDisplayInfo::GetContinuousLeft() const
{
    return FOwner && FOwner->GetContinuousLeft();
}

void TRegionDisplayInfo::SetContinuousLeft(bool AValue)
{
    if (FOwner)
        FOwner->SetContinuousLeft(AValue);
}

bool TRegionDisplayInfo::GetContinuousTop() const
{
    const IRegionDisplayItem* Item = CurrentItem();
    return Item && Item->ContinuousTop();
}

void TRegionDisplayInfo::SetContinuousTop(bool AValue)
{
    if (IRegionDisplayItem* Item = CurrentItem())
        Item->SetContinuousTop(AValue);
}

void TRegionDisplayInfo::SetModeIndex(qint32 AValue)
{
    if (IRegionDisplayItem* Item = CurrentItem()) {
        if (AValue == Item->DisplayModeIndex())
            return;
        Item->SetDisplayModeIndex(AValue);
        Item->SetContinuousTop(false);
        FireChange();
        return;
    }
    if (AValue == FModeIndex)
        return;
    FModeIndex = AValue;
    // A new mode ends a text region's continuous scroll (other kinds ignore it).
    SetContinuousLeft(false);
    FireChange();
}

void TRegionDisplayInfo::SetSpeed(qint32 AValue)
{
    if (IRegionDisplayItem* Item = CurrentItem()) {
        if (AValue == Item->DisplaySpeed())
            return;
        Item->SetDisplaySpeed(AValue);
    } else {
        if (ClampedNarrow<qint16>(AValue) == FSpeed)
            return;
        FSpeed = ClampedNarrow<qint16>(AValue);
    }
    FireChange();
}

void TRegionDisplayInfo::SetDelay(qint32 AValue)
{
    if (IRegionDisplayItem* Item = CurrentItem()) {
        if (AValue == Item->GetDisplayDelay())
            return;
        Item->SetDisplayDelay(AValue);
    } else {
        if (AValue == FDelay)
            return;
        FDelay = AValue;
    }
    FireChange();
}

void TRegionDisplayInfo::SetTiaoDian(qint32 AValue)
{
    if (IRegionDisplayItem* Item = CurrentItem()) {
        if (AValue == Item->TiaoDian())
            return;
        Item->SetTiaoDian(AValue);
    } else {
        if (ClampedNarrow<qint16>(AValue) == FTiaoDian)
            return;
        FTiaoDian = ClampedNarrow<qint16>(AValue);
    }
    FireChange();
}

void TRegionDisplayInfo::SetStyle(qint32 AValue)
{
    if (ClampedNarrow<qint16>(AValue) == FStyle)
        return;
    FStyle = ClampedNarrow<qint16>(AValue);
    FireChange();
}

void TRegionDisplayInfo::SetClearMode(qint32 AValue)
{
    if (ClampedNarrow<qint16>(AValue) == FClearMode)
        return;
    FClearMode = ClampedNarrow<qint16>(AValue);
    FireChange();
}

void TRegionDisplayInfo::SaveToDatabase(TProjectDatabase& ADb, int AId) const
{
    ADb.Execute(QStringLiteral("insert into RegionDisplayInfo (ID,ModeIndex,Style,ClearMode,Speed,Delay,TiaoDian)"
                                " values(?,?,?,?,?,?,?)"),
                 {AId, FModeIndex, int(FStyle), int(FClearMode), int(FSpeed), FDelay, int(FTiaoDian)});
}

void TRegionDisplayInfo::LoadFromDatabase(TProjectDatabase& ADb, int AId)
{
    try {
        TSqlStatement Query = ADb.Query(QStringLiteral("select * from RegionDisplayInfo where ID=?"), {AId});
        if (!Query.Step())
            return;
        // The whole row is read before anything is stored.
        const TRegionDisplayInfo Defaults;
        const int ModeIndex = ColumnIntOr(Query, QStringLiteral("ModeIndex"), Defaults.FModeIndex);
        const int Style = ColumnIntOr(Query, QStringLiteral("Style"), Defaults.FStyle);
        const int ClearMode = ColumnIntOr(Query, QStringLiteral("ClearMode"), Defaults.FClearMode);
        const int Speed = ColumnIntOr(Query, QStringLiteral("Speed"), Defaults.FSpeed);
        const int Delay = ColumnIntOr(Query, QStringLiteral("Delay"), Defaults.FDelay);
        const int TiaoDian = ColumnIntOr(Query, QStringLiteral("TiaoDian"), Defaults.FTiaoDian);
        FModeIndex = ModeIndex;
        FStyle = ClampedNarrow<qint16>(Style);
        FClearMode = ClampedNarrow<qint16>(ClearMode);
        FSpeed = ClampedNarrow<qint16>(Speed);
        FDelay = Delay;
        FTiaoDian = ClampedNarrow<qint16>(TiaoDian);
    } catch (const ESqlError&) {
        // A failed load keeps every value.
    }
}
