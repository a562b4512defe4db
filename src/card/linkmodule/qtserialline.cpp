#include "card/linkmodule/qtserialline.h"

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
    return true;
}
