/*
 * Holds the dial region's defaults, setters, drawing and storage. The constructors fill the
 * defaults before construction is finished, and DrawContent does nothing until then. Both the
 * editor drawing and the preview drawer build a TWatchSettings from the fields, so the preview's
 * frame thread works on a copy. Rows() maps each field to a WatchRegionParams column. The save and
 * load methods run the timer base's rows first, then use that map to insert or read the dial's own
 * row.
 */
#include "model/regionkinds/watchregioninfo.h"
#include "model/storage/projectdatabase.h"
#include "model/storage/tablerows.h"

#include "common/text/languagehandler.h"
#include "model/storage/columnvalues.h"
#include "render/clocks/watchmaker.h"

#include <QStringList>
#include <climits>

namespace {

constexpr TColor DefaultWatchColor = 255; // pure red

// A function-local static is built on its first call, so this name is ready before any static
// Rows() map that reads it.
const QString& WatchTable()
{
    static const QString Table = QStringLiteral("WatchRegionParams");
    return Table;
}

} // namespace

// The defaults come before FinishConstruction, so everything that runs from then on sees a
// complete dial.
TWatchRegionInfo::TWatchRegionInfo(QObject* AOwner, const TRegionBaseInfo* ABaseInfo,
                                   qint32 AMaxWidth, qint32 AMaxHeight)
    : TTimerRegionInfo(TRegionType::Watch, AOwner, ABaseInfo, AMaxWidth, AMaxHeight)
{
    InitWatchDefaults();
    FinishConstruction();
}

TWatchRegionInfo::TWatchRegionInfo(QObject* AOwner, const TRegionBaseInfo* ABaseInfo,
                                   TMonitorInfo* AScreen)
    : TTimerRegionInfo(TRegionType::Watch, AOwner, ABaseInfo, AScreen)
{
    InitWatchDefaults();
    FinishConstruction();
}

TWatchRegionInfo::~TWatchRegionInfo()
{
    // The preview's frame thread draws the dial from these fields.
    EndPreviewThread();
}

// A minute tick width of 0 is how the default dial shows no minute ticks. The numeral font's name
// and size come from the language handler; its other members stay as TFont builds them.
void TWatchRegionInfo::InitWatchDefaults()
{
    FStyle = StyleTraditional;
    FHourTick = TWatchLineStyle::Create(2, DefaultWatchColor);
    FTick369 = TWatchLineStyle::Create(2, DefaultWatchColor);
    FMinuteTick = TWatchLineStyle::Create(0, DefaultWatchColor);
    FHourHand = TWatchLineStyle::Create(1, DefaultWatchColor);
    FMinuteHand = TWatchLineStyle::Create(1, DefaultWatchColor);
    FSecondHand = TWatchLineStyle::Create(1, DefaultWatchColor);
    FIsShowDigital = false;
    FInnerDigitalStyle = DigitalArabic;
    FDigitalFont.Name = GLanguageHandler()->GetDefaultFontName();
    FDigitalFont.Size = GLanguageHandler()->GetDefaultFontSize();
    FHandStyle = HandKite;
}

QString TWatchRegionInfo::KindTableName() const
{
    return WatchTable();
}

// Setters -------------------------------------------------------------------------

void TWatchRegionInfo::SetStyle(quint8 AValue)
{
    // The comparison is taken before the store, because after it the two values would always
    // match.
    const bool Differs = FStyle != AValue;
    FStyle = AValue;
    // A changed face is a change of the project; the same value repaints only.
    if (Differs)
        DoChange();
    Repaint();
}

void TWatchRegionInfo::SetHandStyle(quint8 AValue)
{
    const bool Differs = FHandStyle != AValue;
    FHandStyle = AValue;
    if (Differs)
        DoChange();
    Repaint();
}

// Unlike SetStyle and SetHandStyle, an unchanged value returns at once: no change event and no
// repaint.
void TWatchRegionInfo::SetLineStyle(TWatchLineStyle& AField, const TWatchLineStyle& AValue)
{
    if (AField == AValue)
        return;
    AField = AValue;
    Changed();
}

void TWatchRegionInfo::SetHourTick(const TWatchLineStyle& AValue)
{
    SetLineStyle(FHourTick, AValue);
}

void TWatchRegionInfo::Set369Tick(const TWatchLineStyle& AValue)
{
    SetLineStyle(FTick369, AValue);
}

void TWatchRegionInfo::SetMinuteTick(const TWatchLineStyle& AValue)
{
    SetLineStyle(FMinuteTick, AValue);
}

void TWatchRegionInfo::SetHourHand(const TWatchLineStyle& AValue)
{
    SetLineStyle(FHourHand, AValue);
}

