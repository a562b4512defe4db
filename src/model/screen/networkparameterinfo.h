// The parameters of a screen reached over the network by UDP: the card's
// address and port, gateway and subnet mask. A screen's link parameters hold
// two: one for UDP to a known address, one for direct UDP broadcast. Stored
// as one row of table NetWorkParams.
#pragma once

#include "model/project/projectnotifier.h"
#include "model/screen/protocolparameterinfo.h"

#include <QString>

class TProjectDatabase;
template <class T>
class TTableRows;

class TNetWorkParameterInfo : public ProtocolParameterInfo
{
public:
    // "192.168.1.133", port 5050, gateway "192.168.1.1", mask "255.255.255.0".
    TNetWorkParameterInfo() = default;
    // A one-off target: AIp and APort with the default gateway and mask.
    TNetWorkParameterInfo(const QString& AIp, qint32 APort);
    TNetWorkParameterInfo(const TNetWorkParameterInfo&) = delete;
    TNetWorkParameterInfo& operator=(const TNetWorkParameterInfo&) = delete;

    const QString& Ip() const { return FIp; }
    qint32 Port() const { return FPort; }
    const QString& Gateway() const { return FGateway; }
    const QString& SubnetMask() const { return FSubnetMask; }
    const TChangeTarget& ChangeTarget() const { return FChangeTarget; }

    // Each stores the value and then announces the change, also when it is unchanged.
    void SetIp(const QString& AValue);
    void SetPort(qint32 AValue);
    void SetGateway(const QString& AValue);
    void SetSubnetMask(const QString& AValue);
    void SetChangeTarget(const TChangeTarget& ATarget) { FChangeTarget = ATarget; }

    // Ip "255.255.255.255" and Port 8888, through the setters.
    void SetBroadcast();

    // Copies the four values through the setters (four change events).
    void Assign(const TNetWorkParameterInfo& ASource);

    // Writes row AId. Run it inside the caller's transaction: a failing
    // insert throws ESqlError.
    void SaveToDatabase(TProjectDatabase& ADb, int AId) const;
    // Reads row AId without announcing a change; a missing row or a failing read
    // keeps every value.
    void LoadFromDatabase(TProjectDatabase& ADb, int AId);

private:
    QString FIp = QStringLiteral("192.168.1.133");
    qint32 FPort = 5050;
    QString FGateway = QStringLiteral("192.168.1.1");
    QString FSubnetMask = QStringLiteral("255.255.255.0");
    TChangeTarget FChangeTarget;

    // The columns of a NetWorkParams row.
    static const TTableRows<TNetWorkParameterInfo>& Rows();
};
