/*
 * Renders a tile of the growing action from the program's element list, in its element colour, at
 * size ASize in a TileSize box. ABounds and AElement are passed through by reference.
 */
#include "effects/backgrounds/actionzoomouteffect.h"

#include "effects/backgrounds/dynamicbackgroundelement.h"

std::unique_ptr<TLedBitmap> ActionZoomOutEffect::RenderTile(int ASize, QRectF& ABounds, int& AElement)
{
    return TDynamicBackgroundElement::MakeElementBitmap(Program, ASize, TileSize, Program.DynamicBackgroundElements,
                                                        Program.DynamicBackgroundElementColor, ABounds, AElement);
}
