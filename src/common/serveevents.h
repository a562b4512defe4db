// Keeps the user interface painted during a long save, open or drawing on
// its thread, without letting user input (keys, mouse, shortcuts) run: the
// project must not change while it is written, read or drawn. The one
// routine every such loop calls.
#pragma once

// Serves the pending events of the calling thread except user input, which
// stays queued until the loop is done. Does nothing without an application
// object.
void ServeEventsWithoutInput();
