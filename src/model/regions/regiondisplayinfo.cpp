/*
 * Holds a region's display settings; when the owner has a current picture item, reads and writes
 * go to that item instead of the own fields. CurrentItem is asked on every call, so changing the
 * owner's current item changes what the getters return without any copying. Setters compare first
 * and announce Settings only after a real change. Continuous-scroll flags live in the owner (left)
 * or the item (top), and GetAnimateType combines them with the own mode index.
 */
#include "model/regions/regiondisplayinfo.h"
#include "model/storage/projectdatabase.h"
#include "model/storage/tablerows.h"

#include "model/storage/columnvalues.h"
#include "model/regions/displaymodes.h"
#include "model/regions/regionsettingsowner.h"
#include "common/core/clampednarrow.h"

namespace {

// The modes that scroll continuously when the region's flag is set.
constexpr int ScrollLeftMode = 3;
// Mode 2 also takes its continuous transition from the continuous-left flag.
constexpr int ScrollRightMode = 2;
constexpr int ScrollUpMode = 5;

} // namespace

TRegionDisplayInfo::TRegionDisplayInfo(IRegionSettingsOwner* AOwner)
    : FOwner(AOwner)
{
}

IRegionDisplayItem* TRegionDisplayInfo::CurrentItem() const
{
    // Without an owner there is never an item, so every getter falls back to the own field.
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
    // The continuous owner is checked before the item and wins: with FDelay 5 and IsContinuous
    // true, 0 is returned.
    if (FOwner && FOwner->IsContinuous())
        return 0;
    const IRegionDisplayItem* Item = CurrentItem();
    if (Item)
        return Item->IsContinuousTop() ? 0 : Item->GetDisplayDelay();
    return FDelay;
}

AnimateType TRegionDisplayInfo::GetAnimateType() const
{
    // This reads FModeIndex, not GetModeIndex, so the mode to test is always the own field; mode 3
    // without the continuous-left flag falls through to the table entry for 3.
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
    // False when there is no owner.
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
        // The item's own mode is compared; FModeIndex is left as stored.
        if (AValue == Item->DisplayModeIndex())
            return;
        Item->SetDisplayModeIndex(AValue);
        // A new mode ends the item's continuous upward scroll.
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
        // The value goes to the item unclamped; only the own 16-bit fields are narrowed.
        Item->SetDisplaySpeed(AValue);
    } else {
        // Compared after clamping, so 40000 and 32767 count as the same stored value and raise no
        // second event.
        if (ClampedNarrow<qint16>(AValue) == FSpeed)
            return;
        FSpeed = ClampedNarrow<qint16>(AValue);
    }
    FireChange();
}

void TRegionDisplayInfo::SetDelay(qint32 AValue)
{
    if (IRegionDisplayItem* Item = CurrentItem()) {
        // Compared with the item's stored stay time rather than GetDelay, so an item that reads 0
        // while scrolling still takes a new value.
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
    // Narrowed the same way as Speed before comparing, so an out-of-range repeat raises no event.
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

const TTableRows<TRegionDisplayInfo>& TRegionDisplayInfo::Rows()
{
    using R = TTableRows<TRegionDisplayInfo>;
    using T = TRegionDisplayInfo;
    // The fallbacks are the values of a new object.
    static const R Map = [] {
        // Built once on the first call, with no owner; a NULL Speed column therefore reads as 1
        // and a NULL ModeIndex as 3.
        const T Defaults;
        return R(
            QStringLiteral("RegionDisplayInfo"),
            {R::Given(QStringLiteral("ID")),
             R::Field(QStringLiteral("ModeIndex"), &T::FModeIndex, ColumnRead::IntOr(Defaults.FModeIndex)),
             R::Field(QStringLiteral("Style"), &T::FStyle, ColumnRead::NarrowIntOr<qint16>(Defaults.FStyle)),
             R::Field(QStringLiteral("ClearMode"), &T::FClearMode,
                      ColumnRead::NarrowIntOr<qint16>(Defaults.FClearMode)),
             R::Field(QStringLiteral("Speed"), &T::FSpeed, ColumnRead::NarrowIntOr<qint16>(Defaults.FSpeed)),
             R::Field(QStringLiteral("Delay"), &T::FDelay, ColumnRead::IntOr(Defaults.FDelay)),
             R::Field(QStringLiteral("TiaoDian"), &T::FTiaoDian, ColumnRead::NarrowIntOr<qint16>(Defaults.FTiaoDian))});
    }();
    return Map;
}

void TRegionDisplayInfo::SaveToDatabase(TProjectDatabase& ADb, int AId) const
{
    // ID comes from AId and every other column from the own fields, never from a picture item.
    Rows().Insert(ADb, *this, {AId});
}

void TRegionDisplayInfo::LoadFromDatabase(TProjectDatabase& ADb, int AId)
{
    try {
        TSqlStatement Query = ADb.Query(QStringLiteral("select * from RegionDisplayInfo where ID=?"), {AId});
        // When Step finds no row, the fields keep their current values.
        if (Query.Step())
            Rows().Load(Query, *this);
    } catch (const ESqlError&) {
        // A failed load keeps every value.
    }
}
