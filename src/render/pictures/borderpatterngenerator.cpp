#include "render/pictures/borderpatterngenerator.h"

#include <QColor>
#include <QRegularExpression>
#include <array>
#include <cstdlib>
#include <span>
#include <string_view>

namespace {

// The first index of each thickness (1, 2, ...) of a family, then the count.
constexpr std::array<int, 9> TwoColourStarts = {0, 8, 18, 30, 41, 46, 51, 56, 61}; // families 1 and 2
constexpr std::array<int, 7> SevenColourStarts = {0, 9, 18, 26, 37, 40, 43};       // family 3
constexpr std::array<int, 7> FullColourStarts = {0, 5, 12, 16, 18, 20, 22};        // family 4

// The wide strip: family 3, thickness 6, index 42.
constexpr int WideFamily = 3;
constexpr int WideThickness = 6;
constexpr int WideIndex = 42;

std::span<const int> StartsOf(int AFamily)
{
    switch (AFamily) {
    case 1:
    case 2:
        return TwoColourStarts;
    case 3:
        return SevenColourStarts;
    case 4:
        return FullColourStarts;
    default:
        return {};
    }
}

// A dot of a design: whether it is lit, and the design element (dash,
// stripe, block...) it belongs to, which chooses its colour.
struct TDot
{
    bool On = false;
    int Element = 0;
};

// One-dot borders: on/off sequences, each repeating within 64 dots.
constexpr std::array<const char*, 9> LineSequences = {
    "10",       "1100",     "1000",     "1110", "11110000", "11111100", "11101000", "1111111100000000",
    "1010100000000000",
};

TDot LineDot(int AKind, int AX)
{
    const std::string_view Sequence(LineSequences[size_t(AKind) % LineSequences.size()]);
    const int Period = int(Sequence.size());
    return {Sequence[size_t(AX % Period)] == '1', AX / Period};
}

int Mod(int A, int B)
{
    const int R = A % B;
    return R < 0 ? R + B : R;
}

// Distance of row AY from the middle of a strip of AThickness rows, used by
// the chevrons (a two-row strip leans instead, so both chevrons differ).
int RowOffset(int AY, int AThickness)
{
    if (AThickness == 2)
        return AY;
    return std::abs(2 * AY - (AThickness - 1)) / 2;
}

// Designs of strips two dots and more high, in the order the indexes of a
// thickness take them. Every period divides 64.
TDot StripDot(int AKind, int AX, int AY, int AT)
{
    const int Cell = AX % 8;
    switch (AKind) {
    case 0: // dashes
        return {Cell < 4, AX / 8};
    case 1: // slanted stripes /
        return {Mod(AX + AY, 8) < 4, AX / 8};
    case 2: // chevrons pointing forward
        return {Mod(AX + RowOffset(AY, AT), 8) < 3, AX / 8};
    case 3: { // chequers
        const int Size = AT <= 3 ? 1 : (AT <= 7 ? 2 : 4);
        return {((AX / Size) + (AY / Size)) % 2 == 0, AX / (2 * Size)};
    }
    case 4: { // two rails with staggered gaps, beads between them
        const bool Top = AY == 0 && Cell < 6;
        const bool Bottom = AY == AT - 1 && Mod(AX + 4, 8) < 6;
        const bool Middle = AT >= 3 && (AY == (AT - 1) / 2 || AY == AT / 2) && AX % 4 == 1;
        return {Top || Bottom || Middle, AX / 8};
    }
    case 5: // slanted stripes \ (backslash)
        return {Mod(AX - AY, 8) < 4, AX / 8};
    case 6: // chevrons pointing back
        return {Mod(AX - RowOffset(AY, AT), 8) < 3, AX / 8};
    case 7: { // dash and dot
        const int Phase = AX % 16;
        return {Phase < 6 || (Phase >= 9 && Phase < 11), AX / 16};
    }
    case 8: { // zigzag line
        const int Tri = Cell <= 4 ? Cell : 8 - Cell;
        const int Row = (Tri * (AT - 1) + 2) / 4;
        const int Half = AT >= 6 ? 1 : 0;
        return {std::abs(AY - Row) <= Half, AX / 8};
    }
    case 9: // hollow blocks
        return {Cell != 7 && (AY == 0 || AY == AT - 1 || Cell == 0 || Cell == 6), AX / 8};
    case 10: // thin bars
        return {AX % 4 == 0, AX / 8};
    case 11: // long dashes
        return {AX % 16 < 12, AX / 16};
    default: { // diamonds
        const int Dx = std::abs(2 * Cell - 7);
        const int Dy = std::abs(2 * AY - (AT - 1));
        return {Dx * AT + Dy * 8 <= 8 * AT, AX / 8};
    }
    }
}

// The wide strip: broad chevrons every 24 dots, one colour each.
TDot WideDot(int AX, int AY, int AT)
{
    return {Mod(AX + 2 * RowOffset(AY, AT), 24) < 9, AX / 24};
}

const QList<QRgb>& TwoColourCycle()
{
    static const QList<QRgb> Colours = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(255, 255, 0)};
    return Colours;
}

