// The card frame's fixed parts and limits, the message codes a reply may
// carry, text conversion for message bodies (written in the GBK code page,
// 936; replies read as UTF-8 first) and the helpers that read reply bodies. Also the frame lengths of file transfers.
#pragma once

#include "common/core/ledexception.h"

#include <QByteArray>
#include <QString>

// A message body that cannot be built or read: text outside the code page,
// a field that does not fit the frame, a frame length too short for data.
class EProtocolError : public ELedException
{
public:
    using ELedException::ELedException;
};

class ProtocolHelper
{
public:
    ProtocolHelper() = delete;

    // Frame layout (bytes): start marker, two direction words, code and body
    // length (four decimal digits each), body, end marker, two hex digits of
    // the byte sum.
    static constexpr char StartMarker[] = "SGB";
    static constexpr char EndMarker[] = "SGE";
    static constexpr int MarkerLength = 3;
    static constexpr int WordLength = 4;
    static constexpr int HeaderLength = 19;   // start marker to body
    static constexpr int FrameOverhead = 24;  // header, end marker, checksum
    static constexpr int MaxBodyLength = 9999;
    static constexpr int MaxCode = 9999;
    // A file packet's name and offset in front of its data.
    static constexpr int FileNameLength = 16;
    static constexpr int PacketHeaderLength = 20;
    // The code page of every text body.
    static constexpr int TextCodePage = 936;
    // A reply carries the request's code, or that code plus this.
    static constexpr int ReplyCodeOffset = 5000;

    // The two upper-case hex digits of the byte sum of Bytes modulo 256.
    static QByteArray ChecksumText(QByteArrayView Bytes);
    // Code or a length as the frame writes it: four decimal digits.
    static QByteArray FourDigits(int Value);

    // Whether a reply may carry Code: 0-5, 7, 9, 10, 20, 21, 50-52, 54,
    // 80-87, the same plus 5000, and 5057.
    static bool IsValidMessageCode(quint16 Code);

    // Text in the body code page. Raises EProtocolError for a character the
    // code page cannot represent; the message never names the character.
    static QByteArray EncodeText(const QString& Text);
    // Body bytes as text; *Ok is false (and the text empty) when the bytes
    // are not valid in the code page.
    static QString DecodeText(const QByteArray& Bytes, bool* Ok = nullptr);

    // A reply body as text: UTF-8 when the bytes are valid UTF-8, else the
    // body code page when they are valid there (cards that send it), else
    // their ASCII characters with "?" for every other byte. Never fails.
    static QString BytesToString(const QByteArray& Bytes);
    // A reply body as a decimal integer (surrounding blanks allowed); false
    // when it is anything else.
    static bool BytesToInt(const QByteArray& Bytes, qint64& Value);
    // The item of a comma-separated reply whose first character is Key: for
    // "P" and "R" the rest of the item, for "S" its first 14 characters; any
    // other key, or a missing item, gives the empty text.
    static QString FindReplyItem(const QByteArray& Bytes, const QString& Key);

    // The data bytes one file packet carries in a frame of FrameLength bytes.
    static int GetPacketDataSize(int FrameLength) { return FrameLength - FrameOverhead - PacketHeaderLength; }
    // The frame lengths a file transfer may use: long enough for data, short
    // enough for the body limit.
    static bool IsValidFrameLength(int FrameLength);

    // The frame length of the last file transfer (512 at start; shared by
    // every manager of the process).
    static int GetFrameLength();
    static void SetFrameLength(int FrameLength);
    // The frame length of file transfers through the group server.
    static constexpr int GetColonyFrameLength() { return 512; }
};
