// Writes animated GIF files (GIF89a): the built-in animated pictures are made
// with it, since Qt reads GIF but cannot write it. Every frame is mapped onto
// one colour table of up to 256 colours and compressed with LZW; the file
// loops for ever.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRgb>

class TGifWriter
{
public:
    // AColorTable: the colours of every frame (at most 256 are used; an empty
    // table gives black and white). Entry 0 is also the background colour.
    explicit TGifWriter(const QList<QRgb>& AColorTable);

    // Adds a frame shown for ADelayMs milliseconds (kept to hundredths of a
    // second, 0..655350). Each pixel takes the nearest colour of the table,
    // without dithering. Every frame must have the size of the first; a frame
    // of another size or an empty one is refused (false).
    bool AddFrame(const QImage& AFrame, int ADelayMs);
    int FrameCount() const { return int(FFrames.size()); }

    // The whole file; empty when no frame was added.
    QByteArray ToByteArray() const;

private:
    struct TFrame
    {
        QImage Pixels; // Format_Indexed8 on FColorTable
        int DelayCs = 0;
    };

    QList<QRgb> FColorTable;
    QList<TFrame> FFrames;
};
