// Sends a 1 MB file over loopback UDP to a card that answers every packet at
// once, at the frame lengths a screen can use; reports bytes per second.
#include "card/cardpeer.h"
#include "card/protocol/protocolmanager.h"
#include "model/screen/monitorinfo.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

static void BM_SendFileOverLoopbackUdp(benchmark::State& State)
{
    UdpCardPeer Card;
    TMonitorInfo Screen;
    TCommunicationParameter* Link = Screen.CommunicationParameter();
    Link->SetProtocolType(TProtocolType::Udp);
    Link->NetWorkParameterInfo()->SetIp(QStringLiteral("127.0.0.1"));
    Link->NetWorkParameterInfo()->SetPort(Card.Port());
    Link->SetFrameLength(int(State.range(0)));
    const QByteArray File(1024 * 1024, 'x');
    ProtocolManager Manager;
    for (auto _ : State) {
        const auto Result = Manager.SendFile(Screen, ProtocolManager::FileContent, File, QStringLiteral("bench.bin"));
        if (!Result->Succeeded()) {
            State.SkipWithError("the transfer failed");
            break;
        }
    }
    State.SetBytesProcessed(State.iterations() * File.size());
    State.counters["packets"] = double(Card.Count()) / double(qMax<qint64>(1, State.iterations()));
}
BENCHMARK(BM_SendFileOverLoopbackUdp)->Arg(256)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
