// The tile backgrounds: the area is cut into square tiles and one shape
// grows, shrinks, or grows and then shrinks in every tile at once. No tile
// moves; each frame only changes the icon every tile shows, and frames whose
// shapes have the same rounded-up width share one icon. The subclasses only
// supply the shape (GetShape) or the whole tile picture (RenderTile).
#pragma once

#include "effects/backgrounds/dynamicbackgroundeffectbase.h"

#include <QPainterPath>
#include <QRectF>

class TileEffectBase : public DynamicBackgroundEffectBase
{
public:
    // Tiles of 32 dots, or of the smaller side when a side is below 32; one
    // element per whole tile (the dots right and below the last whole tile
    // stay empty). Each element starts on the icon of its first frame.
    void Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea) override;

    // Side T of a tile in dots.
    int TileSize = 0;
    int TileColumns = 0;
    int TileRows = 0;
    // 0 grow, 1 shrink, 2 grow then shrink.
    quint8 ZoomMode = 0;

    // The classic shapes are outlined in DrawColor; the frame index ASize is
    // the shape's size.
    virtual QPainterPath GetShape(int ASize) const = 0;
    // A new T by T picture of frame index ASize, cleared to the background
    // colour; ABounds receives the drawn shape's bounds (its width decides
    // the icon and when growing stops). AElement is the element number of
    // the tiles that draw program elements (-1: not picked yet). Base: the
    // outline of GetShape(ASize).
    virtual std::unique_ptr<TLedBitmap> RenderTile(int ASize, QRectF& ABounds, int& AElement);

protected:
    // Grows while the drawn width is below T - T div 4, records each frame
    // (or only measures, when shrinking alone), then shrinks from one index
    // above the last growing frame down to index 1.
    void MakeElements() override;

private:
    void RecordTileFrame(int AFrame, std::unique_ptr<TLedBitmap> APicture, int AWidth);
};
