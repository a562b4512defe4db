// The digital clock region: its texts for a fixed date and time, its drawing,
// its rows and copies, and its live preview through the player.
#include "model/regionkinds/clockregioninfo.h"

#include "effects/transitions/transitions.h"
#include "model/regions/headlessregionview.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regiondisplayinfo.h"
#include "projectdbfixture.h"

#include <QCoreApplication>
#include <QSet>
#include <QThread>
#include <atomic>
#include <climits>
#include <functional>

namespace {

// Red equals 255, the colour the date, week and time lines start with, so the tests that must tell
// a line's own colour from the default use Green, Blue or another value instead.
constexpr TColor Red = 0x0000FF; // TColor: $00BBGGRR
constexpr TColor Green = 0x00FF00;
constexpr TColor Blue = 0xFF0000;

// Monday 29 December 2014, 08:05:09.
const QDateTime FixedNow(QDate(2014, 12, 29), QTime(8, 5, 9));

// Builds a clock of the given size at the origin, 64 by 40 by default, and replaces its time
// source so that every text it builds is made from FixedNow and never from the wall clock. A test
// can install another source afterwards, as the layout and preview tests do.
std::unique_ptr<TClockRegionInfo> MakeClock(int AWidth = 64, int AHeight = 40)
{
    TRegionBaseInfo Base;
    Base.SetX(0);
    Base.SetY(0);
    Base.SetWidth(AWidth);
    Base.SetHeight(AHeight);
    auto Clock = std::make_unique<TClockRegionInfo>(nullptr, &Base, AWidth, AHeight);
    Clock->SetClock([] { return FixedNow; });
    return Clock;
}

// Every field of the timer base and of the clock, as "name=value" lines.
std::vector<std::string> Fields(const TClockRegionInfo& AClock)
{
    // Each setting becomes its own string, so a failed comparison of two vectors shows exactly
    // which group of fields differs rather than one long mismatch.
    const TFont& F = AClock.Font();
    const QStringList Lines{
        QStringLiteral("Font=%1/%2/%3/%4%5%6").arg(F.Name).arg(F.Size).arg(F.Color).arg(F.Bold).arg(F.Italic)
            .arg(F.Underline),
        QStringLiteral("Text=%1/%2").arg(AClock.Text()).arg(AClock.EnabledText()),
        QStringLiteral("TextRect=%1,%2,%3,%4").arg(AClock.TextLeft()).arg(AClock.TextTop()).arg(AClock.TextRight())
            .arg(AClock.TextBottom()),
        QStringLiteral("TimeDelt=%1/%2:%3:%4").arg(AClock.TimeDeltSign()).arg(AClock.TimeDeltHours())
            .arg(AClock.TimeDeltMinutes()).arg(AClock.TimeDeltSeconds()),
        QStringLiteral("Layout=%1/%2/%3").arg(AClock.MultiLine()).arg(AClock.FieldSpace()).arg(AClock.DateWeekExchange()),
        QStringLiteral("Date=%1/%2/%3/%4").arg(AClock.ShowDate()).arg(AClock.DateFormat()).arg(AClock.DateFormatIndex())
            .arg(AClock.DateColor()),
        QStringLiteral("Week=%1/%2/%3").arg(AClock.ShowWeek()).arg(AClock.WeekFormat()).arg(AClock.WeekColor()),
        QStringLiteral("Time=%1/%2/%3/%4").arg(AClock.ShowTime()).arg(AClock.TimeFormat()).arg(AClock.TimeFormatIndex())
            .arg(AClock.TimeColor()),
    };
    // Converted to std::string so that gtest can print both sides of a failed vector comparison.
    std::vector<std::string> Result;
    for (const QString& Line : Lines)
        Result.push_back(Line.toStdString());
    return Result;
}

// The distinct colours of the dots of ABitmap in AArea (alpha ignored).
QSet<quint32> ColorsOf(const TLedBitmap& ABitmap, const QRect& AArea)
{
    // QRect's bottom() and right() are the last rows and columns inside it, so QRect(0, 0, 64, 10)
    // visits rows 0 to 9 and columns 0 to 63, which is exactly 640 dots. OR-ing in 0xFF000000
    // forces full alpha, so dots that differ only in alpha count as one colour.
    QSet<quint32> Colors;
    for (int Y = AArea.top(); Y <= AArea.bottom(); ++Y)
        for (int X = AArea.left(); X <= AArea.right(); ++X)
            Colors.insert(ABitmap.GetPixelColor(X, Y).GetArgb() | 0xFF000000u);
    return Colors;
}

// Turns a TColor into the ARGB value the bitmap reports, so expected colours can sit in the same
// set as the values ColorsOf collects.
quint32 Argb(TColor AColor)
{
    return TLedColor::Create(AColor).GetArgb();
}

// A reference dynamic_cast throws std::bad_cast when the region's image is not a headless view, so
// a wrong view kind fails the test instead of being read as the wrong type.
THeadlessRegionView& View(const TRegionInfo& ARegion)
{
    return dynamic_cast<THeadlessRegionView&>(*ARegion.RegionImage());
}

} // namespace

