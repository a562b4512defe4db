/*
 * Holds a screen's link choice and one parameter object per link, forwarding change announcements
 * and database rows to them. The setters store a value and announce ScreenSettings through the
 * change target, which SetChangeTarget also hands to the four parameter objects so their edits
 * reach the same listener. SaveToDatabase writes the four parameter rows first and then the
 * CommunicationParams row naming their IDs; LoadFromDatabase reads that row for the IDs and then
 * loads each parameter object from its row. GetPortText and GetProtocolParameterInfo both switch
 * on the stored link and fall back to empty text or null for a byte outside the four values.
 */
#include "model/screen/communicationparameter.h"
#include "model/storage/projectdatabase.h"
#include "model/storage/tablerows.h"


TCommunicationParameter::TCommunicationParameter()
    : FSerialPortParameterInfo(std::make_unique<TSerialPortParameterInfo>()),
      FNetWorkParameterInfo(std::make_unique<TNetWorkParameterInfo>()),
      FDirectUdpParameterInfo(std::make_unique<TNetWorkParameterInfo>()),
      FGprsParameterInfo(std::make_unique<TGprsParameterInfo>())
{
    // Only the direct-UDP object is moved to broadcast here; the network object keeps its own
    // defaults.
    FDirectUdpParameterInfo->SetBroadcast();
    FDirectUdpParameterInfo->SetGateway(QString());
}

TCommunicationParameter::~TCommunicationParameter() = default;

void TCommunicationParameter::SetDelay(qint32 AValue)
{
    FDelay = AValue;
    FChangeTarget.Announce(TChangedProperty::ScreenSettings);
}

void TCommunicationParameter::SetFrameLength(qint32 AValue)
{
    FFrameLength = AValue;
    FChangeTarget.Announce(TChangedProperty::ScreenSettings);
}

void TCommunicationParameter::SetProtocolType(TProtocolType AValue)
{
    FProtocolType = AValue;
    FChangeTarget.Announce(TChangedProperty::ScreenSettings);
}

void TCommunicationParameter::SetChangeTarget(const TChangeTarget& ATarget)
{
    // Each parameter object keeps its own copy, so without passing it on, edits made on those
    // objects would not reach the new target.
    FChangeTarget = ATarget;
    FSerialPortParameterInfo->SetChangeTarget(ATarget);
    FNetWorkParameterInfo->SetChangeTarget(ATarget);
    FDirectUdpParameterInfo->SetChangeTarget(ATarget);
    FGprsParameterInfo->SetChangeTarget(ATarget);
}

void TCommunicationParameter::ResetDirectUdp()
{
    FDirectUdpParameterInfo->SetBroadcast();
    FFrameLength = 512;
}

QString TCommunicationParameter::GetPortText() const
{
    switch (FProtocolType) {
    case TProtocolType::SerialPort:
        return FSerialPortParameterInfo->PortName();
    case TProtocolType::Udp:
        return QString::number(FNetWorkParameterInfo->Port());
    case TProtocolType::DirectUdp:
        return QString::number(FDirectUdpParameterInfo->Port());
    case TProtocolType::Gprs:
        return QString::number(FGprsParameterInfo->Port());
    }
    // Reached only when FProtocolType holds a byte outside the four enumerators, such as the 0xFF
    // a loaded value that did not fit becomes.
    return QString();
}

ProtocolParameterInfo* TCommunicationParameter::GetProtocolParameterInfo() const
{
    switch (FProtocolType) {
    case TProtocolType::SerialPort:
        return FSerialPortParameterInfo.get();
    case TProtocolType::Udp:
        return FNetWorkParameterInfo.get();
    case TProtocolType::DirectUdp:
        return FDirectUdpParameterInfo.get();
    case TProtocolType::Gprs:
        return FGprsParameterInfo.get();
    }
    // Callers must check for null, because a loaded link byte such as 0xFF names no parameter
    // object.
    return nullptr;
}

void TCommunicationParameter::Assign(const TCommunicationParameter& ASource)
{
    // Going through the setters makes each of the three scalar copies announce ScreenSettings on
    // this object's target. The parameter objects are assigned in place, so pointers already taken
    // from the accessors stay valid.
    SetDelay(ASource.FDelay);
    SetFrameLength(ASource.FFrameLength);
    SetProtocolType(ASource.FProtocolType);
    FSerialPortParameterInfo->Assign(*ASource.FSerialPortParameterInfo);
    FNetWorkParameterInfo->Assign(*ASource.FNetWorkParameterInfo);
    FDirectUdpParameterInfo->Assign(*ASource.FDirectUdpParameterInfo);
    FGprsParameterInfo->Assign(*ASource.FGprsParameterInfo);
}

