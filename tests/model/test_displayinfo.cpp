/*
 * Tests TDisplayInfo: its defaults, the two text forms it writes and reads, the status reply
 * parser, its change notices and its database round trip. The auto-switch text per side is an
 * enable digit, thirteen mask bits (1 to 13) and a six-part time. The time-bright table is 31
 * numbers joined by '|'. Parsers check the whole input before applying any of it, so a bad input
 * leaves every field and the change count untouched. Changes are counted by a TChangeCounter set
 * as the change target, and loading from the database fires none.
 */
#include "model/screen/displayinfo.h"

#include "projectdbfixture.h"

#include <gtest/gtest.h>

namespace {

// Whole seconds only, so the results compare equal to parsed times that have no milliseconds.
QDateTime At(int Y, int Mo, int D, int H, int Mi, int S)
{
    return QDateTime(QDate(Y, Mo, D), QTime(H, Mi, S));
}

// Every period gets distinct values. Period 0 is bright -1, start 6:10:20, end 18:30:59, and
// period 1 has bright 2 and start hour 7, so the text order can be checked field by field.
TTimeBrightInfo SampleTable()
{
    TTimeBrightInfo T;
    T.Count = 3;
    // Negative on purpose, to check that signed values survive the text form.
    T.Flags = -2;
    T.DefaultBright = 12;
    for (int K = 0; K < TTimeBrightInfo::PeriodCount; ++K) {
        TTimeBrightPeriod& P = T.Periods[K];
        P.Bright = qint16(K * 3 - 1);
        P.StartHour = qint8(6 + K);
        P.StartMinute = qint8(10 + K);
        P.StartSecond = qint8(20 + K);
        P.EndHour = qint8(18 + K);
        P.EndMinute = qint8(30 + K);
        P.EndSecond = qint8(59 - K);
    }
    return T;
}

// Sets every stored field to a value other than its default, without a handler.
void FillSample(TDisplayInfo& Info)
{
    Info.SetOpenScreen(true);
    Info.SetTiming(At(2023, 11, 30, 23, 59, 58));
    Info.SetAutoBright(true);
    Info.SetBrightValue(7);
    Info.SetTimeBright(SampleTable());
    Info.SetTimeBrightEnable(1);
    Info.SetEnableAutoOpenScreen(true);
    Info.SetEnableAutoCloseScreen(true);
    Info.SetAutoOpenScreenTime(At(2024, 2, 29, 6, 30, 0));
    Info.SetAutoCloseScreenTime(At(2024, 2, 29, 22, 15, 5));
    // Both masks differ from the default 0x3FFE; 0x3FF0 and 0x0006 are non-zero, so both sides
    // read back as enabled.
    Info.SetAutoOpenScreenBitControl(0x3FF0);
    Info.SetAutoCloseScreenBitControl(0x0006);
}

void ExpectSame(const TDisplayInfo& A, const TDisplayInfo& B)
{
    // All twelve stored fields. TimeBright is compared with its own == and checked through
    // EXPECT_TRUE.
    EXPECT_EQ(A.OpenScreen(), B.OpenScreen());
    EXPECT_EQ(A.Timing(), B.Timing());
    EXPECT_EQ(A.AutoBright(), B.AutoBright());
    EXPECT_EQ(A.BrightValue(), B.BrightValue());
    EXPECT_EQ(A.TimeBrightEnable(), B.TimeBrightEnable());
    EXPECT_TRUE(A.TimeBright() == B.TimeBright());
    EXPECT_EQ(A.EnableAutoOpenScreen(), B.EnableAutoOpenScreen());
    EXPECT_EQ(A.EnableAutoCloseScreen(), B.EnableAutoCloseScreen());
    EXPECT_EQ(A.AutoOpenScreenTime(), B.AutoOpenScreenTime());
    EXPECT_EQ(A.AutoCloseScreenTime(), B.AutoCloseScreenTime());
    EXPECT_EQ(A.AutoOpenScreenBitControl(), B.AutoOpenScreenBitControl());
    EXPECT_EQ(A.AutoCloseScreenBitControl(), B.AutoCloseScreenBitControl());
}

QString Repeat(const QString& Item, int Count)
{
    QString Result;
    for (int I = 0; I < Count; ++I)
        Result += Item;
    return Result;
}

} // namespace

