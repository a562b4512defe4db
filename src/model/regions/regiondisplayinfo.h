// How a region's content enters the screen: display mode, flash-text effect
// style, speed, stay time and jump dots. Each region owns one (stored as a
// RegionDisplayInfo row). For a picture region the values of the item being
// edited are read and written instead of the own fields (except the row,
// which always holds the own fields).
//
// Runs on the user-interface thread.
#pragma once

#include "effects/transitions/animatetype.h"
#include "model/project/changetargetlink.h"

class TProjectDatabase;
template <class T>
class TTableRows;

class IRegionSettingsOwner;
class IRegionDisplayItem;

class TRegionDisplayInfo
{
public:
    // ModeIndex 3, Speed 1, Delay 0, TiaoDian 0, Style 0, ClearMode 0.
    // AOwner may be null (then it acts as a region of no special kind); it
    // must outlive this object.
    explicit TRegionDisplayInfo(IRegionSettingsOwner* AOwner = nullptr);
    TRegionDisplayInfo(const TRegionDisplayInfo&) = delete;
    TRegionDisplayInfo& operator=(const TRegionDisplayInfo&) = delete;

    IRegionSettingsOwner* Owner() const { return FOwner; }

    // The own fields, as stored.
    // Index in the editor's list of display modes (see displaymodes.h).
    qint32 ModeIndex() const { return FModeIndex; }
    // Flash-text effect (DynamicTextEffectType 0..15) of a flash-text region.
    qint32 Style() const { return FStyle; }
    // Stored and loaded only.
    qint32 ClearMode() const { return FClearMode; }
    // 1 (fastest) .. 20 (slowest).
    qint32 Speed() const { return FSpeed; }
    // Stay time in seconds after each page.
    qint32 Delay() const { return FDelay; }
    // Jump-dot count given to the card.
    qint32 TiaoDian() const { return FTiaoDian; }

    const TChangeTarget& ChangeTarget() const { return FChangeTarget.Target(); }
    // Announces through a copy of ATarget (a free-standing display info).
    void SetChangeTarget(const TChangeTarget& ATarget) { FChangeTarget.Set(ATarget); }
    // Announces through ATarget itself (the owner's; null: nowhere); it must
    // outlive this object or be replaced first.
    void ShareChangeTarget(const TChangeTarget* ATarget) { FChangeTarget.Share(ATarget); }

    // The values in force: the current item's for a picture region that has
    // one, else the own fields.
    qint32 GetModeIndex() const;
    qint32 GetSpeed() const;
    qint32 GetTiaoDian() const;
    // 0 while a text region or the current picture item scrolls continuously;
    // the current item's stay time; else the own Delay.
    qint32 GetDelay() const;
    // The transition of the own ModeIndex: 51 for mode 3 and 53 for mode 2
    // when the text region scrolls continuously to the left, 52 for mode 5
    // when the current picture item scrolls up continuously, else the
    // display-mode table's entry (an index outside the table is clamped).
    AnimateType GetAnimateType() const;

    // Text region only: its continuous-left flag (false for other kinds) /
    // passes the value to it (other kinds ignore it).
    bool GetContinuousLeft() const;
    void SetContinuousLeft(bool AValue);
    // Picture region with a current item only: that item's continuous-up
    // flag (false otherwise) / passes the value to it.
    bool GetContinuousTop() const;
    void SetContinuousTop(bool AValue);

    // Picture region with a current item: the item's mode when it differs,
    // then its continuous-up flag cleared. Other regions: the own field when
    // it differs, then a text region's continuous-left flag cleared. Then
    // Settings is announced. Nothing at all when unchanged.
    void SetModeIndex(qint32 AValue);
    // Into the current picture item, else the own field; nothing when
    // unchanged (SetDelay compares with the item's GetDisplayDelay), else
    // Settings is announced.
    void SetSpeed(qint32 AValue);
    void SetDelay(qint32 AValue);
    void SetTiaoDian(qint32 AValue);
    // Store the own field and announce Settings when it changed.
    // Style, ClearMode, Speed and TiaoDian are kept within -32768..32767.
    void SetStyle(qint32 AValue);
    void SetClearMode(qint32 AValue);

    // Writes the row AId of RegionDisplayInfo with the own fields. A failing
    // insert throws ESqlError (the caller's transaction undoes the save).
    void SaveToDatabase(TProjectDatabase& ADb, int AId) const;
    // Reads the row AId into the own fields, without events and without
    // touching a picture item. No row or a failing read changes nothing; a
    // NULL or missing column gives that field's default above.
    void LoadFromDatabase(TProjectDatabase& ADb, int AId);

private:
    // The current picture item, or null.
    IRegionDisplayItem* CurrentItem() const;
    void FireChange();

    IRegionSettingsOwner* const FOwner;
    TChangeTargetLink FChangeTarget;
    // The mode index and the stay time keep all 32 bits; the small numbers
    // (an effect, a speed, a dot count) are held in 16.
    qint32 FModeIndex = 3;
    qint32 FDelay = 0;
    qint16 FStyle = 0;
    qint16 FClearMode = 0;
    qint16 FSpeed = 1;
    qint16 FTiaoDian = 0;

    // The columns of a RegionDisplayInfo row.
    static const TTableRows<TRegionDisplayInfo>& Rows();
};
