// The timing region (region type 5): counts down to, or up from, a date and
// time in days, hours, minutes and seconds with unit labels, under or beside
// an optional fixed text. Its row is in TimingRegionParams. The timing matrix
// reads its pieces through BuildText.
#pragma once

#include "model/regionkinds/timerregioninfo.h"
#include "render/richtext/regiontextdrawer.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

class TProjectDatabase;
template <class T>
class TTableRows;

class TTimingRegionInfo : public TTimerRegionInfo
{
public:
    using TRegionInfo::UpdateFromEditor;

    // Whole days, hours, minutes and seconds between now and the target.
    struct TTimeSpan
    {
        qint64 Days = 0;
        qint64 Hours = 0;
        qint64 Minutes = 0;
        qint64 Seconds = 0;
        bool operator==(const TTimeSpan&) const = default;
    };

    // How many pieces BuildText may fill: number and label of day, hour,
    // minute and second.
    static constexpr int PieceCount = 8;

    TTimingRegionInfo(QObject* AOwner, const TRegionBaseInfo* ABaseInfo, qint32 AMaxWidth,
                      qint32 AMaxHeight);
    TTimingRegionInfo(QObject* AOwner, const TRegionBaseInfo* ABaseInfo, TMonitorInfo* AScreen);
    ~TTimingRegionInfo() override;

    // Fields ---------------------------------------------------------------------------
    // List 0 item 0 = colour of the fixed text line; list 1 = colours of the
    // pieces of the count line (as the last BuildText() set them); 2 lists of
    // 9 colours 255 at first.
    const TColorLists& ColorLists() const { return ColorListsRef(); }
    // 0 counts down to DestDateTime, 1 counts up from it.
    quint8 Mode() const { return FMode; }
    // Target or start moment (local time, whole seconds); the local date and
    // time at creation.
    const QDateTime& DestDateTime() const { return FDestDateTime; }
    bool ShowDay() const { return FShowDay; }
    bool ShowHour() const { return FShowHour; }
    bool ShowMinute() const { return FShowMinute; }
    bool ShowSecond() const { return FShowSecond; }
    // Unit labels shown (else each label is one blank).
    bool ShowUnit() const { return FShowUnit; }
    TColor NumberColor() const { return FNumberColor; }
    TColor UnitColor() const { return FUnitColor; }
    // Fixed text and count on two lines (true) or in one row.
    bool TwoLine() const { return FTwoLine; }

    // Compares and repaints; no a change event. A mode other than 0 and 1 is ignored.
    void SetMode(quint8 AValue);
    // Setters: nothing when unchanged, else store, a change event and Repaint. The
    // moment is kept to the whole second (as it is stored).
    void SetDestDateTime(const QDateTime& AValue);
    void SetShowDay(bool AValue);
    void SetShowHour(bool AValue);
    void SetShowMinute(bool AValue);
    void SetShowSecond(bool AValue);
    void SetShowUnit(bool AValue);
    void SetNumberColor(TColor AValue);
    void SetUnitColor(TColor AValue);
    void SetTwoLine(bool AValue);

    // Texts --------------------------------------------------------------------------------
    // The span between Now() (without the offset) and DestDateTime: counting
    // down from now to the target, counting up from the target to now; all 0
    // when the end is not later than the start.
    TTimeSpan GetTimeSpan() const;
    // The same for mode AMode, target ADest and the moment ANow.
    static TTimeSpan SpanBetween(quint8 AMode, const QDateTime& ADest, const QDateTime& ANow);
    // The decimal text with a leading "0" below 10 ("07", "123").
    static QString FormatTwoDigits(qint64 AValue);
    // The unit labels from the language texts ("天", "时", "分", "秒").
    static QString DayLabel();
    static QString HourLabel();
    static QString MinuteLabel();
    static QString SecondLabel();
    // The timing text: the fixed text (with EnabledText), a line feed and the
    // count line (omitted when no unit is shown), or the count line alone.
    // The count line holds, for each shown unit from days to seconds, its
    // number (two digits at least; hidden larger units folded in), a TAB and
    // its label, the units separated by TABs. APieces (when given) gets
    // number and label of unit k (0 day .. 3 second) at 2k and 2k + 1; it is
    // grown to PieceCount entries and hidden units' entries stay untouched.
    // The colours go into AColorLists (2 lists: list 0 item 0 the font's
    // colour with EnabledText; list 1 items 2k, 2k + 1 NumberColor and
    // UnitColor for the k-th shown unit). Empty while not constructed.
    QString BuildText(QStringList* APieces, TColorLists& AColorLists) const;
    // The same, setting ColorLists().
    QString BuildText(QStringList* APieces = nullptr);

    // Virtual operations ----------------------------------------------------------------------
    // Fills the bitmap with the screen background colour and draws the text
    // (the count line always as line 1) with TwoLine as the multi-line flag
    // and 5 dots of spacing. Nothing while not constructed.
    void DrawContent(TLedBitmap& ABitmap) override;
    std::unique_ptr<TRegionInfo> Clone(TProjectDatabase& ADb) const override;
    // Writes RegionParams row ARegionParamsId, the settings rows and a new
    // TimingRegionParams row; throws ESqlError when a row cannot be written.
    void SaveToDatabase(TProjectDatabase& ADb, qint32 ARegionParamsId) const override;
    // Reads the rows written by SaveToDatabase; a missing or unreadable row
    // leaves the fields as they are.
    void LoadFromDatabase(TProjectDatabase& ADb, qint32 ARegionParamsId) override;

protected:
    QString KindTableName() const override;
    // Draws from a copy of the values; the count runs from the clock without
    // the time offset, as in the editor.
    TTimerPreviewSnapshot::TDrawContent MakePreviewDrawer() const override;

private:
    struct TDrawValues;
    TDrawValues DrawValues() const;
    // The timing text of AValues at ANow (see BuildText).
    static QString ComposeText(const TDrawValues& AValues, const QDateTime& ANow, QStringList* APieces,
                               TColorLists& AColorLists);
    // The background colour and the text of AValues at ANow into ABitmap.
    static void DrawTiming(TLedBitmap& ABitmap, const TDrawValues& AValues, const QDateTime& ANow);
    void InitTimingDefaults();
    // The lists behind ColorLists(), made with their defaults on first use
    // (a loaded timing region that is never edited holds none).
    TColorLists& ColorListsRef() const;
    template <typename T>
    void Assign(T& AField, const T& AValue);

    // (The one-byte fields come first: they fill the room the timer base
    // leaves after its own fields. Then ordered by size: no padding.)
    quint8 FMode = 0;
    bool FShowDay = true;
    bool FShowHour = true;
    bool FShowMinute = true;
    bool FShowSecond = true;
    bool FShowUnit = true;
    bool FTwoLine = false;
    TColor FNumberColor = 255;
    TColor FUnitColor = 255;
    mutable std::unique_ptr<TColorLists> FColorLists;
    QDateTime FDestDateTime;

    // The columns of a TimingRegionParams row.
    static const TTableRows<TTimingRegionInfo>& Rows();
};