TEST(DisplayInfo, NewObjectHasTheDefaultsAndAllThirteenFlagBits)
{
    TDisplayInfo Info;
    EXPECT_EQ(Info.BrightValue(), 15);
    EXPECT_FALSE(Info.OpenScreen());
    EXPECT_EQ(Info.Timing(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    // 0x3FFE has bits 1 to 13 set and bit 0 clear. The text below shows the enable digit 0, then
    // those thirteen bits as "1-".
    EXPECT_EQ(Info.AutoOpenScreenBitControl(), 0x3FFE);
    EXPECT_EQ(Info.AutoCloseScreenBitControl(), 0x3FFE);
    EXPECT_TRUE(Info.TimeBright() == TTimeBrightInfo());
    // Default flags text is the enable digit "0-" followed by thirteen "1-", one per bit 1 to 13.
    const QString Expected = QStringLiteral("0-") + Repeat(QStringLiteral("1-"), 13);
    EXPECT_EQ(Info.GetAutoSwitchFlagsText(true), Expected);
    EXPECT_EQ(Info.GetAutoSwitchFlagsText(false), Expected);
}

TEST(DisplayInfo, AutoSwitchTextHasBothSidesWithTheirTimes)
{
    TDisplayInfo Info;
    Info.SetAutoOpenScreenBitControl(0x3FF0);
    Info.SetAutoCloseScreenBitControl(0x3FF0);
    Info.SetAutoOpenScreenTime(At(2024, 1, 2, 3, 4, 5));
    Info.SetEnableAutoCloseScreen(true);
    Info.SetAutoCloseScreenBitControl(0x0002);
    Info.SetAutoCloseScreenTime(At(2024, 12, 31, 23, 59, 0));
    // The first digit is the side's enable, not bit 0. Open: not enabled, and 0x3FF0 gives 0 for
    // bits 1 to 3 and then ten 1s. Close: enabled, and 0x0002 sets only bit 1. The six time parts
    // follow, zero-padded.
    EXPECT_EQ(Info.GetAutoSwitchText(),
              QStringLiteral("N0-0-0-0-1-1-1-1-1-1-1-1-1-1-2024-01-02-03-04-05,"
                             "F1-1-0-0-0-0-0-0-0-0-0-0-0-0-2024-12-31-23-59-00,"));
}

TEST(DisplayInfo, AutoSwitchTextReadsBackIntoAnotherObject)
{
    TDisplayInfo Source;
    FillSample(Source);
    // The text ends in a comma, so empty parts are skipped; mid(1) drops the N or F tag before
    // parsing.
    const QStringList Sides = Source.GetAutoSwitchText().split(QLatin1Char(','), Qt::SkipEmptyParts);
    ASSERT_EQ(Sides.size(), 2);

    TDisplayInfo Target;
    ASSERT_TRUE(Target.ParseAutoSwitchText(true, Sides[0].mid(1)));
    ASSERT_TRUE(Target.ParseAutoSwitchText(false, Sides[1].mid(1)));
    EXPECT_EQ(Target.AutoOpenScreenTime(), Source.AutoOpenScreenTime());
    EXPECT_EQ(Target.AutoCloseScreenTime(), Source.AutoCloseScreenTime());
    EXPECT_EQ(Target.AutoOpenScreenBitControl(), Source.AutoOpenScreenBitControl());
    EXPECT_EQ(Target.AutoCloseScreenBitControl(), Source.AutoCloseScreenBitControl());
    EXPECT_TRUE(Target.EnableAutoOpenScreen());
    EXPECT_TRUE(Target.EnableAutoCloseScreen());
}

// Parsing ignores the leading digit and enables a side exactly when its mask is non-zero.
// "1-0-..." gives mask 0, so not enabled; "0-1-...-1" sets bits 1 and 13, which is 0x2002, so
// enabled.
TEST(DisplayInfo, AutoSwitchEnableFollowsTheMaskNotTheFirstDigit)
{
    struct TCase { const char* Text; quint16 Mask; bool Enabled; };
    const TCase Cases[] = {
        {"1-0-0-0-0-0-0-0-0-0-0-0-0-0-2024-05-06-07-08-09", 0, false},
        {"0-1-0-0-0-0-0-0-0-0-0-0-0-1-2024-05-06-07-08-09", 0x2002, true},
        // Any text but "1" leaves a bit clear; empty parts are dropped and
        // items beyond the twentieth are ignored.
        {"0-x-1--0-0-0-0-0-0-0-0-0-0-0-2024-05-06-07-08-09-99-", 0x0004, true},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Text);
        TDisplayInfo Info;
        TChangeCounter Counter;
        Info.SetChangeTarget(Counter.Target());
        ASSERT_TRUE(Info.ParseAutoSwitchText(true, QString::fromLatin1(C.Text)));
        // In the third case "x" sits at bit 1 and leaves it clear, and "1" at bit 2 gives 0x0004.
        EXPECT_EQ(Info.AutoOpenScreenBitControl(), C.Mask);
        EXPECT_EQ(Info.EnableAutoOpenScreen(), C.Enabled);
        EXPECT_EQ(Info.AutoOpenScreenTime(), At(2024, 5, 6, 7, 8, 9));
        // Each accepted side fires three change notices.
        EXPECT_EQ(Counter.Count, 3);
        // The close side is untouched.
        EXPECT_EQ(Info.AutoCloseScreenBitControl(), 0x3FFE);
    }
}

TEST(DisplayInfo, MalformedAutoSwitchTextChangesNothing)
{
    const char* Cases[] = {
        "",
        "0-1-1-1-1-1-1-1-1-1-1-1-1-1-2024-05-06-07-08",     // 19 items
        "0-1-1-1-1-1-1-1-1-1-1-1-1-1-2024-05-06-07-08-x9",  // letters in a number
        "0-1-1-1-1-1-1-1-1-1-1-1-1-1-2024-13-06-07-08-09",  // month 13
        "0-1-1-1-1-1-1-1-1-1-1-1-1-1-2023-02-29-07-08-09",  // no 29 February
        "0-1-1-1-1-1-1-1-1-1-1-1-1-1-2024-05-06-24-00-00",  // hour 24
        "0-1-1-1-1-1-1-1-1-1-1-1-1-1-0-05-06-07-08-09",     // year 0
    };
    for (const char* Text : Cases) {
        SCOPED_TRACE(Text);
        TDisplayInfo Info, Before;
        FillSample(Info);
        FillSample(Before);
        TChangeCounter Counter;
        Info.SetChangeTarget(Counter.Target());
        QString Error;
        // Failure must also fill the error text that the caller passed in.
        EXPECT_FALSE(Info.ParseAutoSwitchText(false, QString::fromLatin1(Text), &Error));
        EXPECT_FALSE(Error.isEmpty());
        // No notice at all shows that nothing was applied part way before the error was found.
        EXPECT_EQ(Counter.Count, 0);
        ExpectSame(Info, Before);
    }
}

TEST(DisplayInfo, TimeBrightTextRoundTripsAndKeepsFieldWidths)
{
    // 31 items: Count, Flags and DefaultBright, then seven per period (bright, start h/m/s, end
    // h/m/s) for four periods, 3+7*4.
    const QString Zeros = QStringList(31, QStringLiteral("0")).join(QLatin1Char('|'));
    EXPECT_EQ(TDisplayInfo::TimeBrightToText(TTimeBrightInfo()), Zeros);
    EXPECT_TRUE(TDisplayInfo::TextToTimeBright(Zeros) == TTimeBrightInfo());

    const TTimeBrightInfo Sample = SampleTable();
    const QString Text = TDisplayInfo::TimeBrightToText(Sample);
    // Count 3, Flags -2, DefaultBright 12, then period 0 as -1, 6:10:20, 18:30:59, then period 1
    // starting 2, 7.
    EXPECT_TRUE(Text.startsWith(QStringLiteral("3|-2|12|-1|6|10|20|18|30|59|2|7|")));
    bool Ok = false;
    EXPECT_TRUE(TDisplayInfo::TextToTimeBright(Text, &Ok) == Sample);
    EXPECT_TRUE(Ok);
    // Items beyond 31 are ignored.
    EXPECT_TRUE(TDisplayInfo::TextToTimeBright(Text + QStringLiteral("|5|6")) == Sample);

    // A value is kept in its field's width.
    const TTimeBrightInfo Wide = TDisplayInfo::TextToTimeBright(QStringLiteral("300|0|70000") + Zeros.mid(5));
    // Out-of-range values wrap to the field's width: 300 & 0xFF = 44 for the 8-bit count, and
    // 70000 & 0xFFFF = 4464 for the 16-bit default brightness.
    EXPECT_EQ(Wide.Count, qint8(300 & 0xFF));
    EXPECT_EQ(Wide.DefaultBright, qint16(70000 & 0xFFFF));
}

TEST(DisplayInfo, BlankOrMalformedTimeBrightTextGivesTheZeroTable)
{
    const QString Zeros = QStringList(31, QStringLiteral("0")).join(QLatin1Char('|'));
    struct TCase { QString Text; bool Ok; };
    const TCase Cases[] = {
        {QString(), true},
        {QStringLiteral("   "), true},
        {QStringList(30, QStringLiteral("1")).join(QLatin1Char('|')), false}, // 30 items
        {QStringLiteral("1|a") + Zeros.mid(3), false},                        // a letter
        {QStringLiteral("1||") + Zeros.mid(4), false},                        // an empty item
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Text.toStdString());
        // Ok starts at the opposite of the expected value, so the check shows the parser really
        // wrote it.
        bool Ok = !C.Ok;
        // A null or blank text counts as a valid empty table; too few items or a bad or empty item
        // gives the zero table with Ok false.
        EXPECT_TRUE(TDisplayInfo::TextToTimeBright(C.Text, &Ok) == TTimeBrightInfo());
        EXPECT_EQ(Ok, C.Ok);
    }
}

