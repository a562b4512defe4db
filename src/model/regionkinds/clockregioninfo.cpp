/*
 * Implements the digital clock region. FormatPattern and WeekNameRow turn the region's settings
 * into date, week and time lines, and ComposeText joins those lines and records one colour per
 * line in colour lists. The editor path, BuildText, writes into the region's own lists, which are
 * made on first use. Drawing and the preview instead work from a TLineValues copy of the settings
 * and use local lists, so a preview drawer never reads the region once it has been made. A date or
 * time format is held as an entry of the fixed format lists. An unlisted format is held as free
 * text in a separately allocated TOwnFormats, which exists only while at least one format is
 * unlisted. Storage maps ID, the timer base columns and the clock columns through the static Rows
 * table.
 */
#include "model/regionkinds/clockregioninfo.h"
#include "model/storage/projectdatabase.h"
#include "model/storage/tablerows.h"

#include "model/storage/columnvalues.h"
#include "render/richtext/regiontextdrawer.h"
#include "common/core/clampednarrow.h"

#include <QLocale>

namespace {

// The default for every clock line's colour, and the fallback for stored colour columns that
// cannot be read.
constexpr TColor DefaultLineColor = 255; // pure red
// Equals the most lines ComposeText can emit, so SetLineColor never has to grow the lists that
// ColorListsRef makes.
constexpr int ClockColorListCount = 4;   // fixed text, date, week, time

// The first character of AFormat after the first run of letters in ALetters
// that is no letter itself: the separator a regional format puts there.
QChar SeparatorAfter(const QString& AFormat, const QString& ALetters, QChar ADefault)
{
    // Start is the index of the first character that belongs to ALetters, or -1 if none occurs.
    const qsizetype Start = [&] {
        for (qsizetype I = 0; I < AFormat.size(); ++I)
            if (ALetters.contains(AFormat.at(I)))
                return I;
        return qsizetype(-1);
    }();
    if (Start < 0)
        return ADefault;
    qsizetype I = Start;
    // Skips the whole run of letters, not only those in ALetters. For example, "hh:mm" stops at
    // ':' and "H.mm" stops at '.'.
    while (I < AFormat.size() && AFormat.at(I).isLetter())
        ++I;
    // The end of the string, or whitespace after the run, gives ADefault. For example, "h AP"
    // yields the default ':'.
    return I < AFormat.size() && !AFormat.at(I).isSpace() ? AFormat.at(I) : ADefault;
}

QChar RegionalTimeSeparator()
{
    // Looked up from the system locale on every call rather than cached.
    return SeparatorAfter(QLocale::system().timeFormat(QLocale::ShortFormat), QStringLiteral("hH"), QLatin1Char(':'));
}

QChar RegionalDateSeparator()
{
    // The date letters d, M and y are used: "dd.MM.yyyy" gives '.', and "yyyy-MM-dd" gives '-'.
    return SeparatorAfter(QLocale::system().dateFormat(QLocale::ShortFormat), QStringLiteral("dMy"),
                          QLatin1Char('/'));
}

QString TwoDigits(int AValue)
{
    // Zero-padded to at least two digits: 7 gives "07". Values above 99 are not cut.
    return QStringLiteral("%1").arg(AValue, 2, 10, QLatin1Char('0'));
}

// Sets item 0 of list AIndex to AColor, making the list (and those before it)
// when missing.
void SetLineColor(TColorLists& ALists, int AIndex, TColor AColor)
{
    // Lists are appended until index AIndex exists. For example, with Count 1 and AIndex 2, two
    // lists are added, and the one at index 1 stays empty.
    while (ALists.Count() <= AIndex)
        ALists.Add(new TLedColorList());
    TLedColorList& List = *ALists[AIndex];
    // Only item 0 is replaced; any further items in the list are kept.
    if (List.isEmpty())
        List.append(TLedColor::Create(AColor));
    else
        List[0] = TLedColor::Create(AColor);
}

} // namespace

