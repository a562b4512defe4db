#include "model/screen/gprsparameterinfo.h"

#include "common/core/ledexception.h"
#include "common/config/secretstore.h"
#include "model/storage/projectdatabase.h"
#include "model/storage/tablerows.h"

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

const TTableRows<TGprsParameterInfo>& TGprsParameterInfo::Rows()
{
    using R = TTableRows<TGprsParameterInfo>;
    static const R Map(
        QStringLiteral("GprsParams"),
        {R::Given(QStringLiteral("ID")), R::Field(QStringLiteral("ModemId"), &TGprsParameterInfo::FModemId),
         R::Field(QStringLiteral("Ip"), &TGprsParameterInfo::FIp),
         R::Field(QStringLiteral("Port"), &TGprsParameterInfo::FPort),
         R::Field(QStringLiteral("Account"), &TGprsParameterInfo::FAccount),
         // The password is kept in the secret store, never in the file; an
         // older file's stored password is still read. The key names the
         // module by the columns read before this one.
         R::Column(
             QStringLiteral("Password"), [](const TGprsParameterInfo&) { return QString(); },
             [](TGprsParameterInfo& AInfo, const TSqlStatement& AQuery, const QString& AName) {
                 const QString Password = AQuery.Text(AName);
                 AInfo.FPassword = Password.isEmpty() ? GSecretStore()->Read(AInfo.PasswordKey()) : Password;
             },
             true),
         R::Field(QStringLiteral("EnableAuth"), &TGprsParameterInfo::FEnableAuth)});
    return Map;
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
    Rows().Insert(ADb, *this, {AId});
}

void TGprsParameterInfo::LoadFromDatabase(TProjectDatabase& ADb, int AId)
{
    try {
        TSqlStatement Query = ADb.Query(QStringLiteral("select * from GprsParams where ID=?"), {AId});
        if (Query.Step())
            Rows().Load(Query, *this);
    } catch (const ESqlError&) {
        // A failing read keeps the values the object had.
    }
}
