// Frames as a card writes and reads them, built here by hand so that the
// tests do not check the program's frame code against itself.
#pragma once

#include <QByteArray>
#include <QList>
#include <optional>

namespace CardFrames {

inline QByteArray Checksum(const QByteArray& Bytes)
{
    unsigned Sum = 0;
    for (const char C : Bytes)
        Sum += quint8(C);
    return QByteArray::number(Sum % 256, 16).toUpper().rightJustified(2, '0');
}

// A reply frame: "0000" then "0001".
inline QByteArray Reply(int Code, const QByteArray& Body)
{
    QByteArray Frame = "SGB00000001" + QByteArray::number(Code).rightJustified(4, '0')
                       + QByteArray::number(Body.size()).rightJustified(4, '0') + Body + "SGE";
    return Frame + Checksum(Frame);
}

// A reply frame whose checksum does not match (as if damaged on the way):
// the program takes no such frame and asks again at once.
inline QByteArray GarbledReply(int Code, const QByteArray& Body)
{
    QByteArray Frame = Reply(Code, Body);
    Frame[Frame.size() - 1] = 'Z'; // no hexadecimal digit
    return Frame;
}

struct TRequest
{
    int Code = -1;
    QByteArray Body;
    // The port the request came from (set by the tests' UDP cards).
    quint16 FromPort = 0;
};

// Takes every whole request frame off the front of Stream (bytes before a
// start marker are dropped).
inline QList<TRequest> TakeRequests(QByteArray& Stream)
{
    QList<TRequest> Requests;
    for (;;) {
        const qsizetype Start = Stream.indexOf("SGB");
        if (Start < 0) {
            Stream = Stream.right(2);
            return Requests;
        }
        Stream.remove(0, Start);
        if (Stream.size() < 24)
            return Requests;
        const int Length = Stream.mid(15, 4).toInt();
        if (Stream.size() < Length + 24)
            return Requests;
        Requests.append({Stream.mid(11, 4).toInt(), Stream.mid(19, Length)});
        Stream.remove(0, Length + 24);
    }
}

} // namespace CardFrames
