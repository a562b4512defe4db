/*
 * Create resets the shared state for one program and area. MakeBinary makes the slots, lets the
 * effect's MakeElements fill them and turns each slot into a locus list and an element record.
 * IconCache maps size keys to icon indices, so each size is added once. RecordFrame turns
 * frame-by-frame positions into steps relative to the last shown position.
 */
#include "effects/backgrounds/dynamicbackgroundeffectbase.h"

#include "common/colour/colorfilter.h"
#include "common/core/ledexception.h"
#include "common/core/ledrandom.h"
#include "effects/backgrounds/elements/locussteps.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

void DynamicBackgroundEffectBase::Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea)
{
    SlotMultiplier = 1;
    SpawnCount = 0;
    Program = AProgram;
    Area = AArea;
    // The doubles keep large areas from overflowing: 64 × 32 = 2048 dots gives 1 element, 128 × 64
    // gives 2, and an empty area gives 0.
    const double Dots = double(std::max(0, AArea.Width)) * double(std::max(0, AArea.Height));
    ElementCount = int(std::ceil(Dots / 4096.0));
    SpawnBudget = 4 * ElementCount;
    // Clearing the cache means no key maps to an icon index from an earlier Create.
    IconCache.clear();
}

std::unique_ptr<TLedBitmap> DynamicBackgroundEffectBase::GetBitmap()
{
    throw ELedException(QStringLiteral("NotImplemented"));
}

std::unique_ptr<TLedBitmap> DynamicBackgroundEffectBase::GetFrameBitmap(int AFrameIndex, int& AFrameCount)
{
    AFrameCount = Area.Width - 1;
    auto Frame = std::make_unique<TLedBitmap>(std::max(1, Area.Width), std::max(1, Area.Height));
    QPainter Painter(&Frame->Image());
    Painter.fillRect(QRect(AFrameIndex, 0, 8, 8), QColor::fromRgba(TLedColor::Create(DrawColor).Argb));
    return Frame;
}

void DynamicBackgroundEffectBase::MakeBinary()
{
    const int Slots = std::max(0, ElementCount * SlotMultiplier);
    Elements.clear();
    Elements.resize(size_t(Slots));
    MakeElements();
    EmptySlots = 0;
    for (int I = 0; I < Slots; ++I) {
        // The effect may have resized Elements, so slots past its end count as empty.
        const ElementInitialInfo* Element = I < int(Elements.size()) ? Elements[size_t(I)].get() : nullptr;
        ELEMENTPARADCB Record;
        if (!Element) {
            ++EmptySlots;
            LocusLists.append(TLocusParaList());
            ElementRecords.append(Record);
            // Without KeepFrameCount, each slot overwrites FrameCount, so the last slot decides
            // it: 1 when that slot is empty, otherwise its step count + 1.
            if (!KeepFrameCount)
                FrameCount = 1;
            continue;
        }
        LocusLists.append(Element->Locus);
        Record.StepCount = qint16(Element->Locus.size());
        Record.X = Element->X;
        Record.Y = Element->Y;
        Record.IconIndex = UseIconIndex ? Element->IconIndex : qint16(I);
        ElementRecords.append(Record);
        if (!KeepFrameCount)
            FrameCount = int(Element->Locus.size()) + 1;
    }
}

int DynamicBackgroundEffectBase::Random(int ARange)
{
    // A range of 0 or less returns 0 without using the generator.
    return ARange > 0 ? int(TLedRandom::Bounded(quint32(ARange))) : 0;
}

int DynamicBackgroundEffectBase::AddDefaultIcon()
{
    auto Icon = std::make_unique<TLedBitmap>(8, 8);
    Icon->Clear(GetColorFilter().DefaultColor().GetArgb());
    return AddIcon(std::move(Icon));
}

int DynamicBackgroundEffectBase::CachedIcon(int AKey, std::unique_ptr<TLedBitmap> ABitmap)
{
    const auto It = IconCache.constFind(AKey);
    if (It != IconCache.constEnd())
        return *It;
    // A key of 0 or less, or a null bitmap, gets the default icon. The index is remembered under
    // the key, so every later call with that key returns it.
    const int Index = AKey <= 0 || !ABitmap ? AddDefaultIcon() : AddIcon(std::move(ABitmap));
    IconCache.insert(AKey, Index);
    return Index;
}

void DynamicBackgroundEffectBase::RecordFrame(int ASlot, int AFrame, int AX, int AY, int AKey)
{
    if (ASlot < 0 || ASlot >= int(Elements.size()))
        return;
    std::unique_ptr<ElementInitialInfo>& Slot = Elements[size_t(ASlot)];
    // A key that is not cached gives icon 0.
    const int Icon = IconCache.value(AKey, 0);
    if (!Slot) {
        Slot = std::make_unique<ElementInitialInfo>();
        Slot->X = Slot->LastX = qint16(AX);
        Slot->Y = Slot->LastY = qint16(AY);
        Slot->IconIndex = qint16(Icon);
    }
    // Frame 0 only places the slot. The first call for a slot should be frame 0, or that frame's
    // step is lost.
    if (AFrame == 0)
        return;
    if (AKey <= 0) {
        // LastX and LastY stay unchanged, so the next shown step moves from the last shown
        // position.
        Slot->Locus.append(LOCUSPARADCB::Create(-1));
        return;
    }
    // The move is relative to the last shown position: from (10, 10) to (13, 7) it is (3, -3).
    TLocusSteps::Append(Slot->Locus, Icon, AX - Slot->LastX, AY - Slot->LastY, 1, 0);
    Slot->LastX = qint16(AX);
    Slot->LastY = qint16(AY);
}
