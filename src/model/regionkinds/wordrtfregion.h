// An item of a picture region that shows a Word document (RtfType 5): the
// item's Office handler makes its pages for the region's content area.
#pragma once

#include "model/regionkinds/rtfrtfregion.h"

class TWordRtfRegion : public TRtfRtfRegion
{
public:
    // Fit mode 0 (pages as they are), not inverted.
    explicit TWordRtfRegion(TPictureRegionInfo* AOwner) : TRtfRtfRegion(TypeWord, AOwner) {}
};
