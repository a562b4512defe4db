// Small picture files for tests: good ones of each kind the editor adds, and
// files named as pictures that cannot be shown, each damaged in its own way.
#pragma once

#include "support/testfiles.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QtEndian>

namespace PictureFixtures {

// A 1 x 1 GIF: header, screen with a two-colour table, one image, trailer.
inline QByteArray Gif()
{
    static const unsigned char Bytes[] = {
        'G',  'I',  'F',  '8',  '9',  'a',  0x01, 0x00, 0x01, 0x00, 0x80, 0x00, // header and screen
        0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00,                               // colour table
        0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00,             // image descriptor
        0x02, 0x02, 0x44, 0x01, 0x00,                                           // image data
        0x3B};                                                                  // trailer
    return QByteArray(reinterpret_cast<const char*>(Bytes), int(sizeof(Bytes)));
}

// The GIF cut off inside its image data.
inline QByteArray TruncatedGif()
{
    return Gif().left(30);
}

// A GIF with its header, screen and colour table and the trailer, but no image.
inline QByteArray GifWithoutFrames()
{
    return Gif().left(19) + QByteArray(";");
}

// A GIF of a 2119 x 11264 screen without a colour table, cut after the
// first byte of its first frame's image data (26 bytes): a reader that takes
// what it got would make a blank picture of the whole screen.
inline QByteArray GifCutInFirstFrame()
{
    static const unsigned char Bytes[] = {
        'G',  'I',  'F',  '8',  '9',  'a',  0x47, 0x08, 0x00, 0x2C, 0x00, 0x00, 0x00, // header and screen
        0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00,                   // image descriptor
        0x02, 0x02, 0x44};                                                            // cut image data
    return QByteArray(reinterpret_cast<const char*>(Bytes), int(sizeof(Bytes)));
}

// The same GIF whose first frame ends at once: no image data at all.
inline QByteArray GifFirstFrameWithoutData()
{
    return GifCutInFirstFrame().left(24) + QByteArray("\0;", 2);
}

// The 1 x 1 GIF on a logical screen of AWidth x AHeight: its header declares
// the frame's size, its picture is the screen's.
inline QByteArray GifOnScreen(int AWidth, int AHeight)
{
    QByteArray Bytes = Gif();
    qToLittleEndian<quint16>(quint16(AWidth), Bytes.data() + 6);
    qToLittleEndian<quint16>(quint16(AHeight), Bytes.data() + 8);
    return Bytes;
}

// A small drawing in SVG, a format the editor does not offer (rendering a
// large one takes minutes).
inline QByteArray Svg()
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
           "<rect width=\"10\" height=\"10\" fill=\"red\"/></svg>\n";
}

// A small picture of AFormat ("PNG", "BMP", "JPG").
inline QByteArray Encoded(const char* AFormat)
{
    QImage Picture(4, 4, QImage::Format_RGB32);
    Picture.fill(Qt::red);
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Picture.save(&Buffer, AFormat);
    return Bytes;
}

// A 4 x 4 PNG of a colour of its own for each AIndex from 0 to 200.
inline QByteArray OwnColourPng(int AIndex)
{
    QImage Picture(4, 4, QImage::Format_RGB32);
    Picture.fill(QColor::fromRgb(20 * AIndex % 256, 90, 200 - AIndex));
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Picture.save(&Buffer, "PNG");
    return Bytes;
}

// A PNG of 48 x 32 dots in stripes of twelve colours, some near the few a
// one- or two-colour screen shows and some far from them, each stripe
// darker towards the bottom: a screen's colour filter changes its dots.
inline QByteArray ColourStripesPng()
{
    const QColor Stripes[] = {Qt::red,           Qt::green,           Qt::blue,             Qt::yellow,
                              Qt::white,         Qt::cyan,            Qt::magenta,          QColor(255, 128, 0),
                              QColor(64, 64, 64), QColor(128, 0, 255), QColor(0, 128, 64), QColor(200, 180, 150)};
    QImage Picture(48, 32, QImage::Format_RGB32);
    for (int X = 0; X < Picture.width(); ++X)
        for (int Y = 0; Y < Picture.height(); ++Y)
            Picture.setPixelColor(X, Y, Stripes[X / 4].darker(100 + 3 * Y));
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Picture.save(&Buffer, "PNG");
    return Bytes;
}

// Only the 54-byte header of a 24-bit BMP claiming AWidth x AHeight dots.
inline QByteArray BitmapHeaderOnly(int AWidth, int AHeight)
{
    QByteArray Bytes(54, '\0');
    Bytes[0] = 'B';
    Bytes[1] = 'M';
    qToLittleEndian<quint32>(54, Bytes.data() + 2);  // file size
    qToLittleEndian<quint32>(54, Bytes.data() + 10); // offset of the dots
    qToLittleEndian<quint32>(40, Bytes.data() + 14); // info header size
    qToLittleEndian<qint32>(AWidth, Bytes.data() + 18);
    qToLittleEndian<qint32>(AHeight, Bytes.data() + 22);
    qToLittleEndian<quint16>(1, Bytes.data() + 26);  // planes
    qToLittleEndian<quint16>(24, Bytes.data() + 28); // bits a dot
    return Bytes;
}

// A JPEG with its start marker and headers, ended before its scan: no image data.
inline QByteArray JpegWithoutScan()
{
    const QByteArray Whole = Encoded("JPG");
    const int Scan = int(Whole.indexOf(QByteArray("\xFF\xDA", 2)));
    return Whole.left(Scan) + QByteArray("\xFF\xD9", 2);
}

