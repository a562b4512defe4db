/*
 * Serves the calling thread's pending events while user input stays queued, but only once an
 * application object exists.
 */
#include "common/serveevents.h"

#include <QCoreApplication>
#include <QEventLoop>

void ServeEventsWithoutInput()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
