// The tests' card behind a pseudo-terminal pair: the program opens the
// terminal side as its serial port; the card reads and answers on the
// master side, on a thread of its own.
#pragma once

#include "cardpeer.h"

#include <QString>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

class PtyCardPeer
{
public:
    // When the card writes an answer: at once, when its next request has
    // come in (before that request's answers), or once the program has
    // closed the terminal side (where it then waits for the next open).
    enum class TRelease { Now, WithNextRequest, WhenClosed };
    // The release of the Answer-th answer (from 0) to the Index-th request
    // (from 0); without one every answer goes at once.
    using TAnswerRelease = std::function<TRelease(int Index, int Answer)>;

    explicit PtyCardPeer(TPeerHandler Handler = AcknowledgeAll, TAnswerRelease Release = {})
        : FHandler(std::move(Handler)), FRelease(std::move(Release))
    {
        FMaster = posix_openpt(O_RDWR | O_NOCTTY);
        if (FMaster < 0 || grantpt(FMaster) != 0 || unlockpt(FMaster) != 0)
            return;
        // A raw line from the start, as a serial line is: what the card
        // writes while the program has the port closed waits there as it
        // is, neither echoed back nor held for a line end.
        termios Settings{};
        if (tcgetattr(FMaster, &Settings) == 0) {
            cfmakeraw(&Settings);
            tcsetattr(FMaster, TCSANOW, &Settings);
        }
        const char* Name = ptsname(FMaster);
        if (!Name)
            return;
        FDevice = QString::fromLocal8Bit(Name);
        FThread = std::thread([this] { Run(); });
    }
    ~PtyCardPeer()
    {
        FStop = true;
        if (FThread.joinable())
            FThread.join();
        if (FMaster >= 0)
            close(FMaster);
    }

    // The terminal's device path; empty when no pair could be made.
    const QString& Device() const { return FDevice; }
    // Pulls the line: the card closes its side and answers no more, as when
    // a USB adapter is unplugged. Callable from the handler.
    void HangUp() { FHangUp = true; }
    std::vector<CardFrames::TRequest> Requests() const
    {
        std::lock_guard Lock(FMutex);
        return FRequests;
    }
    // How many answers the card has written so far.
    int AnswersWritten() const { return FAnswersWritten.load(); }

private:
    void Write(std::vector<QByteArray>& AAnswers)
    {
        for (const QByteArray& Bytes : AAnswers)
            if (write(FMaster, Bytes.constData(), size_t(Bytes.size())) >= 0)
                ++FAnswersWritten;
        AAnswers.clear();
    }

    void Run()
    {
        QByteArray Stream;
        std::vector<QByteArray> Now;
        std::vector<QByteArray> WithNextRequest;
        std::vector<QByteArray> WhenClosed;
        int Index = 0;
        while (!FStop) {
            if (FHangUp) {
                close(FMaster);
                FMaster = -1;
                return;
            }
            pollfd Poll{FMaster, POLLIN, 0};
            if (poll(&Poll, 1, 20) <= 0 || !(Poll.revents & POLLIN)) {
                // A closed terminal side reports a hang-up at once.
                if (Poll.revents & POLLHUP) {
                    Write(WhenClosed);
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
                continue;
            }
            char Chunk[4096];
            const ssize_t Read = read(FMaster, Chunk, sizeof Chunk);
            if (Read <= 0)
                continue;
            Stream.append(Chunk, Read);
            for (const CardFrames::TRequest& Request : CardFrames::TakeRequests(Stream)) {
                {
                    std::lock_guard Lock(FMutex);
                    FRequests.push_back(Request);
                }
                Write(WithNextRequest);
                int Answer = 0;
                for (const TPeerAnswer& Each : FHandler(Request)) {
                    switch (FRelease ? FRelease(Index, Answer++) : TRelease::Now) {
                    case TRelease::Now: Now.push_back(Each.Bytes); break;
                    case TRelease::WithNextRequest: WithNextRequest.push_back(Each.Bytes); break;
                    case TRelease::WhenClosed: WhenClosed.push_back(Each.Bytes); break;
                    }
                }
                ++Index;
                Write(Now);
            }
        }
    }

    TPeerHandler FHandler;
    TAnswerRelease FRelease;
    std::atomic<int> FAnswersWritten{0};
    int FMaster = -1;
    QString FDevice;
    std::atomic<bool> FStop{false};
    std::atomic<bool> FHangUp{false};
    std::thread FThread;
    mutable std::mutex FMutex;
    std::vector<CardFrames::TRequest> FRequests;
};
