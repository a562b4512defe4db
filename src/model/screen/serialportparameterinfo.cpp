#include "model/screen/serialportparameterinfo.h"
#include "model/storage/projectdatabase.h"

#include "model/storage/dm.h"

void TSerialPortParameterInfo::SetPortName(const QString& AValue)
{
    FPortName = AValue;
    FChangeTarget.Announce(TChangedProperty::ScreenSettings);
}

void TSerialPortParameterInfo::SetBaudRate(qint32 AValue)
{
    FBaudRate = AValue;
    FChangeTarget.Announce(TChangedProperty::ScreenSettings);
}

void TSerialPortParameterInfo::Assign(const TSerialPortParameterInfo& ASource)
{
    SetPortName(ASource.FPortName);
    SetBaudRate(ASource.FBaudRate);
}

void TSerialPortParameterInfo::SaveToDatabase(TProjectDatabase& ADb, int AId) const
{
    // A failing insert reaches the caller, whose project save is undone whole.
    ADb.Execute(QStringLiteral("insert into SerialPortParams (ID,PortName,BaudRate) values(?,?,?)"),
                 {AId, FPortName, FBaudRate});
}

void TSerialPortParameterInfo::LoadFromDatabase(TProjectDatabase& ADb, int AId)
{
    try {
        TSqlStatement Query = ADb.Query(QStringLiteral("select * from SerialPortParams where ID=?"), {AId});
        if (!Query.Step())
            return;
        const QString PortName = Query.Text(QStringLiteral("PortName"));
        const int BaudRate = Query.Int(QStringLiteral("BaudRate"));
        FPortName = PortName;
        FBaudRate = BaudRate;
    } catch (const ESqlError&) {
        // A failing read keeps the values the object had.
    }
}
