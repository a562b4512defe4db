// Sends a 1 MB file over loopback UDP to a card that answers every packet at
// once, at the frame lengths a screen can use, from a worker thread as the
// program does. Each iteration also bounces as
// many datagrams of the frame length off a trivial echo peer, one at a time
// (the round trip loopback UDP itself costs), and the counters compare the
// two: packet_us is the transfer's time per packet, echo_us the echo's round
// trip, x_echo their ratio.
#include "card/cardpeer.h"
#include "card/protocol/links/linkmodule.h"
#include "card/protocol/protocolhelper.h"
#include "card/protocol/protocolmanager.h"
#include "model/screen/monitorinfo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkProxy>
#include <QUdpSocket>
#include <benchmark/benchmark.h>

#include <atomic>
#include <future>
#include <thread>

namespace {

// Sends every datagram straight back to where it came from.
class EchoPeer
{
public:
    EchoPeer()
    {
        std::promise<quint16> Bound;
        std::future<quint16> Port = Bound.get_future();
        FThread = std::thread([this, &Bound] {
            QUdpSocket Socket;
            Socket.setProxy(QNetworkProxy::NoProxy);
            Socket.bind(QHostAddress(QHostAddress::LocalHost), 0);
            Bound.set_value(Socket.localPort());
            QByteArray Datagram(65536, '\0');
            while (!FStop) {
                if (!Socket.waitForReadyRead(20))
                    continue;
                while (Socket.hasPendingDatagrams()) {
                    QHostAddress From;
                    quint16 FromPort = 0;
                    const qint64 Size = Socket.readDatagram(Datagram.data(), Datagram.size(), &From, &FromPort);
                    if (Size >= 0)
                        Socket.writeDatagram(Datagram.constData(), Size, From, FromPort);
                }
            }
        });
        FPort = Port.get();
    }
    ~EchoPeer()
    {
        FStop = true;
        FThread.join();
    }
    quint16 Port() const { return FPort; }

private:
    std::atomic<bool> FStop{false};
    std::thread FThread;
    quint16 FPort = 0;
};

// Seconds for Count round trips of a FrameLength-byte datagram to Peer.
double EchoRoundTrips(QUdpSocket& Socket, const EchoPeer& Peer, int FrameLength, int Count)
{
    const QByteArray Datagram(FrameLength, 'e');
    QByteArray Answer(65536, '\0');
    QElapsedTimer Clock;
    Clock.start();
    for (int I = 0; I < Count; ++I) {
        Socket.writeDatagram(Datagram, QHostAddress(QHostAddress::LocalHost), Peer.Port());
        while (!Socket.hasPendingDatagrams())
            if (!Socket.waitForReadyRead(1000))
                return -1;
        Socket.readDatagram(Answer.data(), Answer.size());
    }
    return double(Clock.nsecsElapsed()) / 1e9;
}

void BM_SendFileOverLoopbackUdp(benchmark::State& State)
{
    const int FrameLength = int(State.range(0));
    UdpCardPeer Card;
    EchoPeer Echo;
    QUdpSocket EchoClient;
    EchoClient.setProxy(QNetworkProxy::NoProxy);
    EchoClient.bind(QHostAddress(QHostAddress::LocalHost), 0);
    TMonitorInfo Screen;
    TCommunicationParameter* Link = Screen.CommunicationParameter();
    Link->SetProtocolType(TProtocolType::Udp);
    Link->NetWorkParameterInfo()->SetIp(QStringLiteral("127.0.0.1"));
    Link->NetWorkParameterInfo()->SetPort(Card.Port());
    Link->SetFrameLength(FrameLength);
    const QByteArray File(1024 * 1024, 'x');
    const int Packets = int(File.size() / ProtocolHelper::GetPacketDataSize(FrameLength)) + 1;
    ProtocolManager Manager;
    double SendSeconds = 0;
    double EchoSeconds = 0;
    for (auto _ : State) {
        // The program sends from a worker thread (the send dialog's worker).
        ProtocolManager::TResult Result;
        double Seconds = 0;
        std::thread Worker([&] {
            QElapsedTimer Clock;
            Clock.start();
            Result = Manager.SendFile(Screen, ProtocolManager::FileContent, File, QStringLiteral("bench.bin"));
            Seconds = double(Clock.nsecsElapsed()) / 1e9;
        });
        Worker.join();
        if (!Result || !Result->Succeeded()) {
            State.SkipWithError("the transfer failed");
            break;
        }
        const double Echoed = EchoRoundTrips(EchoClient, Echo, FrameLength, Packets);
        if (Echoed < 0) {
            State.SkipWithError("the echo peer did not answer");
            break;
        }
        State.SetIterationTime(Seconds);
        SendSeconds += Seconds;
        EchoSeconds += Echoed;
    }
    const double Iterations = double(qMax<qint64>(1, State.iterations()));
    State.SetBytesProcessed(State.iterations() * File.size());
    State.counters["packets"] = double(Card.Count()) / Iterations;
    State.counters["packet_us"] = SendSeconds * 1e6 / (Iterations * Packets);
    State.counters["echo_us"] = EchoSeconds * 1e6 / (Iterations * Packets);
    State.counters["x_echo"] = EchoSeconds > 0 ? SendSeconds / EchoSeconds : 0;
}

} // namespace

BENCHMARK(BM_SendFileOverLoopbackUdp)
    ->Arg(256)
    ->Arg(512)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();

int main(int argc, char** argv)
{
    QCoreApplication App(argc, argv);
    LinkModule::SetModuleFolder(QStringLiteral(LEDSIGN_LINK_MODULE_DIR));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
