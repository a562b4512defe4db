// Messages to the controller card itself: the card information queries and
// clearing and saving the content.
#pragma once

#include "card/protocol/protocolbase.h"

class ControlCardProtocol : public ProtocolBase
{
public:
    explicit ControlCardProtocol(quint16 Code) : ProtocolBase(Code) {}

    // The body in the body code page.
    QByteArray Body;

    void SetCardInfoQueryBody();
    void SetGprsCardQueryBody();
    void SetClearBody();
    void SetSaveBody();

protected:
    void PrepareBody() override;
    void WriteBody(QByteArray& Frame) const override;
};
