/*
 * Lists the local IPv4 addresses a user may pick as the outgoing address, skipping adapters that
 * are down or loopback and any loopback address left on the others.
 */
#include "card/protocol/links/directudpprocessor.h"

#include "card/protocol/links/linkmodule.h"

QStringList DirectUdpProcessor::LocalAdapterAddresses()
{
    QStringList Addresses;
    const QList<TNetworkAdapter> Adapters = LinkModule::NetworkAdapters();
    for (const TNetworkAdapter& Adapter : Adapters) {
        if (!Adapter.Up || Adapter.Loopback)
            continue;
        for (const TIpv4Endpoint& Address : Adapter.Addresses)
            if (!Address.IsLoopback())
                Addresses.append(Address.AddressText());
    }
    return Addresses;
}
