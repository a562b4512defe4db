/*
 * Sizes and places the pieces of a timing layout. AddSize totals a layout with the same Gap that
 * PlaceSize then steps by, so the positions PlaceSize gives agree with the totals used to centre
 * the block.
 */
#include "card/matrix/timingmaker.h"

#include <QPainter>

void TimingMaker::AddSize(const QSize& ASize, int& AWidth, int& AHeight, bool ATwoLine, bool AIsLast)
{
    if (ATwoLine) {
        AHeight += ASize.height() + (AIsLast ? 0 : Gap);
    } else {
        AWidth += ASize.width() + (AIsLast ? 0 : Gap);
        // On one line the height is replaced, not summed, so the total height is that of the last
        // piece added.
        AHeight = ASize.height();
    }
}

void TimingMaker::AddPieceSize(const TLedBitmap* ABitmap, int& AWidth, int& AHeight, bool ATwoLine, bool AIsLast)
{
    if (ABitmap)
        AddSize(ABitmap->GetSize(), AWidth, AHeight, ATwoLine, AIsLast);
}

QPoint TimingMaker::PlaceSize(const QSize& ASize, int& APos, bool ATwoLine, int ARegionWidth, int AX, int AY)
{
    if (ATwoLine) {
        // The x ignores AX and centres on ARegionWidth. A 30-wide piece in a 64-wide region goes
        // at x 17.
        const QPoint At((ARegionWidth - ASize.width()) / 2, AY + APos);
        APos += ASize.height() + Gap;
        return At;
    }
    const QPoint At(AX + APos, AY);
    APos += ASize.width() + Gap;
    return At;
}

QPoint TimingMaker::PlacePiece(const TLedBitmap* ABitmap, int& APos, bool ATwoLine, int ARegionWidth,
                               QPainter& APainter, int AX, int AY)
{
    // A missing piece takes no room, so the next piece starts where this one would have.
    if (!ABitmap)
        return {};
    const QPoint At = PlaceSize(ABitmap->GetSize(), APos, ATwoLine, ARegionWidth, AX, AY);
    APainter.drawImage(At, ABitmap->Image());
    return At;
}

QSize TimingMaker::SumSizes(std::initializer_list<const TLedBitmap*> ABitmaps)
{
    QSize Total;
    for (const TLedBitmap* Bitmap : ABitmaps)
        if (Bitmap) {
            Total.setWidth(Total.width() + Bitmap->GetWidth());
            // Only the last non-null bitmap's height is kept, matching AddSize's one-line rule.
            Total.setHeight(Bitmap->GetHeight());
        }
    return Total;
}
