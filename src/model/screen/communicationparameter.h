// How a screen is reached: the chosen link, the reply wait and packet size of
// the transfer, and one parameter object per link (serial port, UDP to a
// known address, direct UDP broadcast, GPRS), so that switching the link
// keeps the settings of the others. Each screen's parameters own one. Stored
// as one row of CommunicationParams that points to its four parameter rows.
#pragma once

#include "model/screen/gprsparameterinfo.h"
#include "model/screen/networkparameterinfo.h"
#include "model/project/projectnotifier.h"
#include "model/screen/serialportparameterinfo.h"

#include <QString>
#include <memory>

class TProjectDatabase;
template <class T>
class TTableRows;

// The link of a screen, stored as a byte. A byte outside the four values
// stands for no link (GetPortText gives an empty text).
enum class TProtocolType : quint8
{
    SerialPort = 0,
    Udp = 1,
    DirectUdp = 2,
    Gprs = 3,
};

class TCommunicationParameter
{
public:
    // Delay 6 s, FrameLength 512 bytes, the serial link; the four parameter
    // objects with their defaults, the direct-UDP one on the broadcast
    // address with an empty gateway.
    TCommunicationParameter();
    ~TCommunicationParameter();
    TCommunicationParameter(const TCommunicationParameter&) = delete;
    TCommunicationParameter& operator=(const TCommunicationParameter&) = delete;

    // The link's reply wait in seconds.
    qint32 Delay() const { return FDelay; }
    // The data size of one transfer packet in bytes.
    qint32 FrameLength() const { return FFrameLength; }
    TProtocolType ProtocolType() const { return FProtocolType; }
    // The four parameter objects, owned by this object (never null).
    TSerialPortParameterInfo* SerialPortParameterInfo() const { return FSerialPortParameterInfo.get(); }
    // The parameters of the Udp link.
    TNetWorkParameterInfo* NetWorkParameterInfo() const { return FNetWorkParameterInfo.get(); }
    // The parameters of the DirectUdp link.
    TNetWorkParameterInfo* DirectUdpParameterInfo() const { return FDirectUdpParameterInfo.get(); }
    TGprsParameterInfo* GprsParameterInfo() const { return FGprsParameterInfo.get(); }
    const TChangeTarget& ChangeTarget() const { return FChangeTarget; }

    // Each stores the value and then announces the change, also when it is unchanged.
    void SetDelay(qint32 AValue);
    void SetFrameLength(qint32 AValue);
    void SetProtocolType(TProtocolType AValue);
    // Stores the change target and gives it to the four parameter objects.
    void SetChangeTarget(const TChangeTarget& ATarget);

    // For the direct-UDP link being chosen: its parameters go back to the
    // broadcast address (their changes are announced) and FrameLength to 512
    // without an event.
    void ResetDirectUdp();
    // The screen's port as the main window shows it: the serial port's name,
    // or the port number of the network, direct-UDP or GPRS link; empty for
    // an unknown link.
    QString GetPortText() const;
    // The parameter object of the current link; null for an unknown link.
    ProtocolParameterInfo* GetProtocolParameterInfo() const;

    // Delay, FrameLength and ProtocolType through the setters, then each
    // parameter object's Assign from its counterpart.
    void Assign(const TCommunicationParameter& ASource);

    // Writes the four parameter rows (serial, network, direct UDP, GPRS, each
    // under a new ID taken right before its insert) and then row AId of
    // CommunicationParams pointing to them. Run it inside the caller's
    // transaction: the first failing insert throws ESqlError.
    void SaveToDatabase(TProjectDatabase& ADb, int AId) const;
    // Reads row AId without announcing a change and then the four parameter rows
    // it points to. A missing or unreadable row keeps the values of what it
    // describes.
    void LoadFromDatabase(TProjectDatabase& ADb, int AId);

private:
    qint32 FDelay = 6;
    qint32 FFrameLength = 512;
    TProtocolType FProtocolType = TProtocolType::SerialPort;
    std::unique_ptr<TSerialPortParameterInfo> FSerialPortParameterInfo;
    std::unique_ptr<TNetWorkParameterInfo> FNetWorkParameterInfo;
    std::unique_ptr<TNetWorkParameterInfo> FDirectUdpParameterInfo;
    std::unique_ptr<TGprsParameterInfo> FGprsParameterInfo;
    TChangeTarget FChangeTarget;

    // The columns of a CommunicationParams row; the parameter rows' IDs are given.
    static const TTableRows<TCommunicationParameter>& Rows();
};
