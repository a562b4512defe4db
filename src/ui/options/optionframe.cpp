#include "ui/options/optionframe.h"

TOptionFrame::TOptionFrame(QWidget* AParent) : QFrame(AParent) {}

void TOptionFrame::SetColorMode(quint8 AValue)
{
    if (AValue == FColorMode)
        return;
    FColorMode = AValue;
    ColorModeChanged();
}

void TOptionFrame::SetColorGrayed(quint8 AValue)
{
    if (AValue == FColorGrayed)
        return;
    FColorGrayed = AValue;
    ColorModeChanged();
}
