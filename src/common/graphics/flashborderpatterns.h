// The running-border patterns: one picture per (family, index), whose height
// is the border thickness in dots. The pictures themselves belong to the
// program's built-in resources; whoever provides them installs a loader here
// at start-up. Until one is installed there are no patterns.
//
// Safe from any thread.
#pragma once

#include <QImage>
#include <functional>

// Gives the pattern of family 1..4 (1 single colour, 2 flash colour,
// 3 seven colours, 4 full colour) and index within the family, or a null
// image when there is no such pattern.
using TBorderPatternLoader = std::function<QImage(int AFamily, int AIndex)>;

// Installs the loader (an empty function removes it).
void SetBorderPatternLoader(TBorderPatternLoader ALoader);

// A copy of the pattern (AFamily, AIndex); a null image when there is no such
// pattern, no loader is installed or the loader failed.
QImage LoadBorderBitmap(int AFamily, int AIndex);
