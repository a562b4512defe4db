/*
 * Counts the time down to, or up from, a destination moment and draws it as days, hours, minutes
 * and seconds, optionally below a fixed text. SpanBetween splits the difference into units.
 * ComposeText folds hidden units into the next shown one and builds tab-separated number and label
 * pieces, plus a colour for each piece. DrawValues copies every field and label into TDrawValues.
 * DrawContent uses that copy on the user-interface thread, and the preview drawer keeps one inside
 * its snapshot for the frame thread. Rows puts ID first, then the common timer columns, then the
 * timing columns, for saving and loading.
 */
#include "model/regionkinds/timingregioninfo.h"
#include "model/storage/projectdatabase.h"
#include "model/storage/tablerows.h"

#include "common/text/languagehandler.h"
#include "common/colour/signcolorconstants.h"
#include "model/storage/columnvalues.h"
#include "render/richtext/regiontextdrawer.h"

namespace {

constexpr TColor DefaultPieceColor = 255; // pure red
constexpr int TimingColorListCount = 2;  // fixed text, count line
constexpr int TimingColorsPerList = 9;
constexpr int TimingSpacing = 5; // dots between the fixed text and the count

// The moment to the whole second, as a row keeps it.
QDateTime WholeSeconds(const QDateTime& AValue)
{
    // Drops the milliseconds, so 12:00:05.750 becomes 12:00:05.000. An invalid moment is returned
    // as is.
    return AValue.isValid() ? AValue.addMSecs(-AValue.time().msec()) : AValue;
}

// Sets item AItem of list AList to AColor, making what is missing.
void SetPieceColor(TColorLists& ALists, int AList, int AItem, TColor AColor)
{
    // Missing lists and items are filled with the default red first. Example: item 10 of a
    // nine-item list appends items 9 and 10 and then sets 10.
    while (ALists.Count() <= AList)
        ALists.Add(new TLedColorList());
    TLedColorList& List = *ALists[AList];
    while (List.size() <= AItem)
        List.append(TLedColor::Create(DefaultPieceColor));
    List[AItem] = TLedColor::Create(AColor);
}

} // namespace

TTimingRegionInfo::TTimingRegionInfo(QObject* AOwner, const TRegionBaseInfo* ABaseInfo,
                                     qint32 AMaxWidth, qint32 AMaxHeight)
    : TTimerRegionInfo(TRegionType::Timing, AOwner, ABaseInfo, AMaxWidth, AMaxHeight)
{
    // Defaults go in before FinishConstruction, whose repaint already builds the timing text.
    InitTimingDefaults();
    FinishConstruction();
}

TTimingRegionInfo::TTimingRegionInfo(QObject* AOwner, const TRegionBaseInfo* ABaseInfo,
                                     TMonitorInfo* AScreen)
    : TTimerRegionInfo(TRegionType::Timing, AOwner, ABaseInfo, AScreen)
{
    InitTimingDefaults();
    FinishConstruction();
}

TTimingRegionInfo::~TTimingRegionInfo()
{
    // The frame thread reads the fields: it ends before they go.
    EndPreviewThread();
}

void TTimingRegionInfo::InitTimingDefaults()
{
    // The destination starts at the current whole second, so the first count is all zeros.
    FDestDateTime = WholeSeconds(QDateTime::currentDateTime());
}

TColorLists& TTimingRegionInfo::ColorListsRef() const
{
    // Made on first use with two lists, fixed text and count line, of nine red entries each.
    if (!FColorLists) {
        FColorLists = std::make_unique<TColorLists>();
        for (int I = 0; I < TimingColorListCount; ++I)
            FColorLists->Add(new TLedColorList(TimingColorsPerList, TLedColor::Create(DefaultPieceColor)));
    }
    return *FColorLists;
}

QString TTimingRegionInfo::KindTableName() const
{
    return QStringLiteral("TimingRegionParams");
}

// Setters ------------------------------------------------------------------------------

template <typename T>
void TTimingRegionInfo::Assign(T& AField, const T& AValue)
{
    // Equal values return without an event or repaint, as in the base setters.
    if (AField == AValue)
        return;
    AField = AValue;
    Changed();
}

void TTimingRegionInfo::SetMode(quint8 AValue)
{
    // Only 0 (count down to the destination) and 1 (count up from it) are accepted. This setter
    // repaints without firing the change event.
    if (AValue > 1 || FMode == AValue)
        return;
    FMode = AValue;
    Repaint();
}

void TTimingRegionInfo::SetDestDateTime(const QDateTime& AValue)
{
    if (!AValue.isValid())
        return;
    // Compared after truncation, so a value differing only in milliseconds is no change.
    Assign(FDestDateTime, WholeSeconds(AValue));
}

