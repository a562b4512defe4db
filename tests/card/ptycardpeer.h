// The tests' card behind a pseudo-terminal pair: the program opens the
// terminal side as its serial port; the card reads and answers on the
// master side, on a thread of its own.
#pragma once

#include "cardpeer.h"

#include <QString>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

class PtyCardPeer
{
public:
    // How long after its Index-th request (from 0) the card writes the
    // answers to it, in milliseconds; meanwhile it goes on reading.
    using TAnswerDelay = std::function<int(int Index)>;

    explicit PtyCardPeer(TPeerHandler Handler = AcknowledgeAll, TAnswerDelay Delay = {})
        : FHandler(std::move(Handler)), FDelay(std::move(Delay))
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
    using TClock = std::chrono::steady_clock;
    struct TDueAnswer
    {
        TClock::time_point Due;
        QByteArray Bytes;
    };

    void WriteDueAnswers(std::deque<TDueAnswer>& Pending)
    {
        while (!Pending.empty() && Pending.front().Due <= TClock::now()) {
            const QByteArray& Bytes = Pending.front().Bytes;
            if (write(FMaster, Bytes.constData(), size_t(Bytes.size())) >= 0)
                ++FAnswersWritten;
            Pending.pop_front();
        }
    }

    void Run()
    {
        QByteArray Stream;
        std::deque<TDueAnswer> Pending; // in the order they fall due
        int Index = 0;
        while (!FStop) {
            if (FHangUp) {
                close(FMaster);
                FMaster = -1;
                return;
            }
            WriteDueAnswers(Pending);
            int WaitMs = 20;
            if (!Pending.empty()) {
                const auto Left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(Pending.front().Due - TClock::now());
                WaitMs = int(std::clamp<qint64>(Left.count(), 0, 20));
            }
            pollfd Poll{FMaster, POLLIN, 0};
            if (poll(&Poll, 1, WaitMs) <= 0 || !(Poll.revents & POLLIN)) {
                // A closed terminal side reports a hang-up at once.
                if (Poll.revents & POLLHUP)
                    std::this_thread::sleep_for(std::chrono::milliseconds(WaitMs));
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
                const auto Due = TClock::now() + std::chrono::milliseconds(FDelay ? FDelay(Index) : 0);
                ++Index;
                for (const TPeerAnswer& Answer : FHandler(Request)) {
                    auto At = std::upper_bound(Pending.begin(), Pending.end(), Due,
                                               [](TClock::time_point T, const TDueAnswer& A) { return T < A.Due; });
                    Pending.insert(At, {Due, Answer.Bytes});
                }
            }
            WriteDueAnswers(Pending);
        }
    }

    TPeerHandler FHandler;
    TAnswerDelay FDelay;
    std::atomic<int> FAnswersWritten{0};
    int FMaster = -1;
    QString FDevice;
    std::atomic<bool> FStop{false};
    std::atomic<bool> FHangUp{false};
    std::thread FThread;
    mutable std::mutex FMutex;
    std::vector<CardFrames::TRequest> FRequests;
};