// Texts ---------------------------------------------------------------------------------------

TEST(ClockRegion, DateAndTimeTextsOfEveryFormat)
{
    // Each expected text is matched by position in the static format lists, so the two lists must
    // stay in the same order.
    auto Clock = MakeClock();
    const QStringList ExpectedDates{QStringLiteral("2014/12/29"), QStringLiteral("12/29/2014"),
                                    QStringLiteral("29/12/2014"), QStringLiteral("2014年12月29日")};
    // ASSERT rather than EXPECT: if a format were added to the list without an expected text, the
    // loop below would otherwise index past ExpectedDates.
    ASSERT_EQ(TClockRegionInfo::DateFormats().size(), ExpectedDates.size());
    for (int Index = 0; Index < ExpectedDates.size(); ++Index) {
        Clock->SetDateFormat(TClockRegionInfo::DateFormats().at(Index));
        EXPECT_EQ(Clock->GetDateText(FixedNow), ExpectedDates[Index]) << "date format " << Index;
    }
    const QStringList ExpectedTimes{QStringLiteral("08:05:09"),       QStringLiteral("08:05"),
                                    QStringLiteral("08时05分09秒"), QStringLiteral("08时05分"),
                                    QStringLiteral("08時05分09秒"), QStringLiteral("08時05分")};
    // The six time formats come in pairs, with and without seconds, across three styles of
    // separator, and are matched by index just like the dates.
    ASSERT_EQ(TClockRegionInfo::TimeFormats().size(), ExpectedTimes.size());
    for (int Index = 0; Index < ExpectedTimes.size(); ++Index) {
        Clock->SetTimeFormat(TClockRegionInfo::TimeFormats().at(Index));
        EXPECT_EQ(Clock->GetTimeText(FixedNow), ExpectedTimes[Index]) << "time format " << Index;
    }

    // Letters in either case; MM after H are minutes, other characters copied.
    const struct
    {
        const char* Pattern;
        // In "HH.MM YYYY.MM" the first MM follows HH and gives minutes (05), while the second
        // follows YYYY and gives the month (12). "Y M D" has no recognised letter groups, so it
        // comes back unchanged.
        const char* Expected;
    } Patterns[] = {
        {"yyyy-mm-dd", "2014-12-29"},
        {"hh:mm:ss", "08:05:09"},
        {"HH.MM YYYY.MM", "08.05 2014.12"},
        {"MM月 HH点 MM分", "12月 08点 05分"},
        {"Y M D", "Y M D"},
    };
    for (const auto& P : Patterns)
        EXPECT_EQ(TClockRegionInfo::FormatPattern(QString::fromUtf8(P.Pattern), FixedNow, true),
                  QString::fromUtf8(P.Expected))
            << P.Pattern;
}

