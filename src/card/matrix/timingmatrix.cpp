/*
 * Builds a timing region's matrix info. It fills in the target moment and borders, draws a static
 * canvas with the optional fixed text, and renders a strip of the shown unit labels. It then works
 * out, without drawing, where the count line starts, and renders glyphs for 0 to 9. The fixed text
 * size and the count line size are totalled first, so the block can be centred in the content area
 * before anything is placed.
 */
#include "card/matrix/timingmatrix.h"

#include "card/files/acfbinaryfile.h"
#include "card/matrix/binary/timingbinarymatrixinfo.h"
#include "card/matrix/timingmaker.h"
#include "common/colour/colorfilter.h"
#include "model/regionkinds/timingregioninfo.h"
#include "model/screen/cardvalues.h"
#include "render/clocks/clockmaker.h"

#include <QPainter>

#include <array>

std::unique_ptr<BinaryMatrixInfo> TimingMatrix::MakeMatrixInfo(const DataBase* AData, quint8 AColorKind,
                                                               const TLedRect&)
{
    const auto* Region = dynamic_cast<const TTimingRegionInfo*>(AData);
    if (!Region)
        return nullptr;
    auto Info = std::make_unique<TimingBinaryMatrixInfo>();
    const TLedRect Area = Region->GetRect();
    Info->AreaRect = RECTANGULARPARADCB::Create(Area.X, Area.Y, Area.Width, Area.Height);
    // The target year is checked against int16 by FitInt16. The other fields are narrowed to
    // quint8 by a plain cast.
    const TCardDateTime Dest = GetTimingCardDestDateTime(*Region);
    Info->DestYear = ACFBinaryFile::FitInt16(Dest.Year, "DestYear");
    Info->DestMonth = quint8(Dest.Month);
    Info->DestDay = quint8(Dest.Day);
    Info->DestWeekDay = quint8(Dest.WeekDay);
    Info->DestHour = quint8(Dest.Hour);
    Info->DestMinute = quint8(Dest.Minute);
    Info->DestSecond = quint8(Dest.Second);
    MakeBorderMatrix(Region->FlashBorder(), *Info, AColorKind);

    const TLedColor Background = GetColorFilter().DefaultColor();
    const TLedRect Content = GetInnerRect(*Region);
    auto Canvas = std::make_unique<TLedBitmap>(Content.Width, Content.Height);
    Canvas->Clear(Background.Argb);
    const bool TwoLine = Region->TwoLine();
    const TFont& Font = Region->Font();
    int Width = 0;
    int Height = 0;
    std::unique_ptr<TLedBitmap> Fixed;
    // A disabled or empty fixed text adds nothing to the size, and PlacePiece later skips the null
    // bitmap.
    if (Region->EnabledText() && !Region->Text().isEmpty()) {
        Fixed = ClockMaker::MakeTextBitmap(Font, Font.Color, Region->Text(), 0, 1, &ColorFilter());
        TimingMaker::AddPieceSize(Fixed.get(), Width, Height, TwoLine, false);
    }

    QStringList Pieces(TTimingRegionInfo::PieceCount);
    TColorLists Colors;
    // BuildText fills Pieces as number, label pairs: index 2K is the number and index 2K + 1 is
    // the label of unit K, for day, hour, minute and second.
    Region->BuildText(&Pieces, Colors);
    std::array<std::unique_ptr<TLedBitmap>, 4> Numbers;
    std::array<std::unique_ptr<TLedBitmap>, 4> Labels;
    std::array<quint8*, 4> LabelWidths = {&Info->DayUnitWidth, &Info->HourUnitWidth, &Info->MinuteUnitWidth,
                                          &Info->SecondUnitWidth};
    for (int K = 0; K < 4; ++K) {
        // Numbers are drawn in the background colour, so on the canvas and the strip they only
        // reserve blank room as wide as a number.
        Numbers[size_t(K)] = ClockMaker::MakeTextBitmap(Font, Background.Color, Pieces.value(2 * K), 0, 1, &ColorFilter());
        Labels[size_t(K)] = ClockMaker::MakeTextBitmap(Font, Region->UnitColor(), Pieces.value(2 * K + 1), 0, 1, &ColorFilter());
        // A label that was not made leaves its unit width unset. FitByte records an over-wide
        // label in Info->Overflows.
        if (Labels[size_t(K)])
            *LabelWidths[size_t(K)] =
                ACFBinaryFile::FitByte(Labels[size_t(K)]->GetWidth(), "UnitWidth", Info->Overflows);
    }

    // The strip of unit labels.
    const std::array<bool, 4> Shown = {Region->ShowDay(), Region->ShowHour(), Region->ShowMinute(),
                                       Region->ShowSecond()};
    // One flag bit per unit, from day in the highest bit down to second.
    const std::array<quint16, 4> Bits = {0x8000, 0x4000, 0x2000, 0x1000};
    auto WidthOf = [](const std::unique_ptr<TLedBitmap>& ABitmap) { return ABitmap ? ABitmap->GetWidth() : 0; };
    auto HeightOf = [](const std::unique_ptr<TLedBitmap>& ABitmap) { return ABitmap ? ABitmap->GetHeight() : 0; };
    int StripWidth = 0;
    int StripHeight = 0;
    for (size_t K = 0; K < 4; ++K) {
        if (!Shown[K])
            continue;
        Info->Flags |= Bits[K];
        // The first shown unit adds only its label; each later one adds its number's width, then
        // its label's. With hour and minute shown, 12-wide numbers and 6-wide labels, the width
        // goes 6, then 24. The height is the last shown label's.
        StripWidth += StripWidth > 0 ? WidthOf(Numbers[K]) + WidthOf(Labels[K]) : WidthOf(Labels[K]);
        StripHeight = HeightOf(Labels[K]);
    }
    // With no shown unit or no label size, no strip is made and the units fields keep their
    // defaults.
    if (StripWidth > 0 && StripHeight > 0) {
        TLedBitmap Strip(StripWidth, StripHeight);
        Strip.Clear(Background.Argb);
        {
            QPainter Painter(&Strip.Image());
            int X = 0;
            for (size_t K = 0; K < 4; ++K) {
                if (!Shown[K])
                    continue;
                // The blank number goes only before labels after the first, matching the width sum
                // above.
                if (X > 0)
                    ClockMaker::AppendPiece(Numbers[K].get(), X, Painter);
                ClockMaker::AppendPiece(Labels[K].get(), X, Painter);
            }
        }
        Info->UnitsWidth = ACFBinaryFile::FitInt16(StripWidth, "UnitsWidth");
        Info->UnitsHeight = ACFBinaryFile::FitInt16(StripHeight, "UnitsHeight");
        Info->UnitsDots = MakeMatrix(Strip, Background, AColorKind);
    }

    // Where the count line starts.
    const QSize Line = TimingMaker::SumSizes({Numbers[0].get(), Labels[0].get(), Numbers[1].get(), Labels[1].get(),
                                              Numbers[2].get(), Labels[2].get(), Numbers[3].get(), Labels[3].get()});
    // The line is added as the last piece, so no trailing gap is counted.
    if (Line.width() > 0 && Line.height() > 0)
        TimingMaker::AddSize(Line, Width, Height, TwoLine, true);
    const int X = (Content.Width - Width) / 2;
    const int Y = (Content.Height - Height) / 2;
    int Pos = 0;
    {
        QPainter Painter(&Canvas->Image());
        // The painter is scoped so that drawing ends before the canvas is packed below.
        TimingMaker::PlacePiece(Fixed.get(), Pos, TwoLine, Region->GetWidth(), Painter, X, Y);
    }
    // Only the position is taken. Nothing is drawn, as the card prints the count here.
    const QPoint Start = TimingMaker::PlaceSize(Line, Pos, TwoLine, Region->GetWidth(), X, Y);
    Info->Digits.Left = ACFBinaryFile::FitInt16(Start.x(), "Left");
    Info->Digits.Top = ACFBinaryFile::FitInt16(Start.y(), "Top");
    Info->Dots = MakeMatrix(*Canvas, Background, AColorKind);
    // The canvas moves into the info only after its dots have been made.
    Info->Picture = std::move(Canvas);

    QSize Cell;
    // Cell receives the glyph size, which is stored both as the digit size and as the cell size.
    Info->Digits.Digits = MakeGlyphs({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, Font,
                                     Region->NumberColor(), Background, AColorKind, Cell);
    Info->Digits.DigitWidth = Info->Digits.CellWidth =
        ACFBinaryFile::FitByte(Cell.width(), "CellWidth", Info->Overflows);
    Info->Digits.DigitHeight = Info->Digits.CellHeight =
        ACFBinaryFile::FitByte(Cell.height(), "CellHeight", Info->Overflows);

    // The length is 58, plus the canvas, strip, glyph and border byte sizes, passed through
    // ClampBodyLength.
    Info->BodyLength = ClampBodyLength(58 + GetByteSize(Info->Dots) + GetByteSize(Info->UnitsDots) +
                                       GetTotalByteSize(Info->Digits.Digits) + GetTotalByteSize(Info->BorderFrames));
    return Info;
}
