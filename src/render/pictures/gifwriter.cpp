#include "render/pictures/gifwriter.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int MinCodeSize = 8; // 256-colour pixels
constexpr int ClearCode = 1 << MinCodeSize;
constexpr int EndCode = ClearCode + 1;
constexpr int FirstFreeCode = ClearCode + 2;
constexpr int MaxCode = 4095; // 12-bit codes

void PutWord(QByteArray& AOut, int AValue)
{
    AOut.append(char(AValue & 0xFF));
    AOut.append(char((AValue >> 8) & 0xFF));
}

// Codes of variable width packed least significant bit first into data
// sub-blocks of at most 255 bytes.
class TCodeWriter
{
public:
    explicit TCodeWriter(QByteArray& AOut) : FOut(AOut) {}

    void Put(int ACode, int AWidth)
    {
        FBits |= quint32(ACode) << FBitCount;
        FBitCount += AWidth;
        while (FBitCount >= 8) {
            PutByte(quint8(FBits & 0xFF));
            FBits >>= 8;
            FBitCount -= 8;
        }
    }

    // Writes what is left and the block terminator.
    void Finish()
    {
        if (FBitCount > 0)
            PutByte(quint8(FBits & 0xFF));
        FBits = 0;
        FBitCount = 0;
        FlushBlock();
        FOut.append(char(0));
    }

private:
    void PutByte(quint8 AByte)
    {
        FBlock[FBlockSize++] = char(AByte);
        if (FBlockSize == 255)
            FlushBlock();
    }
    void FlushBlock()
    {
        if (FBlockSize == 0)
            return;
        FOut.append(char(FBlockSize));
        FOut.append(FBlock, FBlockSize);
        FBlockSize = 0;
    }

    QByteArray& FOut;
    quint32 FBits = 0;
    int FBitCount = 0;
    char FBlock[255] = {};
    int FBlockSize = 0;
};

// LZW as GIF decoders expect it: a clear code first, the code width grows
// when the next code to be assigned no longer fits, and the table starts
// again (with a clear code) when it is full.
void Compress(const QImage& APixels, QByteArray& AOut)
{
    AOut.append(char(MinCodeSize));
    TCodeWriter Writer(AOut);
    std::vector<qint16> Table(size_t(MaxCode + 1) * 256, -1);
    int NextCode = FirstFreeCode;
    int CodeWidth = MinCodeSize + 1;

    auto Output = [&](int ACode) {
        Writer.Put(ACode, CodeWidth);
        if (NextCode >= (1 << CodeWidth) && CodeWidth < 12)
            ++CodeWidth;
    };

    Output(ClearCode);
    int Prefix = -1;
    for (int Y = 0; Y < APixels.height(); ++Y) {
        const uchar* Row = APixels.constScanLine(Y);
        for (int X = 0; X < APixels.width(); ++X) {
            const int Pixel = Row[X];
            if (Prefix < 0) {
                Prefix = Pixel;
                continue;
            }
            const size_t Key = size_t(Prefix) * 256 + size_t(Pixel);
            if (Table[Key] >= 0) {
                Prefix = Table[Key];
                continue;
            }
            Output(Prefix);
            Prefix = Pixel;
            if (NextCode >= MaxCode) {
                Output(ClearCode);
                std::fill(Table.begin(), Table.end(), qint16(-1));
                NextCode = FirstFreeCode;
                CodeWidth = MinCodeSize + 1;
            } else {
                Table[Key] = qint16(NextCode++);
            }
        }
    }
    if (Prefix >= 0)
        Output(Prefix);
    Output(EndCode);
    Writer.Finish();
}

} // namespace

TGifWriter::TGifWriter(const QList<QRgb>& AColorTable) : FColorTable(AColorTable.mid(0, 256))
{
    if (FColorTable.isEmpty())
        FColorTable = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
}

bool TGifWriter::AddFrame(const QImage& AFrame, int ADelayMs)
{
    if (AFrame.isNull())
        return false;
    if (!FFrames.isEmpty() && AFrame.size() != FFrames.first().Pixels.size())
        return false;
    if (AFrame.width() > 65535 || AFrame.height() > 65535)
        return false;
    TFrame Frame;
    Frame.Pixels = AFrame.convertToFormat(QImage::Format_RGB32)
                       .convertToFormat(QImage::Format_Indexed8, FColorTable, Qt::ThresholdDither | Qt::AvoidDither);
    Frame.DelayCs = std::clamp(ADelayMs / 10, 0, 65535);
    FFrames.append(Frame);
    return true;
}

QByteArray TGifWriter::ToByteArray() const
{
    if (FFrames.isEmpty())
        return {};
    QByteArray Out("GIF89a");
    const QSize Size = FFrames.first().Pixels.size();
    PutWord(Out, Size.width());
    PutWord(Out, Size.height());
    Out.append(char(0xF7)); // global colour table of 256 entries, 8 bits per primary
    Out.append(char(0));    // background colour index
    Out.append(char(0));    // square pixels
    for (int I = 0; I < 256; ++I) {
        const QRgb C = I < FColorTable.size() ? FColorTable[I] : qRgb(0, 0, 0);
        Out.append(char(qRed(C)));
        Out.append(char(qGreen(C)));
        Out.append(char(qBlue(C)));
    }
    // Loop for ever.
    Out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16);
    PutWord(Out, 0);
    Out.append(char(0));

    for (const TFrame& Frame : FFrames) {
        // Graphic control: each frame replaces the whole picture, no transparency.
        Out.append("\x21\xF9\x04", 3);
        Out.append(char(1 << 2)); // disposal: leave in place
        PutWord(Out, Frame.DelayCs);
        Out.append(char(0));
        Out.append(char(0));
        // Image descriptor: the whole screen, no local colour table, not interlaced.
        Out.append(char(0x2C));
        PutWord(Out, 0);
        PutWord(Out, 0);
        PutWord(Out, Size.width());
        PutWord(Out, Size.height());
        Out.append(char(0));
        Compress(Frame.Pixels, Out);
    }
    Out.append(char(0x3B));
    return Out;
}