TEST(ClockRegion, WeekNamesOfEveryRow)
{
    auto Clock = MakeClock();
    // FixedNow is a Monday. These two instants are the first moment of a Thursday and the last
    // second of a Sunday, so each week name is checked at both edges of a day as well as
    // mid-morning.
    const QDateTime Thursday(QDate(2015, 1, 1), QTime(0, 0));
    const QDateTime Sunday(QDate(2014, 12, 28), QTime(23, 59, 59));
    const struct
    {
        quint8 Row;
        const char* Monday;
        const char* Thursday;
        const char* Sunday;
        // CardNames run from Sunday at index 0. The leading spaces in " Tues." and " Fri." are
        // part of the expected text and are compared exactly.
        std::array<const char*, 7> CardNames;
    } Cases[] = {
        {0, "星期一", "星期四", "星期天", {"日", "一", "二", "三", "四", "五", "六"}},
        {1, "Mon", "Thur.", "Sun", {"Sun", "Mon", " Tues.", "Wed.", "Thur.", " Fri.", "Sat."}},
        {2, "دوشنبه", "پنج شنبه", "یکشنبه", {"یکشنبه", "دوشنبه", "سه شنبه", "چهار شنبه", "پنج شنبه", "جمغه", "شنبه"}},
        {3, "Monday", "Thursday", "Sunday",
         {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(int(Case.Row));
        Clock->SetWeekFormat(Case.Row);
        EXPECT_EQ(Clock->GetWeekText(FixedNow), QString::fromUtf8(Case.Monday));
        EXPECT_EQ(Clock->GetWeekText(Thursday), QString::fromUtf8(Case.Thursday));
        EXPECT_EQ(Clock->GetWeekText(Sunday), QString::fromUtf8(Case.Sunday));
        // GetWeekNames is checked separately from GetWeekText because it returns all seven names
        // at once in Sunday-first order, whereas GetWeekText picks one name from a date.
        const std::array<QString, 7> Names = Clock->GetWeekNames();
        for (int Day = 0; Day < 7; ++Day)
            EXPECT_EQ(Names[Day], QString::fromUtf8(Case.CardNames[Day])) << "day " << Day;
    }
    // An unknown row is refused.
    Clock->SetWeekFormat(4);
    // The loop left the week format at 3, the last valid row, and after the refused 4 that value
    // is still there.
    EXPECT_EQ(Clock->WeekFormat(), 3);
}

TEST(ClockRegion, LinesFollowTheSettingsAndTheOffset)
{
    auto Clock = MakeClock();
    // Defaults: date, week and time, each coloured 255.
    EXPECT_EQ(Clock->BuildText(), QStringLiteral("2014/12/29\n星期一\n08:05:09"));

    // An hour and a half behind; the offset's seconds are the card's alone.
    Clock->SetTimeDeltSign(false);
    Clock->SetTimeDeltHours(1);
    Clock->SetTimeDeltMinutes(30);
    // Sign false means the offset is subtracted: 08:05:09 minus 1:30 gives 06:35:09 on the same
    // day, and the seconds come only from the clock source.
    EXPECT_EQ(Clock->GetAdjustedNow(), QDateTime(QDate(2014, 12, 29), QTime(6, 35, 9)));
    Clock->SetTimeDeltSign(true);
    Clock->SetTimeDeltHours(16);
    // With sign true and 16 h 30 min added, 08:05:09 becomes 24:35:09, which rolls over into
    // 00:35:09 on Tuesday 30 December. Both the date line and the week line follow the adjusted
    // instant.
    EXPECT_EQ(Clock->BuildText(), QStringLiteral("2014/12/30\n星期二\n00:35:09"));
    Clock->SetTimeDeltHours(0);
    // The offset is cleared so that the texts checked below are built from FixedNow itself.
    Clock->SetTimeDeltMinutes(0);

    Clock->SetEnabledText(true);
    Clock->SetText(QStringLiteral("北京"));
    Clock->SetDateWeekExchange(true);
    Clock->SetWeekFormat(1);
    Clock->SetDateColor(Green);
    Clock->SetWeekColor(Blue);
    Clock->SetTimeColor(0x123456);
    TFont Font = Clock->Font();
    Font.Color = 0x00FFFF;
    Clock->SetFont(Font);
    // The enabled fixed text comes first. The date/week exchange puts the week line before the
    // date, and week row 1 gives "Mon".
    EXPECT_EQ(Clock->BuildText(), QStringLiteral("北京\nMon\n2014/12/29\n08:05:09"));
    // The colours follow the lines as they end up in the text, after the exchange: the fixed text
    // takes the font colour, then come the week, the date and the time colours.
    const TColor ExpectedColors[] = {0x00FFFF, Blue, Green, 0x123456};
    ASSERT_EQ(Clock->ColorLists().Count(), 4);
    for (int Line = 0; Line < 4; ++Line)
        EXPECT_EQ(Clock->ColorLists()[Line]->at(0), TLedColor::Create(ExpectedColors[Line])) << "line " << Line;

    // Hidden lines leave no gap; nothing shown gives nothing.
    Clock->SetShowWeek(false);
    EXPECT_EQ(Clock->BuildText(), QStringLiteral("北京\n2014/12/29\n08:05:09"));
    Clock->SetEnabledText(false);
    Clock->SetShowDate(false);
    Clock->SetShowTime(false);
    // When every line is hidden and the fixed text is off, the result is an empty string, not a
    // lone newline.
    EXPECT_EQ(Clock->BuildText(), QString());
}

TEST(ClockRegion, ClockTextsFollowTheShownLines)
{
    auto Clock = MakeClock(40, 30);
    Clock->SetClock([] { return QDateTime(QDate(2014, 12, 25), QTime(23, 59, 58)); });
    // Three hours would carry 23:59:58 into 26 December, so the expected texts below show that
    // GetClockTexts ignores the offset.
    Clock->SetTimeDeltHours(3); // not applied to the layout texts
    Clock->SetWeekFormat(3);
    EXPECT_EQ(Clock->GetClockTexts(),
              (std::array<QString, 3>{QStringLiteral("2014/12/25"), QStringLiteral("Thursday"),
                                      QStringLiteral("23:59:58")}));
    // The array always holds date, week and time at fixed positions. A hidden line leaves an empty
    // string in its slot rather than shifting the others down.
    Clock->SetShowWeek(false);
    EXPECT_EQ(Clock->GetClockTexts(),
              (std::array<QString, 3>{QStringLiteral("2014/12/25"), QString(), QStringLiteral("23:59:58")}));

    Clock->SetMultiLine(false);
    Clock->SetFieldSpace(3);
    const TClockPieceLayout Layout = Clock->PieceLayout();
    EXPECT_FALSE(Layout.MultiLine);
    EXPECT_EQ(Layout.FieldSpace, 3);
    // RegionWidth is taken from the width given to MakeClock, here 40.
    EXPECT_EQ(Layout.RegionWidth, 40);
}

TEST(ClockRegion, SettersReportChangesAndRepaint)
{
    auto Clock = MakeClock();
    TChangeCounter Changes;
    Clock->SetNotifier(Changes.Notifier());
    const int Repaints = View(*Clock).ContentChangeCount();
    // The repeated call with the same value is not reported. Together with the unchanged
    // rectangle, this leaves three reports: one field-space change, one rectangle change and the
    // font, which is stored and reported without any comparison.
    Clock->SetFieldSpace(3);
    Clock->SetFieldSpace(3);
    Clock->SetTextRect(0, 0, 0, 0); // unchanged
    Clock->SetTextRect(0, 1, 0, 0);
    Clock->SetFont(Clock->Font()); // stored without comparing
    EXPECT_EQ(Changes.Count, 3);
    EXPECT_EQ(Changes.LastObject(), Clock.get());
    // Each reported change also repaints the view exactly once, so its content counter rises by
    // the same three.
    EXPECT_EQ(View(*Clock).ContentChangeCount(), Repaints + 3);
    // The editor writes the format indexes directly: no event.
    Clock->SetDateFormatIndex(2);
    EXPECT_EQ(Changes.Count, 3);
}

TEST(ClockRegion, NumbersHeldNarrowKeepTheNearestValue)
{
    auto Clock = MakeClock();
    Clock->SetTextRect(INT_MIN, -32768, 32767, INT_MAX);
    Clock->SetTimeDeltMinutes(40000);
    Clock->SetDateFormatIndex(INT_MAX);
    Clock->SetTimeFormatIndex(-40000);
    const std::vector<int> Got{Clock->TextLeft(),        Clock->TextTop(),         Clock->TextRight(),
                               Clock->TextBottom(),      Clock->TimeDeltMinutes(), Clock->DateFormatIndex(),
                               Clock->TimeFormatIndex()};
    // Values are clamped to -32768..32767, not wrapped: 40000 becomes 32767, whereas wrapping to
    // 16 bits would give -25536, and -40000 becomes -32768.
    EXPECT_EQ(Got, (std::vector<int>{-32768, -32768, 32767, 32767, 32767, 32767, -32768}));
}

TEST(ClockRegion, EmptyFixedTextTakesNoRoomAndColoursStayWithTheirLines)
{
    // With week and time hidden and the fixed text enabled but empty, the lines are an empty one
    // and the date.
    auto Clock = MakeClock(64, 40);
    Clock->SetShowWeek(false);
    Clock->SetShowTime(false);
    Clock->SetDateColor(Green);
    Clock->SetEnabledText(true); // and Text stays empty
    const TLedBitmap& Content = View(*Clock).ContentBitmap();
    // The content bitmap has the region's own size, which the row bands below rely on.
    ASSERT_EQ(Content.GetSize(), QSize(64, 40));
    // Two lines (empty, date): the empty one takes no room, so the date
    // stands alone in the middle, still in the date's colour (line 1's).
    EXPECT_EQ(ColorsOf(Content, QRect(0, 0, 64, 10)), QSet<quint32>{0xFF000000u});
    // Rows 0 to 9 and rows 30 to 39 hold only opaque black. If the empty line took room, the date
    // would be pushed down out of the centre band.
    EXPECT_EQ(ColorsOf(Content, QRect(0, 30, 64, 10)), QSet<quint32>{0xFF000000u});
    EXPECT_EQ(ColorsOf(Content, QRect(0, 10, 64, 20)), (QSet<quint32>{Argb(Green), 0xFF000000u}));
}

// Preview -----------------------------------------------------------------------------------

TEST(ClockRegion, PreviewTicksThroughThePlayer)
{
    // Transitions are registered before any playing starts.
    RegisterTransitions();
    auto Clock = MakeClock(64, 16);
    Clock->SetShowDate(false);
    Clock->SetShowWeek(false);
    // Every look at the clock is one second later.
    auto Ticks = std::make_shared<std::atomic<int>>(0);
    // Each call returns one second later than the last, so two frames built from different calls
    // show different times.
    Clock->SetClock([Ticks] { return FixedNow.addSecs(Ticks->fetch_add(1)); });
    Clock->DisplayInfo()->SetModeIndex(5);

    Clock->SetPlaying(true);
    EXPECT_TRUE(Clock->Playing());
    // Starting the preview writes mode index 1 into the display info itself, replacing the 5 set
    // above.
    EXPECT_EQ(Clock->DisplayInfo()->ModeIndex(), 1); // the immediate display, for good
    THeadlessRegionView& V = View(*Clock);
    // Without a bound of its own: a preview that never shows a second time
    // is stopped by CTest's timeout.
    QSet<QByteArray> Distinct;
    // Each pass lets events run for up to 5 ms and then sleeps 2 ms. All frames are rehashed each
    // pass; the set of raw image bytes ignores repeats, and the loop ends once two different
    // images have appeared.
    while (Distinct.size() < 2) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
        for (const auto& Frame : V.Frames())
            Distinct.insert(QByteArray(reinterpret_cast<const char*>(Frame.Frame.Image().constBits()),
                                       Frame.Frame.Image().sizeInBytes()));
    }
    // The preview is stopped before the checks so the player no longer adds frames while they are
    // counted.
    Clock->SetPlaying(false);
    EXPECT_GE(V.FrameCount(), 2);
    EXPECT_GE(Distinct.size(), 2) << "the preview showed the same time in every frame";
    // Preview frames have the region's size, 64 by 16.
    EXPECT_EQ(V.LastFrame().GetSize(), QSize(64, 16));
}

// Rows ---------------------------------------------------------------------------------------

class ClockRegionRows : public TProjectDbFixture
{
protected:
    // The save is committed inside its own scope, so the transaction has finished before the load
    // reads the rows. The loaded clock starts from an 8 by 8 region with no base, so only what the
    // rows hold can make its fields match the original.
    std::unique_ptr<TClockRegionInfo> SaveAndLoad(const TClockRegionInfo& AClock, qint32 AParamsId)
    {
        {
            TSqlTransaction Transaction = Data().Transaction();
            AClock.SaveToDatabase(Db(), AParamsId);
            Transaction.Commit();
        }
        auto Loaded = std::make_unique<TClockRegionInfo>(nullptr, nullptr, 8, 8);
        Loaded->LoadFromDatabase(Db(), AParamsId);
        return Loaded;
    }
};

TEST_F(ClockRegionRows, EverySettingRoundTrips)
{
    const struct
    {
        const char* Name;
        std::function<void(TClockRegionInfo&)> Set;
    } Cases[] = {
        {"defaults", [](TClockRegionInfo&) {}},
        {"texts with quotes, percent signs, semicolons and Chinese",
         [](TClockRegionInfo& C) {
             C.SetEnabledText(true);
             // The stored text mixes a quote, a percent sign, semicolons and statement words, and
             // it must come back unchanged.
             C.SetText(QStringLiteral("它's 100%; drop table ClockRegionParams;--"));
             C.SetDateFormat(QStringLiteral("YYYY年MM月DD日 '%s'"));
             C.SetTimeFormat(QStringLiteral("HH時MM分;"));
             TFont Font = C.Font();
             Font.Name = QStringLiteral("微软雅黑 'x'");
             C.SetFont(Font);
         }},
        {"own time format kept while the date format returns to a listed one",
         [](TClockRegionInfo& C) {
             C.SetDateFormat(QStringLiteral("DD.MM.YYYY"));
             C.SetTimeFormat(QStringLiteral("HH-MM"));
             // The date format returns to a listed entry while the time format stays a custom one,
             // which shows the two formats are stored independently of each other.
             C.SetDateFormat(TClockRegionInfo::DateFormats().at(1));
         }},
        {"every other setting",
         [](TClockRegionInfo& C) {
             TFont Font = C.Font();
             Font.Size = 20;
             Font.Color = Green;
             Font.Bold = Font.Italic = Font.Underline = true;
             C.SetFont(Font);
             C.SetTextRect(1, 2, 3, 4);
             C.SetTimeDeltSign(false);
             C.SetTimeDeltHours(5);
             C.SetTimeDeltMinutes(45);
             C.SetMultiLine(false);
             C.SetFieldSpace(3);
             C.SetDateWeekExchange(true);
             C.SetShowDate(false);
             C.SetDateFormat(TClockRegionInfo::DateFormats().at(3));
             // Each format and its index are set together, so the stored text and the index agree.
             C.SetDateFormatIndex(3);
             C.SetDateColor(Blue);
             C.SetShowWeek(false);
             C.SetWeekFormat(2);
             C.SetWeekColor(Red);
             C.SetShowTime(false);
             C.SetTimeFormat(TClockRegionInfo::TimeFormats().at(5));
             C.SetTimeFormatIndex(5);
             C.SetTimeColor(0xABCDEF);
         }},
    };
    // Each case takes its own id, 11 to 14, so no case reads back another case's row.
    qint32 ParamsId = 10;
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        auto Clock = MakeClock();
        Case.Set(*Clock);
        const auto Loaded = SaveAndLoad(*Clock, ++ParamsId);
        EXPECT_EQ(Fields(*Loaded), Fields(*Clock));
        EXPECT_EQ(Loaded->Type(), TRegionType::Clock);
        EXPECT_EQ(Loaded->ParamsId(), ParamsId);
    }
    TSqlStatement Row = Data().Query(QStringLiteral("select TimeDelt from ClockRegionParams order by ID desc"));
    ASSERT_TRUE(Row.Step());
    // The highest id holds the last case. Its offset is stored as signed seconds: sign false with
    // 5 h 45 min gives -(18000 + 2700) = -20700.
    EXPECT_EQ(Row.Int(QStringLiteral("TimeDelt")), -(5 * 3600 + 45 * 60));
}

