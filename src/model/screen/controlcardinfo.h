// The controller card behind a screen: its model name (which selects the card
// model record), firmware version, card ID, capacity, colour count, grey
// scale and further values the card reports. Each screen's parameters own
// one. It is filled from the screen-parameter dialogs and from the card's
// reply to the card-information query. Only the model, colour count and grey
// scale are stored in the project (table ControlCardInfo).
//
// GreyScale holds one of two forms: grey levels (0, 32, 256) when set from a
// card reply, or the screen's grey code (0, 1, 2) when set by the dialogs.
// ColorCount is the screen's colour mode + 1 (1 single, 2 dual, 3 three
// primaries, with or without grey).
#pragma once

#include "model/project/projectnotifier.h"

#include <QString>

class TProjectDatabase;
template <class T>
class TTableRows;

class TControlCardInfo
{
public:
    // The old colour count of full colour, read as three primaries.
    static constexpr int OldFullColorCount = 4;

    // Model from the system configuration ("ParametersMode" key "CardMode",
    // default "M4S"); texts empty, numbers 0.
    TControlCardInfo();
    TControlCardInfo(const TControlCardInfo&) = delete;
    TControlCardInfo& operator=(const TControlCardInfo&) = delete;

    const QString& Model() const { return FModel; }
    const QString& Version() const { return FVersion; }
    // Card storage in bytes.
    qint32 Capacity() const { return FCapacity; }
    // Values of reply items d, w, b, T, I, i, W and H: kept and copied, not
    // interpreted.
    qint32 TagdValue() const { return FTagdValue; }
    qint32 TagwValue() const { return FTagwValue; }
    qint32 TagbValue() const { return FTagbValue; }
    qint32 TagTValue() const { return FTagTValue; }
    qint32 TagIValue() const { return FTagIValue; }
    qint32 TagiValue() const { return FTagiValue; }
    // The card's ID text (at most 14 characters when read from a reply).
    const QString& CardId() const { return FCardId; }
    qint32 TagWValue() const { return FTagWValue; }
    qint32 TagHValue() const { return FTagHValue; }
    qint32 ColorCount() const { return FColorCount; }
    qint32 GreyScale() const { return FGreyScale; }
    const TChangeTarget& ChangeTarget() const { return FChangeTarget; }

    // Each stores the value and then announces the change, also when it is unchanged.
    void SetModel(const QString& AValue);
    void SetVersion(const QString& AValue);
    void SetCapacity(qint32 AValue);
    void SetTagdValue(qint32 AValue);
    void SetTagwValue(qint32 AValue);
    void SetTagbValue(qint32 AValue);
    void SetTagTValue(qint32 AValue);
    void SetTagIValue(qint32 AValue);
    void SetTagiValue(qint32 AValue);
    void SetCardId(const QString& AValue);
    void SetTagWValue(qint32 AValue);
    void SetTagHValue(qint32 AValue);
    void SetColorCount(qint32 AValue);
    void SetGreyScale(qint32 AValue);
    void SetChangeTarget(const TChangeTarget& ATarget) { FChangeTarget = ATarget; }

    // The card's grey code as grey levels: 5 -> 32, 8 -> 256, else 0.
    static qint32 GreyCodeToLevels(qint32 ACode);

    // Applies the card's reply to the card-information query: comma-separated
    // items, each a tag letter and its value (P model, V version, S card ID
    // cut to 14 characters, D capacity, d w b T I i W H the plain values, c
    // colour count, g card grey code stored as grey levels). Tags are
    // case-sensitive, others are ignored; items of one character are
    // skipped; a later item overrides an earlier one of the same tag. A
    // colour count of 4 (old full colour) is taken as 3.
    // The reply is checked whole before anything is applied: a blank reply
    // or an integer item whose value is not an integer changes nothing,
    // returns false and says why in *Error. Otherwise every recognised item
    // is set through its setter in order (one change event each).
    bool ParseReply(const QString& AText, QString* Error = nullptr);

    // SetModel with the source's model (one change event), then every other value
    // copied directly, without events.
    void Assign(const TControlCardInfo& ASource);

    // Writes row AId (model, colour count, grey scale). Run it inside the
    // caller's transaction: a failing insert throws ESqlError.
    void SaveToDatabase(TProjectDatabase& ADb, int AId) const;
    // Reads model, colour count and grey scale of row AId without firing
    // a change event (a stored colour count of 4 is read as 3); a missing row or a
    // failing read keeps every value.
    void LoadFromDatabase(TProjectDatabase& ADb, int AId);

private:
    void Changed();

    QString FModel;
    QString FVersion;
    qint32 FCapacity = 0;
    qint32 FTagdValue = 0;
    qint32 FTagwValue = 0;
    qint32 FTagbValue = 0;
    qint32 FTagTValue = 0;
    qint32 FTagIValue = 0;
    qint32 FTagiValue = 0;
    QString FCardId;
    qint32 FTagWValue = 0;
    qint32 FTagHValue = 0;
    qint32 FColorCount = 0;
    qint32 FGreyScale = 0;
    TChangeTarget FChangeTarget;

    // The columns of a ControlCardInfo row.
    static const TTableRows<TControlCardInfo>& Rows();
};
