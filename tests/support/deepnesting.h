// Files nested far deeper than any real one, and a thread with a small stack
// to read them on: a reader or writer that walks such a document by
// recursion runs out of that stack at once instead of passing by luck on a
// main thread's large one.
#pragma once

#include <QByteArray>
#include <QThread>

#include <functional>
#include <memory>

namespace DeepNesting {

// "<ARoot>" + AInside + ADepth levels of "<a>" around "deep" + "</ARoot>":
// a document whose elements nest ADepth + 1 deep.
inline QByteArray Document(const QByteArray& ARoot, int ADepth, const QByteArray& AInside = QByteArray())
{
    QByteArray Text = "<" + ARoot + ">" + AInside;
    Text.reserve(Text.size() + qsizetype(ADepth) * 7 + 32);
    for (int I = 0; I < ADepth; ++I)
        Text += "<a>";
    Text += "deep";
    for (int I = 0; I < ADepth; ++I)
        Text += "</a>";
    return Text + "</" + ARoot + ">";
}

// Runs AWork on a thread with a 512 KB stack and waits for it to end,
// without a bound of its own: a reader that hangs is stopped by CTest's
// timeout.
inline void RunOnSmallStack(const std::function<void()>& AWork)
{
    std::unique_ptr<QThread> Thread(QThread::create(AWork));
    Thread->setStackSize(512 * 1024);
    Thread->start();
    Thread->wait();
}

} // namespace DeepNesting
