/*
 * Turns a colony server's card-list reply into terminals of a TGprsColonyCardGroupsInfo. Fill
 * splits the reply into records and drops empty items. ReadRecord builds one terminal per record
 * or rejects the whole record. Fill then skips an Id it already holds and adds the rest.
 */
#include "model/colony/colonycardlistparser.h"

#include "model/colony/gprscolonycardgroupsinfo.h"

#include <optional>

namespace {

// Unlike the status parser's helper, this one reports failure by its result and leaves Target
// untouched, so one bad number rejects only its own record.
bool ToInt(const QString& Value, qint32& Target)
{
    bool Ok = false;
    const qint32 Result = Value.trimmed().toInt(&Ok);
    if (Ok)
        Target = Result;
    return Ok;
}

// The terminal of one record; nothing when the record is malformed.
std::optional<std::unique_ptr<TColonyCardInfo>> ReadRecord(const QStringList& Items)
{
    // Items reach this function already trimmed and non-empty, so reading the first character is
    // safe.
    auto Card = std::make_unique<TColonyCardInfo>();
    for (const QString& Item : Items) {
        const QString Value = Item.mid(1);
        bool Ok = true;
        switch (Item.at(0).unicode()) {
        case 'A': Ok = ToInt(Value, Card->IsTimingSwitchScreen); break;
        case 'B': Ok = ToInt(Value, Card->BrightValue); break;
        case 'C': Ok = ToInt(Value, Card->CommunicationType); break;
        case 'H': Ok = ToInt(Value, Card->Height); break;
        case 'M': Card->Model = Value.trimmed(); break;
        // An Id longer than KMaxIdLength is cut, not refused, so two long Ids that share their
        // first 14 characters count as duplicates in Fill.
        case 'S': Card->Id = Value.trimmed().left(TColonyCardListParser::KMaxIdLength); break;
        case 'T': Ok = ToInt(Value, Card->ScanSetIndex); break;
        case 'U': Ok = ToInt(Value, Card->Capacity); break;
        case 'W': Ok = ToInt(Value, Card->Width); break;
        default: break;
        }
        if (!Ok)
            return std::nullopt;
    }
    // The S item is required: a record such as "W64,H32" is refused.
    if (Card->Id.isEmpty())
        return std::nullopt;
    return Card;
}

} // namespace

int TColonyCardListParser::Fill(const QString& Reply, TGprsColonyCardGroupsInfo& Cards, QStringList* Refused)
{
    // The old terminals are removed even when the reply holds no usable record.
    Cards.ClearCards();
    int Read = 0;
    // "SA1,W64;;SA1,W32" gives three records. The empty middle one is skipped, the second SA1 is
    // dropped, and 1 is returned.
    for (const QString& Record : Reply.split(QLatin1Char(';'))) {
        QStringList Items;
        for (const QString& Item : Record.split(QLatin1Char(',')))
            if (!Item.trimmed().isEmpty())
                Items.append(Item.trimmed());
        if (Items.isEmpty())
            continue;
        auto Card = ReadRecord(Items);
        if (!Card) {
            if (Refused)
                Refused->append(Record.trimmed());
            continue;
        }
        // The first record with a given Id wins; a dropped duplicate is not added to Refused.
        if (Cards.FindCard((*Card)->Id))
            continue;
        Cards.AddCard(std::move(*Card));
        ++Read;
    }
    return Read;
}
