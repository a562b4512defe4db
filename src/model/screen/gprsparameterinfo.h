// The parameters of a screen reached over GPRS through a relay server: the
// card's GPRS module ID, the relay's address and port, and the account the
// relay asks for. Also used by the GPRS group model. Stored as one row of
// table GprsParams. The relay host and password have no built-in default:
// the user configures them.
#pragma once

#include "model/project/projectnotifier.h"
#include "model/screen/protocolparameterinfo.h"

#include <QString>
#include <memory>

class TProjectDatabase;

class TGprsParameterInfo : public ProtocolParameterInfo
{
public:
    // Empty module ID, empty relay host, port 5050, account "admin", empty
    // password, authentication off.
    TGprsParameterInfo() = default;
    // Copies go through Clone or Assign.
    TGprsParameterInfo(const TGprsParameterInfo&) = delete;
    TGprsParameterInfo& operator=(const TGprsParameterInfo&) = delete;

    const QString& ModemId() const { return FModemId; }
    // The relay server's address.
    const QString& Ip() const { return FIp; }
    qint32 Port() const { return FPort; }
    const QString& Account() const { return FAccount; }
    const QString& Password() const { return FPassword; }
    bool EnableAuth() const { return FEnableAuth; }
    const TChangeTarget& ChangeTarget() const { return FChangeTarget; }

    // Each stores the value and then announces the change, also when it is unchanged.
    void SetModemId(const QString& AValue);
    void SetIp(const QString& AValue);
    void SetPort(qint32 AValue);
    void SetAccount(const QString& AValue);
    void SetPassword(const QString& AValue);
    void SetEnableAuth(bool AValue);
    void SetChangeTarget(const TChangeTarget& ATarget) { FChangeTarget = ATarget; }

    // A new object with the same six values and the same change target.
    std::unique_ptr<TGprsParameterInfo> Clone() const;
    // Copies the six values through the setters (six change events).
    void Assign(const TGprsParameterInfo& ASource);

    // Writes row AId. Run it inside the caller's transaction: a failing
    // insert throws ESqlError.
    void SaveToDatabase(TProjectDatabase& ADb, int AId) const;
    // The same on the open project.
    void SaveToDatabase(int AId) const;
    // Reads row AId without announcing a change; a missing row or a failing read
    // keeps every value.
    void LoadFromDatabase(TProjectDatabase& ADb, int AId);
    // The same on the open project.
    void LoadFromDatabase(int AId);

private:
    QString FModemId;
    QString FIp;
    qint32 FPort = 5050;
    QString FAccount = QStringLiteral("admin");
    QString FPassword;
    bool FEnableAuth = false;
    TChangeTarget FChangeTarget;
};
