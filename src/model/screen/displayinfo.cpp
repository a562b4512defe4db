/*
 * Holds a screen's display state for its controller card and converts it to and from the card's
 * texts and the DisplayInfo table. Every setter stores and then announces ScreenSettings, so
 * parsers and Assign raise one event per applied value. ParseStatusText validates each reply item
 * into a deferred closure and runs the closures only once the whole reply has passed. The
 * time-brightness table is saved as a "|"-joined text, but it is loaded raw into FTimeBrightText
 * and only converted after Rows().Load, so LoadFromDatabase must keep that order.
 */
#include "model/screen/displayinfo.h"
#include "model/storage/projectdatabase.h"
#include "model/storage/tablerows.h"

#include "common/core/common.h"
#include "common/core/commonhelper.h"

#include <QRegularExpression>
#include <QStringList>
#include <functional>
#include <vector>

namespace {

// The card's texts carry decimal integers (an optional sign, surrounding
// blanks allowed); anything else is malformed.
bool ToInt(const QString& Text, int& Value)
{
    // Value is 0 whenever Ok comes back false, so callers must test the result rather than the
    // value.
    bool Ok = false;
    Value = Text.toInt(&Ok, 10);
    return Ok;
}

void SetError(QString* Error, const QString& Text)
{
    // Error is optional: a null pointer means the caller wants only the boolean result.
    if (Error)
        *Error = Text;
}

// A time of day "h:m" or "h:m:s"; otherwise the time part of any date-time
// text ParseDateTime reads. False when neither fits.
bool ParseTimeOfDay(const QString& Text, QTime& Time)
{
    // An absent seconds group captures an empty text whose toInt is 0, so "7:5" gives 07:05:00. A
    // regex match with an impossible time such as "25:00" returns false at once, and ParseDateTime
    // is not tried.
    static const QRegularExpression TimeRe(QStringLiteral("^\\s*(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*$"));
    const QRegularExpressionMatch M = TimeRe.match(Text);
    if (M.hasMatch()) {
        Time = QTime(M.captured(1).toInt(), M.captured(2).toInt(), M.captured(3).toInt());
        return Time.isValid();
    }
    // ZeroDateTime is the failure value, so a text that parses to exactly that value also counts
    // as unreadable.
    const QDateTime Parsed = ParseDateTime(Text);
    if (Parsed == ZeroDateTime())
        return false;
    Time = Parsed.time();
    return true;
}

// One side of the timed on/off settings as read from the card's text.
struct TAutoSwitchValue
{
    QDateTime Time;
    quint16 Mask = 0;
};

bool DecodeAutoSwitchText(const QString& Text, TAutoSwitchValue& Value, QString* Error)
{
    // Item 0 is the enable digit, items from 1 are paired with GetBitValues in order, and the six
    // date-time parts are read from the fixed items 14 to 19.
    const QStringList Items = CommonHelper::SplitByHyphen(Text);
    // Extra items are ignored; only a short list fails.
    if (Items.size() < 20) {
        SetError(Error, QStringLiteral("Timed on/off text \"%1\" has %2 items, 20 expected").arg(Text).arg(Items.size()));
        return false;
    }
    // Item 0 is the enable digit; the enable flag follows the mask instead.
    const QList<quint16> Bits = CommonHelper::GetBitValues();
    // A bit is set only by the exact text "1"; any other digit or text leaves it clear without an
    // error.
    quint16 Mask = 0;
    for (int I = 0; I < Bits.size(); ++I)
        if (Items[I + 1] == QLatin1String("1"))
            Mask |= Bits[I];

    // Year, month, day, hour, minute and second, in the order the card writes them.
    int Parts[6];
    for (int I = 0; I < 6; ++I)
        if (!ToInt(Items[14 + I], Parts[I])) {
            SetError(Error, QStringLiteral("Timed on/off text \"%1\": \"%2\" is not an integer").arg(Text, Items[14 + I]));
            return false;
        }
    const QDate Date(Parts[0], Parts[1], Parts[2]);
    const QTime Time(Parts[3], Parts[4], Parts[5]);
    // A month 13 or day 31 of a 30-day month fails isValid; a year outside 1 to 9999 is rejected
    // by the range test.
    if (Parts[0] < 1 || Parts[0] > 9999 || !Date.isValid() || !Time.isValid()) {
        SetError(Error, QStringLiteral("Timed on/off text \"%1\" holds no valid date and time").arg(Text));
        return false;
    }
    Value.Time = QDateTime(Date, Time);
    Value.Mask = Mask;
    return true;
}

// Written by GetAutoSwitchText as six hyphen-separated parts, the same items 14 to 19 that
// DecodeAutoSwitchText reads back.
const QString DateTimeCardFormat = QStringLiteral("yyyy-MM-dd-HH-mm-ss");

} // namespace

