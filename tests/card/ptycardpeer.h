// The tests' card behind a pseudo-terminal pair: the program opens the
// terminal side as its serial port; the card reads and answers on the
// master side, on a thread of its own.
#pragma once

#include "cardpeer.h"

#include <QString>
#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

class PtyCardPeer
{
public:
    explicit PtyCardPeer(TPeerHandler Handler = AcknowledgeAll) : FHandler(std::move(Handler))
    {
        FMaster = posix_openpt(O_RDWR | O_NOCTTY);
        if (FMaster < 0 || grantpt(FMaster) != 0 || unlockpt(FMaster) != 0)
            return;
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

private:
    void Run()
    {
        QByteArray Stream;
        while (!FStop) {
            if (FHangUp) {
                close(FMaster);
                FMaster = -1;
                return;
            }
            pollfd Poll{FMaster, POLLIN, 0};
            if (poll(&Poll, 1, 20) <= 0 || !(Poll.revents & POLLIN))
                continue;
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
                for (const TPeerAnswer& Answer : FHandler(Request))
                    if (write(FMaster, Answer.Bytes.constData(), size_t(Answer.Bytes.size())) < 0)
                        break;
            }
        }
    }

    TPeerHandler FHandler;
    int FMaster = -1;
    QString FDevice;
    std::atomic<bool> FStop{false};
    std::atomic<bool> FHangUp{false};
    std::thread FThread;
    mutable std::mutex FMutex;
    std::vector<CardFrames::TRequest> FRequests;
};
