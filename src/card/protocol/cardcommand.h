// The requests the command worker (SendProtocolHelper) runs, one
// protocol-manager operation each. A request is one small struct per kind
// that carries the command's own parameters with their types, so a request
// is whole when it compiles; TCardCommand names the kind in reports.
//
// The worker owns what a request holds: link parameter objects are shared
// copies that no one else changes while the worker runs.
#pragma once

#include "model/colony/colonyclientinfo.h"
#include "model/screen/communicationparameter.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <memory>
#include <variant>

class ProtocolParameterInfo;
class TGprsParameterInfo;

// The command numbers of the worker's operations.
enum class TCardCommand : quint8
{
    ScreenOn = 0,              // SendPowerState (the screen's OpenScreen set)
    ScreenOff = 1,             // SendPowerState (the screen's OpenScreen cleared)
    QueryCardByLink = 2,       // GetControlCardInfoByParameter
    QueryDisplayInfo = 3,      // QueryDisplayInfo
    SendTimedOnOff = 4,        // SendDisplayInfo
    SendDateTime = 5,          // SendDateTime
    QueryCard = 6,             // GetControlCardInfo
    SendBrightness = 7,        // SendBrightness
    SendBrightnessAndSave = 8, // SendBrightnessAndSave
    ReadScreenParaFile = 9,    // RequestFile(1, "ALL_R.SCF")
    SendScreenParaFile = 10,   // SendFile(0, "ALL.SCF")
    ColonyLogin = 11,          // ColonyLogin
    ColonyCardList = 12,       // GetColonyCardList
    SendColonyFile = 13,       // SendColonyFile
    QueryGprsCard = 14,        // GetGprsControlCardInfo
    SendVariableText = 15,     // SendColonyCommand
};
Q_DECLARE_METATYPE(TCardCommand)

namespace CardRequest
{

// A command that needs nothing but the worker's screen: ScreenOn, ScreenOff,
// QueryDisplayInfo, SendTimedOnOff, SendDateTime, QueryCard, SendBrightness,
// SendBrightnessAndSave and ReadScreenParaFile. Any other number fails as an
// invalid command when the worker runs.
struct OnScreen
{
    TCardCommand Kind = TCardCommand::QueryCard;
    TCardCommand Command() const { return Kind; }
};

// The card query through a link given here (no screen). A LocalAddress
// that is not blank after trimming is appended to the result's Text after
// ";" (the direct-network search reports which local address reached the card).
struct QueryCardByLink
{
    TProtocolType Type = TProtocolType::SerialPort;
    // The link's parameters, of the kind that belongs to Type.
    std::shared_ptr<const ProtocolParameterInfo> Parameter;
    QString LocalAddress;
    static TCardCommand Command() { return TCardCommand::QueryCardByLink; }

    // The query through a copy of ALink's chosen link.
    static QueryCardByLink Of(const TCommunicationParameter& ALink, const QString& ALocalAddress = QString());
};

// The screen-parameter file sent to the worker's screen.
struct SendScreenParaFile
{
    QByteArray File;
    static TCardCommand Command() { return TCardCommand::SendScreenParaFile; }
};

struct ColonyLogin
{
    ColonyClientInfo Client;
    static TCardCommand Command() { return TCardCommand::ColonyLogin; }
};

struct ColonyCardList
{
    ColonyClientInfo Client;
    static TCardCommand Command() { return TCardCommand::ColonyCardList; }
};

// A file for the group server under the file code Code.
struct SendColonyFile
{
    ColonyClientInfo Client;
    QByteArray Data;
    quint16 Code = 0;
    static TCardCommand Command() { return TCardCommand::SendColonyFile; }
};

// The card query of a terminal behind the group server.
struct QueryGprsCard
{
    std::shared_ptr<const TGprsParameterInfo> Parameter;
    static TCardCommand Command() { return TCardCommand::QueryGprsCard; }
};

// A variable text for region RegionNumber of the worker's screen.
struct SendVariableText
{
    int RegionNumber = 0;
    QString Text;
    static TCardCommand Command() { return TCardCommand::SendVariableText; }
};

} // namespace CardRequest

using TCardRequest = std::variant<CardRequest::OnScreen, CardRequest::QueryCardByLink, CardRequest::SendScreenParaFile,
                                  CardRequest::ColonyLogin, CardRequest::ColonyCardList, CardRequest::SendColonyFile,
                                  CardRequest::QueryGprsCard, CardRequest::SendVariableText>;

// The command a request runs.
TCardCommand CommandOf(const TCardRequest& ARequest);
