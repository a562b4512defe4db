/*
 * Holds what a controller card reports about itself, fills it from the card's comma-separated
 * reply or from another instance, and stores model, colour count and grey scale as a
 * ControlCardInfo row. Each setter stores its value and then announces ScreenSettings through the
 * change target. ParseReply checks the whole reply before any setter runs, turning the card's grey
 * code into levels and the old full-colour count into 3 along the way. Loading a row applies the
 * same colour-count rule, so both paths leave FColorCount in one form. Only the model, colour
 * count and grey scale reach the database.
 */
#include "model/screen/controlcardinfo.h"
#include "model/storage/projectdatabase.h"
#include "model/storage/tablerows.h"

#include "common/core/commonhelper.h"
#include "common/config/systemconfighandler.h"

#include <functional>
#include <vector>

namespace {

// A card ID from a reply is cut to its first 14 characters.
constexpr int MaxCardIdLength = 14;

qint32 NormalizeColorCount(qint32 AValue)
{
    // A count equal to OldFullColorCount becomes 3; every other count, out-of-range ones included,
    // passes unchanged.
    return AValue == TControlCardInfo::OldFullColorCount ? 3 : AValue;
}

} // namespace

TControlCardInfo::TControlCardInfo()
    : FModel(GSystemConfigHandler()->GetParametersModeValue(QStringLiteral("CardMode"), QStringLiteral("M4S")))
{
}

void TControlCardInfo::Changed()
{
    FChangeTarget.Announce(TChangedProperty::ScreenSettings);
}

void TControlCardInfo::SetModel(const QString& AValue) { FModel = AValue; Changed(); }
void TControlCardInfo::SetVersion(const QString& AValue) { FVersion = AValue; Changed(); }
void TControlCardInfo::SetCapacity(qint32 AValue) { FCapacity = AValue; Changed(); }
void TControlCardInfo::SetTagdValue(qint32 AValue) { FTagdValue = AValue; Changed(); }
void TControlCardInfo::SetTagwValue(qint32 AValue) { FTagwValue = AValue; Changed(); }
void TControlCardInfo::SetTagbValue(qint32 AValue) { FTagbValue = AValue; Changed(); }
void TControlCardInfo::SetTagTValue(qint32 AValue) { FTagTValue = AValue; Changed(); }
void TControlCardInfo::SetTagIValue(qint32 AValue) { FTagIValue = AValue; Changed(); }
void TControlCardInfo::SetTagiValue(qint32 AValue) { FTagiValue = AValue; Changed(); }
void TControlCardInfo::SetCardId(const QString& AValue) { FCardId = AValue; Changed(); }
void TControlCardInfo::SetTagWValue(qint32 AValue) { FTagWValue = AValue; Changed(); }
void TControlCardInfo::SetTagHValue(qint32 AValue) { FTagHValue = AValue; Changed(); }
void TControlCardInfo::SetColorCount(qint32 AValue) { FColorCount = AValue; Changed(); }
void TControlCardInfo::SetGreyScale(qint32 AValue) { FGreyScale = AValue; Changed(); }

// Maps 5 to 32 and 8 to 256; any other code, 0 included, gives 0, so after a parsed reply
// FGreyScale holds levels rather than card codes.
qint32 TControlCardInfo::GreyCodeToLevels(qint32 ACode)
{
    switch (ACode) {
    case 5:
        return 32;
    case 8:
        return 256;
    default:
        return 0;
    }
}

