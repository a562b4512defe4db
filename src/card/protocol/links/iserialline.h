// A serial port made by the link module. It belongs to the thread it was made
// on (a link's thread): every call, the handlers and its deletion happen
// there. Deleting it closes it.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class ISerialLine
{
public:
    using TReceived = std::function<void(const QByteArray& Bytes)>;
    // The open line failed (an adapter pulled out, a line hung up); it has
    // been closed, Reason is the system's.
    using TFailed = std::function<void(const QString& Reason)>;

    virtual ~ISerialLine() = default;

    virtual void SetHandlers(TReceived Received, TFailed Failed) = 0;
    // Opens the port PortName (a device such as "/dev/ttyUSB0") at BaudRate,
    // 8 data bits, no parity, one stop bit, no flow control, with nothing
    // received yet: bytes the system kept from before are dropped. False
    // when it cannot be opened or set up: the line is closed and Error holds
    // the system's reason.
    virtual bool Open(const QString& PortName, qint32 BaudRate, QString& Error) = 0;
    virtual bool IsOpen() const = 0;
    // Writes what is still queued (for at most the time it takes at the
    // line's speed, and a second more), then closes the port.
    virtual void Close() = 0;
    // The bytes queued for writing (they go out when the thread runs its
    // events), -1 on failure (ErrorString says why).
    virtual qint64 Write(const QByteArray& Bytes) = 0;
    // The system's reason of the last failure.
    virtual QString ErrorString() const = 0;
};
