/*
 * Builds the matrix info of a digital clock region. LayoutClock sizes the fixed text and the date,
 * week and time parts, centres them in the content rectangle and draws them onto one canvas.
 * Characters that change are painted in the background colour there, so the static picture keeps
 * only the fixed ones, and the place of each group of changing characters is recorded.
 * MakeMatrixInfo adds the flags, time offset and border frames, renders the digit and week-name
 * glyph sets the card draws at those places, and sums the body length.
 */
#include "card/matrix/clockmatrix.h"

#include "card/files/acfbinaryfile.h"
#include "card/matrix/binary/clockbinarymatrixinfo.h"
#include "common/colour/colorfilter.h"
#include "model/regionkinds/clockregioninfo.h"
#include "render/clocks/clockmaker.h"

#include <QPainter>

namespace {

using TPosition = ClockBinaryMatrixInfo::TPosition;

// The x is the part's placed left plus the character's offset inside the part; the y is the part's
// top for every character. For example, a place of (10, 4) and an offset of 14 give (24, 4).
TPosition At(const QPoint& APlace, const QList<int>& APositions, int AIndex)
{
    return {ACFBinaryFile::FitInt16(APlace.x() + APositions.at(AIndex), "X"), ACFBinaryFile::FitInt16(APlace.y(), "Y")};
}

// The date's digit groups by date format: year high, year low, month, day
// (indexes into the variable characters). Formats beyond the table write none.
void SetDatePositions(ClockBinaryMatrixInfo& AInfo, int AFormat, const QPoint& APlace, const QList<int>& APositions)
{
    // Each two-digit group is located by its first changing character. Row 0 is year, month, day;
    // row 1 has the month at 0, the day at 2 and the year at 4; row 2 has the day at 0, the month
    // at 2 and the year at 4.
    static const int Order[3][4] = {{0, 2, 4, 6}, {4, 6, 0, 2}, {4, 6, 2, 0}};
    // Format 3 shares row 0. Other formats, or fewer than eight changing characters, leave all
    // four positions at zero.
    const int Row = AFormat == 3 ? 0 : AFormat;
    if (Row < 0 || Row > 2 || APositions.size() < 8)
        return;
    AInfo.YearHighPos = At(APlace, APositions, Order[Row][0]);
    AInfo.YearLowPos = At(APlace, APositions, Order[Row][1]);
    AInfo.MonthPos = At(APlace, APositions, Order[Row][2]);
    AInfo.DayPos = At(APlace, APositions, Order[Row][3]);
}

void SetWeekPosition(ClockBinaryMatrixInfo& AInfo, const QPoint& APlace, const QList<int>& APositions)
{
    // The week name has a single position: that of its first changing character.
    if (!APositions.isEmpty())
        AInfo.WeekPos = At(APlace, APositions, 0);
}

void SetTimePositions(ClockBinaryMatrixInfo& AInfo, const QPoint& APlace, const QList<int>& APositions)
{
    // Hour and minute need four changing characters; the second is placed only when there are more
    // than four.
    if (APositions.size() < 4)
        return;
    AInfo.HourPos = At(APlace, APositions, 0);
    AInfo.MinutePos = At(APlace, APositions, 2);
    if (APositions.size() > 4)
        AInfo.SecondPos = At(APlace, APositions, 4);
}

} // namespace

// Characters that stay in the static picture; every other character of a clock part counts as
// changing.
const QStringList& ClockMatrix::FixedChars()
{
    static const QStringList Chars = {QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("日"),
                                      QStringLiteral("/"),  QStringLiteral(","),  QStringLiteral("星"),
                                      QStringLiteral("期"), QStringLiteral("时"), QStringLiteral("分"),
                                      QStringLiteral("秒"), QStringLiteral("時"), QStringLiteral(":")};
    return Chars;
}

quint16 ClockMatrix::FlagsOf(const TClockRegionInfo& ARegion)
{
    // 0x0040 is always set. For example, date and time shown with time format 2 give 0x0040 |
    // 0xF000 | 0x0600 | 0x0100 = 0xF740.
    quint16 Flags = 0x0040;
    if (ARegion.ShowDate())
        Flags |= 0xF000;
    if (ARegion.ShowWeek())
        Flags |= 0x0800;
    if (ARegion.ShowTime()) {
        Flags |= 0x0600;
        const int Format = ARegion.TimeFormatIndex();
        if (Format == 0 || Format == 2 || Format == 4)
            Flags |= 0x0100;
    }
    return Flags;
}

