// The link module's serial port (see ISerialLine), over QSerialPort.
#pragma once

#include "card/protocol/links/iserialline.h"

#include <QSerialPort>

// Open sets 8 data bits, no parity, one stop bit and no flow control; incoming bytes go to
// FReceived, and a failure while the port is open closes it and reports through FFailed.
class TQtSerialLine : public QObject, public ISerialLine
{
public:
    explicit TQtSerialLine(QObject* Parent);

    // Either handler may be empty; it is then simply not called.
    void SetHandlers(TReceived Received, TFailed Failed) override;
    bool Open(const QString& PortName, qint32 BaudRate, QString& Error) override;
    bool IsOpen() const override { return FPort.isOpen(); }
    void Close() override;
    // QSerialPort's count of queued bytes, or -1 on failure.
    qint64 Write(const QByteArray& Bytes) override { return FPort.write(Bytes); }
    QString ErrorString() const override { return FPort.errorString(); }

private:
    QSerialPort FPort;
    TReceived FReceived;
    TFailed FFailed;
};
