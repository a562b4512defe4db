// What pictures read from outside (project files, colour files, picture
// items) may be. Only the formats the editor offers are read (BMP, JPEG, GIF,
// PNG), told by the content whatever the file's name says: an SVG, say, would
// be drawn, which takes minutes for a large one. And a size limit: the size a
// picture declares in its header is checked before anything is decoded, so
// that a file claiming huge dimensions is refused at once instead of costing
// seconds and gigabytes; the decoded picture is checked again.
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QImage>
#include <QSize>
#include <QString>

class QImageReader;

class TImageSizeLimit
{
public:
    // Limits in dots: each side, and width × height.
    static constexpr int DefaultMaxSide = 16384;
    static constexpr qint64 DefaultMaxDots = qint64(32) * 1024 * 1024;
    // The fill patterns of colour runs are small tiles.
    static constexpr int PatternMaxSide = 4096;
    static constexpr qint64 PatternMaxDots = qint64(4) * 1024 * 1024;

    // The formats read unless a caller says otherwise, as Qt names them:
    // those the editor's picture dialogs offer (BMP, JPEG, GIF, PNG).
    static QByteArrayList PictureFormats();

    // Makes AReader (file or device set, nothing asked of it yet) read only
    // the format its content shows, whatever its file name says, when that is
    // one of AFormats; false otherwise. A reader whose format is fixed
    // already (automatic detection off) keeps it: true when it is one of them.
    static bool SetContentFormat(QImageReader& AReader, const QByteArrayList& AFormats = PictureFormats());

    // Whether the picture of AReader (file or device set, nothing asked of it
    // yet) is of a format read and declares a size within the limits; reads
    // the header only. A reader whose format is fixed (automatic detection
    // off) reads that format; any other the one its content shows, when that
    // is one of PictureFormats (SetContentFormat). A reader that cannot tell
    // the size passes, with Qt's allocation limit bounding what decoding it
    // may take; one whose format has a size in its header but gave none is
    // refused. False with the reason in AError.
    static bool Check(QImageReader& AReader, QString* AError = nullptr, qint64 AMaxDots = DefaultMaxDots,
                      int AMaxSide = DefaultMaxSide);

    // The next picture of AReader when it is within the limits; a null image
    // otherwise or when it does not decode (reason in AError). The first
    // frame of a GIF is taken only when its image data is whole.
    static QImage Read(QImageReader& AReader, QString* AError = nullptr, qint64 AMaxDots = DefaultMaxDots,
                       int AMaxSide = DefaultMaxSide);
    // The picture in AData (AFormat, or told by the content when null) or in
    // the file AFileName, read as Read does; not turned by its orientation tag.
    static QImage FromData(const QByteArray& AData, const char* AFormat = nullptr, QString* AError = nullptr,
                           qint64 AMaxDots = DefaultMaxDots, int AMaxSide = DefaultMaxSide);
    static QImage FromFile(const QString& AFileName, QString* AError = nullptr);

    // For the user, in the language of the language handler: that the
    // picture file AFileName is refused by the default limits, with its name,
    // the size its header declares and the limits. Empty when its header
    // declares a size within them, or no size at all (a file that is not a
    // picture, or gone, is not this check's to report). Reads the header only.
    static QString Refusal(const QString& AFileName);

private:
    static bool Exceeds(const QSize& ASize, qint64 AMaxDots, int AMaxSide);
};