void TTimingRegionInfo::SetShowDay(bool AValue)
{
    Assign(FShowDay, AValue);
}

void TTimingRegionInfo::SetShowHour(bool AValue)
{
    Assign(FShowHour, AValue);
}

void TTimingRegionInfo::SetShowMinute(bool AValue)
{
    Assign(FShowMinute, AValue);
}

void TTimingRegionInfo::SetShowSecond(bool AValue)
{
    Assign(FShowSecond, AValue);
}

void TTimingRegionInfo::SetShowUnit(bool AValue)
{
    Assign(FShowUnit, AValue);
}

void TTimingRegionInfo::SetNumberColor(TColor AValue)
{
    Assign(FNumberColor, AValue);
}

void TTimingRegionInfo::SetUnitColor(TColor AValue)
{
    Assign(FUnitColor, AValue);
}

void TTimingRegionInfo::SetTwoLine(bool AValue)
{
    Assign(FTwoLine, AValue);
}

// Texts -------------------------------------------------------------------------------

TTimingRegionInfo::TTimeSpan TTimingRegionInfo::GetTimeSpan() const
{
    return SpanBetween(FMode, FDestDateTime, Now());
}

TTimingRegionInfo::TTimeSpan TTimingRegionInfo::SpanBetween(quint8 AMode, const QDateTime& ADest, const QDateTime& ANow)
{
    // Mode 1 measures from the destination to now, any other mode from now to the destination.
    const QDateTime& Start = AMode == 1 ? ADest : ANow;
    const QDateTime& End = AMode == 1 ? ANow : ADest;
    const qint64 Seconds = Start.secsTo(End);
    TTimeSpan Span;
    // A moment in the past when counting down, or in the future when counting up, gives an
    // all-zero span.
    if (Seconds <= 0)
        return Span;
    // Example: 90061 seconds gives 1 day, 25 - 24 = 1 hour, 1501 - 1500 = 1 minute and 90061 -
    // 90060 = 1 second.
    Span.Days = Seconds / 86400;
    Span.Hours = Seconds / 3600 - Span.Days * 24;
    Span.Minutes = Seconds / 60 - (Span.Days * 24 + Span.Hours) * 60;
    Span.Seconds = Seconds - ((Span.Days * 24 + Span.Hours) * 60 + Span.Minutes) * 60;
    return Span;
}

QString TTimingRegionInfo::FormatTwoDigits(qint64 AValue)
{
    const QString Digits = QString::number(AValue);
    // Only 0..9 get a leading zero: 7 becomes "07", 125 stays "125".
    return AValue >= 0 && AValue < 10 ? QLatin1Char('0') + Digits : Digits;
}

QString TTimingRegionInfo::DayLabel()
{
    return GLanguageHandler()->GetMessage(QStringLiteral("Comm.TimingDayLabel"), QStringLiteral("天"));
}

QString TTimingRegionInfo::HourLabel()
{
    return GLanguageHandler()->GetMessage(QStringLiteral("Comm.TimingHourLabel"), QStringLiteral("时"));
}

QString TTimingRegionInfo::MinuteLabel()
{
    return GLanguageHandler()->GetMessage(QStringLiteral("Comm.TimingMinuteLabel"), QStringLiteral("分"));
}

QString TTimingRegionInfo::SecondLabel()
{
    return GLanguageHandler()->GetMessage(QStringLiteral("Comm.TimingSecondLabel"), QStringLiteral("秒"));
}

// What the timing text and its drawing are made of: copies of the region's
// values (and of the language's unit labels), so that the preview's frame
// thread can draw without the region.
struct TTimingRegionInfo::TDrawValues
{
    bool EnabledText = false;
    QString FixedText;
    TFont Font;
    quint8 Mode = 0;
    QDateTime DestDateTime;
    // Index order for both arrays: days, hours, minutes, seconds.
    bool Shown[4] = {true, true, true, true};
    QString Labels[4];
    TColor NumberColor = 255;
    TColor UnitColor = 255;
    bool TwoLine = false;
    // Read from the screen when the values are taken, so drawing needs no screen access later.
    TColor BackColor = 0;
};

