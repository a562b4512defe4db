/*
 * Draws the colour test patterns offered for a screen's colour mode. Each mode selects one static
 * table holding a palette, a set of band shapes and some colour sequences. Count gives how many
 * pictures that table yields, and Draw renders one by index. Picture 0 shows the palette in
 * one-dot diagonal bands. Each later index picks a sequence and a shape, drawn as a square whose
 * side is the number of colours times the band width, with the colours repeating band after band.
 */
#include "common/colour/ledcolorpatterns.h"

#include "common/colour/ledcolor.h"
#include "common/colour/signcolorconstants.h"

#include <QList>

namespace {

enum class TShape { Horizontal, Vertical, Falling, Rising, Checks };

struct TTable
{
    QList<TColor> Palette;            // the colours of the random picture
    QList<TShape> Shapes;
    QList<QList<TColor>> Sequences;
};

// Keeps the table's order and any repeats, dropping only entries equal to the LED black colour.
QList<TColor> NonBlack(const TColorDynArray& Table)
{
    QList<TColor> Colors;
    for (TColor Color : Table) {
        if (Color != GetLedBlackColor())
            Colors.append(Color);
    }
    return Colors;
}

// TColor values are in $00BBGGRR order, so Blue has its byte high and Red low.
constexpr TColor Red = 0x0000FF, Green = 0x00FF00, Yellow = 0x00FFFF, Blue = 0xFF0000, Magenta = 0xFF00FF,
                 Cyan = 0xFFFF00, White = 0xFFFFFF;

// The tables are static locals, built on the first call and shared afterwards.
const TTable* TableOf(quint8 AColorMode, quint8 AColorGrayed)
{
    static const QList<TShape> FiveShapes{TShape::Horizontal, TShape::Vertical, TShape::Falling, TShape::Rising,
                                          TShape::Checks};
    static const TTable Dual{NonBlack(GetDoubleColorTable()),
                             FiveShapes,
                             {{Red, Green}, {Red, Yellow}, {Green, Yellow}, {Red, Green, Yellow}}};
    static const TTable Seven{NonBlack(GetSevenColorTable()),
                              FiveShapes,
                              {{Red, Green, Blue},
                               {Red, Yellow, Green, Cyan, Blue, Magenta},
                               {Yellow, Magenta, Cyan},
                               {Red, White, Blue}}};
    // Colours of the full-colour swatches (orange, pink, cream, mint, ice, peach).
    static const TTable Full{NonBlack(GetFullColorTable().mid(0, 8)),
                             {TShape::Horizontal, TShape::Vertical, TShape::Falling, TShape::Checks},
                             {{Red, 0x0099FF, Yellow, Green, Cyan, Blue, Magenta},
                              {Red, 0x0066FF, Yellow},
                              {Blue, Cyan, Green},
                              {0xCC99FF, 0x99FFFF, 0xCCFFCC, 0xFFFFCC, 0xFFCC99}}};
    // Mode 3 is treated like mode 2. Modes 0 and 255 have no patterns, and any mode above 3 falls
    // back to the seven-colour table.
    switch (AColorMode == 3 ? 2 : AColorMode) {
    case 0:
    case 255:
        return nullptr;
    case 1:
        return &Dual;
    case 2:
        return AColorGrayed != 0 ? &Full : &Seven;
    default:
        return &Seven;
    }
}

// The band of the dot (X, Y) for a shape, bands Width dots wide.
int BandOf(TShape Shape, int X, int Y, int Size, int Width)
{
    switch (Shape) {
    case TShape::Horizontal:
        return Y / Width;
    case TShape::Vertical:
        return X / Width;
    case TShape::Falling:
        return (X + Y) / Width;
    case TShape::Rising:
        // Mirrors Y so the bands run along the other diagonal from Falling.
        return (X + Size - 1 - Y) / Width;
    case TShape::Checks:
        // Summing the row and column bands alternates colours like a chessboard: with Width 2, dot
        // (3, 1) is in band 1 + 0 = 1.
        return X / Width + Y / Width;
    }
    return 0;
}

QImage DrawBands(const QList<TColor>& Colors, TShape Shape, int Width)
{
    // An empty list gives a 0 by 0 image; the loops do not run, so the modulo by zero is never
    // reached.
    const int Size = int(Colors.size()) * Width;
    QImage Image(Size, Size, QImage::Format_RGB32);
    for (int Y = 0; Y < Size; ++Y) {
        QRgb* Line = reinterpret_cast<QRgb*>(Image.scanLine(Y));
        for (int X = 0; X < Size; ++X)
            Line[X] = TLedColor::Create(Colors[BandOf(Shape, X, Y, Size, Width) % Colors.size()]).Argb;
    }
    return Image;
}

} // namespace

int TLedColorPatterns::Count(quint8 AColorMode, quint8 AColorGrayed)
{
    const TTable* Table = TableOf(AColorMode, AColorGrayed);
    // One palette picture plus every shape for every sequence: 21 for the dual table (5 × 4 + 1)
    // and 17 for the full table (4 × 4 + 1).
    return Table ? 1 + int(Table->Shapes.size() * Table->Sequences.size()) : 0;
}

QImage TLedColorPatterns::Draw(int AIndex, quint8 AColorMode, quint8 AColorGrayed)
{
    const TTable* Table = TableOf(AColorMode, AColorGrayed);
    if (!Table || AIndex < 0 || AIndex >= Count(AColorMode, AColorGrayed))
        return QImage();
    if (AIndex == 0)
        return DrawBands(Table->Palette, TShape::Falling, 1);
    const int Shapes = int(Table->Shapes.size());
    // Index 1 upward runs through the shapes of one sequence before the next. For the dual table,
    // index 7 gives 6 / 5 = sequence 1 ({Red, Yellow}) and 6 % 5 = shape 1 (Vertical).
    return DrawBands(Table->Sequences[(AIndex - 1) / Shapes], Table->Shapes[(AIndex - 1) % Shapes], BandWidth);
}
