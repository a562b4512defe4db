// The base of the dynamic-background effects. The card does not receive
// frames of a background: it receives a few pictures (icons), elements with
// a start place and icon, and per element a list of steps that move it and
// change its icon frame by frame. The concrete effects describe their
// elements (MakeElements); this base turns them into the card records and
// offers what the effects share: the element count of an area, random
// numbers, icons and the icon cache, and the frame recording rule.
//
// An effect object serves one program and area, builds its card data once
// and is used by one thread.
#pragma once

#include "effects/backgrounds/backgroundsnapshot.h"
#include "effects/player/dynamiceffect.h"
#include "effects/player/elementinitialinfo.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class DynamicBackgroundEffectBase : public DynamicEffect
{
public:
    // The colour the classic effects draw their shapes in (TColor 255, red).
    static constexpr TColor DrawColor = 255;

    // Keeps the program and the area; one element per 4096 dots of the area
    // (rounded up) and a spawn budget of 4 per element.
    virtual void Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea);

    // Backgrounds have no still picture: raises ELedException("NotImplemented").
    std::unique_ptr<TLedBitmap> GetBitmap() override;
    // A placeholder frame: the frame count is W - 1, the frame a transparent
    // W × H picture with an 8 × 8 square in DrawColor at column AFrameIndex,
    // row 0.
    std::unique_ptr<TLedBitmap> GetFrameBitmap(int AFrameIndex, int& AFrameCount) override;
    // Makes ElementCount × SlotMultiplier slots, lets the effect fill them,
    // then converts every slot in order. A slot the effect left empty becomes
    // an element at 0, 0 with icon 0 and no steps (counted in EmptySlots).
    void MakeBinary() override;

    // A uniform number in 0 .. ARange - 1 (TLedRandom).
    static int Random(int ARange);
    // Adds an 8 × 8 icon cleared to the background colour.
    int AddDefaultIcon();
    // The icon of size key AKey: the cached one, or ABitmap added (the
    // default icon for a key of 0 or less) and remembered.
    int CachedIcon(int AKey, std::unique_ptr<TLedBitmap> ABitmap);
    // The frame recording rule: records slot ASlot at frame AFrame (from 0)
    // at (AX, AY) with size key AKey (0: gone). The first call creates the
    // slot; later frames add a hide step (key 0) or a move-and-show step. A
    // move that does not fit the card's signed byte becomes several steps
    // that each fit, the last one showing the icon.
    void RecordFrame(int ASlot, int AFrame, int AX, int AY, int AKey);

    QHash<int, int> IconCache;
    bool KeepFrameCount = false;
    bool UseIconIndex = false;
    int SlotMultiplier = 1;
    int ElementCount = 0;
    int SpawnBudget = 0;
    int SpawnCount = 0;
    TBackgroundSnapshot Program;
    TLedRect Area;
    // One slot per element; null where the effect made none.
    std::vector<std::unique_ptr<ElementInitialInfo>> Elements;
    // Slots MakeBinary found empty.
    int EmptySlots = 0;
    // Set when the effect cannot be shown on its area or program and made no
    // elements: the note the send log gives (from the language handler).
    QString LeftOutNote;
    // The pictures of the program the effect could not read (each shown
    // black instead), one text each naming the file and why, for the user.
    QStringList UnreadablePictures;

protected:
    // Fills Elements, adds the icons and sets FrameCount as the effect needs.
    virtual void MakeElements() = 0;
};