std::unique_ptr<TLedBitmap> ClockMatrix::MakePartBitmap(const QString& AText, const TFont& AFont, TColor AColor,
                                                        const TLedColor& ABackground, QList<int>& APositions,
                                                        const TColorFilterSettings* AFilter)
{
    // Cleared first, so an empty text returns null with no positions left over from an earlier
    // call.
    APositions.clear();
    if (AText.isEmpty())
        return nullptr;
    const QSize Size = ClockMaker::MeasureText(AText, AFont);
    auto Part = std::make_unique<TLedBitmap>(Size.width(), Size.height());
    QPainter Painter(&Part->Image());
    int X = 0;
    for (const QChar C : AText) {
        const QString Char(C);
        TColor Color = AColor;
        // A changing character is drawn in the background colour, which leaves blank space of its
        // width in the picture; X is recorded before it is appended.
        if (!FixedChars().contains(Char)) {
            APositions.append(X);
            Color = ABackground.Color;
        }
        const std::unique_ptr<TLedBitmap> Piece = ClockMaker::MakeTextBitmap(AFont, Color, Char, 0, 1, AFilter);
        ClockMaker::AppendPiece(Piece.get(), X, Painter);
    }
    return Part;
}

QString ClockMatrix::WeekLayoutText(const QString& AText, int AWeekFormat)
{
    if (AText.isEmpty())
        return AText;
    QString Text = AText;
    Text.replace(QStringLiteral("日"), QStringLiteral("天"));
    // For week formats 3 and 2 the whole text is replaced by a fixed string, so the laid-out width
    // is that string's whatever the current day is.
    if (AWeekFormat == 3)
        Text = QStringLiteral("Wednesday");
    else if (AWeekFormat == 2)
        Text = QStringLiteral("چهار شنبه");
    return Text;
}

void ClockMatrix::LayoutClock(const TClockRegionInfo& ARegion, ClockBinaryMatrixInfo& AInfo,
                              const TLedColor& ABackground, quint8 AColorKind) const
{
    const TLedRect Content = GetInnerRect(ARegion);
    // The canvas is the content rectangle's size and starts filled with the background.
    TLedBitmap Canvas(Content.Width, Content.Height);
    Canvas.Clear(ABackground.Argb);
    const TFont& Font = ARegion.Font();
    int Width = 0;
    int Height = 0;
    const TClockPieceLayout Layout = ARegion.PieceLayout();
    std::unique_ptr<TLedBitmap> Fixed;
    if (ARegion.EnabledText() && !ARegion.Text().isEmpty()) {
        Fixed = ClockMaker::MakeTextBitmap(Font, Font.Color, ARegion.Text(), 0, 1, &ColorFilter());
        ClockMaker::AddPieceSize(Fixed.get(), Width, Height, Layout, false);
    }
    const std::array<QString, 3> Texts = ARegion.GetClockTexts();
    QList<int> DatePositions;
    QList<int> WeekPositions;
    QList<int> TimePositions;
    const auto Date = MakePartBitmap(Texts[0], Font, ARegion.DateColor(), ABackground, DatePositions, &ColorFilter());
    // The final flag is set when no later part is shown: for the date when neither the week nor
    // the time is, for the week when the time is not, and always for the time.
    ClockMaker::AddPieceSize(Date.get(), Width, Height, Layout, !(ARegion.ShowTime() || ARegion.ShowWeek()));
    const auto Week = MakePartBitmap(WeekLayoutText(Texts[1], ARegion.WeekFormat()), Font, ARegion.WeekColor(),
                                     ABackground, WeekPositions, &ColorFilter());
    ClockMaker::AddPieceSize(Week.get(), Width, Height, Layout, !ARegion.ShowTime());
    const auto Time = MakePartBitmap(Texts[2], Font, ARegion.TimeColor(), ABackground, TimePositions, &ColorFilter());
    ClockMaker::AddPieceSize(Time.get(), Width, Height, Layout, true);

    // Integer halving centres the block; content 64 wide with parts 51 wide gives X = 6, leaving
    // the odd dot on the right.
    const int X = (Content.Width - Width) / 2;
    const int Y = (Content.Height - Height) / 2;
    // Pos is shared by every PlacePiece call, so the order of the calls decides where each piece
    // lands; the date and week exchange therefore swaps the calls rather than any coordinates.
    int Pos = 0;
    {
        QPainter Painter(&Canvas.Image());
        ClockMaker::PlacePiece(Fixed.get(), Pos, Layout, Painter, X, Y);
        auto PlaceDate = [&] {
            const QPoint Place = ClockMaker::PlacePiece(Date.get(), Pos, Layout, Painter, X, Y);
            if (Date)
                SetDatePositions(AInfo, ARegion.DateFormatIndex(), Place, DatePositions);
        };
        auto PlaceWeek = [&] {
            const QPoint Place = ClockMaker::PlacePiece(Week.get(), Pos, Layout, Painter, X, Y);
            if (Week)
                SetWeekPosition(AInfo, Place, WeekPositions);
        };
        if (ARegion.DateWeekExchange()) {
            PlaceWeek();
            PlaceDate();
        } else {
            PlaceDate();
            PlaceWeek();
        }
        const QPoint Place = ClockMaker::PlacePiece(Time.get(), Pos, Layout, Painter, X, Y);
        if (Time)
            SetTimePositions(AInfo, Place, TimePositions);
    }
    AInfo.Dots = MakeMatrix(OverRegionBackground(ARegion, Canvas), ABackground, AColorKind);
}

