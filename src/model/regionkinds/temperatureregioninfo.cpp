/*
 * Implements the temperature region: each setter stores a changed value and then fires a change
 * event and repaints through Changed. BuildText joins the optional fixed text to a value line of
 * sample value, tab and unit, and Repaint draws it with the colour lists from MakeColorLists,
 * where list 1 always belongs to the value line. FConstructed stays false until the constructor
 * has set the font, and until then BuildText gives nothing and Repaint draws nothing. Rows maps
 * the fields to the TemperatureRegionParams columns: SaveToDatabase inserts them under a new ID
 * after the common rows, and LoadFromDatabase reads the font and then the mapped columns, keeping
 * current values for bad ones.
 */
#include "model/regionkinds/temperatureregioninfo.h"
#include "model/storage/projectdatabase.h"
#include "model/storage/tablerows.h"

#include "common/text/languagehandler.h"
#include "common/text/ledfontinfo.h"
#include "common/colour/signcolorconstants.h"
#include "model/storage/columnvalues.h"
#include "model/regions/iregionview.h"

#include <QLocale>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A colour column of a row: the stored value when it fits a TColor, else ADefault.
// The correction as the row keeps it: rounded to two decimals, the way a
// fixed two-decimal text of it reads back ("%f"). QString::number and
// toDouble always use "." whatever the user's locale.
double StoredDelt(double ADelt)
{
    // Example: 1.234 becomes the text "1.23" and is read back as 1.23.
    return QString::number(ADelt, 'f', 2).toDouble();
}

// The correction column: a real or an integer, or a text with "." as its
// decimal separator (whatever the user's locale). ADefault when the column is
// missing, NULL, no number, not finite or beyond the card's range.
double ColumnDeltOr(const TSqlStatement& AQuery, double ADefault)
{
    const QString Column = QStringLiteral("Delt");
    if (!AQuery.HasColumn(Column))
        return ADefault;
    const QVariant Stored = AQuery.Value(Column);
    bool Ok = false;
    double Value = 0.0;
    // Only a real or integer column is converted directly; any other stored type leaves Ok false
    // and so gives ADefault.
    if (Stored.typeId() == QMetaType::Double || Stored.typeId() == QMetaType::LongLong)
        Value = Stored.toDouble(&Ok);
    else if (Stored.typeId() == QMetaType::QString)
        Value = Stored.toString().trimmed().toDouble(&Ok);
    // Example: 5000 is beyond MaxDelt 3276.7 and gives ADefault, because its tenths would not fit
    // the card's 16-bit value.
    if (!Ok || !std::isfinite(Value) || std::abs(Value) > TTemperatureRegionInfo::MaxDelt)
        return ADefault;
    return Value;
}

} // namespace

TTemperatureRegionInfo::TTemperatureRegionInfo(QObject* AOwner, const TRegionBaseInfo* ABaseInfo,
                                               qint32 AMaxWidth, qint32 AMaxHeight)
    : TRegionInfo(TRegionType::Temperature, AOwner, ABaseInfo, AMaxWidth, AMaxHeight)
{
    // Only the fixed text's colour; the value and unit colours have their own defaults of 255.
    FFont.Color = 255;
    FFont.Name = GLanguageHandler()->GetDefaultFontName();
    FFont.Size = GLanguageHandler()->GetDefaultFontSize();
    // Set after the font, so that the Repaint below draws the region once with all the defaults in
    // place.
    FConstructed = true;
    Repaint();
}

// Setters ----------------------------------------------------------------------------

template <typename T>
bool TTemperatureRegionInfo::Store(T& AField, const T& AValue)
{
    // Example: Store(FMode, 1) while FMode is already 1 returns false, and the setter fires no
    // event.
    if (AField == AValue)
        return false;
    AField = AValue;
    return true;
}

void TTemperatureRegionInfo::Changed()
{
    // The event comes first, then the repaint; every setter except SetFont reaches this only after
    // a real change.
    DoChange();
    Repaint();
}

void TTemperatureRegionInfo::SetText(const QString& AValue)
{
    // FText.Set reports whether the text changed, so an equal text fires nothing.
    if (FText.Set(AValue))
        Changed();
}

void TTemperatureRegionInfo::SetEnabledText(bool AValue)
{
    if (Store(FEnabledText, AValue))
        Changed();
}

void TTemperatureRegionInfo::SetDelt(double AValue)
{
    // NaN or infinity is stored as 0.0, so with a correction already 0 such input fires no event.
    if (Store(FDelt, std::isfinite(AValue) ? AValue : 0.0))
        Changed();
}

void TTemperatureRegionInfo::SetMode(quint8 AValue)
{
    if (Store(FMode, AValue))
        Changed();
}

void TTemperatureRegionInfo::SetNumberColor(TColor AValue)
{
    if (Store(FNumberColor, AValue))
        Changed();
}

void TTemperatureRegionInfo::SetUnitColor(TColor AValue)
{
    if (Store(FUnitColor, AValue))
        Changed();
}

void TTemperatureRegionInfo::SetTwoLine(bool AValue)
{
    if (Store(FTwoLine, AValue))
        Changed();
}

