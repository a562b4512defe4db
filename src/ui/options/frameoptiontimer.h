// What the clock and dial frames share: the time offset (sign, hours,
// minutes), the fixed text with its colour, and the font. Bound to the
// region's TTimerRegionInfo part; each edit reaches the region only while the
// frame is active and when it changes a value.
#pragma once

#include "ui/options/optionframe.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class TFontControls;
class TSignColorComboBox;
class TTimerRegionInfo;

class TFrameOptionTimer : public TOptionFrame
{
    Q_OBJECT

public:
    QComboBox* cmbDeltType = nullptr;
    QComboBox* cmbDeltHour = nullptr;
    QComboBox* cmbDeltMinute = nullptr;
    QCheckBox* chkEnabledText = nullptr;
    QLineEdit* edtText = nullptr;
    TSignColorComboBox* cmbFontColor = nullptr;
    TFontControls* FontControls = nullptr;

protected:
    explicit TFrameOptionTimer(QWidget* AParent);

    // The groups made by the constructor, for the kind's layout.
    QGroupBox* GroupBoxDelt = nullptr;
    QGroupBox* GroupBoxText = nullptr;
    QGroupBox* GroupBoxFont = nullptr;

    // The bound region's shared part; null while unbound.
    virtual TTimerRegionInfo* TimerRegion() const = 0;
    bool CanWrite() const { return Active() && TimerRegion(); }
    // Shows the offset, the fixed text and the font of the bound region
    // (call inside the kind's binding).
    void ShowTimerParts();
    // A new colour combo box of this frame (its colour mode follows the screen).
    TSignColorComboBox* ColorCombo(const QString& AName);
    // The controls the fixed-text box switches on and off, besides the text
    // and its colour.
    virtual void EnableTextControls(bool AOn);
    void ColorModeChanged() override;

private:
    void EnabledTextClick();

    QList<TSignColorComboBox*> FColorCombos;
};
