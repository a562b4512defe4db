// The option frame of a temperature or humidity region: number and unit
// colours, Celsius or Fahrenheit, the correction added to the reading, whether
// humidity is shown instead, and the fixed text (on its own line or not) with
// its font.
#pragma once

#include "ui/options/frames/frameoptionfixedtext.h"

class QLabel;
class QRadioButton;
class TSignSpinFloatEdit;
class TTemperatureRegionInfo;

class TFrameOptionTemperature : public TFrameOptionFixedText
{
    Q_OBJECT

public:
    explicit TFrameOptionTemperature(QWidget* AParent = nullptr);

    // Binds ARegion (not owned; null unbinds) and shows it, its two-line
    // setting included, without writing anything back.
    void SetRegionInfo(TTemperatureRegionInfo* ARegion);
    void Unbind() override { SetRegionInfo(nullptr); }
    TTemperatureRegionInfo* RegionInfo() const { return FRegion; }

    TSignColorComboBox* cmbNumberColor = nullptr;
    TSignColorComboBox* cmbUnitColor = nullptr;
    QLabel* LabelMode = nullptr;
    QRadioButton* optCelsius = nullptr;
    QRadioButton* optFahrenheit = nullptr;
    TSignSpinFloatEdit* edtDelt = nullptr;
    QCheckBox* chkUseRH = nullptr;

protected:
    const void* BoundObject() const override { return FRegion; }
    void Refresh() override { SetRegionInfo(FRegion); }

private:
    void ApplyHumidityEnabling();

    TTemperatureRegionInfo* FRegion = nullptr;
};
