// The option frame of a dial region: the face, the width and colour of each
// tick kind and hand, the numerals and their font, the hand shape, and the
// shared offset, fixed text (with buttons that shift it) and font.
#pragma once

#include "ui/options/frameoptiontimer.h"

#include <array>

class QPushButton;
class TSignSpinEdit;
class TWatchRegionInfo;
struct TWatchLineStyle;

class TFrameOptionWatch : public TFrameOptionTimer
{
    Q_OBJECT

public:
    // The marks and hands in the order of their rows.
    enum TLine { HourTick, Tick369, MinuteTick, HourHand, MinuteHand, SecondHand, LineCount };

    explicit TFrameOptionWatch(QWidget* AParent = nullptr);

    // Binds ARegion (not owned; null unbinds) and shows it without writing
    // anything back.
    void SetRegionInfo(TWatchRegionInfo* ARegion);
    void Unbind() override { SetRegionInfo(nullptr); }
    TWatchRegionInfo* RegionInfo() const { return FRegion; }

    QComboBox* cmbStyle = nullptr;
    // Width spin edit and colour of each line, by TLine.
    std::array<TSignSpinEdit*, LineCount> edtWidths{};
    std::array<TSignColorComboBox*, LineCount> cmbColors{};
    QCheckBox* chkShowDigital = nullptr;
    QComboBox* cbbDigitalStyle = nullptr;
    QComboBox* cbbDigitalFont = nullptr;
    QComboBox* cbbDigitalFontSize = nullptr;
    QComboBox* cbbHandStyle = nullptr;
    QPushButton* btnTextLeft = nullptr;
    QPushButton* btnTextUp = nullptr;
    QPushButton* btnTextRight = nullptr;
    QPushButton* btnTextDown = nullptr;
    QPushButton* btnTextCenter = nullptr;

protected:
    TTimerRegionInfo* TimerRegion() const override;
    const void* BoundObject() const override { return FRegion; }
    void Refresh() override { SetRegionInfo(FRegion); }
    void EnableTextControls(bool AOn) override;

private:
    const TWatchLineStyle& Line(TLine ALine) const;
    void SetLine(TLine ALine, const TWatchLineStyle& AValue);
    void ApplyDigitalEnabling();
    // Adds 1 to one of the fixed text's four shifts (0 left, 1 top, 2 right, 3 bottom).
    void ShiftText(int ASide);

    TWatchRegionInfo* FRegion = nullptr;
};
