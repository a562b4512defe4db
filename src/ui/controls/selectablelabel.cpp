/*
 * Mouse selection is switched on at the first hover, so a label that is never hovered skips it.
 */
#include "ui/controls/selectablelabel.h"

TSelectableLabel::TSelectableLabel(QWidget* AParent) : QLabel(AParent) {}

void TSelectableLabel::enterEvent(QEnterEvent* AEvent)
{
    if (!(textInteractionFlags() & Qt::TextSelectableByMouse))
        setTextInteractionFlags(Qt::TextSelectableByMouse);
    QLabel::enterEvent(AEvent);
}