// All three date-times start at ZeroDateTime, the value the parsers treat as "no date-time".
TDisplayInfo::TDisplayInfo()
    : FTiming(ZeroDateTime()),
      FAutoOpenScreenTime(ZeroDateTime()),
      FAutoCloseScreenTime(ZeroDateTime())
{
}

void TDisplayInfo::Changed()
{
    // Announces unconditionally; nothing compares against the old value.
    FChangeTarget.Announce(TChangedProperty::ScreenSettings);
}

void TDisplayInfo::SetOpenScreen(bool AValue)
{
    FOpenScreen = AValue;
    Changed();
}

void TDisplayInfo::SetTiming(const QDateTime& AValue)
{
    FTiming = AValue;
    Changed();
}

void TDisplayInfo::SetAutoBright(bool AValue)
{
    FAutoBright = AValue;
    Changed();
}

void TDisplayInfo::SetBrightValue(qint32 AValue)
{
    FBrightValue = AValue;
    Changed();
}

void TDisplayInfo::SetTimeBright(const TTimeBrightInfo& AValue)
{
    FTimeBright = AValue;
    Changed();
}

void TDisplayInfo::SetEnableAutoOpenScreen(bool AValue)
{
    FEnableAutoOpenScreen = AValue;
    Changed();
}

void TDisplayInfo::SetEnableAutoCloseScreen(bool AValue)
{
    FEnableAutoCloseScreen = AValue;
    Changed();
}

void TDisplayInfo::SetAutoOpenScreenTime(const QDateTime& AValue)
{
    FAutoOpenScreenTime = AValue;
    Changed();
}

void TDisplayInfo::SetAutoCloseScreenTime(const QDateTime& AValue)
{
    FAutoCloseScreenTime = AValue;
    Changed();
}

void TDisplayInfo::SetAutoOpenScreenBitControl(quint16 AValue)
{
    FAutoOpenScreenBitControl = AValue;
    Changed();
}

void TDisplayInfo::SetAutoCloseScreenBitControl(quint16 AValue)
{
    FAutoCloseScreenBitControl = AValue;
    Changed();
}

void TDisplayInfo::SetTimeBrightEnable(quint8 AValue)
{
    FTimeBrightEnable = AValue;
}

QString TDisplayInfo::TimeBrightToText(const TTimeBrightInfo& ARecord)
{
    QStringList Items;
    // ValueCount is 31: three header values plus seven per period for four periods.
    Items.reserve(TTimeBrightInfo::ValueCount);
    Items << QString::number(ARecord.Count) << QString::number(ARecord.Flags)
          << QString::number(ARecord.DefaultBright);
    for (const TTimeBrightPeriod& P : ARecord.Periods)
        Items << QString::number(P.Bright)
              << QString::number(P.StartHour) << QString::number(P.StartMinute) << QString::number(P.StartSecond)
              << QString::number(P.EndHour) << QString::number(P.EndMinute) << QString::number(P.EndSecond);
    // The default table gives 31 zeros, "0|0|...|0".
    return Items.join(QLatin1Char('|'));
}

TTimeBrightInfo TDisplayInfo::TextToTimeBright(const QString& AText, bool* Ok)
{
    // Set true first, so a blank text is a success that yields the all-zero table.
    if (Ok)
        *Ok = true;
    if (AText.trimmed().isEmpty())
        return TTimeBrightInfo();

    const QStringList Items = AText.split(QLatin1Char('|'));
    int Values[TTimeBrightInfo::ValueCount];
    // A short list fails before any item is converted; items past the 31st are never looked at.
    bool Valid = Items.size() >= TTimeBrightInfo::ValueCount;
    for (int I = 0; Valid && I < TTimeBrightInfo::ValueCount; ++I)
        Valid = ToInt(Items[I], Values[I]);
    if (!Valid) {
        if (Ok)
            *Ok = false;
        return TTimeBrightInfo();
    }

    // Each value is kept in its field's width, as the card takes it.
    TTimeBrightInfo Result;
    // V walks Values in the order TimeBrightToText wrote them, and 3 + 4 × 7 reads consume exactly
    // the 31 entries.
    const int* V = Values;
    // The casts keep only the field's width: 300 stored in a qint8 becomes 44 (300 − 256).
    Result.Count = qint8(*V++);
    Result.Flags = qint8(*V++);
    Result.DefaultBright = qint16(*V++);
    for (TTimeBrightPeriod& P : Result.Periods) {
        P.Bright = qint16(*V++);
        P.StartHour = qint8(*V++);
        P.StartMinute = qint8(*V++);
        P.StartSecond = qint8(*V++);
        P.EndHour = qint8(*V++);
        P.EndMinute = qint8(*V++);
        P.EndSecond = qint8(*V++);
    }
    return Result;
}

