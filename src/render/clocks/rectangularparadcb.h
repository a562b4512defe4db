// The card's rectangle record of an area or of one picture inside an area
// (8 bytes in a card file): X, Y, Width and Height in dots as 16-bit values.
// The dial renderer gives one for each of the 60 pictures of a hand, so that
// the card knows where to draw it.
#pragma once

#include <QList>
#include <QtGlobal>

struct RECTANGULARPARADCB
{
    // Held in this order; written to a file as X, Y, Width, Height
    // (DataStructBinaryWriter::WriteRectangle).
    qint16 Height = 0;
    qint16 Width = 0;
    qint16 X = 0;
    qint16 Y = 0;

    // Each value keeps its low 16 bits.
    static constexpr RECTANGULARPARADCB Create(int AX, int AY, int AWidth, int AHeight)
    {
        RECTANGULARPARADCB R;
        R.Height = qint16(AHeight);
        R.Width = qint16(AWidth);
        R.X = qint16(AX);
        R.Y = qint16(AY);
        return R;
    }

    constexpr bool operator==(const RECTANGULARPARADCB& Other) const = default;
};

// A list of rectangle records, held by value.
using TRectangularParaList = QList<RECTANGULARPARADCB>;
