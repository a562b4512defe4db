// The parameters of a screen reached over a serial port: the port's name and
// its baud rate. Stored as one row of table SerialPortParams.
#pragma once

#include "model/project/projectnotifier.h"
#include "model/screen/protocolparameterinfo.h"

#include <QString>

class TProjectDatabase;
template <class T>
class TTableRows;

class TSerialPortParameterInfo : public ProtocolParameterInfo
{
public:
    // "COM1" at 57600 baud.
    TSerialPortParameterInfo() = default;
    TSerialPortParameterInfo(const TSerialPortParameterInfo&) = delete;
    TSerialPortParameterInfo& operator=(const TSerialPortParameterInfo&) = delete;

    const QString& PortName() const { return FPortName; }
    qint32 BaudRate() const { return FBaudRate; }
    const TChangeTarget& ChangeTarget() const { return FChangeTarget; }

    // Each stores the value and then announces the change, also when it is unchanged.
    void SetPortName(const QString& AValue);
    void SetBaudRate(qint32 AValue);
    void SetChangeTarget(const TChangeTarget& ATarget) { FChangeTarget = ATarget; }

    // Copies both values through the setters (two change events).
    void Assign(const TSerialPortParameterInfo& ASource);

    // Writes row AId. Run it inside the caller's transaction: a failing
    // insert throws ESqlError.
    void SaveToDatabase(TProjectDatabase& ADb, int AId) const;
    // Reads row AId without announcing a change; a missing row or a failing read
    // keeps both values.
    void LoadFromDatabase(TProjectDatabase& ADb, int AId);

private:
    QString FPortName = QStringLiteral("COM1");
    qint32 FBaudRate = 57600;
    TChangeTarget FChangeTarget;

    // The columns of a SerialPortParams row.
    static const TTableRows<TSerialPortParameterInfo>& Rows();
};