QString TDisplayInfo::GetAutoSwitchFlagsText(bool AOpen) const
{
    const bool Enabled = AOpen ? FEnableAutoOpenScreen : FEnableAutoCloseScreen;
    const quint16 Mask = AOpen ? FAutoOpenScreenBitControl : FAutoCloseScreenBitControl;
    // With the enable flag on and the default mask, every digit is "1": 14 "1-" pairs in all.
    QString Result = Enabled ? QStringLiteral("1-") : QStringLiteral("0-");
    for (quint16 Bit : CommonHelper::GetBitValues())
        Result += (Mask & Bit) ? QStringLiteral("1-") : QStringLiteral("0-");
    return Result;
}

QString TDisplayInfo::GetAutoSwitchText() const
{
    // Each flags text already ends in "-", so the time follows directly and yields the 20 hyphen
    // items that DecodeAutoSwitchText expects after the N or F tag.
    return QStringLiteral("N%1%2,F%3%4,")
        .arg(GetAutoSwitchFlagsText(true), FAutoOpenScreenTime.toString(DateTimeCardFormat),
             GetAutoSwitchFlagsText(false), FAutoCloseScreenTime.toString(DateTimeCardFormat));
}

bool TDisplayInfo::ParseAutoSwitchText(bool AOpen, const QString& AText, QString* Error)
{
    TAutoSwitchValue Value;
    // On a decode failure nothing is applied and Error holds the decoder's message.
    if (!DecodeAutoSwitchText(AText, Value, Error))
        return false;
    ApplyAutoSwitch(AOpen, Value.Time, Value.Mask);
    return true;
}

void TDisplayInfo::ApplyAutoSwitch(bool AOpen, const QDateTime& ATime, quint16 AMask)
{
    if (AOpen) {
        SetAutoOpenScreenTime(ATime);
        SetAutoOpenScreenBitControl(AMask);
        // The enable flag follows the mask, not item 0: enable digit 1 with all mask digits 0
        // switches the side off. Time, mask and enable each raise one event.
        SetEnableAutoOpenScreen(AMask != 0);
    } else {
        SetAutoCloseScreenTime(ATime);
        SetAutoCloseScreenBitControl(AMask);
        SetEnableAutoCloseScreen(AMask != 0);
    }
}

bool TDisplayInfo::ParseStatusText(const QString& AText, QString* Error)
{
    if (AText.trimmed().isEmpty()) {
        SetError(Error, QStringLiteral("The display-status reply is empty"));
        return false;
    }

    // Every item is checked and turned into its change first; the changes
    // run only when the whole reply is sound. Date and time items read
    // Timing when they run, so a D and a T item of one reply combine.
    std::vector<std::function<void()>> Changes;
    // Empty items, such as the one after a trailing comma, are skipped.
    for (const QString& Item : CommonHelper::SplitByComma(AText)) {
        if (Item.isEmpty())
            continue;
        const QChar Tag = Item.at(0);
        const QString Value = Item.mid(1);
        // Returning from here leaves ParseStatusText before any queued change has run, so the
        // object stays untouched.
        const auto Malformed = [&] {
            SetError(Error, QStringLiteral("Malformed display-status item \"%1\"").arg(Item));
            return false;
        };
        int Number = 0;
        switch (Tag.unicode()) {
        case 'D': {
            const QDateTime Parsed = ParseDateTime(Value);
            if (Parsed == ZeroDateTime())
                return Malformed();
            const QDate Date = Parsed.date();
            // The time part is read from FTiming when the closure runs, so "D…,T…" and "T…,D…"
            // both end with the reply's date and time. Rebuilding the QTime from hour, minute and
            // second drops milliseconds.
            Changes.push_back([this, Date] {
                const QTime Old = FTiming.time();
                SetTiming(QDateTime(Date, QTime(Old.hour(), Old.minute(), Old.second())));
            });
            break;
        }
        case 'T': {
            QTime Time;
            if (!ParseTimeOfDay(Value, Time))
                return Malformed();
            Changes.push_back([this, Time] {
                // Likewise keeps the date FTiming holds at run time, which an earlier D item may
                // already have set.
                SetTiming(QDateTime(FTiming.date(), QTime(Time.hour(), Time.minute(), Time.second())));
            });
            break;
        }
        case 'L':
            if (!ToInt(Value, Number))
                return Malformed();
            Changes.push_back([this, Number] { SetBrightValue(Number); });
            break;
        case 'l':
            if (!ToInt(Value, Number))
                return Malformed();
            // The card sends a byte: 1 on, 0 off.
            Changes.push_back([this, Number] { SetAutoBright(quint8(Number) != 0); });
            break;
        case 'S':
            if (!ToInt(Value, Number))
                return Malformed();
            Changes.push_back([this, Number] { SetOpenScreen(quint8(Number) != 0); });
            break;
        case 'N':
        case 'F': {
            TAutoSwitchValue Switch;
            // Error already holds DecodeAutoSwitchText's own message, so Malformed is not used
            // here.
            if (!DecodeAutoSwitchText(Value, Switch, Error))
                return false;
            const bool Open = Tag == QLatin1Char('N');
            Changes.push_back([this, Open, Switch] { ApplyAutoSwitch(Open, Switch.Time, Switch.Mask); });
            break;
        }
        // Unknown tags, including the other case of a known letter, are ignored without an error.
        default:
            break;
        }
    }
    // Closures run in reply order, so a later item of the same tag overrides an earlier one.
    for (const auto& Change : Changes)
        Change();
    return true;
}

