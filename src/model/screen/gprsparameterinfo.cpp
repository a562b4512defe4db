#include "model/screen/gprsparameterinfo.h"

#include "common/core/ledexception.h"
#include "common/config/secretstore.h"
#include "model/storage/dm.h"
#include "model/storage/projectdatabase.h"

#include <QDir>

void TGprsParameterInfo::SetModemId(const QString& AValue)
{
    FModemId = AValue;
    FChangeTarget.Announce(TChangedProperty::ScreenSettings);
}

void TGprsParameterInfo::SetIp(const QString& AValue)
{
    FIp = AValue;
    FChangeTarget.Announce(TChangedProperty::ScreenSettings);
}

void TGprsParameterInfo::SetPort(qint32 AValue)
{
    FPort = AValue;
    FChangeTarget.Announce(TChangedProperty::ScreenSettings);
}

void TGprsParameterInfo::SetAccount(const QString& AValue)
{
    FAccount = AValue;
    FChangeTarget.Announce(TChangedProperty::ScreenSettings);
}

void TGprsParameterInfo::SetPassword(const QString& AValue)
{
    FPassword = AValue;
    FChangeTarget.Announce(TChangedProperty::ScreenSettings);
}

void TGprsParameterInfo::SetEnableAuth(bool AValue)
{
    FEnableAuth = AValue;
    FChangeTarget.Announce(TChangedProperty::ScreenSettings);
}

std::unique_ptr<TGprsParameterInfo> TGprsParameterInfo::Clone() const
{
    auto Result = std::make_unique<TGprsParameterInfo>();
    Result->FModemId = FModemId;
    Result->FIp = FIp;
    Result->FPort = FPort;
    Result->FAccount = FAccount;
    Result->FPassword = FPassword;
    Result->FEnableAuth = FEnableAuth;
    Result->FChangeTarget = FChangeTarget;
    return Result;
}

void TGprsParameterInfo::Assign(const TGprsParameterInfo& ASource)
{
    SetModemId(ASource.FModemId);
    SetIp(ASource.FIp);
    SetPort(ASource.FPort);
    SetAccount(ASource.FAccount);
    SetPassword(ASource.FPassword);
    SetEnableAuth(ASource.FEnableAuth);
}

QString TGprsParameterInfo::PasswordKey() const
{
    return QStringLiteral("gprs/%1:%2/%3/%4").arg(FIp, QString::number(FPort), FAccount, FModemId);
}

void TGprsParameterInfo::SaveToDatabase(TProjectDatabase& ADb, int AId) const
{
    // A failure here or of the insert reaches the caller, whose project save
    // is undone whole.
    TSecretStore* Secrets = GSecretStore();
    if (!Secrets->Write(PasswordKey(), FPassword)) {
        throw ELedException(QStringLiteral("The GPRS password of module \"%1\" could be kept neither in the keyring "
                                           "nor in \"%2\"")
                                .arg(FModemId, QDir::toNativeSeparators(Secrets->FileName())));
    }
    ADb.Execute(QStringLiteral("insert into GprsParams (ID,ModemId,Ip,Port,Account,Password,EnableAuth)"
                                " values(?,?,?,?,?,?,?)"),
                 {AId, FModemId, FIp, FPort, FAccount, QString(), FEnableAuth ? 1 : 0});
}

void TGprsParameterInfo::LoadFromDatabase(TProjectDatabase& ADb, int AId)
{
    try {
        TSqlStatement Query = ADb.Query(QStringLiteral("select * from GprsParams where ID=?"), {AId});
        if (!Query.Step())
            return;
        const QString ModemId = Query.Text(QStringLiteral("ModemId"));
        const QString Ip = Query.Text(QStringLiteral("Ip"));
        const int Port = Query.Int(QStringLiteral("Port"));
        const QString Account = Query.Text(QStringLiteral("Account"));
        const QString Password = Query.Text(QStringLiteral("Password"));
        const bool EnableAuth = Query.Bool(QStringLiteral("EnableAuth"));
        FModemId = ModemId;
        FIp = Ip;
        FPort = Port;
        FAccount = Account;
        FPassword = Password.isEmpty() ? GSecretStore()->Read(PasswordKey()) : Password;
        FEnableAuth = EnableAuth;
    } catch (const ESqlError&) {
        // A failing read keeps the values the object had.
    }
}
