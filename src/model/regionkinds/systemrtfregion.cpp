/*
 * Decides whether a library picture item animates, by its category.
 */
#include "model/regionkinds/systemrtfregion.h"

#include "render/pictures/resourcehelper.h"

bool TSystemRtfRegion::IsAnimated() const
{
    return ResourceHelper::IsGifCategory(FCategory);
}
