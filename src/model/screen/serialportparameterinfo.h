// The parameters of a screen reached over a serial port: the port's name and
// its baud rate. Stored as one row of table SerialPortParams.
#pragma once

#include "common/notifyevent.h"
#include "model/screen/protocolparameterinfo.h"

#include <QString>

class TProjectDatabase;

class TSerialPortParameterInfo : public ProtocolParameterInfo
{
public:
    // "COM1" at 57600 baud.
    TSerialPortParameterInfo() = default;
    TSerialPortParameterInfo(const TSerialPortParameterInfo&) = delete;
    TSerialPortParameterInfo& operator=(const TSerialPortParameterInfo&) = delete;

    const QString& PortName() const { return FPortName; }
    qint32 BaudRate() const { return FBaudRate; }
    const TNotifyEvent& OnChange() const { return FOnChange; }

    // Each stores the value and then fires OnChange, also when it is unchanged.
    void SetPortName(const QString& AValue);
    void SetBaudRate(qint32 AValue);
    void SetOnChange(const TNotifyEvent& AHandler) { FOnChange = AHandler; }

    // Copies both values through the setters (two OnChange calls).
    void Assign(const TSerialPortParameterInfo& ASource);

    // Writes row AId. Run it inside the caller's transaction: a failing
    // insert throws ESqlError.
    void SaveToDatabase(TProjectDatabase& ADb, int AId) const;
    // The same on the open project.
    void SaveToDatabase(int AId) const;
    // Reads row AId without firing OnChange; a missing row or a failing read
    // keeps both values.
    void LoadFromDatabase(TProjectDatabase& ADb, int AId);
    // The same on the open project.
    void LoadFromDatabase(int AId);

private:
    QString FPortName = QStringLiteral("COM1");
    qint32 FBaudRate = 57600;
    TNotifyEvent FOnChange;
};
