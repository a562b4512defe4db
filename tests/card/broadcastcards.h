// Two cards of the tests' own behind one broadcast address on loopback, and a
// screen's direct-network link to them. Card A answers first; it misses the
// first copy of the first request that Misses picks (takes nothing of it, and
// its answer arrives damaged, after card B's, so that the program asks again
// at once rather than when its wait runs out) and keeps the file data of the
// packets Keeps picks. Card B answers everything, just after A. While the
// object lives, broadcast frames of the program go to this network.
#pragma once

#include "card/protocol/links/udpprocessor.h"
#include "cardpeer.h"
#include "model/screen/communicationparameter.h"
#include "model/screen/networkparameterinfo.h"

#include <functional>
#include <memory>
#include <mutex>

class BroadcastCards
{
public:
    using TPick = std::function<bool(const CardFrames::TRequest&)>;

    BroadcastCards(TPeerHandler Answer, TPick Misses, TPick Keeps)
        : FState(std::make_shared<TState>()),
          FNetwork({[State = FState, Answer, Misses, Keeps](const CardFrames::TRequest& R) -> std::vector<TPeerAnswer> {
                        std::lock_guard Guard(State->Lock);
                        if (!State->Missed && Misses(R)) {
                            State->Missed = true;
                            TPeerAnswer Damaged{CardFrames::GarbledReply(R.Code + 5000, "0")};
                            Damaged.AfterOthers = true;
                            return {Damaged};
                        }
                        if (Keeps(R))
                            State->Taken += R.Body.mid(20);
                        return Answer(R);
                    },
                    Answer})
    {
        UdpProcessor::SetBroadcastRoute(TIpv4Endpoint::Parse(u"127.0.0.1"));
    }
    ~BroadcastCards() { UdpProcessor::SetBroadcastRoute(TIpv4Endpoint()); }

    // Sets ALink to broadcast to this network from 127.0.0.1.
    void Use(TCommunicationParameter& ALink) const
    {
        ALink.SetProtocolType(TProtocolType::DirectUdp);
        ALink.DirectUdpParameterInfo()->SetBroadcast();
        ALink.DirectUdpParameterInfo()->SetPort(FNetwork.Port());
        ALink.DirectUdpParameterInfo()->SetGateway(QStringLiteral("127.0.0.1"));
    }
    bool Missed() const
    {
        std::lock_guard Guard(FState->Lock);
        return FState->Missed;
    }
    // The data of the packets card A kept, in the order it took them.
    QByteArray Taken() const
    {
        std::lock_guard Guard(FState->Lock);
        return FState->Taken;
    }
    static QString AddressOfA() { return UdpCardNetwork::CardAddress(0).toString(); }

private:
    struct TState
    {
        std::mutex Lock;
        bool Missed = false;
        QByteArray Taken;
    };
    std::shared_ptr<TState> FState;
    UdpCardNetwork FNetwork;
};
