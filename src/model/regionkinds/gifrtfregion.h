// An item of a picture region that shows an animated GIF file (RtfType 2):
// each frame is a page, and the preview plays the frames one after another.
#pragma once

#include "model/regionkinds/rtfregion.h"

class TGifRtfRegion : public TRtfRegion
{
public:
    explicit TGifRtfRegion(TPictureRegionInfo* AOwner) : TRtfRegion(TypeGif, AOwner) {}
};
