// Message boxes of the core shown as real Qt dialogs.
#pragma once

#include "common/core/messageboxes.h"

class TQtMessageBoxes : public IMessageBoxes
{
public:
    int Show(const TMessageBoxRequest& Request) override;
};
