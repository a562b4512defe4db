/*
 * Draws a tile of the growing action as a program element, where CircleEffect would draw a circle.
 * ABounds and AElement are passed on by reference to the element maker.
 */
#include "effects/backgrounds/actions/actionzoomouteffect.h"

#include "effects/backgrounds/elements/dynamicbackgroundelement.h"

std::unique_ptr<TLedBitmap> ActionZoomOutEffect::RenderTile(int ASize, QRectF& ABounds, int& AElement)
{
    return TDynamicBackgroundElement::MakeElementBitmap(Program, ASize, TileSize, Program.DynamicBackgroundElements,
                                                        Program.DynamicBackgroundElementColor, ABounds, AElement);
}