void TTemperatureRegionInfo::SetIsUseRH(bool AValue)
{
    if (Store(FIsUseRH, AValue))
        Changed();
}

void TTemperatureRegionInfo::SetFont(const TFont& AValue)
{
    FFont = AValue;
    Changed();
}

// Texts -----------------------------------------------------------------------------

QString TTemperatureRegionInfo::GetUnitText() const
{
    // Humidity wins over Mode: with IsUseRH the unit is "%" whatever Mode holds.
    if (FIsUseRH)
        return QStringLiteral("%");
    switch (FMode) {
    case ModeCelsius:
        return QStringLiteral("℃");
    case ModeFahrenheit:
        return QStringLiteral("℉");
    default:
        return QStringLiteral("度");
    }
}

QString TTemperatureRegionInfo::GetValueText() const
{
    // Example: Delt 1.5 gives 21.5 for Celsius or humidity; for any other Mode it gives 1.5 × 1.8
    // + 68 = 70.7, the correction scaled to Fahrenheit around the 20 °C sample.
    double Value = 20.0 + FDelt;
    if (!FIsUseRH && FMode != ModeCelsius)
        Value = FDelt * 1.8 + 68.0;
    // QLocale() is the default locale, so the separator may be "," as in "21,5", unlike the "." of
    // the stored correction.
    return QLocale().toString(Value, 'f', 1);
}

QString TTemperatureRegionInfo::BuildText(QStringList* APieces) const
{
    if (!FConstructed)
        return QString();
    const QString ValueText = GetValueText();
    const QString UnitText = GetUnitText();
    // The list is grown to two entries but never shrunk; entries after [1] are left as they were.
    if (APieces) {
        while (APieces->size() < 2)
            APieces->append(QString());
        (*APieces)[0] = ValueText;
        (*APieces)[1] = UnitText;
    }
    const QString ValueLine = ValueText + QLatin1Char('\t') + UnitText;
    // Example with a "." locale: fixed text "Room", enabled, Celsius, Delt 0 gives
    // "Room\n20.0\t℃"; disabled, just "20.0\t℃".
    return FEnabledText ? FText.Get() + QLatin1Char('\n') + ValueLine : ValueLine;
}

void TTemperatureRegionInfo::MakeColorLists(TColorLists& ALists) const
{
    ALists.Clear();
    ALists.Add(new TLedColorList{TLedColor::Create(FFont.Color)});
    ALists.Add(new TLedColorList{TLedColor::Create(FNumberColor), TLedColor::Create(FUnitColor)});
}

qint16 TTemperatureRegionInfo::GetCorrection() const
{
    // A hair added away from zero keeps a stored two-decimal value whose
    // binary form lies just below its decimal one (0.3 × 10 = 2.9999...)
    // from losing a tenth.
    const double Tenths = FDelt * 10.0;
    const double Nudged = Tenths + (Tenths < 0 ? -1e-9 : 1e-9);
    // Clamping before trunc keeps the qint16 cast in range; the bound 32767 matches MaxDelt
    // 3276.7, and the lower end is -32767 rather than -32768.
    const double Limit = std::numeric_limits<qint16>::max();
    return qint16(std::trunc(std::clamp(Nudged, -Limit, Limit)));
}

// Virtual operations ------------------------------------------------------------------

void TTemperatureRegionInfo::Repaint()
{
    // Draws nothing while the view defers drawing or before the constructor has finished.
    if (DrawingDeferred())
        return;
    if (!FConstructed)
        return;
    TLedBitmap& Content = RegionImage()->ContentBitmap();
    // The whole bitmap is cleared to the screen's back colour first, so no earlier text stays
    // under the new one.
    Content.Clear(TLedColor::Create(GetScreenBackColor()).GetArgb());
    QString Text = BuildText();
    // The value line is always line 1, so that it takes the colours of list 1.
    if (!FEnabledText)
        Text.prepend(QLatin1Char('\n'));
    TColorLists Colors;
    MakeColorLists(Colors);
    RegionTextDrawer::DrawText(Content, Text, Colors, FTwoLine, LineSpacing, FFont);
    RegionImage()->ContentChanged();
}

void TTemperatureRegionInfo::UpdateFromEditor(QObject* ASource)
{
    Q_UNUSED(ASource);
    if (FConstructed)
        Repaint();
}

std::unique_ptr<TRegionInfo> TTemperatureRegionInfo::Clone(TProjectDatabase& ADb) const
{
    return CloneAs<TTemperatureRegionInfo>(ADb);
}

void TTemperatureRegionInfo::DeleteFromDatabase(TProjectDatabase& ADb, qint32 AParamsId)
{
    try {
        // The subquery finds this kind's row through the RegionParams row, so it must run before
        // the common rows are deleted.
        ADb.Execute(QStringLiteral("delete from TemperatureRegionParams where ID="
                                    "(select RegionParamId from RegionParams where ID=?)"),
                     {AParamsId});
    } catch (const ESqlError&) {
        // A failed delete leaves the row; the common rows go all the same.
    }
    TRegionInfo::DeleteFromDatabase(ADb, AParamsId);
}

