// The matrices of the regions the card draws itself (clock, dial, timing,
// variable text) against the numbers of their layouts: where each changing
// part starts, which digit group goes where, the time offset, the sizes
// inside a flash border and the body lengths.
#include "matrixrendering.h"

#include "card/matrix/binary/charbinarymatrixinfo.h"
#include "card/matrix/binary/clockbinarymatrixinfo.h"
#include "card/matrix/clockmatrix.h"
#include "card/matrix/binary/dialbinarymatrixinfo.h"
#include "card/matrix/matrixbase.h"
#include "card/matrix/binary/temperaturebinarymatrixinfo.h"
#include "card/matrix/binary/timingbinarymatrixinfo.h"
#include "common/colour/colorfilter.h"
#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "model/regionkinds/charregioninfo.h"
#include "model/regionkinds/clockregioninfo.h"
#include "model/regionkinds/temperatureregioninfo.h"
#include "model/regionkinds/timingregioninfo.h"
#include "model/regionkinds/watchregioninfo.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regionflashborder.h"
#include "model/regions/regionlist.h"
#include "model/screen/ledfactory.h"
#include "model/screen/monitorinfo.h"
#include "render/clocks/clockmaker.h"
#include "render/pictures/resourcehelper.h"

#include <gtest/gtest.h>

namespace {

class MatrixNumbers : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InstallBuiltInPictures(); }

    void SetUp() override
    {
        Monitor.SetWidth(256);
        Monitor.SetHeight(128);
        Program = new TProgramInfo(nullptr, 256, 128);
        Screen.Programs()->Add(Program);
    }

    template <typename TKind>
    TKind* Add(int AWidth, int AHeight)
    {
        TRegionBaseInfo Base;
        Base.SetWidth(AWidth);
        Base.SetHeight(AHeight);
        auto* Region = new TKind(nullptr, &Base, 256, 128);
        Program->Regions()->Add(Region);
        return Region;
    }

    template <typename TInfo>
    std::unique_ptr<TInfo> Render(MatrixType AType, const TRegionInfo& ARegion)
    {
        return RenderMatrix<TInfo>(AType, ARegion, Monitor);
    }

    TLedFactory Screen;
    TMonitorInfo& Monitor = *Screen.MonitorInfo();
    TProgramInfo* Program = nullptr;
};

// Sunday, 1 February 2015, 08:05:09.
QDateTime Sunday()
{
    return QDateTime(QDate(2015, 2, 1), QTime(8, 5, 9));
}

// The x of each changing character of a clock part, and the part's width.
QList<int> PartPositions(const TClockRegionInfo& AClock, const QString& AText, TColor AColor, int* AWidth = nullptr)
{
    QList<int> Positions;
    const auto Part =
        ClockMatrix::MakePartBitmap(AText, AClock.Font(), AColor, GetColorFilter().DefaultColor(), Positions);
    if (AWidth)
        *AWidth = Part ? Part->GetWidth() : 0;
    return Positions;
}

QPoint Point(const ClockBinaryMatrixInfo::TPosition& APosition)
{
    return QPoint(APosition.X, APosition.Y);
}

} // namespace

// The date's digit groups go to the year, month and day positions by the
// date format; each part is centred on the region's width when stacked.
TEST_F(MatrixNumbers, ClockDatePositionsByFormat)
{
    auto* Clock = Add<TClockRegionInfo>(128, 64);
    Clock->SetClock(Sunday);
    const struct
    {
        int Format;
        int Order[4]; // the digit index of year high, year low, month, day
    } Cases[] = {{0, {0, 2, 4, 6}}, {1, {4, 6, 0, 2}}, {2, {4, 6, 2, 0}}, {3, {0, 2, 4, 6}}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Format);
        Clock->SetDateFormatIndex(Case.Format);
        Clock->SetDateFormat(TClockRegionInfo::DateFormats().at(Case.Format));
        const auto Info = Render<ClockBinaryMatrixInfo>(MatrixType::mtClock, *Clock);
        ASSERT_TRUE(Info);
        int Width = 0;
        const QList<int> Digits = PartPositions(*Clock, Clock->GetClockTexts()[0], Clock->DateColor(), &Width);
        ASSERT_EQ(Digits.size(), 8);
        const int X = (128 - Width) / 2;
        const int Y = Info->YearHighPos.Y;
        EXPECT_EQ(Point(Info->YearHighPos), QPoint(X + Digits[Case.Order[0]], Y));
        EXPECT_EQ(Point(Info->YearLowPos), QPoint(X + Digits[Case.Order[1]], Y));
        EXPECT_EQ(Point(Info->MonthPos), QPoint(X + Digits[Case.Order[2]], Y));
        EXPECT_EQ(Point(Info->DayPos), QPoint(X + Digits[Case.Order[3]], Y));
        // The week line and the time line follow below the date line.
        EXPECT_GT(Info->WeekPos.Y, Y);
        EXPECT_GT(Info->HourPos.Y, Info->WeekPos.Y);
    }
}