TTimingRegionInfo::TDrawValues TTimingRegionInfo::DrawValues() const
{
    TDrawValues Values;
    Values.EnabledText = EnabledText();
    Values.FixedText = Text();
    Values.Font = Font();
    Values.Mode = FMode;
    Values.DestDateTime = FDestDateTime;
    const bool Shown[4] = {FShowDay, FShowHour, FShowMinute, FShowSecond};
    const QString Blank = QStringLiteral(" ");
    // With units hidden each label is a single space rather than empty, so the tab-separated
    // layout keeps its label pieces.
    const QString Labels[4] = {FShowUnit ? DayLabel() : Blank, FShowUnit ? HourLabel() : Blank,
                               FShowUnit ? MinuteLabel() : Blank, FShowUnit ? SecondLabel() : Blank};
    for (int K = 0; K < 4; ++K) {
        Values.Shown[K] = Shown[K];
        Values.Labels[K] = Labels[K];
    }
    Values.NumberColor = FNumberColor;
    Values.UnitColor = FUnitColor;
    Values.TwoLine = FTwoLine;
    Values.BackColor = GetScreenBackColor();
    return Values;
}

QString TTimingRegionInfo::ComposeText(const TDrawValues& AValues, const QDateTime& ANow, QStringList* APieces,
                                       TColorLists& AColorLists)
{
    QString Text = AValues.EnabledText ? AValues.FixedText : QString();
    // The fixed text always uses the font colour, at list 0, item 0.
    if (AValues.EnabledText)
        SetPieceColor(AColorLists, 0, 0, AValues.Font.Color);

    TTimeSpan Span = SpanBetween(AValues.Mode, AValues.DestDateTime, ANow);
    const bool ShowDay = AValues.Shown[0];
    const bool ShowHour = AValues.Shown[1];
    const bool ShowMinute = AValues.Shown[2];
    const bool ShowSecond = AValues.Shown[3];
    // A hidden larger unit is folded into the next shown one.
    const qint64 D = Span.Days, H = Span.Hours, M = Span.Minutes;
    if (ShowHour && !ShowDay)
        Span.Hours += D * 24;
    if (ShowMinute && !ShowHour)
        Span.Minutes += ShowDay ? H * 60 : (D * 24 + H) * 60;
    if (ShowSecond && !ShowMinute) {
        if (ShowHour)
            Span.Seconds += M * 60;
        else if (ShowDay)
            Span.Seconds += (H * 60 + M) * 60;
        else
            Span.Seconds += ((D * 24 + H) * 60 + M) * 60;
    }

    const qint64 Values[4] = {Span.Days, Span.Hours, Span.Minutes, Span.Seconds};
    if (APieces) {
        // Pieces sit at fixed slots by unit, number at 2K and label at 2K+1. Hidden units leave
        // their slots as they were.
        while (APieces->size() < PieceCount)
            APieces->append(QString());
    }
    QString Count;
    int ShownIndex = 0;
    for (int K = 0; K < 4; ++K) {
        if (!AValues.Shown[K])
            continue;
        const QString Number = FormatTwoDigits(Values[K]);
        if (!Count.isEmpty())
            Count += QLatin1Char('\t');
        Count += Number + QLatin1Char('\t') + AValues.Labels[K];
        if (APieces) {
            (*APieces)[2 * K] = Number;
            (*APieces)[2 * K + 1] = AValues.Labels[K];
        }
        // Colours are indexed by shown position, not by unit, so they follow the pieces actually
        // in the count line.
        SetPieceColor(AColorLists, 1, 2 * ShownIndex, AValues.NumberColor);
        SetPieceColor(AColorLists, 1, 2 * ShownIndex + 1, AValues.UnitColor);
        ++ShownIndex;
    }

    if (!AValues.EnabledText)
        return Count;
    // With the fixed text on but no unit shown, only the fixed text is returned.
    return Count.isEmpty() ? Text : Text + QLatin1Char('\n') + Count;
}

void TTimingRegionInfo::DrawTiming(TLedBitmap& ABitmap, const TDrawValues& AValues, const QDateTime& ANow)
{
    // Cleared to the captured background colour, so no earlier frame shows through.
    ABitmap.Clear(TLedColor::Create(AValues.BackColor).GetArgb());
    // Colours of our own: the region's lists belong to the user-interface
    // thread.
    TColorLists Colors;
    for (int I = 0; I < TimingColorListCount; ++I)
        Colors.Add(new TLedColorList(TimingColorsPerList, TLedColor::Create(DefaultPieceColor)));
    QString Text = ComposeText(AValues, ANow, nullptr, Colors);
    // The count line is always line 1.
    if (!AValues.EnabledText)
        Text.prepend(QLatin1Char('\n'));
    RegionTextDrawer::DrawText(ABitmap, Text, Colors, AValues.TwoLine, TimingSpacing, AValues.Font);
}

QString TTimingRegionInfo::BuildText(QStringList* APieces, TColorLists& AColorLists) const
{
    // Empty while the kind is being constructed; the pieces and colours are left untouched.
    if (!Constructed())
        return {};
    return ComposeText(DrawValues(), Now(), APieces, AColorLists);
}

