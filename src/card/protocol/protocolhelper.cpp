/*
 * Shared helpers for card frames. They write the checksum and four-digit fields, accept reply
 * codes, and convert body text through code page 936 with a round-trip check. They also read
 * integers and keyed items from reply bodies and hold the process-wide file-transfer frame length.
 */
#include "card/protocol/protocolhelper.h"

#include "render/richtext/rtfcodepages.h"

#include <QStringDecoder>
#include <QStringList>
#include <atomic>

namespace {

// Atomic, so any thread can read or set the length without a lock.
std::atomic<int> GFrameLength{512};

} // namespace

QByteArray ProtocolHelper::ChecksumText(QByteArrayView Bytes)
{
    quint8 Sum = 0;
    for (const char C : Bytes)
        Sum = quint8(Sum + quint8(C));
    // The sum wraps at 256: bytes adding up to 0x1A3 give "A3", and a sum of 0x0A is padded to
    // "0A".
    return QByteArray::number(Sum, 16).toUpper().rightJustified(2, '0');
}

QByteArray ProtocolHelper::FourDigits(int Value)
{
    // rightJustified does not truncate, so 57 becomes "0057" but 12345 stays five digits; Build
    // rejects such values first.
    return QByteArray::number(Value).rightJustified(WordLength, '0');
}

bool ProtocolHelper::IsValidMessageCode(quint16 Code)
{
    // 5057 is accepted on its own; 57 and 10057 are not.
    if (Code == ReplyCodeOffset + 57)
        return true;
    const int Base = Code >= ReplyCodeOffset ? Code - ReplyCodeOffset : Code;
    return (Base >= 0 && Base <= 5) || Base == 7 || Base == 9 || Base == 10 || Base == 20 || Base == 21
           || (Base >= 50 && Base <= 52) || Base == 54 || (Base >= 80 && Base <= 87);
}

QByteArray ProtocolHelper::EncodeText(const QString& Text)
{
    QByteArray Bytes;
    Bytes.reserve(Text.size());
    for (qsizetype Index = 0; Index < Text.size();) {
        const QChar C = Text.at(Index);
        if (C.unicode() < 0x80) {
            Bytes.append(char(C.unicode()));
            ++Index;
            continue;
        }
        // A surrogate pair is encoded together. A lone high surrogate at the end goes alone.
        const qsizetype Units = C.isHighSurrogate() && Index + 1 < Text.size() ? 2 : 1;
        const QByteArray Encoded = RtfCodePages::EncodeChar(QStringView(Text).mid(Index, Units), TextCodePage);
        // The text may be a password: the message names no character.
        if (Encoded.isEmpty())
            throw EProtocolError(
                QStringLiteral("The text holds a character that code page %1 cannot represent").arg(TextCodePage));
        Bytes.append(Encoded);
        Index += Units;
    }
    return Bytes;
}

QString ProtocolHelper::DecodeText(const QByteArray& Bytes, bool* Ok)
{
    QString Text = RtfCodePages::Decode(Bytes, TextCodePage);
    // Invalid bytes decode to U+FFFD, which the code page cannot encode; a
    // sequence cut off at the end vanishes, which the round trip shows.
    bool Valid = !Text.contains(QChar::ReplacementCharacter);
    if (Valid) {
        try {
            // Equal bytes after re-encoding prove that nothing was dropped or altered in decoding.
            Valid = EncodeText(Text) == Bytes;
        } catch (const EProtocolError&) {
            Valid = false;
        }
    }
    if (Ok)
        *Ok = Valid;
    return Valid ? Text : QString();
}

QString ProtocolHelper::BytesToString(const QByteArray& Bytes)
{
    // Stateless decoding treats Bytes as complete, so hasError covers only this call.
    QStringDecoder Utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString Text = Utf8.decode(Bytes);
    if (!Utf8.hasError())
        return Text;
    bool Ok = false;
    Text = DecodeText(Bytes, &Ok);
    if (Ok)
        return Text;
    Text.clear();
    Text.reserve(Bytes.size());
    for (const char C : Bytes)
        Text.append(quint8(C) < 0x80 ? QChar::fromLatin1(C) : QLatin1Char('?'));
    return Text;
}

bool ProtocolHelper::BytesToInt(const QByteArray& Bytes, qint64& Value)
{
    const QString Text = BytesToString(Bytes).trimmed();
    if (Text.isEmpty())
        return false;
    bool Ok = false;
    Value = Text.toLongLong(&Ok, 10);
    return Ok;
}

QString ProtocolHelper::FindReplyItem(const QByteArray& Bytes, const QString& Key)
{
    const QStringList Items = BytesToString(Bytes).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& Item : Items) {
        // startsWith("") is true for every item, so the empty key is skipped explicitly.
        if (!Item.startsWith(Key) || Key.isEmpty())
            continue;
        // mid(1) drops one character, so only single-letter keys split correctly; the first
        // matching item decides. For example, "R5,P3" with "P" gives "3".
        const QString Rest = Item.mid(1);
        if (Key == QLatin1String("P") || Key == QLatin1String("R"))
            return Rest;
        if (Key == QLatin1String("S"))
            return Rest.left(14);
        return {};
    }
    return {};
}

bool ProtocolHelper::IsValidFrameLength(int FrameLength)
{
    // Data needs FrameLength above 44, and the body (FrameLength - 24) must stay at or below 9999,
    // so 45 to 10023 pass. For example, 512 gives 468 data bytes.
    return GetPacketDataSize(FrameLength) > 0 && FrameLength - FrameOverhead <= MaxBodyLength;
}

int ProtocolHelper::GetFrameLength()
{
    return GFrameLength.load();
}

void ProtocolHelper::SetFrameLength(int FrameLength)
{
    // The value is stored unchecked; IsValidFrameLength is a separate test.
    GFrameLength.store(FrameLength);
}
