// The digital clock region (region type 2): date, week-day and time lines in
// the region's font, each in its own colour, stacked or in one row, with an
// optional fixed text before them. Its row is in ClockRegionParams. The clock
// matrix and the clock text maker read its fields and its text operations.
#pragma once

#include "model/regionkinds/timerregioninfo.h"
#include "render/clocks/clockmaker.h"
#include "render/richtext/regiontextdrawer.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

class TProjectDatabase;
template <class T>
class TTableRows;

class TClockRegionInfo : public TTimerRegionInfo
{
public:
    using TRegionInfo::UpdateFromEditor;

    // The formats the editor offers, by index (DateFormatIndex,
    // TimeFormatIndex): 4 date formats, 6 time formats.
    static const QStringList& DateFormats();
    static const QStringList& TimeFormats();
    // The week-day names of row AWeekFormat (0 Chinese, 1 English short, 2
    // Persian, 3 English long), Sunday first, exactly as shown; an unknown row
    // gives row 0.
    static const std::array<QString, 7>& WeekNameRow(int AWeekFormat);
    // APattern applied to ADateTime. Letters are case-insensitive: YYYY the
    // four-digit year, MM the two-digit month (minutes when the last pattern
    // letter before it was H), DD the day, HH the hour 0-23, SS the seconds,
    // all two digits; ":" gives the regional time separator; with
    // AKeepSlashes "/" stays "/", else it is the regional date separator;
    // every other character is copied.
    static QString FormatPattern(const QString& APattern, const QDateTime& ADateTime, bool AKeepSlashes);

    TClockRegionInfo(QObject* AOwner, const TRegionBaseInfo* ABaseInfo, qint32 AMaxWidth,
                     qint32 AMaxHeight);
    TClockRegionInfo(QObject* AOwner, const TRegionBaseInfo* ABaseInfo, TMonitorInfo* AScreen);
    ~TClockRegionInfo() override;

    // Fields --------------------------------------------------------------------------
    // The colour of each text line (list j item 0 = colour of line j), as the
    // last BuildText() set them; 4 lists of one colour 255 at first.
    const TColorLists& ColorLists() const { return ColorListsRef(); }
    // Lines stacked (true) or side by side in one row; true.
    bool MultiLine() const { return FMultiLine; }
    // Gap in dots between lines or between the pieces of a row; 0.
    qint32 FieldSpace() const { return FFieldSpace; }
    // The week line comes before the date line; false.
    bool DateWeekExchange() const { return FDateWeekExchange; }
    bool ShowDate() const { return FShowDate; }
    const QString& DateFormat() const;
    // The position of DateFormat in DateFormats(); sent to the card.
    qint32 DateFormatIndex() const { return FDateFormatIndex; }
    TColor DateColor() const { return FDateColor; }
    bool ShowWeek() const { return FShowWeek; }
    // The row of the week-name table, 0..3.
    quint8 WeekFormat() const { return FWeekFormat; }
    TColor WeekColor() const { return FWeekColor; }
    bool ShowTime() const { return FShowTime; }
    const QString& TimeFormat() const;
    qint32 TimeFormatIndex() const { return FTimeFormatIndex; }
    TColor TimeColor() const { return FTimeColor; }

    // Setters: nothing when unchanged, else store, a change event and Repaint.
    void SetMultiLine(bool AValue);
    void SetFieldSpace(qint32 AValue);
    void SetDateWeekExchange(bool AValue);
    void SetShowDate(bool AValue);
    void SetDateFormat(const QString& AValue);
    void SetDateColor(TColor AValue);
    void SetShowWeek(bool AValue);
    // A row outside 0..3 is ignored.
    void SetWeekFormat(quint8 AValue);
    void SetWeekColor(TColor AValue);
    void SetShowTime(bool AValue);
    void SetTimeFormat(const QString& AValue);
    void SetTimeColor(TColor AValue);
    // The editor writes the format indexes directly: stored only (no event,
    // no repaint), kept within -32768..32767.
    void SetDateFormatIndex(qint32 AValue);
    void SetTimeFormatIndex(qint32 AValue);

