// Messages of the GPRS group: login and card list to the group server, and
// a variable text carried to a card over the screen's own link.
#pragma once

#include "card/protocol/controlcardprotocol.h"

#include <QString>

class ColonyProtocol : public ControlCardProtocol
{
public:
    // DirectionFlag true.
    explicit ColonyProtocol(quint16 Code);

    // The first two characters of Number as "%.2d", four NUL bytes, Text;
    // DirectionFlag false. Raises EProtocolError for text outside the body
    // code page.
    void SetCommandBody(int Number, const QString& Text);
    // "P<password>,".
    void SetLoginBody(const QString& Password);
    void SetCardListBody(const QString& Password);
};