// Formats ----------------------------------------------------------------------------

const QStringList& TClockRegionInfo::DateFormats()
{
    // StoreFormat matches these entries by exact text. Changing an entry's text therefore turns
    // stored projects that hold the old text into own formats.
    static const QStringList Formats{QStringLiteral("YYYY/MM/DD"), QStringLiteral("MM/DD/YYYY"),
                                     QStringLiteral("DD/MM/YYYY"), QStringLiteral("YYYY年MM月DD日")};
    return Formats;
}

const QStringList& TClockRegionInfo::TimeFormats()
{
    // FTimeFormatEntry is a position in this list, so reordering the list changes which format an
    // entry means.
    static const QStringList Formats{QStringLiteral("HH:MM:SS"),     QStringLiteral("HH:MM"),
                                     QStringLiteral("HH时MM分SS秒"), QStringLiteral("HH时MM分"),
                                     QStringLiteral("HH時MM分SS秒"), QStringLiteral("HH時MM分")};
    return Formats;
}

const std::array<QString, 7>& TClockRegionInfo::WeekNameRow(int AWeekFormat)
{
    static const std::array<std::array<QString, 7>, 4> Rows{{
        {QStringLiteral("星期天"), QStringLiteral("星期一"), QStringLiteral("星期二"), QStringLiteral("星期三"),
         QStringLiteral("星期四"), QStringLiteral("星期五"), QStringLiteral("星期六")},
        {QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral(" Tues."), QStringLiteral("Wed."),
         QStringLiteral("Thur."), QStringLiteral(" Fri."), QStringLiteral("Sat.")},
        {QStringLiteral("یکشنبه"), QStringLiteral("دوشنبه"), QStringLiteral("سه شنبه"),
         QStringLiteral("چهار شنبه"), QStringLiteral("پنج شنبه"), QStringLiteral("جمغه"),
         QStringLiteral("شنبه")},
        {QStringLiteral("Sunday"), QStringLiteral("Monday"), QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
         QStringLiteral("Thursday"), QStringLiteral("Friday"), QStringLiteral("Saturday")},
    }};
    // Any row outside the table, including a negative one, falls back to row 0.
    return Rows[AWeekFormat >= 0 && AWeekFormat < int(Rows.size()) ? AWeekFormat : 0];
}

QString TClockRegionInfo::FormatPattern(const QString& APattern, const QDateTime& ADateTime, bool AKeepSlashes)
{
    const QDate Date = ADateTime.date();
    const QTime Time = ADateTime.time();
    QString Result;
    // Stays empty until a pattern letter has been output, so an MM at the start of a pattern is
    // the month.
    QChar LastLetter; // the last pattern letter output, upper case
    // Tests ALength characters from AAt, ignoring case, and fails when the pattern ends first.
    const auto RunIs = [&](qsizetype AAt, QChar ALetter, int ALength) {
        if (AAt + ALength > APattern.size())
            return false;
        for (int I = 0; I < ALength; ++I)
            if (APattern.at(AAt + I).toUpper() != ALetter)
                return false;
        return true;
    };
    qsizetype I = 0;
    while (I < APattern.size()) {
        const QChar C = APattern.at(I).toUpper();
        // Only a full run counts. A letter that does not start one is copied as it stands: "MMM"
        // gives the month followed by "M", and "YYYYY" gives the year followed by "Y".
        if (C == u'Y' && RunIs(I, u'Y', 4)) {
            Result += QStringLiteral("%1").arg(Date.year(), 4, 10, QLatin1Char('0'));
            I += 4;
        } else if (C == u'M' && RunIs(I, u'M', 2)) {
            // Minutes only when the previous output letter was H. "HH:MM" gives hour and minutes,
            // "MM/DD" gives the month, and "SS MM" also gives the month because the last letter
            // there was S.
            Result += TwoDigits(LastLetter == u'H' ? Time.minute() : Date.month());
            I += 2;
        } else if (C == u'D' && RunIs(I, u'D', 2)) {
            Result += TwoDigits(Date.day());
            I += 2;
        } else if (C == u'H' && RunIs(I, u'H', 2)) {
            Result += TwoDigits(Time.hour());
            I += 2;
        } else if (C == u'S' && RunIs(I, u'S', 2)) {
            Result += TwoDigits(Time.second());
            I += 2;
        } else {
            if (C == u':')
                Result += RegionalTimeSeparator();
            else if (C == u'/')
                Result += AKeepSlashes ? QChar(u'/') : RegionalDateSeparator();
            else
                Result += APattern.at(I);
            ++I;
            // The continue skips the LastLetter update, so separators and copied characters do not
            // reset it. In "HH时MM分", for example, the MM still follows the H and gives minutes.
            continue;
        }
        LastLetter = C;
    }
    return Result;
}