void TWatchRegionInfo::SetMinuteHand(const TWatchLineStyle& AValue)
{
    SetLineStyle(FMinuteHand, AValue);
}

void TWatchRegionInfo::SetSecondHand(const TWatchLineStyle& AValue)
{
    SetLineStyle(FSecondHand, AValue);
}

// As with the line styles, the same value does nothing.
void TWatchRegionInfo::SetIsShowDigital(bool AValue)
{
    if (FIsShowDigital == AValue)
        return;
    FIsShowDigital = AValue;
    Changed();
}

void TWatchRegionInfo::SetInnerDigitalStyle(quint8 AValue)
{
    if (FInnerDigitalStyle == AValue)
        return;
    FInnerDigitalStyle = AValue;
    Changed();
}

// There is no comparison, so every call counts as a change of the project, even when the same font
// is passed.
void TWatchRegionInfo::SetDigitalFont(const TFont& AValue)
{
    FDigitalFont = AValue;
    Changed();
}

// Drawing -------------------------------------------------------------------------

void TWatchRegionInfo::DrawContent(TLedBitmap& ABitmap)
{
    if (!Constructed() || ABitmap.IsNull())
        return;
    // Drawn over the region background, as the card shows the face over it.
    TWatchMaker Maker(WatchSettings());
    Maker.SetSize(ABitmap.GetWidth(), ABitmap.GetHeight());
    // Only the time of day is used; the date of the adjusted moment plays no part in the dial.
    const QTime Time = GetAdjustedNow().time();
    Maker.DrawWatch(ABitmap, Time.hour(), Time.minute(), Time.second());
}

TTimerPreviewSnapshot::TDrawContent TWatchRegionInfo::MakePreviewDrawer() const
{
    // The init-capture copies the settings when the drawer is made. Later setter calls reach the
    // preview only through a new drawer.
    return [Settings = WatchSettings()](TLedBitmap& ABitmap, const QDateTime& AAdjustedNow) {
        TWatchMaker Maker(Settings);
        Maker.SetSize(ABitmap.GetWidth(), ABitmap.GetHeight());
        const QTime Time = AAdjustedNow.time();
        Maker.DrawWatch(ABitmap, Time.hour(), Time.minute(), Time.second());
    };
}

// Width and Height are the content rectangle's. The two drawers then call SetSize with the
// bitmap's own size before drawing.
TWatchSettings TWatchRegionInfo::WatchSettings() const
{
    TWatchSettings Settings;
    const TLedRect Inner = GetInnerRect();
    Settings.Width = Inner.Width;
    Settings.Height = Inner.Height;
    Settings.Style = FStyle;
    Settings.HourTick = FHourTick;
    Settings.Tick369 = FTick369;
    Settings.MinuteTick = FMinuteTick;
    Settings.HourHand = FHourHand;
    Settings.MinuteHand = FMinuteHand;
    Settings.SecondHand = FSecondHand;
    Settings.IsShowDigital = FIsShowDigital;
    Settings.InnerDigitalStyle = FInnerDigitalStyle;
    Settings.DigitalFont = FDigitalFont;
    Settings.HandStyle = FHandStyle;
    Settings.EnabledText = EnabledText();
    Settings.Text = Text();
    Settings.Font = Font();
    Settings.TextLeft = TextLeft();
    Settings.TextTop = TextTop();
    Settings.TextRight = TextRight();
    Settings.TextBottom = TextBottom();
    return Settings;
}

std::unique_ptr<TRegionInfo> TWatchRegionInfo::Clone(TProjectDatabase& ADb) const
{
    return CloneAs<TWatchRegionInfo>(ADb);
}

// Persistence ----------------------------------------------------------------------