// Rows ---------------------------------------------------------------------------------

const TTableRows<TTemperatureRegionInfo>& TTemperatureRegionInfo::Rows()
{
    using R = TTableRows<TTemperatureRegionInfo>;
    using T = TTemperatureRegionInfo;
    // Built once, on the first call; ID is not read from the region but given by the caller
    // (SaveToDatabase passes KindId).
    static const R Map(
        QStringLiteral("TemperatureRegionParams"),
        R::Concat({{R::Given(QStringLiteral("ID"))},
                   // The font; LoadFromDatabase reads it.
                   LedFontColumns<T>([](const T& ARegion) { return TLedFontInfo::Create(ARegion.FFont); }),
                   {R::Column(
                        QStringLiteral("Text"), [](const T& ARegion) { return ARegion.FText.Get(); },
                        [](T& ARegion, const TSqlStatement& AQuery, const QString& AName) {
                            // A NULL Text column keeps the text the region had.
                            if (!AQuery.IsNull(AName))
                                ARegion.FText.Set(AQuery.Text(AName));
                        },
                        true),
                    R::Field(QStringLiteral("EnabledText"), &T::FEnabledText, ColumnRead::FlagOrKept()),
                    R::Field(QStringLiteral("Mode"), &T::FMode,
                             [](const TSqlStatement& AQuery, const QString& AName, quint8 ACurrent) {
                                 // Example: a stored 257 keeps its low byte, 1, and so reads as
                                 // Fahrenheit.
                                 return quint8(ColumnInt64Or(AQuery, AName, ACurrent) & 0xFF);
                             }),
                    R::Column(
                        QStringLiteral("Delt"), [](const T& ARegion) { return StoredDelt(ARegion.FDelt); },
                        [](T& ARegion, const TSqlStatement& AQuery, const QString&) {
                            // The current FDelt is the fallback, so a bad column keeps the
                            // correction.
                            ARegion.FDelt = ColumnDeltOr(AQuery, ARegion.FDelt);
                        }),
                    R::Field(QStringLiteral("NumberColor"), &T::FNumberColor, ColumnRead::ColorOrKept()),
                    R::Field(QStringLiteral("UnitColor"), &T::FUnitColor, ColumnRead::ColorOrKept()),
                    R::Field(QStringLiteral("TwoLine"), &T::FTwoLine, ColumnRead::FlagOrKept()),
                    // Older files lack the column until the upgrade adds it.
                    R::Field(QStringLiteral("IsUseRH"), &T::FIsUseRH, ColumnRead::FlagOrKept())}}));
    return Map;
}

void TTemperatureRegionInfo::SaveToDatabase(TProjectDatabase& ADb, qint32 ARegionParamsId) const
{
    // The new kind row's ID goes to SaveRegionParams with ARegionParamsId before the kind row
    // itself is inserted under it.
    const int KindId = ADb.GetNextId(QStringLiteral("TemperatureRegionParams"));
    SaveRegionParams(ADb, ARegionParamsId, KindId);
    Rows().Insert(ADb, *this, {KindId});
}

void TTemperatureRegionInfo::LoadFromDatabase(TProjectDatabase& ADb, qint32 ARegionParamsId)
{
    // The ID of this region's TemperatureRegionParams row, used as the key of the query below.
    const qint32 KindId = LoadRegionParams(ADb, ARegionParamsId);
    try {
        TSqlStatement Query =
            ADb.Query(QStringLiteral("select * from TemperatureRegionParams where ID=?"), {KindId});
        // No row: every field stays as it was.
        if (!Query.Step())
            return;
        // The whole row is read and checked before anything changes: the
        // font first, then the columns of the map.
        TLedFontInfo FontInfo = TLedFontInfo::Create(FFont);
        const QString FontName = Query.Text(QStringLiteral("FontName"));
        if (!FontName.isEmpty())
            FontInfo.Name = FontName;
        FontInfo.Size = ColumnFontSizeOr(Query, QStringLiteral("FontSize"), MaxFontSize, FontInfo.Size);
        FontInfo.Color.Color = ColumnColorOr(Query, QStringLiteral("FontColor"), FFont.Color);
        // Any positive stored value becomes 1; zero or a negative value becomes 0.
        FontInfo.Bold = ColumnInt64Or(Query, QStringLiteral("FontBold"), FontInfo.Bold) > 0 ? 1 : 0;
        FontInfo.Italic = ColumnInt64Or(Query, QStringLiteral("FontItalic"), FontInfo.Italic) > 0 ? 1 : 0;
        FontInfo.Underline = ColumnInt64Or(Query, QStringLiteral("FontUnderline"), FontInfo.Underline) > 0 ? 1 : 0;
        // The font is applied only when Load returns true, so a row the map rejects leaves the old
        // font.
        if (Rows().Load(Query, *this))
            FontInfo.AssignTo(FFont);
    } catch (const ESqlError&) {
        // An unreadable row keeps the values the region had.
    }
}
