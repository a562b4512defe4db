// The timing region: its count texts for a fixed target, its drawing and its
// rows.
#include "model/regionkinds/timingregioninfo.h"

#include "model/regions/headlessregionview.h"
#include "model/regions/regionbaseinfo.h"
#include "projectdbfixture.h"

#include <QSet>
#include <functional>

namespace {

constexpr TColor Green = 0x00FF00; // TColor: $00BBGGRR
// In that byte order the high byte is blue and the low byte red, so this value is blue although an
// RGB literal with the same digits would be red.
constexpr TColor Blue = 0xFF0000;

// Each region from MakeTiming reads this moment as now, so every target below lies an exact
// distance from it and BuildText gives the same text on any day.
const QDateTime FixedNow(QDate(2014, 12, 29), QTime(8, 0, 0));

// Builds the region with the base size as its maximum and pins its clock to FixedNow.
std::unique_ptr<TTimingRegionInfo> MakeTiming(int AWidth = 96, int AHeight = 32)
{
    TRegionBaseInfo Base;
    Base.SetX(0);
    Base.SetY(0);
    Base.SetWidth(AWidth);
    Base.SetHeight(AHeight);
    auto Timing = std::make_unique<TTimingRegionInfo>(nullptr, &Base, AWidth, AHeight);
    Timing->SetClock([] { return FixedNow; });
    return Timing;
}

// Seconds from days, hours, minutes and seconds.
constexpr qint64 Span(qint64 D, qint64 H, qint64 M, qint64 S)
{
    // Span(1, 2, 3, 4) is 1*24+2 = 26 hours, 26*60+3 = 1563 minutes and 1563*60+4 = 93784 seconds,
    // the figure the seconds-only case expects.
    return ((D * 24 + H) * 60 + M) * 60 + S;
}

// One readable line per stored setting, so a round trip is one comparison whose failure shows the
// differing line; the target is written with milliseconds.
std::vector<std::string> Fields(const TTimingRegionInfo& T)
{
    const TFont& F = T.Font();
    const QStringList Lines{
        QStringLiteral("Font=%1/%2/%3/%4%5%6").arg(F.Name).arg(F.Size).arg(F.Color).arg(F.Bold).arg(F.Italic)
            .arg(F.Underline),
        QStringLiteral("Text=%1/%2").arg(T.Text()).arg(T.EnabledText()),
        QStringLiteral("TextRect=%1,%2,%3,%4").arg(T.TextLeft()).arg(T.TextTop()).arg(T.TextRight()).arg(T.TextBottom()),
        QStringLiteral("TimeDelt=%1").arg(T.TimeDelt()),
        QStringLiteral("Mode=%1 Dest=%2").arg(T.Mode()).arg(T.DestDateTime().toString(Qt::ISODateWithMs)),
        QStringLiteral("Show=%1%2%3%4 Unit=%5 TwoLine=%6").arg(T.ShowDay()).arg(T.ShowHour()).arg(T.ShowMinute())
            .arg(T.ShowSecond()).arg(T.ShowUnit()).arg(T.TwoLine()),
        QStringLiteral("Colors=%1/%2").arg(T.NumberColor()).arg(T.UnitColor()),
    };
    std::vector<std::string> Result;
    for (const QString& Line : Lines)
        Result.push_back(Line.toStdString());
    return Result;
}

} // namespace