const TTableRows<TCommunicationParameter>& TCommunicationParameter::Rows()
{
    using R = TTableRows<TCommunicationParameter>;
    // Built once, on the first call. The ID and the four parameter IDs are Given columns, so their
    // values come from the list passed to Insert, in the order they are listed here; that is why
    // SaveToDatabase passes AId, SerialId, NetWorkId, DirectUdpId and GprsId in this order.
    static const R Map(
        QStringLiteral("CommunicationParams"),
        {R::Given(QStringLiteral("ID")), R::Field(QStringLiteral("Delay"), &TCommunicationParameter::FDelay),
         R::Field(QStringLiteral("FrameLength"), &TCommunicationParameter::FFrameLength),
         R::Column(
             QStringLiteral("ProtocolType"),
             [](const TCommunicationParameter& AParams) { return int(AParams.FProtocolType); },
             [](TCommunicationParameter& AParams, const TSqlStatement& AQuery, const QString& AName) {
                 // A value that does not fit the byte is no link at all, rather
                 // than whatever its low byte happens to name.
                 const int Type = AQuery.Int(AName);
                 // A stored 2 loads as DirectUdp, while 300 or -1 both become 0xFF, which
                 // GetPortText answers with an empty text.
                 AParams.FProtocolType = Type >= 0 && Type <= 0xFF ? TProtocolType(Type) : TProtocolType(0xFF);
             },
             true),
         R::Given(QStringLiteral("SerialPortParamId")), R::Given(QStringLiteral("NetWorkParamId")),
         R::Given(QStringLiteral("DirectUdpParamId")), R::Given(QStringLiteral("GprsParamId"))});
    return Map;
}

void TCommunicationParameter::SaveToDatabase(TProjectDatabase& ADb, int AId) const
{
    TProjectDatabase& Db = ADb;
    // Each ID is taken right before its own insert, so every GetNextId call sees the rows already
    // written.
    const int SerialId = Db.GetNextId(QStringLiteral("SerialPortParams"));
    FSerialPortParameterInfo->SaveToDatabase(ADb, SerialId);
    const int NetWorkId = Db.GetNextId(QStringLiteral("NetWorkParams"));
    FNetWorkParameterInfo->SaveToDatabase(ADb, NetWorkId);
    // Taken after the network row's insert: normally NetWorkId + 1.
    const int DirectUdpId = Db.GetNextId(QStringLiteral("NetWorkParams"));
    FDirectUdpParameterInfo->SaveToDatabase(ADb, DirectUdpId);
    const int GprsId = Db.GetNextId(QStringLiteral("GprsParams"));
    FGprsParameterInfo->SaveToDatabase(ADb, GprsId);
    // A failing insert (here or in a parameter row) reaches the caller, whose
    // project save is undone whole.
    Rows().Insert(ADb, *this, {AId, SerialId, NetWorkId, DirectUdpId, GprsId});
}

void TCommunicationParameter::LoadFromDatabase(TProjectDatabase& ADb, int AId)
{
    int SerialId = 0, NetWorkId = 0, DirectUdpId = 0, GprsId = 0;
    try {
        TSqlStatement Query = ADb.Query(QStringLiteral("select * from CommunicationParams where ID=?"), {AId});
        if (!Query.Step())
            return;
        // The IDs first: a row without them changes nothing.
        SerialId = Query.Int(QStringLiteral("SerialPortParamId"));
        NetWorkId = Query.Int(QStringLiteral("NetWorkParamId"));
        DirectUdpId = Query.Int(QStringLiteral("DirectUdpParamId"));
        GprsId = Query.Int(QStringLiteral("GprsParamId"));
        // If the row's own columns fail to load, the function returns before any parameter row is
        // read, even though the four IDs were already taken from the row.
        if (!Rows().Load(Query, *this))
            return;
    } catch (const ESqlError&) {
        // A failing read keeps the values the object had.
        return;
    }
    // A file older than the direct-UDP link has DirectUdpParamId 0, which is
    // no row: the direct-UDP parameters keep their broadcast defaults.
    FSerialPortParameterInfo->LoadFromDatabase(ADb, SerialId);
    FNetWorkParameterInfo->LoadFromDatabase(ADb, NetWorkId);
    FDirectUdpParameterInfo->LoadFromDatabase(ADb, DirectUdpId);
    FGprsParameterInfo->LoadFromDatabase(ADb, GprsId);
}