std::unique_ptr<BinaryMatrixInfo> ClockMatrix::MakeMatrixInfo(const DataBase* AData, quint8 AColorKind,
                                                              const TLedRect&)
{
    const auto* Region = dynamic_cast<const TClockRegionInfo*>(AData);
    if (!Region)
        return nullptr;
    // The filter's default colour serves as the background for the canvas, the glyphs and the
    // packing alike.
    const TLedColor Background = GetColorFilter().DefaultColor();
    const TLedRect Area = Region->GetRect();
    auto Info = std::make_unique<ClockBinaryMatrixInfo>(Area.X, Area.Y, Area.Width, Area.Height);
    Info->Flags = FlagsOf(*Region);
    // TimeOffsetOf records any value that does not fit into the same Overflows list.
    Info->TimeOffset = TimeOffsetOf(*Region, Info->Overflows);
    LayoutClock(*Region, *Info, Background, AColorKind);
    MakeBorderMatrix(Region->FlashBorder(), *Info, AColorKind);

    // The date and time sets both hold the ten digits, each in its own part colour; the week set
    // holds the region's week names in the order GetWeekNames returns them.
    const QStringList Digits = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    QStringList WeekNames;
    for (const QString& Name : Region->GetWeekNames())
        WeekNames.append(Name);
    const auto MakeCharacters = [&](const QStringList& ATexts, TColor AColor, DateTimeCharactersInfo& AChars) {
        QSize Cell;
        AChars.Chars = MakeGlyphs(ATexts, Region->Font(), AColor, Background, AColorKind, Cell);
        // Glyph size and cell size are both set from the one cell MakeGlyphs reports; a side over
        // what a byte holds goes through FitByte and is recorded in Overflows.
        AChars.CharWidth = AChars.CellWidth = ACFBinaryFile::FitByte(Cell.width(), "CellWidth", Info->Overflows);
        AChars.CharHeight = AChars.CellHeight = ACFBinaryFile::FitByte(Cell.height(), "CellHeight", Info->Overflows);
    };
    MakeCharacters(Digits, Region->DateColor(), Info->DateChars);
    MakeCharacters(WeekNames, Region->WeekColor(), Info->WeekChars);
    MakeCharacters(Digits, Region->TimeColor(), Info->TimeChars);

    // 90 header bytes plus every word list; for example a 200-byte picture, ten 8-byte digits
    // twice and seven 16-byte week names give 90 + 200 + 80 + 112 + 80 = 562.
    Info->BodyLength = ClampBodyLength(90 + GetByteSize(Info->Dots) + GetTotalByteSize(Info->DateChars.Chars) +
                                       GetTotalByteSize(Info->WeekChars.Chars) +
                                       GetTotalByteSize(Info->TimeChars.Chars) +
                                       GetTotalByteSize(Info->BorderFrames));
    return Info;
}