// Entry 0 black, then the seven colours of a seven-colour screen.
const QList<QRgb>& SevenColourTable()
{
    static const QList<QRgb> Table = {qRgb(0, 0, 0),     qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
                                      qRgb(0, 0, 255),   qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
    return Table;
}

// Entry 0 black, then 255 fully saturated hues around the colour circle.
const QList<QRgb>& FullColourTable()
{
    static const QList<QRgb> Table = [] {
        QList<QRgb> T;
        T.append(qRgb(0, 0, 0));
        for (int I = 0; I < 255; ++I)
            T.append(QColor::fromHsv(I * 360 / 255, 255, 255).rgb());
        return T;
    }();
    return Table;
}

} // namespace

int TBorderPatternGenerator::PatternCount(int AFamily)
{
    const std::span<const int> Starts = StartsOf(AFamily);
    return Starts.empty() ? 0 : Starts.back();
}

int TBorderPatternGenerator::ThicknessOf(int AFamily, int AIndex)
{
    const std::span<const int> Starts = StartsOf(AFamily);
    for (size_t I = 0; I + 1 < Starts.size(); ++I)
        if (AIndex >= Starts[I] && AIndex < Starts[I + 1])
            return int(I) + 1;
    return 0;
}

QString TBorderPatternGenerator::PatternName(int AFamily, int AThickness, int AIndex)
{
    return QStringLiteral("wb%1_%2_%3").arg(AFamily).arg(AThickness).arg(AIndex);
}

bool TBorderPatternGenerator::ParseName(const QString& AName, int& AFamily, int& AThickness, int& AIndex)
{
    static const QRegularExpression Pattern(QStringLiteral("^wb([1-4])_([0-9]{1,2})_([0-9]{1,3})$"));
    const QRegularExpressionMatch Match = Pattern.match(AName);
    if (!Match.hasMatch())
        return false;
    const int Family = Match.captured(1).toInt();
    const int Thickness = Match.captured(2).toInt();
    const int Index = Match.captured(3).toInt();
    if (ThicknessOf(Family, Index) != Thickness || AName != PatternName(Family, Thickness, Index))
        return false;
    AFamily = Family;
    AThickness = Thickness;
    AIndex = Index;
    return true;
}

QImage TBorderPatternGenerator::Draw(int AFamily, int AThickness, int AIndex)
{
    if (AThickness <= 0 || ThicknessOf(AFamily, AIndex) != AThickness)
        return {};
    // The position of the pattern among those of its thickness picks its design.
    const int Kind = AIndex - StartsOf(AFamily)[size_t(AThickness - 1)];
    const bool Wide = AFamily == WideFamily && AThickness == WideThickness && AIndex == WideIndex;
    const int Width = Wide ? WideStripWidth : StripWidth;

    auto DotAt = [&](int AX, int AY) {
        if (Wide)
            return WideDot(AX, AY, AThickness);
        if (AThickness == 1)
            return LineDot(Kind, AX);
        return StripDot(Kind, AX, AY, AThickness);
    };

    if (AFamily <= 2) {
        QImage Pattern(Width, AThickness, QImage::Format_RGB888);
        Pattern.fill(Qt::black);
        for (int Y = 0; Y < AThickness; ++Y)
            for (int X = 0; X < Width; ++X) {
                const TDot Dot = DotAt(X, Y);
                if (!Dot.On)
                    continue;
                // Single colour: red; flash colour: the elements take red, green and yellow in turn.
                const QRgb Colour =
                    AFamily == 1 ? TwoColourCycle().first() : TwoColourCycle()[(Dot.Element + Kind) % 3];
                Pattern.setPixel(X, Y, Colour);
            }
        return Pattern;
    }

    QImage Pattern(Width, AThickness, QImage::Format_Indexed8);
    Pattern.setColorTable(AFamily == 3 ? SevenColourTable() : FullColourTable());
    Pattern.fill(0);
    for (int Y = 0; Y < AThickness; ++Y) {
        uchar* Row = Pattern.scanLine(Y);
        for (int X = 0; X < Width; ++X) {
            const TDot Dot = DotAt(X, Y);
            if (!Dot.On)
                continue;
            if (AFamily == 3)
                Row[X] = uchar(1 + (Dot.Element + Kind) % 7); // the seven colours in turn
            else
                Row[X] = uchar(1 + (X * 255 / Width + Kind * 32 + Y * 8) % 255); // a rainbow along the strip
        }
    }
    return Pattern;
}
