// Keeps the user interface painted during a long save, open or drawing on
// its thread, without letting user input (keys, mouse, shortcuts) run: the
// project must not change while it is written, read or drawn. The routines
// every such loop calls.
#pragma once

// Serves the pending events of the calling thread except user input, which
// stays queued until the loop is done. Does nothing without an application
// object.
void ServeEventsWithoutInput();

// As ServeEventsWithoutInput, at a bounded rate: serves when the calling
// thread has not served through this routine for KServeEventsIntervalMs (and
// on its first call), else returns at once. For loops over thousands of
// items, where serving after each one would cost more than the work; the
// window still repaints and takes its timers about twenty times a second.
void ServeEventsWithoutInputPaced();

constexpr int KServeEventsIntervalMs = 50;
