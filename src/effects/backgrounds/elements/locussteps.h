// Appends steps to an element's track so that every value fits its card
// field: a move beyond a signed byte becomes consecutive steps that each
// fit and together land where the move meant to (every part carries the
// step's own icon and flag, so the element looks the same in the frames in
// between; the last part also carries its count), and a slide longer than
// the 16-bit count becomes several slides.
#pragma once

#include "effects/records/locusparadcb.h"

class TLocusSteps
{
public:
    // The furthest a single step moves along one axis.
    static constexpr int MaxForward = 127;
    static constexpr int MaxBackward = -128;
    static constexpr int MaxCount = 32767;

    // Appends the step (icon, offsets in dots, flag, count) to ASteps, split
    // as described above. Returns the number of records appended.
    static int Append(TLocusParaList& ASteps, int AIconIndex, int ADeltaX, int ADeltaY, int AFlag, int ACount);
    // How many parts a move of ADelta dots needs.
    static int PartsFor(int ADelta);
};