// On one row the week part comes before the date part when exchanged; the
// row starts at the same place either way. On Sunday the week part reads
// "星期天": its one changing character follows the two fixed ones.
TEST_F(MatrixNumbers, ClockWeekPlaceExchangeAndSunday)
{
    auto* Clock = Add<TClockRegionInfo>(256, 32);
    Clock->SetClock(Sunday);
    Clock->SetMultiLine(false);
    Clock->SetFieldSpace(3);
    Clock->SetShowTime(false);
    const QString WeekText = ClockMatrix::WeekLayoutText(Clock->GetClockTexts()[1], Clock->WeekFormat());
    EXPECT_EQ(WeekText, QStringLiteral("星期天"));
    int DateWidth = 0;
    int WeekWidth = 0;
    const QList<int> Digits = PartPositions(*Clock, Clock->GetClockTexts()[0], Clock->DateColor(), &DateWidth);
    const QList<int> Week = PartPositions(*Clock, WeekText, Clock->WeekColor(), &WeekWidth);
    ASSERT_EQ(Week.size(), 1);
    EXPECT_GT(Week[0], 0);
    const int Start = (256 - (DateWidth + 3 + WeekWidth)) / 2;
    const struct
    {
        bool Exchange;
        int DateAt, WeekAt;
    } Cases[] = {{false, Start, Start + DateWidth + 3}, {true, Start + WeekWidth + 3, Start}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Exchange);
        Clock->SetDateWeekExchange(Case.Exchange);
        const auto Info = Render<ClockBinaryMatrixInfo>(MatrixType::mtClock, *Clock);
        ASSERT_TRUE(Info);
        EXPECT_EQ(Info->YearHighPos.X, Case.DateAt + Digits[0]);
        EXPECT_EQ(Info->DayPos.X, Case.DateAt + Digits[6]);
        EXPECT_EQ(Info->WeekPos.X, Case.WeekAt + Week[0]);
        EXPECT_EQ(Info->WeekPos.Y, Info->YearHighPos.Y);
        EXPECT_EQ(Info->WeekChars.Chars.size(), 7u);
        // No time shown: no time positions.
        EXPECT_EQ(Point(Info->HourPos), QPoint());
    }
}

// The time offset goes to the card as sign, hours, minutes and seconds, and
// the body length counts the face, the three glyph sets and the border.
TEST_F(MatrixNumbers, ClockTimeOffsetAndLength)
{
    auto* Clock = Add<TClockRegionInfo>(128, 64);
    Clock->SetClock(Sunday);
    const struct
    {
        bool Ahead;
        int Hours, Minutes;
        std::array<quint8, 4> Bytes;
        bool Border;
    } Cases[] = {{true, 0, 0, {1, 0, 0, 0}, false}, {false, 2, 30, {0, 2, 30, 0}, true}, {true, 11, 5, {1, 11, 5, 0}, false}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Hours);
        Clock->SetTimeDeltSign(Case.Ahead);
        Clock->SetTimeDeltHours(Case.Hours);
        Clock->SetTimeDeltMinutes(Case.Minutes);
        Clock->FlashBorder()->SetEnabled(Case.Border);
        const auto Info = Render<ClockBinaryMatrixInfo>(MatrixType::mtClock, *Clock);
        ASSERT_TRUE(Info);
        EXPECT_EQ(Info->TimeOffset, Case.Bytes);
        EXPECT_EQ(Info->BorderFrames.empty(), !Case.Border);
        EXPECT_EQ(Info->BodyLength, 90 + MatrixBase::GetByteSize(Info->Dots) +
                                        MatrixBase::GetTotalByteSize(Info->DateChars.Chars) +
                                        MatrixBase::GetTotalByteSize(Info->WeekChars.Chars) +
                                        MatrixBase::GetTotalByteSize(Info->TimeChars.Chars) +
                                        MatrixBase::GetTotalByteSize(Info->BorderFrames));
    }
}

