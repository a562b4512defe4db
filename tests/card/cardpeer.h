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
#include <mutex>
#include <thread>
#include <vector>

// What the card sends back for one request: whole datagrams (or chunks for a
// serial line), each from the card's own port unless Foreign is set.
struct TPeerAnswer
{
    QByteArray Bytes;
    bool Foreign = false;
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
                for (const CardFrames::TRequest& Request : CardFrames::TakeRequests(Datagram)) {
                    std::vector<TPeerAnswer> Answers;
                    {
                        std::lock_guard Lock(FMutex);
                        FRequests.push_back(Request);
                    }
                    Answers = FHandler(Request);
                    for (const TPeerAnswer& Answer : Answers)
                        (Answer.Foreign ? Foreign : Socket).writeDatagram(Answer.Bytes, From, FromPort);
                }
            }
        }
    }

    TPeerHandler FHandler;
    QHostAddress FAddress;
    quint16 FPort = 0;
    std::atomic<bool> FStop{false};
    std::thread FThread;
    mutable std::mutex FMutex;
    std::vector<CardFrames::TRequest> FRequests;
};
