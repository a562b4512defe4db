/*
 * Both routines serve only the calling thread's events, and the paced one keeps its timer per
 * thread.
 */
#include "common/core/serveevents.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

void ServeEventsWithoutInput()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ServeEventsWithoutInputPaced()
{
    thread_local QElapsedTimer LastServed;
    if (LastServed.isValid() && !LastServed.hasExpired(KServeEventsIntervalMs))
        return;
    ServeEventsWithoutInput();
    // The timer restarts after serving, so the interval counts from the end of the last serve.
    LastServed.start();
}