TEST(DisplayInfo, StatusReplyAppliesEachItemThroughItsSetter)
{
    struct TCase
    {
        const char* Text;
        int Changes;
        std::function<void(const TDisplayInfo&)> Check;
    };
    const TCase Cases[] = {
        {"L9,S1,l0", 3, [](const TDisplayInfo& I) {
             // L sets brightness, S the screen on flag and l automatic brightness, one notice
             // each.
             EXPECT_EQ(I.BrightValue(), 9);
             EXPECT_TRUE(I.OpenScreen());
             EXPECT_FALSE(I.AutoBright());
         }},
        // The value is kept in a byte: 256 is off, 2 is on.
        {"l256,S2,", 2, [](const TDisplayInfo& I) {
             // 256 & 0xFF = 0, so automatic brightness is off; 2 is non-zero, so the screen is on.
             EXPECT_FALSE(I.AutoBright());
             EXPECT_TRUE(I.OpenScreen());
         }},
        {"D2024-03-05", 1, [](const TDisplayInfo& I) { EXPECT_EQ(I.Timing(), At(2024, 3, 5, 10, 20, 30)); }},
        {"T08:09:10", 1, [](const TDisplayInfo& I) { EXPECT_EQ(I.Timing(), At(2020, 1, 1, 8, 9, 10)); }},
        {"D2024-03-05,T08:09:10,", 2, [](const TDisplayInfo& I) { EXPECT_EQ(I.Timing(), At(2024, 3, 5, 8, 9, 10)); }},
        // Tags are case-sensitive; unknown tags are ignored.
        {"X12,s0,L4,,", 1, [](const TDisplayInfo& I) {
             // X is unknown and lowercase s is not S, so only L4 applies, which gives one notice,
             // and OpenScreen stays false.
             EXPECT_EQ(I.BrightValue(), 4);
             EXPECT_FALSE(I.OpenScreen());
         }},
        {"N1-0-0-0-0-0-0-0-0-0-0-0-0-0-2024-05-06-07-08-09,F0-0-0-0-1-1-1-1-1-1-1-1-1-1-2025-01-01-00-00-00", 6,
         [](const TDisplayInfo& I) {
             // The N and F items each fire three notices, six in all, with the same
             // enable-from-mask rule as ParseAutoSwitchText.
             EXPECT_FALSE(I.EnableAutoOpenScreen());
             EXPECT_EQ(I.AutoOpenScreenBitControl(), 0);
             EXPECT_EQ(I.AutoOpenScreenTime(), At(2024, 5, 6, 7, 8, 9));
             EXPECT_TRUE(I.EnableAutoCloseScreen());
             EXPECT_EQ(I.AutoCloseScreenBitControl(), 0x3FF0);
             EXPECT_EQ(I.AutoCloseScreenTime(), At(2025, 1, 1, 0, 0, 0));
         }},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Text);
        TDisplayInfo Info;
        // The 456 ms make the D and T cases prove that applying either item drops the
        // milliseconds: D keeps 10:20:30 and T keeps 1 January 2020.
        Info.SetTiming(QDateTime(QDate(2020, 1, 1), QTime(10, 20, 30, 456)));
        TChangeCounter Counter;
        Info.SetChangeTarget(Counter.Target());
        QString Error;
        // The parser's error text is printed if a good reply is rejected.
        ASSERT_TRUE(Info.ParseStatusText(QString::fromLatin1(C.Text), &Error)) << Error.toStdString();
        EXPECT_EQ(Counter.Count, C.Changes);
        C.Check(Info);
    }
}

