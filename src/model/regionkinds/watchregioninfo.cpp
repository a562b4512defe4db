#include "model/regionkinds/watchregioninfo.h"
#include "model/storage/projectdatabase.h"

#include "common/text/languagehandler.h"
#include "model/storage/columnvalues.h"
#include "model/storage/dm.h"
#include "render/clocks/watchmaker.h"

#include <QStringList>
#include <climits>

namespace {

constexpr TColor DefaultWatchColor = 255; // pure red

const QString& WatchTable()
{
    static const QString Table = QStringLiteral("WatchRegionParams");
    return Table;
}

// The dial's own columns after the common ones, in the order of the values.
const QStringList& WatchColumns()
{
    static const QStringList Columns = {
        QStringLiteral("Style"),
        QStringLiteral("DrawHourTickWidth"),
        QStringLiteral("DrawHourTickColor"),
        QStringLiteral("Draw369TickWidth"),
        QStringLiteral("Draw369TickColor"),
        QStringLiteral("DrawMinuteTickWidth"),
        QStringLiteral("DrawMinuteTickColor"),
        QStringLiteral("DrawHourHandWidth"),
        QStringLiteral("DrawHourHandColor"),
        QStringLiteral("DrawMinuteHandWidth"),
        QStringLiteral("DrawMinuteHandColor"),
        QStringLiteral("DrawSecondHandWidth"),
        QStringLiteral("DrawSecondHandColor"),
        QStringLiteral("IsShowDigital"),
        QStringLiteral("InnerDigitalStyle"),
        QStringLiteral("DigitalFontName"),
        QStringLiteral("DigitalFontSize"),
        QStringLiteral("HandStyle"),
    };
    return Columns;
}

// A width and a colour read from their two columns; each keeps its value
// when unreadable.
void LoadLineStyle(const TSqlStatement& AQuery, const QString& AName, TWatchLineStyle& AStyle)
{
    AStyle.Width = ColumnIntOr(AQuery, QStringLiteral("Draw%1Width").arg(AName), AStyle.Width);
    AStyle.Color = ColumnColorOr(AQuery, QStringLiteral("Draw%1Color").arg(AName), AStyle.Color);
}

} // namespace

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
    const QTime Time = GetAdjustedNow().time();
    Maker.DrawWatch(ABitmap, Time.hour(), Time.minute(), Time.second());
}

TTimerPreviewSnapshot::TDrawContent TWatchRegionInfo::MakePreviewDrawer() const
{
    return [Settings = WatchSettings()](TLedBitmap& ABitmap, const QDateTime& AAdjustedNow) {
        TWatchMaker Maker(Settings);
        Maker.SetSize(ABitmap.GetWidth(), ABitmap.GetHeight());
        const QTime Time = AAdjustedNow.time();
        Maker.DrawWatch(ABitmap, Time.hour(), Time.minute(), Time.second());
    };
}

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

void TWatchRegionInfo::SaveToDatabase(TProjectDatabase& ADb, qint32 ARegionParamsId) const
{
    const qint32 KindId = ADb.GetNextId(WatchTable());
    QVariantList Values;
    Values << KindId;
    Values << SaveTimerParams(ADb, ARegionParamsId, KindId);
    Values << int(FStyle);
    for (const TWatchLineStyle* Line : {&FHourTick, &FTick369, &FMinuteTick, &FHourHand, &FMinuteHand, &FSecondHand})
        Values << Line->Width << qint64(Line->Color);
    Values << int(FIsShowDigital) << int(FInnerDigitalStyle) << FDigitalFont.Name << FDigitalFont.Size
           << int(FHandStyle);

    QStringList Marks;
    for (qsizetype I = 0; I < Values.size(); ++I)
        Marks << QStringLiteral("?");
    ADb.Execute(QStringLiteral("insert into %1 (ID,%2,%3) values(%4)")
                     .arg(WatchTable(), TimerColumns(), WatchColumns().join(QLatin1Char(',')),
                          Marks.join(QLatin1Char(','))),
                 Values);
}

void TWatchRegionInfo::LoadFromDatabase(TProjectDatabase& ADb, qint32 ARegionParamsId)
{
    std::optional<TSqlStatement> Query = LoadTimerParams(ADb, ARegionParamsId, WatchTable());
    if (!Query)
        return;
    try {
        const TSqlStatement& Row = *Query;
        FStyle = quint8(ColumnIntOr(Row, QStringLiteral("Style"), FStyle));
        LoadLineStyle(Row, QStringLiteral("HourTick"), FHourTick);
        LoadLineStyle(Row, QStringLiteral("369Tick"), FTick369);
        LoadLineStyle(Row, QStringLiteral("MinuteTick"), FMinuteTick);
        LoadLineStyle(Row, QStringLiteral("HourHand"), FHourHand);
        LoadLineStyle(Row, QStringLiteral("MinuteHand"), FMinuteHand);
        // Kept as stored: a width of 0 hides the hand, as the editor offers.
        LoadLineStyle(Row, QStringLiteral("SecondHand"), FSecondHand);
        FIsShowDigital = ColumnIntOr(Row, QStringLiteral("IsShowDigital"), FIsShowDigital) != 0;
        FInnerDigitalStyle = quint8(ColumnIntOr(Row, QStringLiteral("InnerDigitalStyle"), FInnerDigitalStyle));
        const QString FontName =
            Row.HasColumn(QStringLiteral("DigitalFontName")) ? Row.Text(QStringLiteral("DigitalFontName")) : QString();
        if (!FontName.isEmpty())
            FDigitalFont.Name = FontName;
        const int FontSize = ColumnIntOr(Row, QStringLiteral("DigitalFontSize"), FDigitalFont.Size);
        if (FontSize > 0 && FontSize <= ProjectLimits::MaxFontSize)
            FDigitalFont.Size = FontSize;
        FHandStyle = quint8(ColumnIntOr(Row, QStringLiteral("HandStyle"), FHandStyle));
    } catch (const ESqlError&) {
        // An unreadable value leaves the rest as it was.
    }
}
