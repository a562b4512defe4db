// Message boxes without a screen: every request is recorded and answered with
// a preset button (by default the box's default button).
#pragma once

#include "common/core/messageboxes.h"

#include <QList>
#include <QMutex>
#include <optional>

class TRecordingMessageBoxes : public IMessageBoxes
{
public:
    int Show(const TMessageBoxRequest& Request) override;

    QList<TMessageBoxRequest> Requests() const;
    void ClearRequests();
    // Answer every following box with this button id (nullopt: the default button).
    void SetAnswer(std::optional<int> ButtonId);

private:
    mutable QMutex FLock;
    QList<TMessageBoxRequest> FRequests;
    std::optional<int> FAnswer;
};
