// The GPRS link: frames go to a terminal (a DTU id) through a data-centre
// server, by the GPRS library in use (GprsHelper2). A receive thread polls
// the library for the terminal's data and the server's notices.
#pragma once

#include "card/protocol/links/igprslibrary.h"
#include "card/protocol/links/processorbase.h"

#include <QString>
#include <atomic>
#include <memory>
#include <thread>

class GprsProcessor : public ProcessorBase
{
public:
    // The pause between two polls that found nothing (milliseconds).
    static constexpr int PollIntervalMs = 10;

    GprsProcessor() = default;
    ~GprsProcessor() override;

    // Parameter must be a TGprsParameterInfo. Connects to the server (and
    // signs in when authentication is on); raises ELedException with the
    // message text "Comm.GprsConnectError" or "Comm.GprsValidateError" when
    // that fails, EProtocolError for another parameter kind.
    void Create(const ProtocolParameterInfo& Parameter, int TimeoutMs) override;
    // Starts the receive thread; false without a connection.
    bool Open() override;
    // Closes the connection and waits for the receive thread.
    void Close() override;

protected:
    void WriteBytes(const QByteArray& Frame) override;

private:
    void ReceiveLoop();
    void StopThread();

    std::shared_ptr<IGprsLibrary> FLibrary;
    QString FModemId;
    int FHandle = 0;
    std::atomic<bool> FStopRequested{false};
    std::thread FReceiveThread;
};