const TTableRows<TWatchRegionInfo>& TWatchRegionInfo::Rows()
{
    using R = TTableRows<TWatchRegionInfo>;
    using T = TWatchRegionInfo;
    // A line's width or colour; each keeps its value when unreadable. A
    // width of 0 is kept as stored: it hides the hand, as the editor offers.
    const auto Line = [](const QString& AName, TWatchLineStyle T::*ALine, auto TWatchLineStyle::*APart, auto ARead) {
        // The getter reads the part of the member line; for example, &T::FHourTick with
        // &TWatchLineStyle::Width gives FHourTick.Width. The setter passes the current value to
        // ARead as its fallback, which is why an unreadable cell keeps it.
        return R::Column(
            AName, [ALine, APart](const T& ARegion) { return ARegion.*ALine.*APart; },
            [ALine, APart, ARead](T& ARegion, const TSqlStatement& AQuery, const QString& AColumn) {
                ARegion.*ALine.*APart = ARead(AQuery, AColumn, ARegion.*ALine.*APart);
            });
    };
    // The lambdas capture Line by reference. They only run while Map is built in this call, so the
    // capture never outlives it.
    const auto Width = [&Line](const QString& AName, TWatchLineStyle T::*ALine) {
        return Line(AName, ALine, &TWatchLineStyle::Width, ColumnRead::IntOrKept());
    };
    const auto Color = [&Line](const QString& AName, TWatchLineStyle T::*ALine) {
        return Line(AName, ALine, &TWatchLineStyle::Color, ColumnRead::ColorOrKept());
    };
    // The map is built once, on the first call. ID is a given column, supplied by SaveToDatabase
    // through Insert, and the timer base's columns come before the dial's own.
    static const R Map(
        WatchTable(),
        R::Concat({{R::Given(QStringLiteral("ID"))},
                   R::Inherited(TimerRows()),
                   {R::Field(QStringLiteral("Style"), &T::FStyle, ColumnRead::IntOrKept()),
                    Width(QStringLiteral("DrawHourTickWidth"), &T::FHourTick),
                    Color(QStringLiteral("DrawHourTickColor"), &T::FHourTick),
                    Width(QStringLiteral("Draw369TickWidth"), &T::FTick369),
                    Color(QStringLiteral("Draw369TickColor"), &T::FTick369),
                    Width(QStringLiteral("DrawMinuteTickWidth"), &T::FMinuteTick),
                    Color(QStringLiteral("DrawMinuteTickColor"), &T::FMinuteTick),
                    Width(QStringLiteral("DrawHourHandWidth"), &T::FHourHand),
                    Color(QStringLiteral("DrawHourHandColor"), &T::FHourHand),
                    Width(QStringLiteral("DrawMinuteHandWidth"), &T::FMinuteHand),
                    Color(QStringLiteral("DrawMinuteHandColor"), &T::FMinuteHand),
                    Width(QStringLiteral("DrawSecondHandWidth"), &T::FSecondHand),
                    Color(QStringLiteral("DrawSecondHandColor"), &T::FSecondHand),
                    R::Field(QStringLiteral("IsShowDigital"), &T::FIsShowDigital, ColumnRead::IntOrKept()),
                    R::Field(QStringLiteral("InnerDigitalStyle"), &T::FInnerDigitalStyle, ColumnRead::IntOrKept()),
                    // An empty name or a size beyond the limits keeps the font's own.
                    R::Column(
                        QStringLiteral("DigitalFontName"), [](const T& ARegion) { return ARegion.FDigitalFont.Name; },
                        [](T& ARegion, const TSqlStatement& AQuery, const QString& AName) {
                            // A missing column reads as an empty name, which keeps the current
                            // one, just as an empty stored name does.
                            const QString Name = AQuery.HasColumn(AName) ? AQuery.Text(AName) : QString();
                            if (!Name.isEmpty())
                                ARegion.FDigitalFont.Name = Name;
                        }),
                    R::Column(
                        QStringLiteral("DigitalFontSize"), [](const T& ARegion) { return ARegion.FDigitalFont.Size; },
                        [](T& ARegion, const TSqlStatement& AQuery, const QString& AName) {
                            // The current size is the fallback. A stored 0, a negative size or one
                            // above ProjectLimits::MaxFontSize keeps it; a stored 12 within the
                            // limit replaces it.
                            const int Size = ColumnIntOr(AQuery, AName, ARegion.FDigitalFont.Size);
                            if (Size > 0 && Size <= ProjectLimits::MaxFontSize)
                                ARegion.FDigitalFont.Size = Size;
                        }),
                    R::Field(QStringLiteral("HandStyle"), &T::FHandStyle, ColumnRead::IntOrKept())}}));
    return Map;
}

void TWatchRegionInfo::SaveToDatabase(TProjectDatabase& ADb, qint32 ARegionParamsId) const
{
    // The kind row's ID is taken first, so the RegionParams row can point to it before that row
    // exists. Insert then writes the WatchRegionParams row under the same ID.
    const qint32 KindId = ADb.GetNextId(WatchTable());
    SaveRegionParams(ADb, ARegionParamsId, KindId);
    Rows().Insert(ADb, *this, {KindId});
}

void TWatchRegionInfo::LoadFromDatabase(TProjectDatabase& ADb, qint32 ARegionParamsId)
{
    // Without a query, for example when no row exists, the fields stay as they are.
    std::optional<TSqlStatement> Query = LoadTimerParams(ADb, ARegionParamsId, WatchTable());
    if (!Query)
        return;
    // Only ESqlError is caught here; any other exception goes to the caller.
    try {
        Rows().LoadInOrder(*Query, *this);
    } catch (const ESqlError&) {
        // An unreadable value leaves the rest as it was.
    }
}
