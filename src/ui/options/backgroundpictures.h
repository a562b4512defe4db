// The pictures of the custom dynamic-background dialog: the 26 element shapes
// (0..25) and the 12 actions (0..11), each on a black square of ASide pixels.
// The element pictures are the shapes the background effects draw.
#pragma once

#include <QImage>

namespace BackgroundPictures {

constexpr int ElementCount = 26;
constexpr int ActionCount = 12;

// Element AIndex drawn white, as the effects draw it; a number outside
// 0..25 draws a circle.
QImage ElementPicture(int AIndex, int ASide);
// A symbol of action AIndex (ripple, comet, zoom in, zoom out, breathe,
// reflect, radiate, rotate, still, move, open from the middle, flicker); an
// empty black square outside 0..11.
QImage ActionPicture(int AIndex, int ASide);

} // namespace BackgroundPictures