TEST_F(ClockRegionRows, StoredOffsetLoadsAsSignAndParts)
{
    const struct
    {
        qint64 Stored;
        bool Sign;
        int Hours, Minutes, Seconds;
    } Cases[] = {
        {-5400, false, 1, 30, 0},
        {3725, true, 1, 2, 5},
        {0, true, 0, 0, 0},
        {-59, false, 0, 0, 59},
        {9000000000LL, true, 0, 0, 0}, // damaged: no offset
    };
    auto Clock = MakeClock();
    // Only one row exists, so the unconditioned update below rewrites the offset of exactly that
    // row for each case.
    Clock->SaveToDatabase(Db(), 1);
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Stored);
        Data().Execute(QStringLiteral("update ClockRegionParams set TimeDelt=?"), {Case.Stored});
        TClockRegionInfo Loaded(nullptr, nullptr, 8, 8);
        Loaded.LoadFromDatabase(Db(), 1);
        EXPECT_EQ(Loaded.TimeDeltSign(), Case.Sign);
        EXPECT_EQ(Loaded.TimeDeltHours(), Case.Hours);
        EXPECT_EQ(Loaded.TimeDeltMinutes(), Case.Minutes);
        EXPECT_EQ(Loaded.TimeDeltSeconds(), Case.Seconds);
        // The total is compared back only for values within one day (86400 seconds). The damaged
        // value loads as no offset and so cannot round-trip.
        if (Case.Stored >= -86400 && Case.Stored <= 86400) {
            EXPECT_EQ(Loaded.TimeDelt(), Case.Stored);
        }
    }
}