// Construction ------------------------------------------------------------------------

TClockRegionInfo::TClockRegionInfo(QObject* AOwner, const TRegionBaseInfo* ABaseInfo,
                                   qint32 AMaxWidth, qint32 AMaxHeight)
    : TTimerRegionInfo(TRegionType::Clock, AOwner, ABaseInfo, AMaxWidth, AMaxHeight)
{
    // Both constructors end with FinishConstruction, after the timer base has been fully built.
    FinishConstruction();
}

TClockRegionInfo::TClockRegionInfo(QObject* AOwner, const TRegionBaseInfo* ABaseInfo,
                                   TMonitorInfo* AScreen)
    : TTimerRegionInfo(TRegionType::Clock, AOwner, ABaseInfo, AScreen)
{
    FinishConstruction();
}

TClockRegionInfo::~TClockRegionInfo()
{
    // The frame thread reads the fields: it ends before they go.
    EndPreviewThread();
}

// Holds the free text of an unlisted date or time format. The member for a format that is listed
// stays empty.
struct TClockRegionInfo::TOwnFormats
{
    QString Date;
    QString Time;
};

const QString& TClockRegionInfo::DateFormat() const
{
    // A negative entry means the text is in FOwnFormats. StoreFormat creates the struct whenever
    // it sets an entry to -1, and frees it only when both entries are listed, so the pointer is
    // never null here.
    return FDateFormatEntry >= 0 ? DateFormats().at(FDateFormatEntry) : FOwnFormats->Date;
}

const QString& TClockRegionInfo::TimeFormat() const
{
    return FTimeFormatEntry >= 0 ? TimeFormats().at(FTimeFormatEntry) : FOwnFormats->Time;
}

void TClockRegionInfo::StoreFormat(const QString& AValue, const QStringList& AFormats, qint8& AEntry,
                                   QString TOwnFormats::*AOwnText)
{
    // An exact, case-sensitive match: "hh:mm" does not equal "HH:MM" and becomes an own format.
    const qsizetype Index = AFormats.indexOf(AValue);
    if (Index >= 0) {
        AEntry = qint8(Index);
        // Clears only this format's own text; the other format's own text is left as it is.
        if (FOwnFormats)
            (*FOwnFormats).*AOwnText = QString();
        // Freed only when both formats are listed. If the date is listed but the time is not, the
        // struct stays for the time text.
        if (FDateFormatEntry >= 0 && FTimeFormatEntry >= 0)
            FOwnFormats.reset();
        return;
    }
    if (!FOwnFormats)
        FOwnFormats = std::make_unique<TOwnFormats>();
    (*FOwnFormats).*AOwnText = AValue;
    // Set after the text is stored, so DateFormat or TimeFormat then returns the own text.
    AEntry = -1;
}

void TClockRegionInfo::SetDateFormatIndex(qint32 AValue)
{
    // Fitted into qint16; for example, 40000 is kept at 32767. The value is not checked against
    // the format list here: only LoadFromDatabase resets an index outside the list to 0.
    FDateFormatIndex = ClampedNarrow<qint16>(AValue);
}

