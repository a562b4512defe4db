// A link to a card that carries one request frame and waits for its reply.
// Processors are created by class name (the link type's name followed by
// "Processor") through the class registry.
#pragma once

#include "card/protocol/protocolresult.h"

#include <QByteArray>
#include <memory>

class ProtocolParameterInfo;

class IProcessor
{
public:
    virtual ~IProcessor() = default;

    // Takes the link's settings from Parameter (read here and not kept) and
    // the wait of one try in milliseconds. Raises when the link cannot be
    // set up or Parameter is not of the link's kind.
    virtual void Create(const ProtocolParameterInfo& Parameter, int TimeoutMs) = 0;
    // Writes Frame and waits for its reply, resending up to three times; the
    // link is closed afterwards. Never raises; the caller owns the result.
    virtual std::unique_ptr<TProtocolResult> Send(const QByteArray& Frame) = 0;
    // Stores Text and Value into the result, then Send.
    virtual std::unique_ptr<TProtocolResult> SendNamed(const QByteArray& Frame, const QString& Text, qint32 Value) = 0;
    // Opens the link; false when it cannot be opened.
    virtual bool Open() = 0;
    // Why the last Open failed, in words for the user (the port's name and
    // the system's reason); empty when the link gives none.
    virtual QString OpenError() const { return QString(); }
    virtual void Close() = 0;
    // Stops the request in progress at its current wait; callable from any thread.
    virtual void Cancel() = 0;
    virtual void SetTimeout(int TimeoutMs) = 0;
};
