// A small card of the tests' own on loopback UDP (or behind a serial line):
// it records every request and answers as the test's handler says. Runs on a
// thread of its own with blocking reads.
#pragma once

#include "cardframes.h"

#include <QHostAddress>
#include <QUdpSocket>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// What the card sends back for one request: whole datagrams (or chunks for a
// serial line), each from the card's own port unless Foreign is set, to the
// port the request came from unless ToPort names another. On a network of
// cards (UdpCardNetwork) an answer with AfterOthers set goes out after the
// other cards' answers to the same request.
struct TPeerAnswer
{
    QByteArray Bytes;
    bool Foreign = false;
    quint16 ToPort = 0;
    bool AfterOthers = false;
};
using TPeerHandler = std::function<std::vector<TPeerAnswer>(const CardFrames::TRequest&)>;

// Answers every request with status "0" under the request's code + 5000.
inline std::vector<TPeerAnswer> AcknowledgeAll(const CardFrames::TRequest& Request)
{
    return {{CardFrames::Reply(Request.Code + 5000, "0")}};
}

class UdpCardPeer
{
public:
    // Address: the loopback address the card listens on.
    explicit UdpCardPeer(TPeerHandler Handler = AcknowledgeAll, QHostAddress Address = QHostAddress(QHostAddress::LocalHost))
        : FHandler(std::move(Handler)), FAddress(std::move(Address))
    {
        std::promise<quint16> Bound;
        std::future<quint16> Port = Bound.get_future();
        FThread = std::thread([this, &Bound] { Run(Bound); });
        FPort = Port.get();
    }
    ~UdpCardPeer()
    {
        FStop = true;
        FThread.join();
    }

    quint16 Port() const { return FPort; }
    std::vector<CardFrames::TRequest> Requests() const
    {
        std::lock_guard Lock(FMutex);
        return FRequests;
    }
    int Count() const
    {
        std::lock_guard Lock(FMutex);
        return int(FRequests.size());
    }
    // The answers sent so far (each has reached the receiver's socket: the
    // peer is on the loopback address).
    int AnswersWritten() const { return FAnswersWritten.load(); }

private:
    // The sockets are made, used and dropped on the peer's thread.
    void Run(std::promise<quint16>& Bound)
    {
        QUdpSocket Socket;
        QUdpSocket Foreign;
        Socket.bind(FAddress, 0);
        Foreign.bind(FAddress, 0);
        Bound.set_value(Socket.localPort());
        while (!FStop) {
            if (!Socket.waitForReadyRead(20))
                continue;
            while (Socket.hasPendingDatagrams()) {
                QByteArray Datagram(int(Socket.pendingDatagramSize()), '\0');
                QHostAddress From;
                quint16 FromPort = 0;
                Socket.readDatagram(Datagram.data(), Datagram.size(), &From, &FromPort);
                for (CardFrames::TRequest Request : CardFrames::TakeRequests(Datagram)) {
                    Request.FromPort = FromPort;
                    std::vector<TPeerAnswer> Answers;
                    {
                        std::lock_guard Lock(FMutex);
                        FRequests.push_back(Request);
                    }
                    Answers = FHandler(Request);
                    for (const TPeerAnswer& Answer : Answers) {
                        (Answer.Foreign ? Foreign : Socket)
                            .writeDatagram(Answer.Bytes, From, Answer.ToPort ? Answer.ToPort : FromPort);
                        ++FAnswersWritten;
                    }
                }
            }
        }
    }

    TPeerHandler FHandler;
    QHostAddress FAddress;
    quint16 FPort = 0;
    std::atomic<bool> FStop{false};
    std::atomic<int> FAnswersWritten{0};
    std::thread FThread;
    mutable std::mutex FMutex;
    std::vector<CardFrames::TRequest> FRequests;
};

// A local network of the tests' own for broadcast requests: what reaches its
// address (127.0.0.1, the port it picks) goes to each of its cards in turn,
// and card I answers the sender from an address of its own, 127.0.0.(2 + I),
// in the cards' order (answers set AfterOthers last).
class UdpCardNetwork
{
public:
    explicit UdpCardNetwork(std::vector<TPeerHandler> Cards) : FHandlers(std::move(Cards))
    {
        FRequests.resize(FHandlers.size());
        std::promise<quint16> Bound;
        std::future<quint16> Port = Bound.get_future();
        FThread = std::thread([this, &Bound] { Run(Bound); });
        FPort = Port.get();
    }
    ~UdpCardNetwork()
    {
        FStop = true;
        FThread.join();
    }

    quint16 Port() const { return FPort; }
    static QHostAddress CardAddress(size_t Card)
    {
        return QHostAddress(QHostAddress(QHostAddress::LocalHost).toIPv4Address() + 1 + quint32(Card));
    }
    // The requests that reached card Card.
    std::vector<CardFrames::TRequest> Requests(size_t Card) const
    {
        std::lock_guard Lock(FMutex);
        return FRequests[Card];
    }

private:
    void Run(std::promise<quint16>& Bound)
    {
        QUdpSocket Hub;
        Hub.bind(QHostAddress(QHostAddress::LocalHost), 0);
        std::vector<std::unique_ptr<QUdpSocket>> Cards;
        for (size_t Card = 0; Card < FHandlers.size(); ++Card) {
            Cards.push_back(std::make_unique<QUdpSocket>());
            Cards.back()->bind(CardAddress(Card), 0);
        }
        Bound.set_value(Hub.localPort());
        while (!FStop) {
            if (!Hub.waitForReadyRead(20))
                continue;
            while (Hub.hasPendingDatagrams()) {
                QByteArray Datagram(int(Hub.pendingDatagramSize()), '\0');
                QHostAddress From;
                quint16 FromPort = 0;
                Hub.readDatagram(Datagram.data(), Datagram.size(), &From, &FromPort);
                for (const CardFrames::TRequest& Request : CardFrames::TakeRequests(Datagram)) {
                    std::vector<std::pair<size_t, QByteArray>> Later;
                    for (size_t Card = 0; Card < FHandlers.size(); ++Card) {
                        {
                            std::lock_guard Lock(FMutex);
                            FRequests[Card].push_back(Request);
                        }
                        for (const TPeerAnswer& Answer : FHandlers[Card](Request)) {
                            if (Answer.AfterOthers)
                                Later.emplace_back(Card, Answer.Bytes);
                            else
                                Cards[Card]->writeDatagram(Answer.Bytes, From, FromPort);
                        }
                    }
                    for (const auto& [Card, Bytes] : Later)
                        Cards[Card]->writeDatagram(Bytes, From, FromPort);
                }
            }
        }
    }

    std::vector<TPeerHandler> FHandlers;
    quint16 FPort = 0;
    std::atomic<bool> FStop{false};
    std::thread FThread;
    mutable std::mutex FMutex;
    std::vector<std::vector<CardFrames::TRequest>> FRequests;
};
