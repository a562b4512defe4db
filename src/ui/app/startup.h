// The program's start-up and shutdown around the event loop.
#pragma once

class TStartup
{
public:
    // Runs the whole program; returns its exit code. Options:
    //   --quit-after MS   close the main window after MS milliseconds
    static int Run(int argc, char** argv);
};
