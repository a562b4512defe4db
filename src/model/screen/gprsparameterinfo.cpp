#include "model/screen/gprsparameterinfo.h"

#include "common/config/secretstore.h"
#include "common/text/languagehandler.h"
#include "model/storage/projectdatabase.h"
#include "model/storage/tablerows.h"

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
    FHadPassword = FHadPassword || !AValue.isEmpty();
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
    Result->FHadPassword = FHadPassword;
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
                 AInfo.FHadPassword = AInfo.FHadPassword || !AInfo.FPassword.isEmpty();
             },
             true),
         R::Field(QStringLiteral("EnableAuth"), &TGprsParameterInfo::FEnableAuth)});
    return Map;
}

void TGprsParameterInfo::SaveToDatabase(TProjectDatabase& ADb, int AId) const
{
    // Without a password to keep or to remove the store is left alone: a
    // screen that never had one saves whatever state the store is in. So is
    // it for rows that are not kept (a copy made through the rows): the
    // store keeps the password last saved.
    QString Reason;
    if ((!FPassword.isEmpty() || FHadPassword) && ADb.KeepsSideFiles()
        && !GSecretStore()->Write(PasswordKey(), FPassword, &Reason)) {
        // The project is saved all the same; the caller tells the user.
        ADb.NoteNotKept(GLanguageHandler()->GetMessageFmt(QStringLiteral("Comm.GprsPasswordNotKept"),
                                                          QStringLiteral("GPRS 模块“%s”的密码没有保存：%s"),
                                                          {FModemId, Reason}));
    }
    // A failing insert reaches the caller, whose project save is undone whole.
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
