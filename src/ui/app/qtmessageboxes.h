// Message boxes of the core shown as real Qt dialogs.
#pragma once

#include "common/core/messageboxes.h"

#include <QList>

// Boxes are shown on the user-interface thread; a worker's request is queued
// there. A box nobody waits for that comes while another is open waits for
// it to close.
class TQtMessageBoxes : public IMessageBoxes
{
public:
    int Show(const TMessageBoxRequest& Request) override;
    void ShowWhenFree(const TMessageBoxRequest& Request) override;

private:
    // Shows the waiting boxes in turn once no box is open.
    void ShowWaiting();

    int FOpenBoxes = 0; // boxes of this object open now (nested on the user-interface thread)
    QList<TMessageBoxRequest> FWaiting;
};
