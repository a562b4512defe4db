#include "common/graphics/picturestructure.h"

#include <QIODevice>
#include <QScopeGuard>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

// The bytes of a random-access device from where it is, read in blocks that
// grow from a small first one (headers are short) to 64 KB (a walk through
// image data takes few reads); a skip past what was read seeks instead of
// reading.
class TByteWalk
{
public:
    explicit TByteWalk(QIODevice& ADevice) : FDevice(ADevice) {}

    // The next byte; false at the end.
    bool Next(quint8& AByte)
    {
        if (FPos == FBlock.size() && !Refill())
            return false;
        AByte = quint8(FBlock.at(FPos++));
        return true;
    }
    // The next ACount bytes into AData; false when the device ends first.
    bool Take(char* AData, int ACount)
    {
        for (int I = 0; I < ACount; ++I) {
            quint8 Byte = 0;
            if (!Next(Byte))
                return false;
            AData[I] = char(Byte);
        }
        return true;
    }
    // Past ACount bytes; false when the device ends first.
    bool Skip(qint64 ACount)
    {
        const qint64 Held = FBlock.size() - FPos;
        if (ACount <= Held) {
            FPos += qsizetype(ACount);
            return true;
        }
        // Past what was read: from the device's place after the block.
        const qint64 Target = FDevice.pos() + (ACount - Held);
        FBlock.clear();
        FPos = 0;
        return Target <= FDevice.size() && FDevice.seek(Target);
    }
    // Past the next byte 0xFF; false when there is none.
    bool PastNextFF()
    {
        for (;;) {
            const void* At = std::memchr(FBlock.constData() + FPos, 0xFF, size_t(FBlock.size() - FPos));
            if (At) {
                FPos = static_cast<const char*>(At) - FBlock.constData() + 1;
                return true;
            }
            if (!Refill())
                return false;
        }
    }
    // After a byte 0xFF: past the fill bytes 0xFF that may follow it, the
    // code of the marker it starts; false at the end.
    bool MarkerCode(quint8& ACode)
    {
        do {
            if (!Next(ACode))
                return false;
        } while (ACode == 0xFF);
        return true;
    }

private:
    bool Refill()
    {
        FBlock = FDevice.read(FBlockSize);
        FBlockSize = std::min<qint64>(FBlockSize * 4, 64 * 1024);
        FPos = 0;
        return !FBlock.isEmpty();
    }

    QIODevice& FDevice;
    QByteArray FBlock;
    qsizetype FPos = 0;
    qint64 FBlockSize = 4 * 1024;
};

// The last ACount bytes of ADevice (fewer when it is shorter).
QByteArray Tail(QIODevice& ADevice, qint64 ACount)
{
    const qint64 From = std::max<qint64>(0, ADevice.size() - ACount);
    return ADevice.seek(From) ? ADevice.read(ACount) : QByteArray();
}

bool IsFrameHeader(quint8 ACode)
{
    // Start-of-frame codes: 0xC0 to 0xCF but for the Huffman tables (0xC4),
    // the extensions (0xC8) and the arithmetic conditioning (0xCC).
    return ACode >= 0xC0 && ACode <= 0xCF && ACode != 0xC4 && ACode != 0xC8 && ACode != 0xCC;
}

bool IsProgressive(quint8 AFrameCode)
{
    return AFrameCode == 0xC2 || AFrameCode == 0xC6 || AFrameCode == 0xCA || AFrameCode == 0xCE;
}

bool IsRestart(quint8 ACode)
{
    return ACode >= 0xD0 && ACode <= 0xD7;
}

} // namespace

TPictureStructure::TResult TPictureStructure::Of(QIODevice& ADevice, const QByteArray& AFormat)
{
    if (ADevice.isSequential() || !ADevice.isReadable())
        return {};
    const qint64 Was = ADevice.pos();
    const auto GoBack = qScopeGuard([&ADevice, Was] { ADevice.seek(Was); });
    if (AFormat == "jpeg" || AFormat == "jpg")
        return OfJpeg(ADevice);
    if (AFormat == "png")
        return OfPng(ADevice);
    if (AFormat == "bmp")
        return OfBitmap(ADevice);
    return {};
}

