// The client library of a GPRS data-centre server: the five operations the
// GPRS link needs. The library itself is outside this program; see
// GprsHelper2 for the implementation in use.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// One message exchanged with the library, 1528 bytes laid out as the
// library's C interface takes it.
struct TDtuMessage
{
    static constexpr int IdLength = 16;
    static constexpr int DataCapacity = 1492;
    static constexpr quint8 DataType = 0;
    static constexpr quint8 StatusType = 4;

    char DtuId[IdLength];      // terminal id, ASCII, NUL padded
    quint8 Reserved1[16];
    quint8 Type;               // 0 data, 4 terminal status notice
    quint8 Reserved2;
    quint8 Length[2];          // data length, little-endian
    quint8 Data[DataCapacity]; // a whole frame, zeros behind it
};
static_assert(sizeof(TDtuMessage) == 1528, "the library's message record is 1528 bytes");

class IGprsLibrary
{
public:
    virtual ~IGprsLibrary() = default;

    // Whether the library is there at all.
    virtual bool IsAvailable() const = 0;
    // Connects to the server; a handle > 0 on success, otherwise <= 0.
    virtual int Init(const QByteArray& ServerIp, quint16 ServerPort) = 0;
    virtual void Close(int Handle) = 0;
    // > 0 sent, 0 not sent now, < 0 the connection is broken.
    virtual int SendMessage(int Handle, const TDtuMessage& Message) = 0;
    // > 0 Message was filled, 0 nothing arrived, < 0 the connection is broken.
    virtual int ReceiveMessage(int Handle, TDtuMessage& Message) = 0;
    // 0 when the server accepts the account.
    virtual int SendAuth(int Handle, const QByteArray& Account, const QByteArray& Password) = 0;
};
