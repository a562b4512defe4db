// The dial region (region type 3): an analogue clock with one of five faces
// (traditional circle, square, ellipse, diamond, windmill), tick marks, optional
// numerals, three hands and the timer regions' fixed text and time offset. The
// dial renderer (TWatchMaker) draws it for the editor and the preview and makes
// the face and hand pictures of the card. Stored as a WatchRegionParams row.
//
// Threads: as TTimerRegionInfo (the preview's frame thread draws from a copy
// of the drawing settings, never from the fields).
#pragma once

#include "common/text/font.h"
#include "common/colour/ledcolor.h"
#include "model/regionkinds/timerregioninfo.h"
#include "render/clocks/watchmaker.h"

class TProjectDatabase;
template <class T>
class TTableRows;

class TWatchRegionInfo : public TTimerRegionInfo
{
public:
    using TRegionInfo::UpdateFromEditor;

    // Dial faces (Style), numerals (InnerDigitalStyle) and hands (HandStyle),
    // as the dial drawing knows them.
    static constexpr quint8 StyleTraditional = TWatchSettings::StyleTraditional;
    static constexpr quint8 StyleSquare = TWatchSettings::StyleSquare;
    static constexpr quint8 StyleEllipse = TWatchSettings::StyleEllipse;
    static constexpr quint8 StyleDiamond = TWatchSettings::StyleDiamond;
    static constexpr quint8 StyleWindmill = TWatchSettings::StyleWindmill;
    static constexpr quint8 DigitalArabic = TWatchSettings::DigitalArabic;
    static constexpr quint8 DigitalRoman = TWatchSettings::DigitalRoman;
    static constexpr quint8 HandKite = TWatchSettings::HandKite;
    static constexpr quint8 HandLine = TWatchSettings::HandLine;

    // A dial with the defaults: traditional face, hour and 3-6-9-12 ticks 2
    // dots wide, no minute ticks, hands 1 dot wide, all in colour 255 (red),
    // no numerals, numeral font of the language's default name and size,
    // kite-shaped hands.
    TWatchRegionInfo(QObject* AOwner, const TRegionBaseInfo* ABaseInfo, qint32 AMaxWidth,
                     qint32 AMaxHeight);
    TWatchRegionInfo(QObject* AOwner, const TRegionBaseInfo* ABaseInfo, TMonitorInfo* AScreen);
    ~TWatchRegionInfo() override;

    // Fields ----------------------------------------------------------------------
    quint8 Style() const { return FStyle; }
    const TWatchLineStyle& HourTick() const { return FHourTick; }
    const TWatchLineStyle& Tick369() const { return FTick369; }
    const TWatchLineStyle& MinuteTick() const { return FMinuteTick; }
    const TWatchLineStyle& HourHand() const { return FHourHand; }
    const TWatchLineStyle& MinuteHand() const { return FMinuteHand; }
    const TWatchLineStyle& SecondHand() const { return FSecondHand; }
    bool IsShowDigital() const { return FIsShowDigital; }
    quint8 InnerDigitalStyle() const { return FInnerDigitalStyle; }
    // The numerals' font; only its name and size are used.
    const TFont& DigitalFont() const { return FDigitalFont; }
    quint8 HandStyle() const { return FHandStyle; }
    // What the dial drawing reads, sized to the content rectangle (the region
    // less its running border).
    TWatchSettings WatchSettings() const;

    // Setters: store, fire a change event when the value changed, and repaint. The
    // two style setters repaint even when the value is unchanged; the font
    // setter stores without comparing (the editor changes the font in place).
    void SetStyle(quint8 AValue);
    void SetHandStyle(quint8 AValue);
    void SetHourTick(const TWatchLineStyle& AValue);
    void Set369Tick(const TWatchLineStyle& AValue);
    void SetMinuteTick(const TWatchLineStyle& AValue);
    void SetHourHand(const TWatchLineStyle& AValue);
    void SetMinuteHand(const TWatchLineStyle& AValue);
    void SetSecondHand(const TWatchLineStyle& AValue);
    void SetIsShowDigital(bool AValue);
    void SetInnerDigitalStyle(quint8 AValue);
    void SetDigitalFont(const TFont& AValue);

    // Virtual operations ----------------------------------------------------------------
    // The dial at the adjusted time (hour, minute, second of GetAdjustedNow)
    // over what ABitmap holds (the region background); nothing until the
    // constructor has finished.
    void DrawContent(TLedBitmap& ABitmap) override;
    std::unique_ptr<TRegionInfo> Clone(TProjectDatabase& ADb) const override;
    // Inserts the RegionParams row ARegionParamsId, the settings rows and a
    // new WatchRegionParams row; throws ESqlError when a row cannot be written.
    void SaveToDatabase(TProjectDatabase& ADb, qint32 ARegionParamsId) const override;
    // Reads the rows written by SaveToDatabase into the fields directly (no
    // setters, no events). Widths are kept as stored; a missing numeral font
    // name or a size below 1 keeps the default. Without a row the fields keep
    // their values.
    void LoadFromDatabase(TProjectDatabase& ADb, qint32 ARegionParamsId) override;

protected:
    QString KindTableName() const override;
    // The dial of a copy of the drawing settings, at the time it is given.
    TTimerPreviewSnapshot::TDrawContent MakePreviewDrawer() const override;

private:
    void InitWatchDefaults();
    // Stores AValue in AField; a change event and Repaint when it differs.
    void SetLineStyle(TWatchLineStyle& AField, const TWatchLineStyle& AValue);

    // (The one-byte fields come first: they fill the room the timer base
    // leaves after its own fields. Then ordered by size: no padding.)
    quint8 FStyle = StyleTraditional;
    bool FIsShowDigital = false;
    quint8 FInnerDigitalStyle = DigitalArabic;
    quint8 FHandStyle = HandKite;
    TFont FDigitalFont;
    TWatchLineStyle FHourTick;
    TWatchLineStyle FTick369;
    TWatchLineStyle FMinuteTick;
    TWatchLineStyle FHourHand;
    TWatchLineStyle FMinuteHand;
    TWatchLineStyle FSecondHand;

    // The columns of a WatchRegionParams row.
    static const TTableRows<TWatchRegionInfo>& Rows();
};
