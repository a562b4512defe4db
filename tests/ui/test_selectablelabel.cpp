// A label whose text the mouse selects: selectable from the moment the mouse
// is over it, the way the screen's information below the canvas is.
#include "ui/controls/selectablelabel.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <gtest/gtest.h>

TEST(SelectableLabel, TheMouseOverItMakesItsTextSelectable)
{
    TSelectableLabel Label;
    Label.setText(QStringLiteral("192.168.1.20"));
    // Until the mouse comes, it is a plain label: no text machinery of its own.
    EXPECT_FALSE(Label.textInteractionFlags() & Qt::TextSelectableByMouse);

    QEnterEvent Enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(&Label, &Enter);
    EXPECT_EQ(Label.textInteractionFlags(), Qt::TextSelectableByMouse);
    Label.setSelection(0, 3);
    EXPECT_EQ(Label.selectedText(), QStringLiteral("192"));
    // A later text keeps it selectable.
    Label.setText(QStringLiteral("COM3"));
    Label.setSelection(0, 4);
    EXPECT_EQ(Label.selectedText(), QStringLiteral("COM3"));
}
