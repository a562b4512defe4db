/*
 * Decides whether teardown may be skipped, by clipboard ownership, and ends the process via _exit
 * after flushing stdio.
 */
#include "ui/app/processend.h"

#include <QClipboard>
#include <QGuiApplication>

#include <cstdio>
#include <unistd.h>

bool TProcessEnd::MaySkipTeardown()
{
    const QClipboard* Clipboard = QGuiApplication::clipboard();
    return Clipboard && !Clipboard->ownsClipboard();
}

void TProcessEnd::EndNow(int AExitCode)
{
    std::fflush(nullptr);
    _exit(AExitCode);
}
