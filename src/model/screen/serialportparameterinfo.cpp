/*
 * Holds one screen's serial port and baud rate and moves them to and from one SerialPortParams
 * row. Each setter stores its value and then announces ScreenSettings, and Assign goes only
 * through them. Loading fills the fields through the Rows() column map and skips the setters.
 */
#include "model/screen/serialportparameterinfo.h"
#include "model/storage/projectdatabase.h"
#include "model/storage/tablerows.h"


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
    // The port name is announced before the baud rate, so a listener between the two events sees
    // the new name with the old rate.
    SetPortName(ASource.FPortName);
    SetBaudRate(ASource.FBaudRate);
}

const TTableRows<TSerialPortParameterInfo>& TSerialPortParameterInfo::Rows()
{
    using R = TTableRows<TSerialPortParameterInfo>;
    // Built once on the first call and shared by every object; ID takes the value SaveToDatabase
    // passes.
    static const R Map(QStringLiteral("SerialPortParams"),
                       {R::Given(QStringLiteral("ID")),
                        R::Field(QStringLiteral("PortName"), &TSerialPortParameterInfo::FPortName),
                        R::Field(QStringLiteral("BaudRate"), &TSerialPortParameterInfo::FBaudRate)});
    return Map;
}

void TSerialPortParameterInfo::SaveToDatabase(TProjectDatabase& ADb, int AId) const
{
    // A failing insert reaches the caller, whose project save is undone whole.
    Rows().Insert(ADb, *this, {AId});
}

void TSerialPortParameterInfo::LoadFromDatabase(TProjectDatabase& ADb, int AId)
{
    try {
        // The first matching row only; with none, nothing changes.
        TSqlStatement Query = ADb.Query(QStringLiteral("select * from SerialPortParams where ID=?"), {AId});
        if (Query.Step())
            Rows().Load(Query, *this);
    } catch (const ESqlError&) {
        // A failing read keeps the values the object had.
    }
}