void TClockRegionInfo::SetTimeFormatIndex(qint32 AValue)
{
    FTimeFormatIndex = ClampedNarrow<qint16>(AValue);
}

TColorLists& TClockRegionInfo::ColorListsRef() const
{
    // Made on first use, even through the const ColorLists(), which is why the member is mutable.
    if (!FColorLists) {
        FColorLists = std::make_unique<TColorLists>();
        // Every list shares the one default (the lists are implicitly shared
        // and copied when one is changed).
        static const TLedColorList Default{TLedColor::Create(DefaultLineColor)};
        for (int I = 0; I < ClockColorListCount; ++I)
            FColorLists->Add(new TLedColorList(Default));
    }
    return *FColorLists;
}

QString TClockRegionInfo::KindTableName() const
{
    // The same table name that Rows() uses. SaveToDatabase takes its next ID for this table, and
    // LoadTimerParams receives it.
    return QStringLiteral("ClockRegionParams");
}

// Setters -------------------------------------------------------------------------------

template <typename T>
void TClockRegionInfo::Assign(T& AField, const T& AValue)
{
    // An equal value skips Changed, so calling a setter again with the same value raises no event.
    if (AField == AValue)
        return;
    AField = AValue;
    Changed();
}

void TClockRegionInfo::SetMultiLine(bool AValue)
{
    Assign(FMultiLine, AValue);
}

void TClockRegionInfo::SetFieldSpace(qint32 AValue)
{
    Assign(FFieldSpace, AValue);
}

void TClockRegionInfo::SetDateWeekExchange(bool AValue)
{
    Assign(FDateWeekExchange, AValue);
}

void TClockRegionInfo::SetShowDate(bool AValue)
{
    Assign(FShowDate, AValue);
}

void TClockRegionInfo::SetDateFormat(const QString& AValue)
{
    // Compared with the current text, not the entry, so setting the same unlisted text twice
    // raises only one change.
    if (AValue == DateFormat())
        return;
    StoreFormat(AValue, DateFormats(), FDateFormatEntry, &TOwnFormats::Date);
    Changed();
}

void TClockRegionInfo::SetDateColor(TColor AValue)
{
    Assign(FDateColor, AValue);
}

void TClockRegionInfo::SetShowWeek(bool AValue)
{
    Assign(FShowWeek, AValue);
}

void TClockRegionInfo::SetWeekFormat(quint8 AValue)
{
    // Values 4..255 are dropped silently. This keeps the field within 0..3, so WeekNameRow never
    // falls back.
    if (AValue > 3)
        return;
    Assign(FWeekFormat, AValue);
}

void TClockRegionInfo::SetWeekColor(TColor AValue)
{
    Assign(FWeekColor, AValue);
}

void TClockRegionInfo::SetShowTime(bool AValue)
{
    Assign(FShowTime, AValue);
}

void TClockRegionInfo::SetTimeFormat(const QString& AValue)
{
    if (AValue == TimeFormat())
        return;
    StoreFormat(AValue, TimeFormats(), FTimeFormatEntry, &TOwnFormats::Time);
    Changed();
}

void TClockRegionInfo::SetTimeColor(TColor AValue)
{
    Assign(FTimeColor, AValue);
}

// Texts ---------------------------------------------------------------------------------

QString TClockRegionInfo::GetDateText(const QDateTime& ADateTime) const
{
    // With true, a "/" in the date pattern stays as written, while a ':' still becomes the
    // regional time separator.
    return FormatPattern(DateFormat(), ADateTime, true);
}

QString TClockRegionInfo::GetTimeText(const QDateTime& ADateTime) const
{
    // With false, a '/' in a time pattern becomes the regional date separator.
    return FormatPattern(TimeFormat(), ADateTime, false);
}

QString TClockRegionInfo::GetWeekText(const QDateTime& ADateTime) const
{
    // Qt counts Monday 1 .. Sunday 7; the table starts with Sunday.
    return WeekNameRow(FWeekFormat)[ADateTime.date().dayOfWeek() % 7];
}

