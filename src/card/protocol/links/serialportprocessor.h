// The serial link: frames go over the serial port the user chose (a device
// such as "/dev/ttyUSB0"), 8 data bits, no parity, one stop bit. The port
// lives on a thread of its own and is open only while a request runs: it
// opens with nothing received (a late answer to an earlier request is
// dropped) and closes only after the request's frames are written. A port
// that fails meanwhile (an adapter pulled out) ends the request with a text
// that names the port and the system's reason.
//
// A serial line carries no request number: a card's answer to a resent copy
// that comes while the next request waits is taken for that request's answer.
#pragma once

#include "card/protocol/links/linkthread.h"
#include "card/protocol/links/processorbase.h"

#include <QString>
#include <QStringList>

class ILinkModule;
class ISerialLine;

class SerialPortProcessor : public ProcessorBase
{
public:
    SerialPortProcessor() = default;
    ~SerialPortProcessor() override;

    // The serial ports of this computer, by device name; empty when the link
    // module cannot be loaded.
    static QStringList AvailablePorts();

    // Parameter must be a TSerialPortParameterInfo with a port name and a
    // positive baud rate; raises EProtocolError otherwise, and when the link
    // module cannot be loaded.
    void Create(const ProtocolParameterInfo& Parameter, int TimeoutMs) override;
    // Opens the port when it is closed; false when it cannot be opened.
    bool Open() override;
    // The port's name and the system's reason ("No such file or directory").
    QString OpenError() const override { return FOpenError; }
    void Close() override;

    const QString& PortName() const { return FPortName; }

protected:
    // Opens the port first when it is closed.
    void WriteBytes(const QByteArray& Frame) override;

private:
    // On the port's thread.
    bool OpenPort();

    QString FPortName;
    qint32 FBaudRate = 0;
    QString FOpenError; // written on FLink's thread while the caller waits
    const ILinkModule* FModule = nullptr;
    LinkThread FLink;
    ISerialLine* FPort = nullptr; // lives on FLink's thread
};
