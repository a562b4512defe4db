/*
 * Adds an icon: the bitmap goes to Icons and its size to IconRecords at the same index, with a
 * null bitmap recorded as 0 × 0.
 */
#include "effects/player/dynamiceffect.h"

int DynamicEffect::AddIcon(std::unique_ptr<TLedBitmap> ABitmap)
{
    IconRecords.append(ICOPARADCB::Create(ABitmap ? ABitmap->GetWidth() : 0, ABitmap ? ABitmap->GetHeight() : 0));
    Icons.push_back(std::move(ABitmap));
    return int(Icons.size()) - 1;
}
