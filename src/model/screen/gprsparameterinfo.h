// The parameters of a screen reached over GPRS through a relay server: the
// card's GPRS module ID, the relay's address and port, and the account the
// relay asks for. Also used by the GPRS group model. Stored as one row of
// table GprsParams, except the password: the project file's key is known to
// anyone with the program, so the password is kept in the user's secret
// store (GSecretStore) and its column is left empty. The relay host and
// password have no built-in default: the user configures them.
#pragma once

#include "model/project/projectnotifier.h"
#include "model/screen/protocolparameterinfo.h"

#include <QString>
#include <memory>

class TProjectDatabase;
template <class T>
class TTableRows;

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

    // Writes row AId, its password column empty, after the password went to
    // the secret store under PasswordKey (an empty password removes it
    // there, when the object had one; an object that never had a password
    // leaves the store alone, and so does a save into a database that keeps
    // no side files, TProjectDatabase::KeepsSideFiles). Run it inside the
    // caller's transaction: a failing insert throws ESqlError. A password
    // the store cannot keep is noted in ADb (NoteNotKept: the module and the
    // reason, for the user) and the row is written all the same.
    void SaveToDatabase(TProjectDatabase& ADb, int AId) const;
    // Reads row AId without announcing a change; a missing row or a failing read
    // keeps every value. The password is the row's own when it holds one (a
    // project saved before passwords moved out; the next save moves it),
    // else the one the secret store keeps for the row's values.
    void LoadFromDatabase(TProjectDatabase& ADb, int AId);

    // The key of the password in the secret store: the relay's address and
    // port, the account and the module ID. Copies, a project saved under
    // another name and every project of the same card find the password.
    QString PasswordKey() const;

private:
    QString FModemId;
    QString FIp;
    qint32 FPort = 5050;
    QString FAccount = QStringLiteral("admin");
    QString FPassword;
    bool FEnableAuth = false;
    // Whether the object has had a password since it was made or read: the
    // store may then hold one under its key, which a save of a cleared
    // password removes.
    bool FHadPassword = false;
    TChangeTarget FChangeTarget;

    // The columns of a GprsParams row.
    static const TTableRows<TGprsParameterInfo>& Rows();
};
