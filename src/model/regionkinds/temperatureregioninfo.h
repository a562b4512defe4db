// A temperature region (type 6): shows the reading of the card's temperature
// or humidity sensor, optionally after a fixed text. The card measures and
// shows the value itself; the editor shows a sample reading (20 degrees
// Celsius, 68 Fahrenheit or 20 % humidity, each with the correction). The
// region keeps the font, the fixed text, the unit, the correction and the
// colours, builds the text the editor draws and the temperature matrix lays
// out, and stores itself in the table TemperatureRegionParams.
//
// The content is not animated: the preview only runs the running border
// (NextPreviewFrame and MakeSnapshot are the region's, null).
//
// Threads: the setters, Repaint and the statements run on the user-interface
// thread; the card-data build reads the fields and calls BuildText while the
// editor leaves the region alone.
#pragma once

#include "common/text/font.h"
#include "common/text/optionaltext.h"
#include "common/colour/ledcolor.h"
#include "model/regions/regioninfo.h"
#include "render/richtext/regiontextdrawer.h"

#include <QString>
#include <QStringList>

class TProjectDatabase;
template <class T>
class TTableRows;

class TTemperatureRegionInfo : public TRegionInfo
{
public:
    using TRegionInfo::UpdateFromEditor;

    // Mode values the editor sets; any other stored value shows the unit "度".
    static constexpr quint8 ModeCelsius = 0;
    static constexpr quint8 ModeFahrenheit = 1;
    // Dots between the fixed text and the value line.
    static constexpr int LineSpacing = 5;
    // The largest correction (in either direction) the card takes: its
    // tenths are a 16-bit value.
    static constexpr double MaxDelt = 3276.7;
    // The largest font size (points, either sign) a row may give.
    static constexpr int MaxFontSize = 1000;

    // The common region construction (see TRegionInfo), then the defaults:
    // the language's default font name and size in colour 255, no fixed text,
    // Celsius, correction 0, value and unit colour 255, one row, temperature;
    // then the region is drawn.
    TTemperatureRegionInfo(QObject* AOwner, const TRegionBaseInfo* ABaseInfo, qint32 AMaxWidth,
                           qint32 AMaxHeight);

    // Fields ------------------------------------------------------------------------
    // False while the constructor runs: BuildText gives an empty text and
    // Repaint does nothing until then.
    bool Constructed() const { return FConstructed; }
    // The font of the whole text; its colour is the fixed text's colour.
    const TFont& Font() const { return FFont; }
    // The fixed text and whether it is shown.
    const QString& Text() const { return FText.Get(); }
    bool EnabledText() const { return FEnabledText; }
    // The unit: ModeCelsius, ModeFahrenheit, or any other value read from a row.
    quint8 Mode() const { return FMode; }
    // The correction added to the reading, in degrees Celsius (or percent of
    // humidity).
    double Delt() const { return FDelt; }
    // The colours of the value and of the unit.
    TColor NumberColor() const { return FNumberColor; }
    TColor UnitColor() const { return FUnitColor; }
    // Fixed text and value on two lines (true) or in one row.
    bool TwoLine() const { return FTwoLine; }
    // The region shows relative humidity instead of temperature.
    bool IsUseRH() const { return FIsUseRH; }

    // Setters: nothing when the value is unchanged, else store, fire a change event
    // and Repaint.
    void SetText(const QString& AValue);
    void SetEnabledText(bool AValue);
    // A correction that is no finite number is taken as 0.
    void SetDelt(double AValue);
    void SetMode(quint8 AValue);
    void SetNumberColor(TColor AValue);
    void SetUnitColor(TColor AValue);
    void SetTwoLine(bool AValue);
    void SetIsUseRH(bool AValue);
    // Stores the font without comparing (the editor changes the region's font
    // and then calls it), fires a change event and repaints.
    void SetFont(const TFont& AValue);

    // Texts -----------------------------------------------------------------------------
    // "%" with IsUseRH; otherwise "℃" for Celsius, "℉" for Fahrenheit and "度"
    // for any other Mode.
    QString GetUnitText() const;
    // The sample value with exactly one decimal and the locale's decimal
    // separator (QLocale()): 20 + Delt, or with Fahrenheit (and no humidity)
    // Delt × 1.8 + 68.
    QString GetValueText() const;
    // The region's text: the value line ("value TAB unit"), after the fixed
    // text and a line feed when EnabledText is set. Empty before the
    // constructor has finished. When APieces is given it holds at least two
    // entries afterwards: [0] the value text, [1] the unit text.
    QString BuildText(QStringList* APieces = nullptr) const;
    // The colours of the text's lines: list 0 item 0 the font's colour (the
    // fixed text), list 1 items 0 and 1 NumberColor and UnitColor (value and
    // unit). Replaces what ALists held.
    void MakeColorLists(TColorLists& ALists) const;
    // The correction as the card takes it: Delt × 10, truncated toward zero,
    // within the 16-bit range (-1.25 gives -12, 0.37 gives 3).
    qint16 GetCorrection() const;

    // Virtual operations ------------------------------------------------------------
    // Fills the view's content bitmap with the screen's back colour (the
    // region background is not shown) and draws the text centred, the value
    // line always as line 1, LineSpacing dots apart, stacked with TwoLine.
    void Repaint() override;
    // Repaints once the constructor has finished. ASource is not used.
    void UpdateFromEditor(QObject* ASource) override;
    std::unique_ptr<TRegionInfo> Clone(TProjectDatabase& ADb) const override;
    // Deletes the TemperatureRegionParams row, then the common rows (errors
    // swallowed).
    void DeleteFromDatabase(TProjectDatabase& ADb, qint32 AParamsId) override;

    // Inserts the common rows and the TemperatureRegionParams row under a new
    // ID; the correction is stored rounded to two decimals. Statement errors
    // propagate (ESqlError).
    void SaveToDatabase(TProjectDatabase& ADb, qint32 ARegionParamsId) const override;
    // Reads the common rows and the TemperatureRegionParams row, setting the
    // fields without events. A missing or unreadable row keeps the values the
    // region had, and so does a column that is missing, NULL or out of range
    // (a colour beyond 32 bits, a font size of 0 or beyond MaxFontSize, a
    // correction that is no finite number or beyond MaxDelt). Mode keeps the
    // low byte of the stored value.
    void LoadFromDatabase(TProjectDatabase& ADb, qint32 ARegionParamsId) override;

private:
    // Stores AValue into AField; false when it was already equal.
    template <typename T>
    bool Store(T& AField, const T& AValue);
    // Fires a change event and repaints.
    void Changed();

    // (Ordered by size: no padding between the fields.)
    TFont FFont;
    // Held apart only when not empty (most regions have none).
    TOptionalText FText;
    double FDelt = 0.0;
    TColor FNumberColor = 255;
    TColor FUnitColor = 255;
    bool FConstructed = false;
    bool FEnabledText = false;
    quint8 FMode = ModeCelsius;
    bool FTwoLine = false;
    bool FIsUseRH = false;

    // The columns of a TemperatureRegionParams row.
    static const TTableRows<TTemperatureRegionInfo>& Rows();
};
