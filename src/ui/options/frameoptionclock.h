// The option frame of a digital clock region: one or several lines, the gap
// between them, and for each of date, weekday and time whether it shows, its
// format and its colour; plus the shared offset, fixed text and font.
#pragma once

#include "ui/options/frameoptiontimer.h"

class QRadioButton;
class TClockRegionInfo;
class TSignSpinEdit;

class TFrameOptionClock : public TFrameOptionTimer
{
    Q_OBJECT

public:
    explicit TFrameOptionClock(QWidget* AParent = nullptr);

    // Binds ARegion (not owned; null unbinds) and shows it without writing
    // anything back.
    void SetRegionInfo(TClockRegionInfo* ARegion);
    void Unbind() override { SetRegionInfo(nullptr); }
    TClockRegionInfo* RegionInfo() const { return FRegion; }

    QRadioButton* optOneLine = nullptr;
    QRadioButton* optMultiLine = nullptr;
    TSignSpinEdit* edtFieldSpace = nullptr;
    QCheckBox* chkDateWeekExchange = nullptr;
    QCheckBox* chkShowDate = nullptr;
    QComboBox* cmbDateFormat = nullptr;
    TSignColorComboBox* cmbDateColor = nullptr;
    QCheckBox* chkShowWeek = nullptr;
    QComboBox* cmbWeekFormat = nullptr;
    TSignColorComboBox* cmbWeekColor = nullptr;
    QCheckBox* chkShowTime = nullptr;
    QComboBox* cmbTimeFormat = nullptr;
    TSignColorComboBox* cmbTimeColor = nullptr;

protected:
    TTimerRegionInfo* TimerRegion() const override;
    const void* BoundObject() const override { return FRegion; }
    void Refresh() override { SetRegionInfo(FRegion); }

private:
    void ApplyShowEnabling();

    TClockRegionInfo* FRegion = nullptr;
};
