/*
 * Serves the thread's non-input events either at once or at most once per interval, and wraps both
 * in a progress callback.
 */
#include "ui/app/serveevents.h"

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
    // Per thread, so each thread paces itself; invalid before the first call, which therefore
    // always serves.
    thread_local QElapsedTimer LastServed;
    if (LastServed.isValid() && !LastServed.hasExpired(KServeEventsIntervalMs))
        return;
    ServeEventsWithoutInput();
    LastServed.start();
}

TWorkProgress ServingEventsProgress()
{
    return TWorkProgress([](TWorkProgress::TStep AStep) {
        if (AStep == TWorkProgress::TStep::Milestone)
            ServeEventsWithoutInput();
        else
            ServeEventsWithoutInputPaced();
    });
}
