// An item of a picture region that shows a picture of the built-in picture
// library (RtfType 3). FileName is the picture's name
// "<text>_<category>_<index>"; Category and Index are taken from it when the
// item is added. The pictures of the GIF categories are animations, played
// frame by frame.
#pragma once

#include "model/regionkinds/rtfregion.h"

class TSystemRtfRegion : public TRtfRegion
{
public:
    // Category 255 and Index -1 (no picture) until the region sets them.
    explicit TSystemRtfRegion(TPictureRegionInfo* AOwner) : TRtfRegion(TypeSystem, AOwner) {}

    // Library category 0..9; 255 for a name that names none.
    quint8 Category() const { return FCategory; }
    void SetCategory(quint8 AValue) { FCategory = AValue; }
    // Picture number in the category; -1 for a name that names none.
    qint32 Index() const { return FIndex; }
    void SetIndex(qint32 AValue) { FIndex = AValue; }

    // True for a picture of a GIF category.
    bool IsAnimated() const override;

private:
    quint8 FCategory = 255;
    qint32 FIndex = -1;
};
