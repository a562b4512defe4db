// What the clock and dial frames share besides the fixed text and its font:
// the time offset (sign, hours, minutes). Bound to the region's
// TTimerRegionInfo part; each edit reaches the region only while the frame
// is active and when it changes a value.
#pragma once

#include "ui/options/frames/frameoptionfixedtext.h"

class QComboBox;
class TTimerRegionInfo;

class TFrameOptionTimer : public TFrameOptionFixedText
{
    Q_OBJECT

public:
    QComboBox* cmbDeltType = nullptr;
    QComboBox* cmbDeltHour = nullptr;
    QComboBox* cmbDeltMinute = nullptr;

protected:
    explicit TFrameOptionTimer(QWidget* AParent);

    // The group made by the constructor, for the kind's layout.
    QGroupBox* GroupBoxDelt = nullptr;

    // The bound region's shared part; null while unbound.
    virtual TTimerRegionInfo* TimerRegion() const = 0;
    bool CanWrite() const { return Active() && TimerRegion(); }
};