void TDisplayInfo::Assign(const TDisplayInfo& ASource)
{
    SetOpenScreen(ASource.FOpenScreen);
    SetTiming(ASource.FTiming);
    SetAutoBright(ASource.FAutoBright);
    SetBrightValue(ASource.FBrightValue);
    SetEnableAutoOpenScreen(ASource.FEnableAutoOpenScreen);
    SetEnableAutoCloseScreen(ASource.FEnableAutoCloseScreen);
    SetAutoOpenScreenTime(ASource.FAutoOpenScreenTime);
    SetAutoCloseScreenTime(ASource.FAutoCloseScreenTime);
    SetAutoOpenScreenBitControl(ASource.FAutoOpenScreenBitControl);
    SetAutoCloseScreenBitControl(ASource.FAutoCloseScreenBitControl);
    FTimeBrightEnable = ASource.FTimeBrightEnable;
    FTimeBright = ASource.FTimeBright;
}

const TTableRows<TDisplayInfo>& TDisplayInfo::Rows()
{
    using R = TTableRows<TDisplayInfo>;
    // Built once on first use and shared by SaveToDatabase and LoadFromDatabase. ID is not a
    // member; SaveToDatabase supplies it as {AId}.
    static const R Map(
        QStringLiteral("DisplayInfo"),
        {R::Given(QStringLiteral("ID")), R::Field(QStringLiteral("OpenScreen"), &TDisplayInfo::FOpenScreen),
         R::Field(QStringLiteral("Timing"), &TDisplayInfo::FTiming),
         R::Field(QStringLiteral("AutoBright"), &TDisplayInfo::FAutoBright),
         R::Field(QStringLiteral("BrightValue"), &TDisplayInfo::FBrightValue),
         R::Field(QStringLiteral("EnableAutoOpenScreen"), &TDisplayInfo::FEnableAutoOpenScreen),
         R::Field(QStringLiteral("EnableAutoCloseScreen"), &TDisplayInfo::FEnableAutoCloseScreen),
         R::Field(QStringLiteral("AutoOpenScreenTime"), &TDisplayInfo::FAutoOpenScreenTime),
         R::Field(QStringLiteral("AutoCloseScreenTime"), &TDisplayInfo::FAutoCloseScreenTime),
         // Only the 13 flag bits have a meaning; the masks are 16 bits wide.
         R::Field(QStringLiteral("AutoOpenScreenBitControl"), &TDisplayInfo::FAutoOpenScreenBitControl),
         R::Field(QStringLiteral("AutoCloseScreenBitControl"), &TDisplayInfo::FAutoCloseScreenBitControl),
         // Read as text; LoadFromDatabase turns it into the table.
         R::Column(
             QStringLiteral("TimeBright"),
             [](const TDisplayInfo& AInfo) { return TimeBrightToText(AInfo.FTimeBright); },
             [](TDisplayInfo& AInfo, const TSqlStatement& AQuery, const QString& AName) {
                 // Only the text is stored here; FTimeBright stays stale until LoadFromDatabase
                 // converts it after Load.
                 AInfo.FTimeBrightText = AQuery.Text(AName);
             },
             true),
         R::Field(QStringLiteral("TimeBrightEnable"), &TDisplayInfo::FTimeBrightEnable)});
    return Map;
}

void TDisplayInfo::SaveToDatabase(TProjectDatabase& ADb, int AId) const
{
    // A failing insert reaches the caller, whose project save is undone whole.
    Rows().Insert(ADb, *this, {AId});
}

void TDisplayInfo::LoadFromDatabase(TProjectDatabase& ADb, int AId)
{
    try {
        TSqlStatement Query = ADb.Query(QStringLiteral("select * from DisplayInfo where ID=?"), {AId});
        // No row means Step is false and every value is kept.
        if (Query.Step())
            Rows().Load(Query, *this);
    } catch (const ESqlError&) {
        // A failing read keeps the values the object had.
    }
    // Runs even after a missing row or a caught error, so TimeBright is rebuilt from the text of
    // an earlier load, or becomes all zero if there never was one. The Ok result is not checked.
    FTimeBright = TextToTimeBright(FTimeBrightText);
}
