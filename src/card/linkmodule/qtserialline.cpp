#include "card/linkmodule/qtserialline.h"

#include <QDeadlineTimer>

TQtSerialLine::TQtSerialLine(QObject* Parent) : QObject(Parent), FPort(this)
{
    QObject::connect(&FPort, &QSerialPort::readyRead, this, [this] {
        const QByteArray Bytes = FPort.readAll();
        if (!Bytes.isEmpty() && FReceived)
            FReceived(Bytes);
    });
    // A port that fails while open is closed, so that the next use opens it
    // anew or says why it cannot.
    QObject::connect(&FPort, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError Error) {
        if (Error == QSerialPort::NoError || Error == QSerialPort::TimeoutError || !FPort.isOpen())
            return;
        const QString Reason = FPort.errorString();
        FPort.clearError();
        FPort.close();
        if (FFailed)
            FFailed(Reason);
    });
}

void TQtSerialLine::SetHandlers(TReceived Received, TFailed Failed)
{
    FReceived = std::move(Received);
    FFailed = std::move(Failed);
}

bool TQtSerialLine::Open(const QString& PortName, qint32 BaudRate, QString& Error)
{
    FPort.setPortName(PortName);
    if (!FPort.open(QIODevice::ReadWrite)) {
        Error = FPort.errorString();
        return false;
    }
    const bool Set = FPort.setBaudRate(BaudRate) && FPort.setDataBits(QSerialPort::Data8)
                     && FPort.setParity(QSerialPort::NoParity) && FPort.setStopBits(QSerialPort::OneStop)
                     && FPort.setFlowControl(QSerialPort::NoFlowControl);
    if (!Set) {
        Error = FPort.errorString();
        FPort.close();
        return false;
    }
    // A card's late answer to an earlier request may wait in the system
    // since the port was last closed; it answers nothing of what follows.
    FPort.clear(QSerialPort::Input);
    return true;
}

void TQtSerialLine::Close()
{
    if (!FPort.isOpen())
        return;
    // Closing drops what the port has not written yet, which would cut a
    // frame or keep it from the card altogether. The queue goes out first,
    // for as long as it takes at the line's speed (10 bits a byte), twice
    // over, and a second more: a line that takes nothing cannot hold us.
    const qint64 Queued = FPort.bytesToWrite();
    if (Queued > 0) {
        const qint64 LineMs = Queued * 10 * 1000 / qMax<qint64>(FPort.baudRate(), 1);
        const QDeadlineTimer Deadline(2 * LineMs + 1000);
        while (FPort.isOpen() && FPort.bytesToWrite() > 0 && !Deadline.hasExpired()) {
            if (!FPort.waitForBytesWritten(int(qMax<qint64>(Deadline.remainingTime(), 1))))
                break;
        }
    }
    FPort.close();
}
