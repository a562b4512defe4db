// The common base of the dynamic effects: the lists an effect fills for a
// preview frame (glyphs and their places) or for the card (icons, their
// records, the elements and one step list per element).
//
// An effect object serves one request and is used by one thread.
#pragma once

#include "common/graphics/ledbitmap.h"
#include "common/graphics/ledrect.h"
#include "effects/player/ieffect.h"
#include "effects/records/elementparadcb.h"
#include "effects/records/icoparadcb.h"
#include "effects/records/locusparadcb.h"

#include <QList>
#include <memory>
#include <vector>

class DynamicEffect : public IEffect
{
public:
    DynamicEffect() = default;
    DynamicEffect(const DynamicEffect&) = delete;
    DynamicEffect& operator=(const DynamicEffect&) = delete;

    // Base: null.
    std::unique_ptr<TLedBitmap> GetBitmap() override { return nullptr; }
    // Base: null, and AFrameCount stays as the caller set it.
    std::unique_ptr<TLedBitmap> GetFrameBitmap(int AFrameIndex, int& AFrameCount) override { return nullptr; }
    // Base: nothing.
    void MakeBinary() override {}

    // Appends ABitmap to Icons and its size to IconRecords; returns its index.
    int AddIcon(std::unique_ptr<TLedBitmap> ABitmap);

    // Frames of one cycle of the effect.
    int FrameCount = 0;
    // Glyphs of a preview frame, or the icons of the card description (owned).
    std::vector<std::unique_ptr<TLedBitmap>> Icons;
    // Places of the glyphs of a preview frame, in the order of Icons.
    QList<TLedRect> Rects;
    TElementParaList ElementRecords;
    TIcoParaList IconRecords;
    // One step list per element, in the order of ElementRecords.
    QList<TLocusParaList> LocusLists;
};