std::array<QString, 3> TClockRegionInfo::GetClockTexts() const
{
    // A single Now() serves all three texts, so they cannot fall on different sides of a second or
    // of midnight.
    const QDateTime At = Now();
    return {FShowDate ? GetDateText(At) : QString(), FShowWeek ? GetWeekText(At) : QString(),
            FShowTime ? GetTimeText(At) : QString()};
}

TClockPieceLayout TClockRegionInfo::PieceLayout() const
{
    return {FMultiLine, FFieldSpace, GetWidth()};
}

std::array<QString, 7> TClockRegionInfo::GetWeekNames() const
{
    std::array<QString, 7> Names = WeekNameRow(FWeekFormat);
    // A value above 3 cannot come from SetWeekFormat or from loading, but WeekNameRow would give
    // it row 0, so it is trimmed like the Chinese row.
    if (FWeekFormat == 0 || FWeekFormat > 3) {
        // The card shows the Chinese names as one character: "星期一" -> "一".
        for (QString& Name : Names)
            Name.remove(0, 2);
        // Sunday is set to "日" instead of the "天" that the trim leaves.
        Names[0] = QStringLiteral("日");
    }
    return Names;
}

// A value copy of every setting the lines need, so drawing can run without reading the region. The
// defaults match the region's own field defaults.
struct TClockRegionInfo::TLineValues
{
    bool EnabledText = false;
    QString FixedText;
    TFont Font;
    bool DateWeekExchange = false;
    bool ShowDate = true;
    QString DateFormat;
    TColor DateColor = 255;
    bool ShowWeek = true;
    quint8 WeekFormat = 0;
    TColor WeekColor = 255;
    bool ShowTime = true;
    QString TimeFormat;
    TColor TimeColor = 255;
    bool MultiLine = true;
    qint32 FieldSpace = 0;
};

TClockRegionInfo::TLineValues TClockRegionInfo::LineValues() const
{
    // Aggregate initialisation: the order must match the members of TLineValues exactly. Swapping
    // two bools or two colours would still compile.
    return {EnabledText(), Text(),      Font(),      FDateWeekExchange, FShowDate,
            DateFormat(),  FDateColor,   FShowWeek,   FWeekFormat,       FWeekColor,
            FShowTime,     TimeFormat(), FTimeColor,  FMultiLine,        FFieldSpace};
}

QString TClockRegionInfo::ComposeText(const TLineValues& AValues, const QDateTime& ATime, TColorLists& AColorLists)
{
    // An enabled but empty fixed text leaves the text empty here but still takes colour list 0
    // below; DrawLines then adds the missing empty line.
    QString Text = AValues.EnabledText && !AValues.FixedText.isEmpty() ? AValues.FixedText : QString();
    int ListIndex = 0;
    if (AValues.EnabledText)
        SetLineColor(AColorLists, ListIndex++, AValues.Font.Color);

    // Lists are numbered in the order lines are added. For example, with the fixed text and date
    // off and week and time on, the week colour goes into list 0 and the time colour into list 1.
    const auto AddLine = [&](bool AShow, const QString& ALine, TColor AColor) {
        if (!AShow)
            return;
        // A newline is added only between lines, never before the first or after the last.
        if (!Text.isEmpty())
            Text += QLatin1Char('\n');
        Text += ALine;
        SetLineColor(AColorLists, ListIndex++, AColor);
    };
    // The date and week texts are formatted even when hidden; only AddLine decides whether they
    // are shown.
    const QString Date = FormatPattern(AValues.DateFormat, ATime, true);
    // Qt counts Monday 1 .. Sunday 7; the table starts with Sunday.
    const QString Week = WeekNameRow(AValues.WeekFormat)[ATime.date().dayOfWeek() % 7];
    // DateWeekExchange swaps only the date and week lines. The time line is always added last.
    if (AValues.DateWeekExchange) {
        AddLine(AValues.ShowWeek, Week, AValues.WeekColor);
        AddLine(AValues.ShowDate, Date, AValues.DateColor);
    } else {
        AddLine(AValues.ShowDate, Date, AValues.DateColor);
        AddLine(AValues.ShowWeek, Week, AValues.WeekColor);
    }
    AddLine(AValues.ShowTime, FormatPattern(AValues.TimeFormat, ATime, false), AValues.TimeColor);
    return Text;
}

