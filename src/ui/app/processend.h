// The end of the program's process once its run is over. What is left by
// then (the application object with the platform side of its windows, the
// thread pool's idle threads, the loaded plugins and fonts, the libraries'
// own exit work) keeps nothing beyond the process, and the system takes its
// memory back at once: taking it down piece by piece, thread by thread,
// costs about a tenth of a start. The one thing that teardown still does for
// the user is to hand the contents of a clipboard this program holds to the
// desktop's clipboard manager, so it runs whenever the program holds one.
#pragma once

class TProcessEnd
{
public:
    // True when the process may end without that teardown: the program does
    // not hold the clipboard. Needs the application object.
    static bool MaySkipTeardown();
    // Writes out what the standard streams still hold and ends the process
    // with AExitCode at once: no destructor and no exit handler runs.
    [[noreturn]] static void EndNow(int AExitCode);
};
