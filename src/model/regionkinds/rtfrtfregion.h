// An item of a picture region that shows an RTF text file (RtfType 0), laid
// out over pages by the region's multi-line RTF renderer with the item's LED
// colour runs and vertical alignment. The Word and Excel items derive from it.
#pragma once

#include "model/regionkinds/rtfregion.h"

class TRtfRtfRegion : public TRtfRegion
{
public:
    // An RTF item with its alignment: left, vertically centred.
    explicit TRtfRtfRegion(TPictureRegionInfo* AOwner) : TRtfRtfRegion(TypeRtf, AOwner) {}

protected:
    // For the Word and Excel items, which pass their own kind.
    TRtfRtfRegion(quint8 ARtfType, TPictureRegionInfo* AOwner) : TRtfRegion(ARtfType, AOwner) { CreateRtfInfo(); }
};