bool TControlCardInfo::ParseReply(const QString& AText, QString* Error)
{
    // A reply of only whitespace fails before splitting, and every field keeps its value.
    if (AText.trimmed().isEmpty()) {
        if (Error)
            *Error = QStringLiteral("The card-information reply is empty");
        return false;
    }

    // Every item is checked and turned into its change first; the changes
    // run only when the whole reply is sound.
    using TIntSetter = void (TControlCardInfo::*)(qint32);
    using TTextSetter = void (TControlCardInfo::*)(const QString&);
    std::vector<std::function<void()>> Changes;
    for (const QString& Item : CommonHelper::SplitByComma(AText)) {
        // An item of one character has a tag but no value and is skipped without error; an unknown
        // tag with a value is ignored at the default case.
        if (Item.size() <= 1)
            continue;
        const QChar Tag = Item.at(0);
        const QString Value = Item.mid(1);

        TTextSetter TextSetter = nullptr;
        TIntSetter IntSetter = nullptr;
        switch (Tag.unicode()) {
        case 'P': TextSetter = &TControlCardInfo::SetModel; break;
        case 'V': TextSetter = &TControlCardInfo::SetVersion; break;
        case 'S': TextSetter = &TControlCardInfo::SetCardId; break;
        case 'D': IntSetter = &TControlCardInfo::SetCapacity; break;
        case 'd': IntSetter = &TControlCardInfo::SetTagdValue; break;
        case 'w': IntSetter = &TControlCardInfo::SetTagwValue; break;
        case 'b': IntSetter = &TControlCardInfo::SetTagbValue; break;
        case 'T': IntSetter = &TControlCardInfo::SetTagTValue; break;
        case 'I': IntSetter = &TControlCardInfo::SetTagIValue; break;
        case 'i': IntSetter = &TControlCardInfo::SetTagiValue; break;
        case 'W': IntSetter = &TControlCardInfo::SetTagWValue; break;
        case 'H': IntSetter = &TControlCardInfo::SetTagHValue; break;
        case 'c': IntSetter = &TControlCardInfo::SetColorCount; break;
        case 'g': IntSetter = &TControlCardInfo::SetGreyScale; break;
        default: break;
        }

        if (TextSetter) {
            const QString Text = Tag == QLatin1Char('S') ? Value.left(MaxCardIdLength) : Value;
            Changes.push_back([this, TextSetter, Text] { (this->*TextSetter)(Text); });
        } else if (IntSetter) {
            bool Ok = false;
            // Only base 10 is accepted: "D12a" fails, and one malformed number ends the whole
            // parse before any setter has run. With the reply "Pxx,Dabc" the model keeps its old
            // value too.
            qint32 Number = Value.toInt(&Ok, 10);
            if (!Ok) {
                if (Error)
                    *Error = QStringLiteral("Malformed card-information item \"%1\"").arg(Item);
                return false;
            }
            // "g8" stores 256 and "g5" stores 32, while an unknown code such as "g3" stores 0.
            if (Tag == QLatin1Char('g'))
                Number = GreyCodeToLevels(Number);
            else if (Tag == QLatin1Char('c'))
                Number = NormalizeColorCount(Number);
            Changes.push_back([this, IntSetter, Number] { (this->*IntSetter)(Number); });
        }
    }
    // The changes run in reply order, so a tag given twice ends with its last value, and each
    // setter announces on its own.
    for (const auto& Change : Changes)
        Change();
    return true;
}

void TControlCardInfo::Assign(const TControlCardInfo& ASource)
{
    // Only the model goes through its setter, so Assign announces a single ScreenSettings change.
    // The other fields are copied without events, and the change target is not copied.
    SetModel(ASource.FModel);
    FVersion = ASource.FVersion;
    FCapacity = ASource.FCapacity;
    FTagdValue = ASource.FTagdValue;
    FTagwValue = ASource.FTagwValue;
    FTagbValue = ASource.FTagbValue;
    FTagTValue = ASource.FTagTValue;
    FTagIValue = ASource.FTagIValue;
    FTagiValue = ASource.FTagiValue;
    FCardId = ASource.FCardId;
    FTagWValue = ASource.FTagWValue;
    FTagHValue = ASource.FTagHValue;
    FColorCount = ASource.FColorCount;
    FGreyScale = ASource.FGreyScale;
}

const TTableRows<TControlCardInfo>& TControlCardInfo::Rows()
{
    using R = TTableRows<TControlCardInfo>;
    // Only ID, Model, ColorCount and GreyScale are columns. The version, capacity, card ID and tag
    // values are never written, and loading a row leaves them as they are.
    static const R Map(
        QStringLiteral("ControlCardInfo"),
        {R::Given(QStringLiteral("ID")), R::Field(QStringLiteral("Model"), &TControlCardInfo::FModel),
         R::Column(
             QStringLiteral("ColorCount"), [](const TControlCardInfo& AInfo) { return AInfo.FColorCount; },
             [](TControlCardInfo& AInfo, const TSqlStatement& AQuery, const QString& AName) {
                 // A stored OldFullColorCount reads back as 3, the same form ParseReply produces.
                 AInfo.FColorCount = NormalizeColorCount(AQuery.Int(AName));
             },
             true),
         R::Field(QStringLiteral("GreyScale"), &TControlCardInfo::FGreyScale)});
    return Map;
}

void TControlCardInfo::SaveToDatabase(TProjectDatabase& ADb, int AId) const
{
    // A failing insert reaches the caller, whose project save is undone whole.
    Rows().Insert(ADb, *this, {AId});
}

void TControlCardInfo::LoadFromDatabase(TProjectDatabase& ADb, int AId)
{
    try {
        // When no row has ID AId, Step fails and the object keeps every value.
        TSqlStatement Query = ADb.Query(QStringLiteral("select * from ControlCardInfo where ID=?"), {AId});
        if (Query.Step())
            Rows().Load(Query, *this);
    } catch (const ESqlError&) {
        // A failing read keeps the values the object had.
    }
}