void TClockRegionInfo::DrawLines(TLedBitmap& ABitmap, const TLineValues& AValues, const QDateTime& ATime)
{
    // Colours of our own: the lists of the region belong to the
    // user-interface thread.
    TColorLists Colors;
    // Colors is local, so drawing never changes the region's ColorLists().
    QString Text = ComposeText(AValues, ATime, Colors);
    // An enabled but empty fixed text keeps its (empty) line, so that the
    // colours stay with their lines.
    if (AValues.EnabledText && AValues.FixedText.isEmpty())
        Text.prepend(QLatin1Char('\n'));
    RegionTextDrawer::DrawText(ABitmap, Text, Colors, AValues.MultiLine, AValues.FieldSpace, AValues.Font);
}

QString TClockRegionInfo::BuildText(TColorLists& AColorLists) const
{
    // Until Constructed() is true, returns an empty text and leaves AColorLists untouched.
    if (!Constructed())
        return {};
    return ComposeText(LineValues(), GetAdjustedNow(), AColorLists);
}

QString TClockRegionInfo::BuildText()
{
    // Writes into the region's own lists, which are made with their defaults if needed. Lists for
    // lines that are not shown keep the colours they had before.
    return BuildText(ColorListsRef());
}

// Virtual operations ----------------------------------------------------------------------

void TClockRegionInfo::DrawContent(TLedBitmap& ABitmap)
{
    // The same guard as BuildText: nothing is drawn before construction has finished.
    if (!Constructed())
        return;
    DrawLines(ABitmap, LineValues(), GetAdjustedNow());
}

TTimerPreviewSnapshot::TDrawContent TClockRegionInfo::MakePreviewDrawer() const
{
    // Captures a copy of the values made now, on the calling thread. Setter changes made later do
    // not reach a drawer that already exists.
    return [Values = LineValues()](TLedBitmap& ABitmap, const QDateTime& AAdjustedNow) {
        DrawLines(ABitmap, Values, AAdjustedNow);
    };
}

std::unique_ptr<TRegionInfo> TClockRegionInfo::Clone(TProjectDatabase& ADb) const
{
    return CloneAs<TClockRegionInfo>(ADb);
}

