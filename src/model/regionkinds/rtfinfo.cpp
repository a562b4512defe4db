/*
 * Each setter stores a new alignment and announces Settings through the change target, doing
 * nothing when the value is unchanged.
 */
#include "model/regionkinds/rtfinfo.h"

void TRtfInfo::SetHorzAlignment(quint8 AValue)
{
    if (AValue == FHorzAlignment)
        return;
    FHorzAlignment = AValue;
    FChangeTarget.Announce(TChangedProperty::Settings);
}

void TRtfInfo::SetVertAlignment(quint8 AValue)
{
    if (AValue == FVertAlignment)
        return;
    FVertAlignment = AValue;
    FChangeTarget.Announce(TChangedProperty::Settings);
}
