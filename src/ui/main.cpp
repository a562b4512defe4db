// Builds the application object, runs start-up and enters the event loop.
#include "ui/app/startup.h"

int main(int argc, char** argv)
{
    return TStartup::Run(argc, argv);
}
