// What the option-frame tests share: recorded message boxes and a count of
// the project's change events.
#pragma once

#include "common/core/messageboxes.h"
#include "common/core/recordingmessageboxes.h"
#include "model/project/projectnotifier.h"

#include <memory>

// Records every message box while it lives; the boxes answer with AAnswer.
struct TRecordedBoxes
{
    explicit TRecordedBoxes(std::optional<int> AAnswer = std::nullopt)
    {
        Boxes->SetAnswer(AAnswer);
        MessageBoxes::Install(Boxes);
    }
    ~TRecordedBoxes() { MessageBoxes::Install(nullptr); }
    int Count() const { return int(Boxes->Requests().size()); }
    QString LastText() const { return Boxes->Requests().isEmpty() ? QString() : Boxes->Requests().last().Text; }

    std::shared_ptr<TRecordingMessageBoxes> Boxes = std::make_shared<TRecordingMessageBoxes>();
};

// Counts the change events announced through its notifier.
struct TChangeCount
{
    TChangeCount()
    {
        Notifier.Subscribe([this](const TChangeEvent&) { ++Count; });
    }
    TProjectNotifier Notifier;
    int Count = 0;
};
