/*
 * Holds one screen's UDP target and moves it to and from one NetWorkParams row. Every setter
 * stores its value and then announces ScreenSettings through FChangeTarget, and SetBroadcast and
 * Assign go only through those setters. Saving and loading go through the column map from Rows()
 * and skip the setters, so a load changes the fields without any announcement.
 */
#include "model/screen/networkparameterinfo.h"
#include "model/storage/projectdatabase.h"
#include "model/storage/tablerows.h"


TNetWorkParameterInfo::TNetWorkParameterInfo(const QString& AIp, qint32 APort)
    : FIp(AIp), FPort(APort)
{
}

void TNetWorkParameterInfo::SetIp(const QString& AValue)
{
    FIp = AValue;
    FChangeTarget.Announce(TChangedProperty::ScreenSettings);
}

void TNetWorkParameterInfo::SetPort(qint32 AValue)
{
    FPort = AValue;
    FChangeTarget.Announce(TChangedProperty::ScreenSettings);
}

void TNetWorkParameterInfo::SetGateway(const QString& AValue)
{
    FGateway = AValue;
    FChangeTarget.Announce(TChangedProperty::ScreenSettings);
}

void TNetWorkParameterInfo::SetSubnetMask(const QString& AValue)
{
    FSubnetMask = AValue;
    FChangeTarget.Announce(TChangedProperty::ScreenSettings);
}

void TNetWorkParameterInfo::SetBroadcast()
{
    SetIp(QStringLiteral("255.255.255.255"));
    SetPort(8888);
}

void TNetWorkParameterInfo::Assign(const TNetWorkParameterInfo& ASource)
{
    // Ip is set before Port, each with its own announcement, so a listener running between them
    // sees the new Ip with the old Port.
    SetIp(ASource.FIp);
    SetPort(ASource.FPort);
    SetGateway(ASource.FGateway);
    SetSubnetMask(ASource.FSubnetMask);
}

const TTableRows<TNetWorkParameterInfo>& TNetWorkParameterInfo::Rows()
{
    using R = TTableRows<TNetWorkParameterInfo>;
    // A function-local static builds the map on the first call and shares it with every object
    // afterwards. ID is listed as Given rather than tied to a field; SaveToDatabase supplies its
    // value as {AId}.
    static const R Map(QStringLiteral("NetWorkParams"),
                       {R::Given(QStringLiteral("ID")), R::Field(QStringLiteral("Ip"), &TNetWorkParameterInfo::FIp),
                        R::Field(QStringLiteral("Port"), &TNetWorkParameterInfo::FPort),
                        R::Field(QStringLiteral("Gateway"), &TNetWorkParameterInfo::FGateway),
                        R::Field(QStringLiteral("SubnetMask"), &TNetWorkParameterInfo::FSubnetMask)});
    return Map;
}

void TNetWorkParameterInfo::SaveToDatabase(TProjectDatabase& ADb, int AId) const
{
    // A failing insert reaches the caller, whose project save is undone whole.
    Rows().Insert(ADb, *this, {AId});
}

void TNetWorkParameterInfo::LoadFromDatabase(TProjectDatabase& ADb, int AId)
{
    try {
        TSqlStatement Query = ADb.Query(QStringLiteral("select * from NetWorkParams where ID=?"), {AId});
        // Only the first matching row is read. With no row for AId, Step is false and every field
        // stays as it was.
        if (Query.Step())
            Rows().Load(Query, *this);
    } catch (const ESqlError&) {
        // A failing read keeps the values the object had.
    }
}
