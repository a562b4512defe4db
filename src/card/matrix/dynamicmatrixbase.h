// The common part of the two matrices of moving elements (a flash text and a
// program's dynamic background): takes an effect's card description (icons,
// element records, one track per element, frame count) into a
// DynamicBinaryMatrixInfo, packing every icon into dot words, and counts the
// bytes of that part for the file's body length.
#pragma once

#include "card/matrix/binary/dynamicbinarymatrixinfo.h"
#include "card/matrix/matrixbase.h"

class DynamicEffect;

class DynamicMatrixBase : public MatrixBase
{
public:
    // Copies AEffect's frame count, records and tracks into AInfo and packs
    // each icon on the colour filter's default colour for AColorKind. An
    // element is left out (with its track) when ASkip says so or when it, or
    // one of its showing steps, names an icon the effect does not have: the
    // card must never read a picture that is not in the file. Returns the
    // number of elements left out.
    int TakeEffect(const DynamicEffect& AEffect, DynamicBinaryMatrixInfo& AInfo, quint8 AColorKind,
                   const std::vector<bool>& ASkip = {}) const;
    // The bytes of the moving part: 12 per element, 8 per icon, 8 per track
    // step and the icons' dot words.
    static qint64 MovingPartLength(const DynamicBinaryMatrixInfo& AInfo);
    // Whether an element and its track name only icons below AIconCount (or
    // -1, hidden).
    static bool ShowsOnlyKnownIcons(const ELEMENTPARADCB& AElement, const TLocusParaList& ATrack, int AIconCount);
};