TPictureStructure::TResult TPictureStructure::OfJpeg(QIODevice& ADevice)
{
    // The end marker as the file's last bytes closes the picture (it shows
    // nowhere in image data); other last bytes may be a trailer after it.
    const bool EndsAtMarker = Tail(ADevice, 2) == QByteArray("\xFF\xD9", 2);
    TResult Result;
    Result.Whole = false;
    if (!ADevice.seek(0))
        return {};
    TByteWalk Bytes(ADevice);
    quint8 Byte = 0;
    quint8 Code = 0;
    // No start of a JPEG: its reader tells.
    if (!Bytes.Next(Byte) || Byte != 0xFF || !Bytes.Next(Code) || Code != 0xD8)
        return {};
    bool Progressive = false;
    int Components = 0;
    bool AtCode = false; // the image data of a scan ended at a marker whose code is read
    for (;;) {
        if (!AtCode) {
            // The next marker; bytes before it that are none are passed over,
            // as the decoder passes them.
            do {
                if (!Bytes.PastNextFF() || !Bytes.MarkerCode(Code))
                    return Result;
            } while (Code == 0x00);
        }
        AtCode = false;
        if (Code == 0xD9) { // the end of the picture
            Result.Whole = true;
            return Result;
        }
        if (Code == 0x01 || IsRestart(Code)) // markers without a segment
            continue;
        char Length[2];
        if (!Bytes.Take(Length, 2))
            return Result;
        qint64 Rest = qint64(qFromBigEndian<quint16>(Length)) - 2; // the length counts its own two bytes
        if (Rest < 0)
            return Result;
        if (IsFrameHeader(Code)) {
            // Precision, height, width, then the number of components.
            char Frame[6];
            if (Rest < 6 || !Bytes.Take(Frame, 6))
                return Result;
            Rest -= 6;
            Progressive = IsProgressive(Code);
            Components = quint8(Frame[5]);
        } else if (Code == 0xDA) {
            // The number of components the scan holds.
            quint8 InScan = 0;
            if (Rest < 1 || !Bytes.Next(InScan))
                return Result;
            --Rest;
            ++Result.Scans;
            if (Result.Scans == 1 && !Progressive && Components > 0 && InScan >= Components && EndsAtMarker) {
                // The decoder reads this one scan and refuses any other; the
                // end marker closes the file.
                Result.Whole = true;
                return Result;
            }
        }
        if (!Bytes.Skip(Rest))
            return Result;
        if (Code != 0xDA)
            continue;
        // The scan's image data, up to the next marker that is neither a
        // stuffed byte (0xFF 0x00) nor a restart marker.
        do {
            if (!Bytes.PastNextFF() || !Bytes.MarkerCode(Code))
                return Result;
        } while (Code == 0x00 || IsRestart(Code));
        AtCode = true;
    }
}

TPictureStructure::TResult TPictureStructure::OfPng(QIODevice& ADevice)
{
    // The end chunk: no data, its type and its check sum.
    static const QByteArray End("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
    const qint64 Size = ADevice.size();
    if (Tail(ADevice, 12) == End)
        return {};
    // Chunk after chunk, by their lengths, to the end chunk. The signature
    // is its reader's to check.
    qint64 At = 8;
    TResult Cut;
    Cut.Whole = false;
    while (At + 8 <= Size) {
        if (!ADevice.seek(At))
            return Cut;
        const QByteArray Header = ADevice.read(8); // length and type
        if (Header.size() < 8)
            return Cut;
        if (Header.mid(4) == "IEND")
            return {};
        // The chunk's data and its check sum.
        At += 8 + qint64(qFromBigEndian<quint32>(Header.constData())) + 4;
    }
    return Cut;
}

TPictureStructure::TResult TPictureStructure::OfBitmap(QIODevice& ADevice)
{
    if (!ADevice.seek(0))
        return {};
    const QByteArray Header = ADevice.read(38); // the file header and the first fields of the info header
    if (Header.size() < 26)
        return {};
    const char* Bytes = Header.constData();
    const qint64 DotsAt = qFromLittleEndian<quint32>(Bytes + 10);
    const quint32 InfoSize = qFromLittleEndian<quint32>(Bytes + 14);
    qint64 Width = 0;
    qint64 Height = 0;
    int BitsPerDot = 0;
    quint32 Compression = 0;
    quint32 ImageSize = 0;
    if (InfoSize == 12) { // the oldest header: 16-bit sides
        Width = qFromLittleEndian<quint16>(Bytes + 18);
        Height = qFromLittleEndian<quint16>(Bytes + 20);
        BitsPerDot = qFromLittleEndian<quint16>(Bytes + 24);
    } else if (InfoSize >= 40 && Header.size() >= 38) {
        Width = qFromLittleEndian<qint32>(Bytes + 18);
        Height = qAbs(qint64(qFromLittleEndian<qint32>(Bytes + 22))); // negative: rows from the top
        BitsPerDot = qFromLittleEndian<quint16>(Bytes + 28);
        Compression = qFromLittleEndian<quint32>(Bytes + 30);
        ImageSize = qFromLittleEndian<quint32>(Bytes + 34);
    } else {
        return {}; // a header its reader may know, or refuse
    }
    // Uncompressed dots (plain, or with colour masks) take whole rows of
    // 4-byte words; compressed ones the size the header gives, when it does.
    qint64 DotBytes = 0;
    if (Compression == 0 || Compression == 3 || Compression == 6) {
        if (Width <= 0 || BitsPerDot <= 0)
            return {};
        DotBytes = (Width * BitsPerDot + 31) / 32 * 4 * Height;
    } else {
        DotBytes = ImageSize;
    }
    TResult Result;
    Result.Whole = DotsAt + DotBytes <= ADevice.size();
    return Result;
}