// A dial: 32 fixed bytes, 60 rectangles of 12 bytes per hand (2160), the
// face over the whole region (or inside its border) and the hand pictures.
TEST_F(MatrixNumbers, DialLengthAndFace)
{
    auto* Dial = Add<TWatchRegionInfo>(64, 64);
    auto* Plain = Add<TWatchRegionInfo>(62, 62);
    const auto Face = Render<DialBinaryMatrixInfo>(MatrixType::mtDial, *Plain);
    ASSERT_TRUE(Face);
    for (const bool Border : {false, true}) {
        SCOPED_TRACE(Border);
        Dial->FlashBorder()->SetEnabled(Border);
        const auto Info = Render<DialBinaryMatrixInfo>(MatrixType::mtDial, *Dial);
        ASSERT_TRUE(Info);
        EXPECT_EQ(Info->AreaRect.Width, 64);
        EXPECT_EQ(Info->HourRects.size(), 60);
        EXPECT_EQ(Info->MinuteRects.size(), 60);
        EXPECT_EQ(Info->SecondRects.size(), 60);
        EXPECT_EQ(Info->HourHands.size(), 60u);
        EXPECT_EQ(Info->BodyLength, 32 + 2160 + MatrixBase::GetByteSize(Info->FaceDots) +
                                        MatrixBase::GetTotalByteSize(Info->HourHands) +
                                        MatrixBase::GetTotalByteSize(Info->MinuteHands) +
                                        MatrixBase::GetTotalByteSize(Info->SecondHands) +
                                        MatrixBase::GetTotalByteSize(Info->BorderFrames));
        // 64 rows of 64 dots, or 62 of 62 inside a 1-dot border.
        if (Border)
            EXPECT_EQ(Info->FaceDots.size(), Face->FaceDots.size());
        else
            EXPECT_EQ(Info->FaceDots.size(), Face->FaceDots.size() / 62 * 64);
    }
}

// A variable text region sends its background as dots: the whole region,
// or the region less one dot on every side inside a 1-dot border.
TEST_F(MatrixNumbers, VariableTextBackgroundInsideTheBorder)
{
    const struct
    {
        int Width, Height;
        bool Border;
        int Rows, WordsPerRow;
    } Cases[] = {{64, 32, false, 32, 4}, {64, 32, true, 30, 4}, {66, 34, true, 32, 4}, {18, 18, true, 16, 1}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.Width << "x" << Case.Height << " border " << Case.Border);
        auto* Region = Add<TCharRegionInfo>(Case.Width, Case.Height);
        Region->FlashBorder()->SetEnabled(Case.Border);
        const auto Info = Render<CharBinaryMatrixInfo>(MatrixType::mtChar, *Region);
        ASSERT_TRUE(Info);
        EXPECT_EQ(Info->AreaRect.Width, Case.Width);
        EXPECT_EQ(Info->AreaRect.Height, Case.Height);
        EXPECT_EQ(Info->Border.FrameHeight, Case.Border ? 1 : 0);
        // Single colour: one plane, rows padded to whole words.
        EXPECT_EQ(Info->Dots.size(), size_t(Case.Rows * Case.WordsPerRow));
        EXPECT_EQ(Info->BodyLength, 50 + MatrixBase::GetByteSize(Info->Dots) +
                                        MatrixBase::GetTotalByteSize(Info->BorderFrames));
    }
}

// Where the timing's count line starts: after the fixed text and a gap of 5
// dots on one row, centred on the region's width below the fixed text and
// the gap on two lines, or alone, centred.
TEST_F(MatrixNumbers, TimingCountLineStart)
{
    auto* Timing = Add<TTimingRegionInfo>(256, 64);
    Timing->SetText(QStringLiteral("Left"));
    const TFont& Font = Timing->Font();
    const auto Fixed = ClockMaker::MakeTextBitmap(Font, Font.Color, Timing->Text(), 0);
    ASSERT_TRUE(Fixed);
    const int FixedWidth = Fixed->GetWidth();
    const int FixedHeight = Fixed->GetHeight();
    // The count line: the eight number and label pieces side by side.
    QStringList Pieces(TTimingRegionInfo::PieceCount);
    TColorLists Colors;
    Timing->BuildText(&Pieces, Colors);
    int LineWidth = 0;
    int LineHeight = 0;
    for (const QString& Piece : Pieces) {
        if (const auto Picture = ClockMaker::MakeTextBitmap(Font, Font.Color, Piece, 0)) {
            LineWidth += Picture->GetWidth();
            LineHeight = Picture->GetHeight();
        }
    }
    ASSERT_GT(LineWidth, 0);
    const struct
    {
        bool Text, TwoLine;
        int Left, Top;
    } Cases[] = {
        {true, false, (256 - (FixedWidth + 5 + LineWidth)) / 2 + FixedWidth + 5, (64 - LineHeight) / 2},
        {true, true, (256 - LineWidth) / 2, (64 - (FixedHeight + 5 + LineHeight)) / 2 + FixedHeight + 5},
        {false, false, (256 - LineWidth) / 2, (64 - LineHeight) / 2},
        {false, true, (256 - LineWidth) / 2, (64 - LineHeight) / 2},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << "text " << Case.Text << " two lines " << Case.TwoLine);
        Timing->SetEnabledText(Case.Text);
        Timing->SetTwoLine(Case.TwoLine);
        const auto Info = Render<TimingBinaryMatrixInfo>(MatrixType::mtTiming, *Timing);
        ASSERT_TRUE(Info);
        EXPECT_EQ(Info->Digits.Left, Case.Left);
        EXPECT_EQ(Info->Digits.Top, Case.Top);
        EXPECT_EQ(Info->Digits.Digits.size(), 10u);
    }
}

