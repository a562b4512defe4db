/*
 * Builds a terminal record with a default GPRS link, and applies a card's status reply to it.
 * CommonHelper::SplitByComma splits the reply; the first character of each item picks the field
 * and the rest is its value.
 */
#include "model/colony/colonycardinfo.h"

#include "common/core/commonhelper.h"
#include "render/pictures/resourcehelper.h"

TColonyCardInfo::TColonyCardInfo() : GprsParameter(std::make_unique<TGprsParameterInfo>())
{
}

namespace {

qint32 ToInt(const QString& Value)
{
    bool Ok = false;
    // The value is trimmed, so " 12" reads as 12, while an empty or non-numeric value throws
    // EConvertError carrying the untrimmed text.
    const qint32 Result = Value.trimmed().toInt(&Ok);
    if (!Ok)
        throw EConvertError(Value);
    return Result;
}

} // namespace

void TColonyCardInfo::ParseStatusText(const QString& Text)
{
    const QStringList Items = CommonHelper::SplitByComma(Text);
    for (const QString& Item : Items) {
        if (Item.size() < 2)
            continue;
        // For the item "W64", Value is "64" and Width becomes 64; a tag is matched
        // case-sensitively, so 't' and 'T' differ.
        const QString Value = Item.mid(1);
        switch (Item.at(0).unicode()) {
        case 'A': IsTimingSwitchScreen = ToInt(Value); break;
        case 'B': BrightValue = ToInt(Value); break;
        case 'D': Capacity = ToInt(Value); break;
        case 'H': Height = ToInt(Value); break;
        case 'P': Model = Value; break;
        case 'W': Width = ToInt(Value); break;
        case 't': ScanSetIndex = ToInt(Value); break;
        default: break;
        }
    }
}
