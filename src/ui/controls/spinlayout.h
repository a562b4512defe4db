// The look shared by the program's spin edits: a text box filling the control
// with a pair of auto-repeating arrow buttons at its right edge.
#pragma once

#include <QMargins>

class QLineEdit;
class QToolButton;
class QWidget;

struct TSpinParts
{
    QToolButton* Up = nullptr;
    QToolButton* Down = nullptr;
};

// Lays AEdit (a child of AOwner) out with two new arrow buttons beside it,
// AButtonMargins around the buttons; AOwner gets the control's size of 57 x 21
// pixels and AEdit as its focus proxy. The buttons never take the focus.
TSpinParts LayOutSpinParts(QWidget* AOwner, QLineEdit* AEdit, const QMargins& AButtonMargins);