TEST_F(ClockRegionRows, DamagedRowValuesLoadAsDefaults)
{
    auto Clock = MakeClock();
    Clock->SaveToDatabase(Db(), 1);
    // Each value lies outside what the clock accepts: week rows run 0 to 3, the time-format index
    // 6 is past the six listed formats, and a colour cannot be the text 'x'.
    Data().Execute(QStringLiteral("update ClockRegionParams set WeekFormat=9, DateFormatIndex=-1, "
                                "TimeFormatIndex=6, DateColor='x'"));
    TClockRegionInfo Loaded(nullptr, nullptr, 8, 8);
    Loaded.LoadFromDatabase(Db(), 1);
    EXPECT_EQ(Loaded.WeekFormat(), 0);
    EXPECT_EQ(Loaded.DateFormatIndex(), 0);
    EXPECT_EQ(Loaded.TimeFormatIndex(), 0);
    // 255 is the colour a new clock gives its date line.
    EXPECT_EQ(Loaded.DateColor(), TColor(255));
}

TEST_F(ClockRegionRows, CloneKeepsEveryFieldAndDeleteRemovesTheRows)
{
    auto Clock = MakeClock();
    Clock->SetText(QStringLiteral("x"));
    Clock->SetDateFormat(TClockRegionInfo::DateFormats().at(2));
    Clock->SetDateFormatIndex(2);
    Clock->SetTimeFormatIndex(4);
    Clock->SetWeekFormat(3);
    // The copy is made by going through database rows. The check below shows that those rows are
    // removed again once the copy has been read.
    const std::unique_ptr<TRegionInfo> Copy = Clock->Clone(Db());
    auto* CopyClock = dynamic_cast<TClockRegionInfo*>(Copy.get());
    ASSERT_NE(CopyClock, nullptr);
    EXPECT_EQ(Fields(*CopyClock), Fields(*Clock));
    // The rows the copy was read from are gone again; the copy writes its
    // own when it is saved.
    EXPECT_EQ(RowCount(QStringLiteral("ClockRegionParams")), 0);
    CopyClock->SaveToDatabase(Db(), CopyClock->ParamsId());
    EXPECT_EQ(RowCount(QStringLiteral("ClockRegionParams")), 1);

    // The original is saved under id 50 so that there are two rows, and the delete can then be
    // seen to remove only the copy's rows.
    Clock->SaveToDatabase(Db(), 50);
    CopyClock->DeleteFromDatabase(Db(), CopyClock->ParamsId());
    EXPECT_EQ(RowCount(QStringLiteral("ClockRegionParams")), 1);
    // Deleting removes the copy's region base row as well as its clock row, and leaves the rows of
    // id 50 in both tables.
    EXPECT_EQ(RowCount(QStringLiteral("RegionParams")), 1);
    TSqlStatement Left = Data().Query(QStringLiteral("select ID from RegionParams"));
    ASSERT_TRUE(Left.Step());
    EXPECT_EQ(Left.Int(QStringLiteral("ID")), 50);
}

TEST_F(ClockRegionRows, SaveErrorsReachTheCallerAndLoadsOfMissingRowsChangeNothing)
{
    auto Clock = MakeClock();
    Clock->SetText(QStringLiteral("kept"));
    // Id 77 has no rows, so the load leaves the text set just before it untouched.
    Clock->LoadFromDatabase(Db(), 77);
    EXPECT_EQ(Clock->Text(), QStringLiteral("kept"));
    // A database whose region rows can neither be written nor read.
    Data().Execute(QStringLiteral("drop table RegionParams; drop table ClockRegionParams"));
    // A failed save throws ESqlError to the caller, while a load or delete against the same
    // missing tables returns without throwing.
    EXPECT_THROW(Clock->SaveToDatabase(Db(), 1), ESqlError);
    EXPECT_NO_THROW(Clock->LoadFromDatabase(Db(), 1));
    EXPECT_NO_THROW(Clock->DeleteFromDatabase(Db(), 1));
}
