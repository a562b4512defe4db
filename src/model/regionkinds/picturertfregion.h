// An item of a picture region that shows a picture file (RtfType 1: BMP,
// JPEG, PNG, ... anything the picture maker reads), stretched over the
// region's content area.
#pragma once

#include "model/regionkinds/rtfregion.h"

class TPictureRtfRegion : public TRtfRegion
{
public:
    explicit TPictureRtfRegion(TPictureRegionInfo* AOwner) : TRtfRegion(TypePicture, AOwner) {}
};