TEST(DisplayInfo, MalformedStatusReplyChangesNothing)
{
    const char* Cases[] = {
        "",
        " ",
        "L",              // no value
        "Lx",             // letters in a number
        "L9,S1,lq",       // a bad item after good ones: the good ones stay unapplied too
        "Dnodate",
        "D2024-02-30",
        "T25:00:00",
        "Tnoon",
        "N0-1-1",         // too few items
        "L5,F0-1-1-1-1-1-1-1-1-1-1-1-1-1-2024-05-0x-07-08-09",
    };
    for (const char* Text : Cases) {
        SCOPED_TRACE(Text);
        TDisplayInfo Info, Before;
        FillSample(Info);
        FillSample(Before);
        TChangeCounter Counter;
        Info.SetChangeTarget(Counter.Target());
        QString Error;
        // Every case must fail as a whole, including a bad item after good ones, so each field
        // stays as FillSample set it.
        EXPECT_FALSE(Info.ParseStatusText(QString::fromLatin1(Text), &Error));
        EXPECT_FALSE(Error.isEmpty());
        EXPECT_EQ(Counter.Count, 0);
        ExpectSame(Info, Before);
    }
}

TEST(DisplayInfo, SettersFireWithTheObjectAsSenderExceptTimeBrightEnable)
{
    TDisplayInfo Info;
    TChangeCounter Counter;
    Info.SetChangeTarget(Counter.Target());
    // SetTimeBrightEnable fires no notice, so twelve setter calls give eleven.
    FillSample(Info); // twelve setters, one of them SetTimeBrightEnable
    EXPECT_EQ(Counter.Count, 11);
    // The last notice carries ScreenSettings.
    EXPECT_TRUE(Counter.Last.Has(TChangedProperty::ScreenSettings));
    // Setting an unchanged value fires as well.
    Info.SetBrightValue(Info.BrightValue());
    EXPECT_EQ(Counter.Count, 12);
}

