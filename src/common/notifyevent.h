// The change callback of the project model. A setter stores its value and
// then calls its owner's handler (normally the main window's project-modified
// handler, handed down from the screen list) with the object that changed.
#pragma once

#include <functional>

// Sender is the object that changed: a screen, a screen list, its display
// settings, link parameters, card information, a program, a region or one of
// its settings. It only identifies the object (the handler compares it with
// the objects it knows); the handler never owns or frees it. May be null.
using TNotifyEvent = std::function<void(const void* Sender)>;

// Calls Event with Sender when a handler is set.
inline void FireNotify(const TNotifyEvent& Event, const void* Sender)
{
    if (Event)
        Event(Sender);
}