QString TTimingRegionInfo::BuildText(QStringList* APieces)
{
    // This overload fills the region's own colour lists, so it belongs to the user-interface
    // thread.
    return BuildText(APieces, ColorListsRef());
}

// Virtual operations ---------------------------------------------------------------------

void TTimingRegionInfo::DrawContent(TLedBitmap& ABitmap)
{
    if (!Constructed())
        return;
    // Uses Now without the offset, as the preview drawer does.
    DrawTiming(ABitmap, DrawValues(), Now());
}

TTimerPreviewSnapshot::TDrawContent TTimingRegionInfo::MakePreviewDrawer() const
{
    // The count runs from the clock itself: the snapshot's time offset is
    // taken back off.
    return [Values = DrawValues(), Offset = OffsetSeconds()](TLedBitmap& ABitmap, const QDateTime& AAdjustedNow) {
        // DrawFrame adds OffsetSeconds to the clock, and this subtracts it again. The count
        // therefore matches DrawContent, which also ignores the offset. Values and labels stay as
        // captured until the next snapshot.
        DrawTiming(ABitmap, Values, AAdjustedNow.addSecs(-Offset));
    };
}

std::unique_ptr<TRegionInfo> TTimingRegionInfo::Clone(TProjectDatabase& ADb) const
{
    return CloneAs<TTimingRegionInfo>(ADb);
}

const TTableRows<TTimingRegionInfo>& TTimingRegionInfo::Rows()
{
    using R = TTableRows<TTimingRegionInfo>;
    using T = TTimingRegionInfo;
    static const R Map(
        QStringLiteral("TimingRegionParams"),
        R::Concat({{R::Given(QStringLiteral("ID"))},
                   R::Inherited(TimerRows()),
                   {R::Field(QStringLiteral("Mode"), &T::FMode,
                             [](const TSqlStatement& AQuery, const QString& AName, quint8) {
                                 // Any value other than 1, including null, loads as 0, the only
                                 // other mode SetMode accepts.
                                 return quint8(ColumnIntOr(AQuery, AName, 0) == 1 ? 1 : 0);
                             }),
                    R::Column(
                        QStringLiteral("DestDateTime"), &T::FDestDateTime,
                        [](T& ARegion, const TSqlStatement& AQuery, const QString& AName) {
                            const QDateTime Dest = AQuery.DateTime(AName);
                            // A missing or invalid date keeps the current destination.
                            if (Dest.isValid())
                                ARegion.FDestDateTime = WholeSeconds(Dest);
                        },
                        true),
                    R::Field(QStringLiteral("ShowDay"), &T::FShowDay, ColumnRead::IntFlagOr(true)),
                    R::Field(QStringLiteral("ShowHour"), &T::FShowHour, ColumnRead::IntFlagOr(true)),
                    R::Field(QStringLiteral("ShowMinute"), &T::FShowMinute, ColumnRead::IntFlagOr(true)),
                    R::Field(QStringLiteral("ShowSecond"), &T::FShowSecond, ColumnRead::IntFlagOr(true)),
                    R::Field(QStringLiteral("NumberColor"), &T::FNumberColor, ColumnRead::ColorOr(DefaultPieceColor)),
                    R::Field(QStringLiteral("UnitColor"), &T::FUnitColor, ColumnRead::ColorOr(DefaultPieceColor)),
                    R::Field(QStringLiteral("TwoLine"), &T::FTwoLine, ColumnRead::IntFlagOr(false)),
                    R::Field(QStringLiteral("ShowUnit"), &T::FShowUnit, ColumnRead::IntFlagOr(true))}}));
    return Map;
}

void TTimingRegionInfo::SaveToDatabase(TProjectDatabase& ADb, qint32 ARegionParamsId) const
{
    // The kind row's ID is taken first, so the RegionParams row can point at it before the kind
    // row is inserted with that ID as its given column.
    const qint32 KindId = ADb.GetNextId(KindTableName());
    SaveRegionParams(ADb, ARegionParamsId, KindId);
    Rows().Insert(ADb, *this, {KindId});
}

void TTimingRegionInfo::LoadFromDatabase(TProjectDatabase& ADb, qint32 ARegionParamsId)
{
    std::optional<TSqlStatement> Query = LoadTimerParams(ADb, ARegionParamsId, KindTableName());
    // No row or a failed read leaves every field as it was.
    if (!Query)
        return;
    try {
        Rows().LoadInOrder(*Query, *this);
    } catch (const ESqlError&) {
        // What was read stays; the rest keeps its values.
    }
}
