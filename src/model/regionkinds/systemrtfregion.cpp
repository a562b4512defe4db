#include "model/regionkinds/systemrtfregion.h"

#include "render/resourcehelper.h"

bool TSystemRtfRegion::IsAnimated() const
{
    return ResourceHelper::IsGifCategory(FCategory);
}
