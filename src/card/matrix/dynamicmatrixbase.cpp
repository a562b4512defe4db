/*
 * Copies an effect's card description into the info, packing its icons and leaving out elements
 * that name icons which do not exist. It also sums the bytes of that moving part.
 */
#include "card/matrix/dynamicmatrixbase.h"

#include "common/colour/colorfilter.h"
#include "effects/player/dynamiceffect.h"

#include <algorithm>

int DynamicMatrixBase::TakeEffect(const DynamicEffect& AEffect, DynamicBinaryMatrixInfo& AInfo, quint8 AColorKind,
                                  const std::vector<bool>& ASkip) const
{
    const TLedColor Background = GetColorFilter().DefaultColor();
    AInfo.IconDots.clear();
    AInfo.IconDots.reserve(AEffect.Icons.size());
    for (const std::unique_ptr<TLedBitmap>& Icon : AEffect.Icons)
        AInfo.IconDots.push_back(Icon ? MakeMatrix(*Icon, Background, AColorKind) : TDotWords());
    AInfo.IconRecords = AEffect.IconRecords;
    AInfo.FrameCount = qint16(std::clamp(AEffect.FrameCount, 0, 0x7FFF));

    // An icon index counts as valid only when both its record and its bitmap exist.
    const int IconCount = int(std::min<qsizetype>(AEffect.IconRecords.size(), qsizetype(AEffect.Icons.size())));
    AInfo.ElementRecords.clear();
    AInfo.LocusLists.clear();
    int Dropped = 0;
    for (qsizetype I = 0; I < AEffect.ElementRecords.size(); ++I) {
        const ELEMENTPARADCB& Element = AEffect.ElementRecords.at(I);
        // An element without a track is given an empty one.
        const TLocusParaList Track = I < AEffect.LocusLists.size() ? AEffect.LocusLists.at(I) : TLocusParaList();
        const bool Skipped = size_t(I) < ASkip.size() && ASkip[size_t(I)];
        if (Skipped || !ShowsOnlyKnownIcons(Element, Track, IconCount)) {
            ++Dropped;
            continue;
        }
        ELEMENTPARADCB Record = Element;
        // Step counts are capped at 0x7FFF and the track is cut to match, so count and list agree:
        // a track of 40000 steps keeps 32767.
        Record.StepCount = qint16(std::min<qsizetype>(Track.size(), 0x7FFF));
        AInfo.ElementRecords.append(Record);
        AInfo.LocusLists.append(Track.mid(0, Record.StepCount));
    }
    return Dropped;
}

qint64 DynamicMatrixBase::MovingPartLength(const DynamicBinaryMatrixInfo& AInfo)
{
    qint64 Steps = 0;
    for (const TLocusParaList& Track : AInfo.LocusLists)
        Steps += Track.size();
    // For example, 2 elements, 3 icons and 10 steps give 24 + 24 + 80 = 128 bytes, plus the icons'
    // words.
    return 12 * qint64(AInfo.ElementRecords.size()) + 8 * qint64(AInfo.IconRecords.size()) + 8 * Steps +
           GetTotalByteSize(AInfo.IconDots);
}

bool DynamicMatrixBase::ShowsOnlyKnownIcons(const ELEMENTPARADCB& AElement, const TLocusParaList& ATrack,
                                            int AIconCount)
{
    // -1: the element starts hidden (a staggered effect shows it later).
    if (AElement.IconIndex != -1 && (AElement.IconIndex < 0 || AElement.IconIndex >= AIconCount))
        return false;
    // Only steps with Flag 1 name a picture; the indices of other steps are not checked.
    for (const LOCUSPARADCB& Step : ATrack) {
        // A step that shows a picture names it; -1 hides the element.
        if (Step.Flag == 1 && Step.IconIndex != -1 && (Step.IconIndex < 0 || Step.IconIndex >= AIconCount))
            return false;
    }
    return true;
}
