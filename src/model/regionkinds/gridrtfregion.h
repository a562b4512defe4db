// An item of a picture region that shows a table (RtfType 10). FileName is
// the table file (".cgr"); the table's picture lies beside it under the same
// name followed by ".bmp" (GetGridBitmapFileName) and is cut into pages of
// the region's height.
#pragma once

#include "model/regionkinds/rtfregion.h"

class TGridRtfRegion : public TRtfRegion
{
public:
    explicit TGridRtfRegion(TPictureRegionInfo* AOwner) : TRtfRegion(TypeGrid, AOwner) {}
};
