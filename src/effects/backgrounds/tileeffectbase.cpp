/*
 * Drives every tile background. Create fixes the tile size and grid. MakeElements renders the
 * shape at growing and/or shrinking frame indexes through RenderTile. RecordTileFrame turns each
 * rendered frame into one icon plus one step on every tile's track. Elements are stored column by
 * column and all tiles get identical steps, so they animate in lockstep.
 */
#include "effects/backgrounds/tileeffectbase.h"

#include "common/colour/colorfilter.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// A bounds width rounded up to whole dots; floating noise just above a
// whole number does not count as another dot.
int RoundedUpWidth(const QRectF& ABounds)
{
    // E.g. 5.0000000001 gives 5 and 5.2 gives 6.
    return std::max(0, int(std::ceil(ABounds.width() - 1e-9)));
}

} // namespace

void TileEffectBase::Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea)
{
    DynamicBackgroundEffectBase::Create(AProgram, AArea);
    const int W = std::max(0, AArea.Width);
    const int H = std::max(0, AArea.Height);
    TileSize = 32;
    ZoomMode = 0;
    // E.g. 100 × 40 keeps 32-dot tiles in 3 columns and 1 row; 20 × 40 uses 20-dot tiles in 1
    // column and 2 rows; a side of 0 gives size 0 and no elements.
    if (W < 32 || H < 32)
        TileSize = std::min(W, H);
    TileColumns = TileSize > 0 ? W / TileSize : 0;
    TileRows = TileSize > 0 ? H / TileSize : 0;
    ElementCount = TileColumns * TileRows;
    UseIconIndex = true;
}

std::unique_ptr<TLedBitmap> TileEffectBase::RenderTile(int ASize, QRectF& ABounds, int& /*AElement*/)
{
    const QPainterPath Shape = GetShape(ASize);
    ABounds = Shape.boundingRect();
    // At least 1 × 1, so a zero tile size still yields a picture to draw on.
    auto Picture = std::make_unique<TLedBitmap>(std::max(1, TileSize), std::max(1, TileSize));
    Picture->Clear(GetColorFilter().DefaultColor().GetArgb());
    QPainter Painter(&Picture->Image());
    // With antialiasing off and a 1-dot pen, the outline stays on whole dots in the single draw
    // colour.
    Painter.setRenderHint(QPainter::Antialiasing, false);
    Painter.setPen(QPen(QColor::fromRgba(TLedColor::Create(DrawColor).Argb), 1.0));
    Painter.drawPath(Shape);
    return Picture;
}

void TileEffectBase::MakeElements()
{
    if (TileSize <= 0 || ElementCount <= 0)
        return;
    const int T = TileSize;
    // E.g. T = 32 gives Q = 8, so growing stops once the drawn width reaches 24, and LastIndex is
    // 72.
    const int Q = T / 4;
    // Every shape grows by at least half a dot per index; the bound only
    // guards against a shape that would stop growing.
    const int LastIndex = 2 * T + 8;
    int Index = 0;
    int Width = 0;
    int Element = -1;
    while (T - Q > Width && Index <= LastIndex) {
        QRectF Bounds;
        std::unique_ptr<TLedBitmap> Picture = RenderTile(Index, Bounds, Element);
        Width = RoundedUpWidth(Bounds);
        // Shrinking alone: this pass only measures.
        if (ZoomMode != 1)
            RecordTileFrame(Index, std::move(Picture), Width);
        ++Index;
    }
    // Index is one past the last rendered index. The do-while records it and each lower index down
    // to 1, so index 0 is never repeated: if growing recorded 0 to 5, this records 6, 5, 4, 3, 2,
    // 1.
    if ((ZoomMode == 1 || ZoomMode == 2) && Index > 0) {
        do {
            QRectF Bounds;
            std::unique_ptr<TLedBitmap> Picture = RenderTile(Index, Bounds, Element);
            Width = RoundedUpWidth(Bounds);
            RecordTileFrame(Index, std::move(Picture), Width);
            --Index;
        } while (Index != 0);
    }
}

void TileEffectBase::RecordTileFrame(int AFrame, std::unique_ptr<TLedBitmap> APicture, int AWidth)
{
    // Frames with equal rounded-up widths come back with the same icon index here.
    const int Icon = CachedIcon(AWidth, std::move(APicture));
    for (int Column = 0; Column < TileColumns; ++Column) {
        for (int Row = 0; Row < TileRows; ++Row) {
            // Column-major order: with 2 rows, column 1 row 0 is slot 2.
            std::unique_ptr<ElementInitialInfo>& Slot = Elements[size_t(Column * TileRows + Row)];
            const int X = Column * TileSize;
            const int Y = Row * TileSize;
            if (!Slot) {
                Slot = std::make_unique<ElementInitialInfo>();
                Slot->X = qint16(X);
                Slot->Y = qint16(Y);
                Slot->IconIndex = qint16(Icon);
            }
            // A call for frame 0 only creates the slots with their start icon and place and
            // appends no step.
            if (AFrame <= 0)
                continue;
            // A shape of width 0 becomes a hiding step with icon -1; any other width becomes a
            // Flag 1 step that shows this frame's icon in place.
            if (AWidth > 0) {
                LOCUSPARADCB Step = LOCUSPARADCB::Create(Icon);
                Step.Flag = 1;
                Slot->Locus.append(Step);
                Slot->LastX = qint16(X);
                Slot->LastY = qint16(Y);
            } else {
                Slot->Locus.append(LOCUSPARADCB::Create(-1));
            }
        }
    }
}
