// Keeps the user interface painted during a long save or open on its
// thread, without letting user input (keys, mouse, shortcuts) run: the
// project must not change while it is written or read. The long work itself
// only reports its steps (TWorkProgress); the progress made here serves the
// events at each of them.
#pragma once

#include "common/core/workprogress.h"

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

// The progress the user interface hands to long work on its thread: events
// are served (without input) at every milestone, and paced between items.
TWorkProgress ServingEventsProgress();
