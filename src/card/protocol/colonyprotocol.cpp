/*
 * Fills the bodies of group messages: login and card list share the password form, while a
 * variable text carries a two-character region number.
 */
#include "card/protocol/colonyprotocol.h"

#include "card/protocol/protocolhelper.h"

ColonyProtocol::ColonyProtocol(quint16 Code) : ControlCardProtocol(Code)
{
    DirectionFlag = true;
}

void ColonyProtocol::SetCommandBody(int Number, const QString& Text)
{
    // Number 5 gives "05" and 123 gives "12" after left(2). A negative number keeps its sign, so
    // -3 gives "-0".
    const QByteArray Digits = Number < 0 ? "-" + QByteArray::number(-Number).rightJustified(2, '0')
                                         : QByteArray::number(Number).rightJustified(2, '0');
    Body = Digits.left(2) + QByteArray(4, '\0') + ProtocolHelper::EncodeText(Text);
    // Only the command body turns the direction flag off; the login and card list bodies keep the
    // constructor's true.
    DirectionFlag = false;
}

void ColonyProtocol::SetLoginBody(const QString& Password)
{
    Body = "P" + ProtocolHelper::EncodeText(Password) + ",";
}

void ColonyProtocol::SetCardListBody(const QString& Password)
{
    // The card list body is exactly the login body; only the message code tells them apart.
    SetLoginBody(Password);
}