// A JPEG of APicture, progressive or not.
inline QByteArray Jpeg(const QImage& APicture, bool AProgressive)
{
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    QImageWriter Writer(&Buffer, "jpeg");
    Writer.setProgressiveScanWrite(AProgressive);
    Writer.write(APicture);
    return Bytes;
}

// A progressive grey JPEG of 8 x 8 dots with AScans scans in all (at least
// the encoder's own): after the encoder's scans come empty refinement scans
// of the DC coefficient, each ten bytes that change nothing, as a crafted
// file would hold thousands. The decoder reads them all (with a warning);
// on a large picture each costs a pass over every dot.
inline QByteArray JpegWithScans(int AScans)
{
    QImage Picture(8, 8, QImage::Format_Grayscale8);
    Picture.fill(Qt::gray);
    QByteArray Bytes = Jpeg(Picture, true);
    // In a file this small the start-of-scan code shows nowhere else.
    const QByteArray StartOfScan("\xFF\xDA", 2);
    const int Own = int(Bytes.count(StartOfScan));
    // The one component's identifier, from the progressive frame header.
    const char Component = Bytes.at(Bytes.indexOf(QByteArray("\xFF\xC2", 2)) + 10);
    // One component, spectral selection 0..0, approximation high 1, low 0.
    const QByteArray Empty =
        StartOfScan + QByteArray("\x00\x08\x01", 3) + Component + QByteArray("\x00\x00\x00\x10", 4);
    Bytes.chop(2); // the end-of-picture marker, written again last
    for (int I = Own; I < AScans; ++I)
        Bytes += Empty;
    return Bytes + QByteArray("\xFF\xD9", 2);
}

// A picture of AWidth x AHeight dots of noise, the same on every run: its
// encoded image data is long, so that a file cut at two thirds is cut
// inside it.
inline QImage NoisePicture(int AWidth, int AHeight)
{
    QRandomGenerator Generator(7);
    QImage Picture(AWidth, AHeight, QImage::Format_RGB32);
    for (int Y = 0; Y < AHeight; ++Y)
        for (int X = 0; X < AWidth; ++X)
            Picture.setPixel(X, Y, Generator.generate() | 0xFF000000u);
    return Picture;
}

// APicture encoded as AFormat ("PNG", "BMP").
inline QByteArray EncodedAs(const QImage& APicture, const char* AFormat)
{
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    APicture.save(&Buffer, AFormat);
    return Bytes;
}

// The first two thirds of ABytes: a copy or a download that stopped.
inline QByteArray CutShort(const QByteArray& ABytes)
{
    return ABytes.left(ABytes.size() * 2 / 3);
}

// A 64 x 64 JPEG of noise, progressive or not, cut inside its image data.
inline QByteArray JpegCutShort(bool AProgressive)
{
    return CutShort(Jpeg(NoisePicture(64, 64), AProgressive));
}

// A 64 x 64 PNG of noise cut inside its image data (IDAT).
inline QByteArray PngCutShort()
{
    return CutShort(EncodedAs(NoisePicture(64, 64), "PNG"));
}

// A whole 64 x 64 PNG of noise without its end chunk (IEND, the last 12 bytes).
inline QByteArray PngWithoutEnd()
{
    return EncodedAs(NoisePicture(64, 64), "PNG").chopped(12);
}

// A 64 x 64 BMP of noise cut inside its dots.
inline QByteArray BitmapCutShort()
{
    return CutShort(EncodedAs(NoisePicture(64, 64), "BMP"));
}

// A whole picture with bytes after its end, as cameras and editors append
// (a trailer, a second picture's data): it is whole all the same.
inline QByteArray WithTrailer(const QByteArray& APicture)
{
    return APicture + QByteArray("TRAILER") + QByteArray(300, '\x01');
}

// The same 256 bytes of noise on every run.
inline QByteArray RandomBytes()
{
    QRandomGenerator Generator(45);
    QByteArray Bytes(256, '\0');
    for (char& Byte : Bytes)
        Byte = char(Generator.bounded(256));
    return Bytes;
}

struct TFixture
{
    QString Name;  // the file's name
    QByteArray Bytes;
};

// Files named as pictures that no path may add.
inline QList<TFixture> Unreadable()
{
    return {{QStringLiteral("huge.bmp"), BitmapHeaderOnly(60000, 60000)},
            {QStringLiteral("noscan.jpg"), JpegWithoutScan()},
            {QStringLiteral("truncated.gif"), TruncatedGif()},
            {QStringLiteral("empty.gif"), GifWithoutFrames()},
            {QStringLiteral("cut.gif"), GifCutInFirstFrame()},
            {QStringLiteral("drawing.png"), Svg()},
            {QStringLiteral("drawing.svg"), Svg()},
            {QStringLiteral("noise.png"), RandomBytes()},
            {QStringLiteral("scans.jpg"), JpegWithScans(2000)},
            {QStringLiteral("screen.gif"), GifOnScreen(8000, 8000)}};
}

// Writes AFixture into AFolder; its full path.
inline QString Write(const QString& AFolder, const TFixture& AFixture)
{
    const QString FileName = QDir(AFolder).filePath(AFixture.Name);
    WriteFile(FileName, AFixture.Bytes);
    return FileName;
}

// Writes a good picture named AName into AFolder, a GIF when the name ends
// in .gif (any case), a BMP for .bmp, else a PNG; its full path.
inline QString WriteGood(const QString& AFolder, const QString& AName)
{
    const QString Suffix = AName.section(QLatin1Char('.'), -1).toLower();
    const QByteArray Bytes = Suffix == QLatin1String("gif")   ? Gif()
                             : Suffix == QLatin1String("bmp") ? Encoded("BMP")
                                                              : Encoded("PNG");
    return Write(AFolder, {AName, Bytes});
}

} // namespace PictureFixtures