TEST(TimingRegion, CountLinesForAFixedTarget)
{
    // Each expected text joins value and unit pieces with tabs. Worked: in "hours and seconds",
    // 93784 s give 26 hours, and the 3 min 4 s below fall to the seconds as 184. A hidden smaller
    // unit's amount goes to the next shown smaller unit, and hidden larger units fold into the
    // largest shown one, as the 1563 minutes of "minutes and seconds" show.
    const struct
    {
        const char* Name;
        // By the cases, mode 0 counts down to the target and shows zeros once it has passed; mode
        // 1 counts the time since it and shows zeros while it still lies ahead.
        quint8 Mode;
        qint64 TargetFromNow; // seconds
        const char* Units;    // shown units: d h m s
        bool ShowUnit;
        const char* Expected;
    } Cases[] = {
        {"every unit", 0, Span(1, 2, 3, 4), "dhms", true, "01\t天\t02\t时\t03\t分\t04\t秒"},
        {"minutes and seconds", 0, Span(1, 2, 3, 4), "ms", true, "1563\t分\t04\t秒"},
        {"days only", 0, Span(3, 23, 59, 59), "d", true, "03\t天"},
        {"hours and seconds", 0, Span(1, 2, 3, 4), "hs", true, "26\t时\t184\t秒"},
        {"days and seconds", 0, Span(1, 2, 3, 4), "ds", true, "01\t天\t7384\t秒"},
        {"days and minutes", 0, Span(1, 2, 3, 4), "dm", true, "01\t天\t123\t分"},
        {"seconds only", 0, Span(1, 2, 3, 4), "s", true, "93784\t秒"},
        {"hours only", 0, Span(1, 2, 3, 4), "h", true, "26\t时"},
        {"no unit", 0, Span(1, 2, 3, 4), "", true, ""},
        {"labels hidden", 0, Span(0, 0, 0, 7), "ms", false, "00\t \t07\t "},
        {"target passed", 0, -Span(0, 5, 0, 0), "dhms", true, "00\t天\t00\t时\t00\t分\t00\t秒"},
        {"count up", 1, -Span(10, 0, 0, 30), "dhms", true, "10\t天\t00\t时\t00\t分\t30\t秒"},
        {"count up to a later start", 1, Span(0, 1, 0, 0), "hm", true, "00\t时\t00\t分"},
        {"hundreds of days", 0, Span(123, 0, 0, 0), "d", true, "123\t天"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        auto Timing = MakeTiming();
        Timing->SetMode(Case.Mode);
        Timing->SetDestDateTime(FixedNow.addSecs(Case.TargetFromNow));
        const QString Units = QString::fromLatin1(Case.Units);
        Timing->SetShowDay(Units.contains(u'd'));
        Timing->SetShowHour(Units.contains(u'h'));
        Timing->SetShowMinute(Units.contains(u'm'));
        Timing->SetShowSecond(Units.contains(u's'));
        Timing->SetShowUnit(Case.ShowUnit);
        // The offset is the clock's, not the count's.
        Timing->SetTimeDeltHours(5);
        // With no list given, BuildText returns only the joined text. "days only" shows 03 for 3 d
        // 23:59:59, so amounts are cut down, not rounded, and the five-hour offset changes none of
        // the counts.
        EXPECT_EQ(Timing->BuildText(), QString::fromUtf8(Case.Expected));
    }
    EXPECT_EQ(TTimingRegionInfo::FormatTwoDigits(0), QStringLiteral("00"));
    EXPECT_EQ(TTimingRegionInfo::FormatTwoDigits(7), QStringLiteral("07"));
    EXPECT_EQ(TTimingRegionInfo::FormatTwoDigits(10), QStringLiteral("10"));
    EXPECT_EQ(TTimingRegionInfo::FormatTwoDigits(123), QStringLiteral("123"));
}

TEST(TimingRegion, FixedTextPiecesAndColours)
{
    auto Timing = MakeTiming();
    Timing->SetDestDateTime(FixedNow.addSecs(Span(2, 3, 4, 5)));
    // Hours hidden: the 3 h 4 min of Span(2, 3, 4, 5) go to the minutes as 3*60+4 = 184.
    Timing->SetShowHour(false);
    Timing->SetNumberColor(Green);
    Timing->SetUnitColor(Blue);
    Timing->SetEnabledText(true);
    Timing->SetText(QStringLiteral("距离 'A'"));

    // Three placeholders: BuildText writes each unit's value and label at indexes 2k and 2k+1 in
    // day, hour, minute, second order and grows the list to eight. The hidden hour's index 2 keeps
    // its "x", and index 3, past the old length, comes back empty.
    QStringList Pieces(3, QStringLiteral("x"));
    EXPECT_EQ(Timing->BuildText(&Pieces), QStringLiteral("距离 'A'\n02\t天\t184\t分\t05\t秒"));
    // Hidden units' pieces are left untouched.
    EXPECT_EQ(Pieces, (QStringList{QStringLiteral("02"), QStringLiteral("天"), QStringLiteral("x"), QString(),
                                   QStringLiteral("184"), QStringLiteral("分"), QStringLiteral("05"),
                                   QStringLiteral("秒")}));
    // Colours of the pieces counted over shown units only.
    const TColorLists& Lists = Timing->ColorLists();
    ASSERT_EQ(Lists.Count(), 2);
    EXPECT_EQ(Lists[0]->at(0), TLedColor::Create(Timing->Font().Color));
    // Three shown units give six pieces: even indexes are numbers in green and odd ones are units
    // in blue. The hidden hour leaves no gap here, though it does in Pieces.
    for (int K = 0; K < 6; ++K)
        EXPECT_EQ(Lists[1]->at(K), TLedColor::Create(K % 2 == 0 ? Green : Blue)) << "piece " << K;

    // Nothing counted: the fixed text alone.
    Timing->SetShowDay(false);
    Timing->SetShowMinute(false);
    Timing->SetShowSecond(false);
    EXPECT_EQ(Timing->BuildText(), QStringLiteral("距离 'A'"));
}

TEST(TimingRegion, DrawsTheCountOverTheScreenBackground)
{
    auto Timing = MakeTiming(96, 32);
    Timing->SetDestDateTime(FixedNow.addSecs(Span(0, 0, 12, 34)));
    Timing->SetShowDay(false);
    Timing->SetShowHour(false);
    Timing->SetNumberColor(Green);
    Timing->SetUnitColor(Blue);
    TLedBitmap Bitmap(96, 32);
    // The white fill must not survive: the expected set is black, green and blue only, so
    // DrawContent puts black on every dot the count does not cover.
    Bitmap.Clear(0xFFFFFFFFu);
    Timing->DrawContent(Bitmap);
    QSet<quint32> Colors;
    for (int Y = 0; Y < 32; ++Y)
        for (int X = 0; X < 96; ++X)
            Colors.insert(Bitmap.GetPixelColor(X, Y).GetArgb() | 0xFF000000u);
    EXPECT_EQ(Colors, (QSet<quint32>{0xFF000000u, TLedColor::Create(Green).GetArgb(),
                                     TLedColor::Create(Blue).GetArgb()}));
}

// Rows ---------------------------------------------------------------------------------------

class TimingRegionRows : public TProjectDbFixture
{
};

TEST_F(TimingRegionRows, EverySettingRoundTrips)
{
    const struct
    {
        const char* Name;
        std::function<void(TTimingRegionInfo&)> Set;
    } Cases[] = {
        {"defaults", [](TTimingRegionInfo&) {}},
        {"texts with quotes, percent signs, semicolons and Chinese",
         [](TTimingRegionInfo& T) {
             T.SetEnabledText(true);
             T.SetText(QStringLiteral("春节 'x'; 50% --"));
             TFont Font = T.Font();
             Font.Name = QStringLiteral("黑体");
             T.SetFont(Font);
         }},
        {"every other setting",
         [](TTimingRegionInfo& T) {
             T.SetMode(1);
             T.SetDestDateTime(QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5, 678)));
             T.SetShowDay(false);
             T.SetShowHour(false);
             T.SetShowMinute(false);
             T.SetShowSecond(false);
             T.SetShowUnit(false);
             T.SetNumberColor(Green);
             T.SetUnitColor(Blue);
             T.SetTwoLine(true);
             // Four different numbers, so a swap of any two of the columns would show in the
             // TextRect line.
             T.SetTextRect(4, 3, 2, 1);
             // With the minutes below this makes a negative offset, so the sign has to round-trip
             // as well.
             T.SetTimeDeltSign(false);
             T.SetTimeDeltMinutes(7);
         }},
    };
    qint32 ParamsId = 20;
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        auto Timing = MakeTiming();
        Case.Set(*Timing);
        {
            TSqlTransaction Transaction = Data().Transaction();
            Timing->SaveToDatabase(Db(), ++ParamsId);
            Transaction.Commit();
        }
        // Built with no base and 8 by 8, so every compared field has to come from the rows.
        TTimingRegionInfo Loaded(nullptr, nullptr, 8, 8);
        Loaded.LoadFromDatabase(Db(), ParamsId);
        EXPECT_EQ(Fields(Loaded), Fields(*Timing));
    }
    // The moment is stored as text to the second.
    TSqlStatement Row = Data().Query(QStringLiteral("select DestDateTime from TimingRegionParams order by ID desc"));
    // The highest ID is the last case's row, and its 678 milliseconds are missing from the stored
    // text.
    ASSERT_TRUE(Row.Step());
    EXPECT_EQ(Row.Text(QStringLiteral("DestDateTime")), QStringLiteral("2030-01-02 03:04:05"));
}

TEST_F(TimingRegionRows, CloneKeepsTheTargetAndDeleteRemovesTheRows)
{
    auto Timing = MakeTiming();
    Timing->SetDestDateTime(QDateTime(QDate(2025, 6, 1), QTime(12, 0)));
    Timing->SetShowUnit(false);
    const std::unique_ptr<TRegionInfo> Copy = Timing->Clone(Db());
    auto* CopyTiming = dynamic_cast<TTimingRegionInfo*>(Copy.get());
    ASSERT_NE(CopyTiming, nullptr);
    EXPECT_EQ(Fields(*CopyTiming), Fields(*Timing));
    // Deleting the copy's rows empties both tables, so Clone left no other rows behind.
    CopyTiming->DeleteFromDatabase(Db(), CopyTiming->ParamsId());
    EXPECT_EQ(RowCount(QStringLiteral("TimingRegionParams")), 0);
    EXPECT_EQ(RowCount(QStringLiteral("RegionParams")), 0);

    // With the database reopened under an empty name, the save throws ESqlError.
    Data().OpenDatabase(QString());
    EXPECT_THROW(Timing->SaveToDatabase(Db(), 1), ESqlError);
}
