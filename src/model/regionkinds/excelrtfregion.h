// An item of a picture region that shows an Excel workbook (RtfType 6): the
// item's Office handler makes a picture of the used cells of its active sheet.
#pragma once

#include "model/regionkinds/rtfrtfregion.h"

class TExcelRtfRegion : public TRtfRtfRegion
{
public:
    // Fit mode 0 (pages as they are), not inverted.
    explicit TExcelRtfRegion(TPictureRegionInfo* AOwner) : TRtfRtfRegion(TypeExcel, AOwner) {}
};