// A value its byte field of the card's record cannot hold (glyph cells and
// unit labels drawn in a font of 500, a time offset of 300 hours) is named
// with its field, its value and the field's range for the build to refuse;
// the record holds 255. Within the fields nothing is named.
TEST_F(MatrixNumbers, ValuesBeyondTheirByteFieldsAreNamed)
{
    const auto Sized = [](auto* ARegion, int ASize) {
        TFont Font = ARegion->Font();
        Font.Size = ASize;
        ARegion->SetFont(Font);
    };
    const struct
    {
        const char* Case;
        std::function<std::unique_ptr<BinaryMatrixInfo>()> Make;
        QStringList Fields; // named among the overflows (all of them when Exact)
        bool Exact;
    } Cases[] = {
        {"timing in a font of 20",
         [&] {
             auto* Timing = Add<TTimingRegionInfo>(128, 64);
             Sized(Timing, 20);
             return Render<BinaryMatrixInfo>(MatrixType::mtTiming, *Timing);
         },
         {},
         true},
        {"timing in a font of 500",
         [&] {
             auto* Timing = Add<TTimingRegionInfo>(128, 64);
             Sized(Timing, 500);
             return Render<BinaryMatrixInfo>(MatrixType::mtTiming, *Timing);
         },
         {QStringLiteral("UnitWidth"), QStringLiteral("CellWidth"), QStringLiteral("CellHeight")},
         true},
        {"temperature in a font of 500",
         [&] {
             auto* Temperature = Add<TTemperatureRegionInfo>(128, 64);
             Sized(Temperature, 500);
             return Render<BinaryMatrixInfo>(MatrixType::mtTemperature, *Temperature);
         },
         {QStringLiteral("CellWidth"), QStringLiteral("CellHeight")},
         true},
        {"clock in a font of 500",
         [&] {
             auto* Clock = Add<TClockRegionInfo>(128, 64);
             Sized(Clock, 500);
             return Render<BinaryMatrixInfo>(MatrixType::mtClock, *Clock);
         },
         {QStringLiteral("CellWidth"), QStringLiteral("CellHeight")},
         false},
        {"clock 300 hours ahead",
         [&] {
             auto* Clock = Add<TClockRegionInfo>(128, 64);
             Clock->SetTimeDeltHours(300);
             return Render<BinaryMatrixInfo>(MatrixType::mtClock, *Clock);
         },
         {QStringLiteral("TimeDeltHours")},
         true},
        {"dial 300 hours ahead",
         [&] {
             auto* Dial = Add<TWatchRegionInfo>(64, 64);
             Dial->SetTimeDeltHours(300);
             return Render<BinaryMatrixInfo>(MatrixType::mtDial, *Dial);
         },
         {QStringLiteral("TimeDeltHours")},
         true},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Case);
        const std::unique_ptr<BinaryMatrixInfo> Info = Case.Make();
        ASSERT_TRUE(Info);
        QStringList Named;
        for (const TFieldOverflow& Overflow : Info->Overflows) {
            Named << Overflow.Field;
            EXPECT_GT(Overflow.Value, 255) << Overflow.Field.toStdString();
            EXPECT_EQ(Overflow.Minimum, 0);
            EXPECT_EQ(Overflow.Maximum, 255);
        }
        Named.removeDuplicates();
        for (const QString& Field : Case.Fields)
            EXPECT_TRUE(Named.contains(Field)) << Named.join(u' ').toStdString();
        if (Case.Exact) {
            EXPECT_EQ(Named.size(), Case.Fields.size()) << Named.join(u' ').toStdString();
        }
    }
    const auto Timing = Render<TimingBinaryMatrixInfo>(MatrixType::mtTiming, *Program->Regions()->GetItem(1));
    ASSERT_TRUE(Timing);
    EXPECT_EQ(Timing->Digits.CellHeight, 255);
    auto* Clock = static_cast<TClockRegionInfo*>(Program->Regions()->GetItem(4));
    EXPECT_EQ(Render<ClockBinaryMatrixInfo>(MatrixType::mtClock, *Clock)->TimeOffset[1], 255);
}
