// What the running border needs of the control that draws it on the editing
// canvas (a region's control, or a program's background view). The user
// interface implements it; the model never touches the control otherwise.
#pragma once

#include <QImage>

class IRegionBorderView
{
public:
    virtual ~IRegionBorderView() = default;

    // Shows or hides the running border; the control re-lays itself out.
    virtual void SetBorderVisible(bool AVisible) = 0;
    // Builds the four border strips from the pattern (top as it is, bottom
    // turned by 180 degrees, left by 270, right by 90). The control keeps its
    // own copy.
    virtual void SetBorderBitmap(const QImage& APattern) = 0;
    // Running speed 1 (fastest) .. 20 (slowest) of the border animation.
    virtual void SetBorderSpeed(int AValue) = 0;
    // The border's direction mode (see TRegionFlashBorder::Direction).
    virtual void SetBorderMode(int AValue) = 0;
};