const TTableRows<TClockRegionInfo>& TClockRegionInfo::Rows()
{
    using R = TTableRows<TClockRegionInfo>;
    using T = TClockRegionInfo;
    // A format is read through StoreFormat, which keeps a text the lists
    // do not hold as the region's own.
    const auto Format = [](qint8 T::*AEntry, QString TOwnFormats::*AOwnText, const QStringList& (*AFormats)()) {
        // The entry field is reached through a member pointer on the region being loaded, so the
        // same lambda shape serves both date and time.
        return [AEntry, AOwnText, AFormats](T& ARegion, const TSqlStatement& AQuery, const QString& AName) {
            // Goes through StoreFormat, not the setters, so loading raises no change event.
            ARegion.StoreFormat(AQuery.Text(AName), AFormats(), ARegion.*AEntry, AOwnText);
        };
    };
    // Concat places ID first, then the timer base columns, then the clock columns.
    // LoadFromDatabase reads them with LoadInOrder.
    static const R Map(
        QStringLiteral("ClockRegionParams"),
        R::Concat(
            {{R::Given(QStringLiteral("ID"))},
             R::Inherited(TimerRows()),
             {R::Field(QStringLiteral("MultiLine"), &T::FMultiLine, ColumnRead::IntFlagOr(true)),
              R::Field(QStringLiteral("FieldSpace"), &T::FFieldSpace,
                       ColumnRead::IntInRange(-ProjectLimits::MaxOffset, ProjectLimits::MaxOffset, 0)),
              R::Field(QStringLiteral("DateWeekExchange"), &T::FDateWeekExchange, ColumnRead::IntFlagOr(false)),
              R::Field(QStringLiteral("ShowDate"), &T::FShowDate, ColumnRead::IntFlagOr(true)),
              R::Column(QStringLiteral("DateFormat"), &T::DateFormat,
                        Format(&T::FDateFormatEntry, &TOwnFormats::Date, &T::DateFormats), true),
              R::Field(QStringLiteral("DateFormatIndex"), &T::FDateFormatIndex, ColumnRead::NarrowIntOr<qint16>(0)),
              R::Field(QStringLiteral("DateColor"), &T::FDateColor, ColumnRead::ColorOr(DefaultLineColor)),
              R::Field(QStringLiteral("ShowWeek"), &T::FShowWeek, ColumnRead::IntFlagOr(true)),
              R::Field(QStringLiteral("WeekFormat"), &T::FWeekFormat,
                       [](const TSqlStatement& AQuery, const QString& AName, quint8) {
                           const int WeekFormat = ColumnIntOr(AQuery, AName, 0);
                           // Any value outside 0..3 becomes row 0 rather than keeping the previous
                           // value.
                           return quint8(WeekFormat >= 0 && WeekFormat <= 3 ? WeekFormat : 0);
                       }),
              R::Field(QStringLiteral("WeekColor"), &T::FWeekColor, ColumnRead::ColorOr(DefaultLineColor)),
              R::Field(QStringLiteral("ShowTime"), &T::FShowTime, ColumnRead::IntFlagOr(true)),
              R::Column(QStringLiteral("TimeFormat"), &T::TimeFormat,
                        Format(&T::FTimeFormatEntry, &TOwnFormats::Time, &T::TimeFormats), true),
              R::Field(QStringLiteral("TimeFormatIndex"), &T::FTimeFormatIndex, ColumnRead::NarrowIntOr<qint16>(0)),
              R::Field(QStringLiteral("TimeColor"), &T::FTimeColor, ColumnRead::ColorOr(DefaultLineColor))}}));
    return Map;
}

void TClockRegionInfo::SaveToDatabase(TProjectDatabase& ADb, qint32 ARegionParamsId) const
{
    // The new kind ID is taken first, so SaveRegionParams can record it in the common row before
    // the clock row is inserted under it.
    const qint32 KindId = ADb.GetNextId(KindTableName());
    SaveRegionParams(ADb, ARegionParamsId, KindId);
    Rows().Insert(ADb, *this, {KindId});
}

void TClockRegionInfo::LoadFromDatabase(TProjectDatabase& ADb, qint32 ARegionParamsId)
{
    std::optional<TSqlStatement> Query = LoadTimerParams(ADb, ARegionParamsId, KindTableName());
    // An empty result ends the load with every clock field unchanged.
    if (!Query)
        return;
    try {
        // Reads the columns of Rows() from the query. If a failure occurs part way, the fields
        // already read keep their new values.
        Rows().LoadInOrder(*Query, *this);
    } catch (const ESqlError&) {
        // What was read stays; the rest keeps its values.
    }
    // The card is sent the format indexes: one outside the editor's lists
    // (a damaged file) is read as the first format.
    if (FDateFormatIndex < 0 || FDateFormatIndex >= DateFormats().size())
        FDateFormatIndex = 0;
    // Checked after the load, so even an index read before a failure is brought into range. For
    // example, TimeFormatIndex 9 with six time formats becomes 0.
    if (FTimeFormatIndex < 0 || FTimeFormatIndex >= TimeFormats().size())
        FTimeFormatIndex = 0;
}
