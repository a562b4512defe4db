// The direct network link: UDP, usually broadcast, leaving from the local
// address the user picked among the computer's adapters.
#pragma once

#include "card/protocol/links/udpprocessor.h"

#include <QStringList>

class DirectUdpProcessor : public UdpProcessor
{
public:
    // The IPv4 addresses of the adapters that are up, loopback left out;
    // empty when the link module cannot be loaded.
    static QStringList LocalAdapterAddresses();

protected:
    bool ChoosesOutgoingAddress() const override { return true; }
};
