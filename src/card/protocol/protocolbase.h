// The base of every request message: a code, a body and the direction of the
// frame. Build writes the whole frame, which a link then takes as it is.
#pragma once

#include <QByteArray>

class ProtocolBase
{
public:
    explicit ProtocolBase(quint16 Code) : Code(Code) {}
    virtual ~ProtocolBase() = default;

    // False: "0001" then "0000"; true: "0000" then "0001".
    bool DirectionFlag = false;
    // Body length in bytes as the header states it.
    int BodyLength = 0;
    quint16 Code;

    // The frame: header, body, end marker and checksum (BodyLength + 24
    // bytes). Raises EProtocolError when the code or the body does not fit
    // the frame's four-digit fields.
    QByteArray Build();
    // Reads the body of a frame back into the message's fields; the base does
    // nothing. Raises EProtocolError on a body too short for the fields.
    virtual void ReadBody(const QByteArray& Body) {}

protected:
    // Sets BodyLength from the body when the body decides it.
    virtual void PrepareBody() {}
    // Appends exactly BodyLength bytes to Frame.
    virtual void WriteBody(QByteArray& Frame) const = 0;

private:
    void WriteHeader(QByteArray& Frame) const;
    static void WriteTrailer(QByteArray& Frame);
};
