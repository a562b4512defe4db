/*
 * Set compares first, so it reports false and leaves the block alone when the value is unchanged;
 * the heap block exists only while the text is non-empty.
 */
#include "common/text/optionaltext.h"

const QString& TOptionalText::Get() const
{
    static const QString Empty;
    return FText ? *FText : Empty;
}

bool TOptionalText::Set(const QString& AValue)
{
    if (AValue == Get())
        return false;
    if (AValue.isEmpty())
        FText.reset();
    else if (FText)
        *FText = AValue;
    else
        FText = std::make_unique<QString>(AValue);
    return true;
}
