// The outcome of one card request: its status, the accepted reply and what
// the link and the issuing operation attach to it. Every request returns a
// new one, owned by the caller.
#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <any>
#include <memory>
#include <vector>

class TCommunicationParameter;

// Status of a request (one byte). A status read from a card's reply keeps
// its number, also beyond the named values.
enum class ResultCodeType : quint8
{
    Success = 0,
    Fail = 1,
    UnauthorizedAccessReplyPacket = 2,
    OpenPortFail = 3,
    CancelSending = 4,
    CreateFail = 5,
    SocketError = 6,
    ColonyNotExists = 7,
    ColonyOffline = 8,
    ColonyBusy = 9,
};

class TProtocolResult
{
public:
    // Status Fail, everything else empty.
    TProtocolResult() = default;

    // The link's or the worker's description (a UDP reply's sender address).
    QString Text;
    // A number that goes with Text (the UDP sender's port).
    qint32 Value = 0;
    ResultCodeType Status = ResultCodeType::Fail;
    // Message code and body of the accepted reply.
    quint16 ReplyCode = 0;
    QByteArray ReplyData;
    // The message of a failure caught while sending or receiving.
    QString ErrorText;
    // What the issuing operation attaches for its caller (the screen, the
    // link type and its parameter object); references, never owned.
    std::vector<std::any> Context;

    // A copy of every field (the context's references copied as they are).
    std::unique_ptr<TProtocolResult> Clone() const;

    bool Succeeded() const { return Status == ResultCodeType::Success; }
    // Whether the request went out and nothing came back: no reply was
    // taken and the link reported no failure of its own.
    bool Unanswered() const
    {
        return Status == ResultCodeType::UnauthorizedAccessReplyPacket && ReplyData.isEmpty() && ErrorText.isEmpty();
    }
};

// The user's text of a status ("Comm." + the status's name), in the
// language in use; "Comm.UnknownError" for a number without a name.
QString ResultCodeText(ResultCodeType Status);
// That the card did not answer, naming the link it was asked over (the
// serial port's device, the network address and port, the GPRS terminal):
// "控制卡没有及时应答。通讯端口：串口 /dev/ttyUSB0".
QString NoAnswerText(const TCommunicationParameter& Link);

// What queued signals hand over: the receiver owns the result.
using TProtocolResultPtr = std::shared_ptr<TProtocolResult>;
Q_DECLARE_METATYPE(TProtocolResultPtr)
