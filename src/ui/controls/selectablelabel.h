// A label whose text the mouse can select and copy (as the screen's
// information below the canvas: its card model, size and port). Selecting
// needs Qt's text machinery behind the label (a text document laid out at
// every size query and paint, a few milliseconds at its first use); the
// label takes it on when the mouse first comes over it, before any press
// could start a selection, so a window of such labels shows without it.
#pragma once

#include <QLabel>

class TSelectableLabel : public QLabel
{
public:
    explicit TSelectableLabel(QWidget* AParent = nullptr);

protected:
    void enterEvent(QEnterEvent* AEvent) override;
};