    // Texts ---------------------------------------------------------------------------
    // The date line of ADateTime in DateFormat; "/" always stays "/".
    QString GetDateText(const QDateTime& ADateTime) const;
    // The time line of ADateTime in TimeFormat.
    QString GetTimeText(const QDateTime& ADateTime) const;
    // The week-day name of ADateTime in the row WeekFormat.
    QString GetWeekText(const QDateTime& ADateTime) const;
    // The date, week-day and time texts for the clock's "now" (Now(); the
    // time offset is not applied): each empty when its ShowDate / ShowWeek /
    // ShowTime is off.
    std::array<QString, 3> GetClockTexts() const;
    // How the clock's pieces line up (MultiLine, FieldSpace, the region's
    // width) for the clock text maker.
    TClockPieceLayout PieceLayout() const;
    // The 7 names of the row WeekFormat for the card, Sunday first; the
    // Chinese row as single characters "日", "一" ... "六".
    std::array<QString, 7> GetWeekNames() const;
    // The clock's lines for the editor at GetAdjustedNow(): the fixed text
    // (when enabled and not empty), then date and week (in the order
    // DateWeekExchange gives) and time, each shown one on its own line. The
    // colours of the lines go into AColorLists (at least 4 lists; list j item
    // 0 = line j; with EnabledText list 0 is the font's colour). Empty while
    // not constructed.
    QString BuildText(TColorLists& AColorLists) const;
    // The same, setting ColorLists().
    QString BuildText();

    // Virtual operations -------------------------------------------------------------------
    // The lines drawn over the bitmap's background (RegionTextDrawer) with the
    // colours, MultiLine, FieldSpace and Font. Nothing while not constructed.
    void DrawContent(TLedBitmap& ABitmap) override;
    std::unique_ptr<TRegionInfo> Clone(TProjectDatabase& ADb) const override;
    // Writes RegionParams row ARegionParamsId, the settings rows and a new
    // ClockRegionParams row; throws ESqlError when a row cannot be written.
    void SaveToDatabase(TProjectDatabase& ADb, qint32 ARegionParamsId) const override;
    // Reads the rows written by SaveToDatabase; a missing or unreadable row
    // leaves the fields as they are.
    void LoadFromDatabase(TProjectDatabase& ADb, qint32 ARegionParamsId) override;

protected:
    QString KindTableName() const override;
    // The clock lines of a copy of the values, at the time it is given.
    TTimerPreviewSnapshot::TDrawContent MakePreviewDrawer() const override;

private:
    // Copies of what the clock lines are made of.
    struct TLineValues;
    TLineValues LineValues() const;
    // The lines of AValues at ATime, their colours into AColorLists.
    static QString ComposeText(const TLineValues& AValues, const QDateTime& ATime, TColorLists& AColorLists);
    // The lines drawn over ABitmap (an enabled but empty fixed text keeps its line).
    static void DrawLines(TLedBitmap& ABitmap, const TLineValues& AValues, const QDateTime& ATime);

    // The lists behind ColorLists(), made with their defaults on first use
    // (a loaded clock that is never edited holds none).
    TColorLists& ColorListsRef() const;
    // Stores AValue into AField; when it changed, a change event and Repaint.
    template <typename T>
    void Assign(T& AField, const T& AValue);

    // A format that is no entry of the editor's lists, kept beside the
    // region (most regions keep a listed format and hold none).
    struct TOwnFormats;
    // Stores AValue as the entry of AFormats it equals, or else as AOwnText
    // of the own formats (made when missing).
    void StoreFormat(const QString& AValue, const QStringList& AFormats, qint8& AEntry, QString TOwnFormats::*AOwnText);

    // (The one-byte fields come first: they fill the room the timer base
    // leaves after its own fields. Then ordered by size: no padding.)
    bool FMultiLine = true;
    bool FDateWeekExchange = false;
    bool FShowDate = true;
    bool FShowWeek = true;
    quint8 FWeekFormat = 0;
    bool FShowTime = true;
    // DateFormat / TimeFormat: the entry of DateFormats() / TimeFormats(),
    // or -1 for the own format's text.
    qint8 FDateFormatEntry = 0;
    qint8 FTimeFormatEntry = 0;
    qint16 FDateFormatIndex = 0;
    qint16 FTimeFormatIndex = 0;
    qint32 FFieldSpace = 0;
    TColor FDateColor = 255;
    TColor FWeekColor = 255;
    TColor FTimeColor = 255;
    mutable std::unique_ptr<TColorLists> FColorLists;
    // Null while both formats are listed ones.
    std::unique_ptr<TOwnFormats> FOwnFormats;

    // The columns of a ClockRegionParams row.
    static const TTableRows<TClockRegionInfo>& Rows();
};
