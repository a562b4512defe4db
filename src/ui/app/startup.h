// The program's start-up and shutdown around the event loop.
#pragma once

class TLedApplication;

class TStartup
{
public:
    // Runs the whole program; returns its exit code, or ends the process
    // with it (see TProcessEnd). Options:
    //   --quit-after MS   close the main window after MS milliseconds
    static int Run(int argc, char** argv);

private:
    // Everything of the run but the application object: start-up, the
    // event loop, and the end of all that the run made. Returns the exit code.
    static int RunApplication(TLedApplication& App);
};
