#include "model/regionkinds/rtfinfo.h"

void TRtfInfo::SetHorzAlignment(quint8 AValue)
{
    if (AValue == FHorzAlignment)
        return;
    FHorzAlignment = AValue;
    FireNotify(FOnChange, this);
}

void TRtfInfo::SetVertAlignment(quint8 AValue)
{
    if (AValue == FVertAlignment)
        return;
    FVertAlignment = AValue;
    FireNotify(FOnChange, this);
}
