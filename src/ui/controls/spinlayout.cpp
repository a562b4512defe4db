/*
 * Lays out the program's spin edits: two arrow buttons made by a local helper are stacked without
 * gaps in a column beside the text box, which takes all spare width, and the owner gets the text
 * box as its focus proxy and its start size.
 */
#include "ui/controls/spinlayout.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

QToolButton* MakeArrowButton(QWidget* AParent, Qt::ArrowType AArrow)
{
    auto* Button = new QToolButton(AParent);
    Button->setArrowType(AArrow);
    Button->setAutoRepeat(true);
    Button->setFocusPolicy(Qt::NoFocus);
    // Each button is a fixed 16 pixels wide but stretches vertically, so the pair splits the
    // control's height between them.
    Button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    Button->setFixedWidth(16);
    return Button;
}

} // namespace

TSpinParts LayOutSpinParts(QWidget* AOwner, QLineEdit* AEdit, const QMargins& AButtonMargins)
{
    TSpinParts Parts;
    Parts.Up = MakeArrowButton(AOwner, Qt::UpArrow);
    Parts.Down = MakeArrowButton(AOwner, Qt::DownArrow);
    auto* Buttons = new QVBoxLayout;
    Buttons->setContentsMargins(AButtonMargins);
    Buttons->setSpacing(0);
    Buttons->addWidget(Parts.Up);
    Buttons->addWidget(Parts.Down);
    auto* Layout = new QHBoxLayout(AOwner);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addWidget(AEdit, 1);
    Layout->addLayout(Buttons);
    AOwner->setFocusProxy(AEdit);
    AOwner->resize(57, 21);
    return Parts;
}
