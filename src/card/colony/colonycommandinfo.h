// The base of the records a colony command hands to its sending worker: the
// terminals the command is meant for and the screen parameters it was built
// from.
#pragma once

#include <QStringList>

class TMonitorInfo;

class TColonyCommandInfo
{
public:
    TColonyCommandInfo() = default;
    TColonyCommandInfo(const TColonyCommandInfo&) = delete;
    TColonyCommandInfo& operator=(const TColonyCommandInfo&) = delete;
    virtual ~TColonyCommandInfo() = default;

    // The terminal ids the command is meant for (not read by the sender).
    QStringList Targets;
    // Not owned. Its name suffix is the terminal id; its communication
    // settings say how the terminal is reached. The owner keeps it alive and
    // unchanged until the worker is done.
    const TMonitorInfo* Monitor = nullptr;
};
