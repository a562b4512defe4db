/*
 * Gives result texts: the translated name of a result code, looked up by key with a built-in
 * default, and the message for a link that got no answer, which names the port or address and
 * appends it to the no-answer text.
 */
#include "card/protocol/protocolresult.h"

#include "common/text/languagehandler.h"
#include "common/text/textformat.h"
#include "model/screen/communicationparameter.h"

#include <iterator>

std::unique_ptr<TProtocolResult> TProtocolResult::Clone() const
{
    return std::make_unique<TProtocolResult>(*this);
}

QString ResultCodeText(ResultCodeType Status)
{
    struct TName
    {
        const char* Key;
        const char* Default;
    };
    // The table is indexed by the code's numeric value, so its order must follow ResultCodeType's
    // order.
    static const TName Names[] = {
        {"Comm.Success", "成功。"},
        {"Comm.Fail", "控制卡应答失败。"},
        {"Comm.UnauthorizedAccessReplyPacket", "控制卡没有及时应答。"},
        {"Comm.OpenPortFail", "无法打开端口。"},
        {"Comm.CancelSending", "已取消。"},
        {"Comm.CreateFail", "无法建立通讯连接。"},
        {"Comm.SocketError", "网络错误。"},
        {"Comm.ColonyNotExists", "该终端不存在。"},
        {"Comm.ColonyOffline", "该终端不在线。"},
        {"Comm.ColonyBusy", "该终端链路拥堵。"},
    };
    const auto Index = size_t(Status);
    // A code past the table, such as a card status of 10 or more set by SendToScreen, gets the
    // unknown-error text.
    if (Index >= std::size(Names))
        return GLanguageHandler()->GetMessage(QStringLiteral("Comm.UnknownError"), QStringLiteral("未知错误"));
    return GLanguageHandler()->GetMessage(QString::fromLatin1(Names[Index].Key),
                                          QString::fromUtf8(Names[Index].Default));
}

QString NoAnswerText(const TCommunicationParameter& Link)
{
    QString Where;
    // Where names the link: the serial port name, the IP:port of a UDP or direct-UDP link, or the
    // GPRS modem id.
    switch (Link.ProtocolType()) {
    case TProtocolType::SerialPort:
        Where = Link.SerialPortParameterInfo()->PortName();
        break;
    case TProtocolType::Udp:
        Where = QStringLiteral("%1:%2").arg(Link.NetWorkParameterInfo()->Ip()).arg(Link.NetWorkParameterInfo()->Port());
        break;
    case TProtocolType::DirectUdp:
        Where = QStringLiteral("%1:%2")
                    .arg(Link.DirectUdpParameterInfo()->Ip())
                    .arg(Link.DirectUdpParameterInfo()->Port());
        break;
    case TProtocolType::Gprs:
        Where = Link.GprsParameterInfo()->ModemId();
        break;
    }
    const TLanguageHandler* Texts = GLanguageHandler();
    const QString Port = Texts->GetMessageFmt(QStringLiteral("Comm.NoAnswerLink"), QStringLiteral("通讯端口：%s %s"),
                                              {Texts->GetProtocolName(int(Link.ProtocolType())), Where});
    // The result is the no-answer code's text joined with a link line built from the protocol's
    // name and Where.
    return JoinSentences(ResultCodeText(ResultCodeType::UnauthorizedAccessReplyPacket), Port);
}
