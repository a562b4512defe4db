/*
 * Builds screen display message bodies from a TDisplayInfo. The setters for power, display info,
 * date and time, and brightness dereference DisplayInfo, so they need a non-null one.
 */
#include "card/protocol/displayprotocol.h"

#include "card/protocol/protocolhelper.h"
#include "model/screen/displayinfo.h"

DisplayProtocol::DisplayProtocol(quint16 Code, const TDisplayInfo* DisplayInfo)
    : ProtocolBase(Code), DisplayInfo(DisplayInfo)
{
}

void DisplayProtocol::SetPowerBody()
{
    // The body is "S1" when the screen is to be open, else "S0".
    Body = "S" + QByteArray::number(DisplayInfo->OpenScreen() ? 1 : 0);
}

void DisplayProtocol::SetDisplayInfoBody()
{
    Body = ProtocolHelper::EncodeText(DisplayInfo->GetAutoSwitchText());
}

void DisplayProtocol::SetDateTimeBody()
{
    Body = DateTimeBody(DisplayInfo->Timing());
}

QByteArray DisplayProtocol::DateTimeBody(const QDateTime& Timing)
{
    const QDate Date = Timing.date();
    const QTime Time = Timing.time();
    // Qt's weekday 7 for Sunday becomes 0 through % 7, while Monday to Saturday stay 1 to 6. No
    // field is zero-padded, so 9:05:03 is written as T9:5:3.
    return "D" + QByteArray::number(Date.year()) + "-" + QByteArray::number(Date.month()) + "-"
           + QByteArray::number(Date.day()) + "-" + QByteArray::number(Date.dayOfWeek() % 7) + ",T"
           + QByteArray::number(Time.hour()) + ":" + QByteArray::number(Time.minute()) + ":"
           + QByteArray::number(Time.second()) + ",";
}

void DisplayProtocol::SetBrightnessBody()
{
    // Sends the auto flag and the level together, for example "l1,L8," for automatic brightness at
    // level 8.
    Body = "l" + QByteArray::number(DisplayInfo->AutoBright() ? 1 : 0) + ",L"
           + QByteArray::number(DisplayInfo->BrightValue()) + ",";
}

void DisplayProtocol::SetQueryBody()
{
    Body = "D,T,S,l,L,N,F,";
}

void DisplayProtocol::SetSaveBody()
{
    Body = "SAVE_DISPLAY_PARA";
}

void DisplayProtocol::PrepareBody()
{
    BodyLength = int(Body.size());
}

void DisplayProtocol::WriteBody(QByteArray& Frame) const
{
    Frame.append(Body);
}
