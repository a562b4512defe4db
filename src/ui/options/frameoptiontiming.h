// The option frame of a timing region: counting down to or up from a target
// date and time, which of days, hours, minutes and seconds show, units and
// colours, and the fixed text (on its own line or not) with its font.
#pragma once

#include "ui/options/optionframe.h"

#include <QList>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;
class QTimeEdit;
class TFontControls;
class TSignColorComboBox;
class TTimingRegionInfo;

class TFrameOptionTiming : public TOptionFrame
{
    Q_OBJECT

public:
    explicit TFrameOptionTiming(QWidget* AParent = nullptr);

    // Binds ARegion (not owned; null unbinds) and shows it, its two-line
    // setting included, without writing anything back.
    void SetRegionInfo(TTimingRegionInfo* ARegion);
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
    QCheckBox* chkEnabledText = nullptr;
    QLineEdit* edtText = nullptr;
    TSignColorComboBox* cmbFontColor = nullptr;
    QCheckBox* chkTwoLine = nullptr;
    TFontControls* FontControls = nullptr;

protected:
    void ColorModeChanged() override;
    const void* BoundObject() const override { return FRegion; }
    void Refresh() override { SetRegionInfo(FRegion); }

private:
    bool CanWrite() const { return Active() && FRegion; }
    void EnabledTextClick();
    void DestChanged();

    TTimingRegionInfo* FRegion = nullptr;
    QList<TSignColorComboBox*> FColorCombos;
};