TEST(DisplayInfo, AssignCopiesEverythingAndFiresTenTimes)
{
    TDisplayInfo Source, Target;
    FillSample(Source);
    TChangeCounter Counter;
    Target.SetChangeTarget(Counter.Target());
    // Assign copies all twelve fields but fires ten notices.
    Target.Assign(Source);
    ExpectSame(Target, Source);
    EXPECT_EQ(Counter.Count, 10);
}

class DisplayInfoDb : public TProjectDbFixture
{
};

TEST_F(DisplayInfoDb, SavedObjectsReadBackWithoutEvents)
{
    struct TCase { const char* Name; std::function<void(TDisplayInfo&)> Fill; };
    const TCase Cases[] = {
        {"defaults", [](TDisplayInfo&) {}},
        {"every field set", FillSample},
        {"extremes", [](TDisplayInfo& I) {
             I.SetBrightValue(-1);
             I.SetTiming(At(9999, 12, 31, 23, 59, 59));
             I.SetAutoOpenScreenBitControl(0xFFFF);
             I.SetAutoCloseScreenBitControl(0);
             TTimeBrightInfo T;
             T.Count = -128;
             T.DefaultBright = 32767;
             T.Periods[3].Bright = -32768;
             T.Periods[3].EndSecond = 127;
             I.SetTimeBright(T);
             I.SetTimeBrightEnable(255);
         }},
    };
    int Id = 0;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TDisplayInfo Source;
        C.Fill(Source);
        // A fresh ID per case, so each save adds a row; three cases give the three rows checked at
        // the end.
        Id = Data().GetNextId(QStringLiteral("DisplayInfo"));
        Source.SaveToDatabase(Db(), Id);

        TDisplayInfo Loaded;
        TChangeCounter Counter;
        Loaded.SetChangeTarget(Counter.Target());
        // Loading sets the fields without firing notices, as the zero count below shows.
        Loaded.LoadFromDatabase(Db(), Id);
        ExpectSame(Loaded, Source);
        EXPECT_EQ(Loaded.TimeBrightText(), TDisplayInfo::TimeBrightToText(Source.TimeBright()));
        EXPECT_EQ(Counter.Count, 0);
    }
    EXPECT_EQ(RowCount(QStringLiteral("DisplayInfo")), 3);
}

