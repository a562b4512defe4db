// The option frame of a timing region: counting down to or up from a target
// date and time, which of days, hours, minutes and seconds show, units and
// colours, and the fixed text (on its own line or not) with its font.
#pragma once

#include "ui/options/frames/frameoptionfixedtext.h"

class QDateEdit;
class QRadioButton;
class QTimeEdit;
class TTimingRegionInfo;

class TFrameOptionTiming : public TFrameOptionFixedText
{
    Q_OBJECT

public:
    explicit TFrameOptionTiming(QWidget* AParent = nullptr);

    // Binds ARegion (not owned; null unbinds) and shows it, its two-line
    // setting included, without writing anything back.
    void SetRegionInfo(TTimingRegionInfo* ARegion);
    void Unbind() override { SetRegionInfo(nullptr); }
    TTimingRegionInfo* RegionInfo() const { return FRegion; }

    QRadioButton* optCountDown = nullptr;
    QRadioButton* optCountUp = nullptr;
    QDateEdit* DestDate = nullptr;
    QTimeEdit* DestTime = nullptr;
    QCheckBox* chkShowDay = nullptr;
    QCheckBox* chkShowHour = nullptr;
    QCheckBox* chkShowMinute = nullptr;
    QCheckBox* chkShowSecond = nullptr;
    QCheckBox* chkShowUnit = nullptr;
    TSignColorComboBox* cmbNumberColor = nullptr;
    TSignColorComboBox* cmbUnitColor = nullptr;

protected:
    const void* BoundObject() const override { return FRegion; }
    void Refresh() override { SetRegionInfo(FRegion); }

private:
    TTimingRegionInfo* FRegion = nullptr;
};
