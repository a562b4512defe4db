// One swatch of the plain colour drop-down (TDialogColorPicker): an 18 x 18
// square with a wider grey ring than the LED colour swatch.
#pragma once

#include "ui/controls/ledcolorpanel.h"

class TColorPanel : public TLedColorPanel
{
    Q_OBJECT

public:
    using TLedColorPanel::TLedColorPanel;

protected:
    int GreyInset() const override { return 3; }
    int FillInset() const override { return 4; }
};