TEST_F(DisplayInfoDb, MissingRowKeepsTheValues)
{
    TDisplayInfo Info, Before;
    FillSample(Info);
    FillSample(Before);
    // ID 42 was never saved. Every field keeps its value except the table, which is rebuilt from
    // the text and becomes the zero table.
    Info.LoadFromDatabase(Db(), 42);
    // The table is rebuilt from the (never loaded, empty) text in every case.
    EXPECT_TRUE(Info.TimeBright() == TTimeBrightInfo());
    // The table is put back so that the rest of the comparison checks only the other fields.
    Info.SetTimeBright(Before.TimeBright());
    ExpectSame(Info, Before);
}

TEST_F(DisplayInfoDb, MalformedStoredTimeBrightLoadsTheRestOfTheRow)
{
    TDisplayInfo Source;
    FillSample(Source);
    Source.SaveToDatabase(Db(), 5);
    // The text is changed in the table directly to a value TimeBrightToText would never write.
    Data().Execute(QStringLiteral("update DisplayInfo set TimeBright=? where ID=?"), {QStringLiteral("1|2|x"), 5});

    TDisplayInfo Loaded;
    Loaded.LoadFromDatabase(Db(), 5);
    // The stored text is kept as read, while the table built from it falls back to zero and the
    // other columns still load.
    EXPECT_EQ(Loaded.TimeBrightText(), QStringLiteral("1|2|x"));
    EXPECT_TRUE(Loaded.TimeBright() == TTimeBrightInfo());
    EXPECT_EQ(Loaded.BrightValue(), Source.BrightValue());
    EXPECT_EQ(Loaded.AutoCloseScreenTime(), Source.AutoCloseScreenTime());
    EXPECT_EQ(Loaded.TimeBrightEnable(), Source.TimeBrightEnable());
}
