// The link module's one instance (see ILinkModule): sockets and serial ports
// over Qt's network and serial-port libraries.
#pragma once

#include "card/protocol/links/ilinkmodule.h"

class TQtLinkModule final : public ILinkModule
{
public:
    IDatagramSocket* NewDatagramSocket(QObject* Parent) const override;
    ISerialLine* NewSerialLine(QObject* Parent) const override;
    QStringList SerialPortNames() const override;
    QList<TNetworkAdapter> NetworkAdapters() const override;
};
