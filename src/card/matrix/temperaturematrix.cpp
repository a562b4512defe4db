/*
 * Builds a temperature region's matrix info: a canvas with the fixed text, a separate unit
 * picture, twelve digit and sign glyphs sharing one cell size, and the point where the card starts
 * drawing the reading. The fixed text and the unit are measured together, the block is centred in
 * the content, and PlaceSize gives the reading's origin from the position PlacePiece leaves in
 * Pos. The body length counts the 46-byte fixed part plus every dot block and the border frames.
 */
#include "card/matrix/temperaturematrix.h"

#include "card/files/acfbinaryfile.h"
#include "card/matrix/binary/temperaturebinarymatrixinfo.h"
#include "card/matrix/timingmaker.h"
#include "common/colour/colorfilter.h"
#include "model/regionkinds/temperatureregioninfo.h"
#include "render/clocks/clockmaker.h"

#include <QPainter>

namespace {

// The reading starts this far from the left edge when it is not placed
// after the fixed text on the same line.
constexpr int ReadingIndent = 4;

} // namespace

// Two-line layout puts the reading at the indent, Pos below Y; one-line layout puts it Pos right
// of X, or at the indent when Pos is 0 (x = 4), ignoring the centring. Pos then advances by the
// height or width plus Gap.
QPoint TemperatureMatrix::PlaceSize(const QSize& ASize, int& APos, bool ATwoLine, int AX, int AY)
{
    if (ATwoLine) {
        const QPoint At(ReadingIndent, AY + APos);
        APos += ASize.height() + TimingMaker::Gap;
        return At;
    }
    const QPoint At(APos == 0 ? ReadingIndent : AX + APos, AY);
    APos += ASize.width() + TimingMaker::Gap;
    return At;
}

std::unique_ptr<BinaryMatrixInfo> TemperatureMatrix::MakeMatrixInfo(const DataBase* AData, quint8 AColorKind,
                                                                    const TLedRect&)
{
    const auto* Region = dynamic_cast<const TTemperatureRegionInfo*>(AData);
    if (!Region)
        return nullptr;
    auto Info = std::make_unique<TemperatureBinaryMatrixInfo>();
    const TLedRect Area = Region->GetRect();
    Info->AreaRect = RECTANGULARPARADCB::Create(Area.X, Area.Y, Area.Width, Area.Height);
    Info->IsUseRH = Region->IsUseRH() ? 1 : 0;
    Info->Correction = Region->GetCorrection();
    MakeBorderMatrix(Region->FlashBorder(), *Info, AColorKind);

    const TLedColor Background = GetColorFilter().DefaultColor();
    const TLedRect Content = GetInnerRect(*Region);
    TLedBitmap Canvas(Content.Width, Content.Height);
    // Dots never painted keep the background, so MakeMatrix treats them as unlit.
    Canvas.Clear(Background.Argb);
    const bool TwoLine = Region->TwoLine();
    const TFont& Font = Region->Font();
    int Width = 0;
    int Height = 0;
    std::unique_ptr<TLedBitmap> Fixed;
    // When the text is disabled or empty, Fixed stays null and PlacePiece is handed null.
    if (Region->EnabledText() && !Region->Text().isEmpty()) {
        Fixed = ClockMaker::MakeTextBitmap(Font, Font.Color, Region->Text(), 0, 1, &ColorFilter());
        TimingMaker::AddPieceSize(Fixed.get(), Width, Height, TwoLine, false);
    }

    const std::unique_ptr<TLedBitmap> Unit =
        ClockMaker::MakeTextBitmap(Font, Region->UnitColor(), Region->GetUnitText(), 0, 1, &ColorFilter());
    // Mode 1 sets flag 0x8000; every other mode leaves the flags at 0.
    Info->Flags = Region->Mode() == 1 ? 0x8000 : 0;
    // The unit is flattened onto a background-cleared copy, so its transparent dots become
    // background before packing. An empty unit leaves the unit fields at their defaults.
    if (Unit && Unit->GetWidth() >= 1 && Unit->GetHeight() >= 1) {
        TLedBitmap Copy(Unit->GetWidth(), Unit->GetHeight());
        Copy.Clear(Background.Argb);
        {
            QPainter Painter(&Copy.Image());
            Painter.drawImage(0, 0, Unit->Image());
        }
        Info->UnitWidth = ACFBinaryFile::FitInt16(Copy.GetWidth(), "UnitWidth");
        Info->UnitHeight = ACFBinaryFile::FitInt16(Copy.GetHeight(), "UnitHeight");
        Info->UnitDots = MakeMatrix(Copy, Background, AColorKind);
    }

    // Only the unit is measured: the card leaves the reading's own width open.
    const QSize Line = TimingMaker::SumSizes({Unit.get()});
    if (Line.width() > 0 && Line.height() > 0)
        TimingMaker::AddSize(Line, Width, Height, TwoLine, true);
    // E.g. content 64 wide and 40 measured gives X = 12; if the measure exceeds the content, X is
    // negative.
    const int X = (Content.Width - Width) / 2;
    const int Y = (Content.Height - Height) / 2;
    int Pos = 0;
    {
        // The painter is scoped so it has finished drawing before the canvas is packed below.
        QPainter Painter(&Canvas.Image());
        TimingMaker::PlacePiece(Fixed.get(), Pos, TwoLine, Region->GetWidth(), Painter, X, Y);
    }
    // This origin is stored as the digits' Left and Top, telling the card where the reading
    // begins.
    const QPoint Start = PlaceSize(Line, Pos, TwoLine, X, Y);
    Info->Digits.Left = ACFBinaryFile::FitInt16(Start.x(), "Left");
    Info->Digits.Top = ACFBinaryFile::FitInt16(Start.y(), "Top");
    Info->Dots = MakeMatrix(Canvas, Background, AColorKind);

    QSize Cell;
    // The glyph order is fixed: 0 to 9, then the point, then the minus sign. Cell receives the
    // size they share, which becomes both the digit size and the cell size, each fitted to a byte
    // with any overflow recorded.
    Info->Digits.Digits = MakeGlyphs({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "-"}, Font,
                                     Region->NumberColor(), Background, AColorKind, Cell);
    Info->Digits.DigitWidth = Info->Digits.CellWidth =
        ACFBinaryFile::FitByte(Cell.width(), "CellWidth", Info->Overflows);
    Info->Digits.DigitHeight = Info->Digits.CellHeight =
        ACFBinaryFile::FitByte(Cell.height(), "CellHeight", Info->Overflows);

    // The area file's fixed part is 46 bytes (its layout from the correction
    // to the unit picture's offset), so that is what the body counts.
    Info->BodyLength = ClampBodyLength(46 + GetByteSize(Info->Dots) + GetByteSize(Info->UnitDots) +
                                       GetTotalByteSize(Info->Digits.Digits) + GetTotalByteSize(Info->BorderFrames));
    return Info;
}
