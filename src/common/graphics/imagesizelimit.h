// What pictures read from outside (project files, colour files, picture
// items) may be. Only the formats the editor offers are read (BMP, JPEG, GIF,
// PNG), told by the content whatever the file's name says: an SVG, say, would
// be drawn, which takes minutes for a large one. And a size limit: the size a
// picture declares in its header is checked before anything is decoded, so
// that a file claiming huge dimensions is refused at once instead of costing
// seconds and gigabytes; the decoded picture is checked again. A JPEG's
// scans are counted from its markers before it is decoded as well, and a
// picture whose data ends before the picture does is refused (Qt's decoders
// fill in what is missing of a JPEG or a BMP cut short).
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
    // The most scans a JPEG may start. The decoder makes a pass over every
    // dot for each, empty or not, so that a small file of thousands of empty
    // scans costs minutes. Encoders write one scan (baseline) or about ten
    // (progressive: libjpeg's standard progression writes 10 for colour, at
    // most 6 a component otherwise, 60 for the 10 components it takes); the
    // limit leaves room for any of them.
    static constexpr int MaxJpegScans = 100;
    // The most memory a dot can take in decoding one of the formats read:
    // 16 bits a channel with alpha (PNG).
    static constexpr qint64 MaxBytesPerDot = 8;
    // The most bytes of a picture file that are read: what the largest
    // picture within the default limits takes with nothing compressed at the
    // most bytes a dot, so that no picture within them is refused for the
    // size of its file.
    static constexpr qint64 MaxFileBytes = DefaultMaxDots * MaxBytesPerDot;

    // The formats read unless a caller says otherwise, as Qt names them:
    // those the editor's picture dialogs offer (BMP, JPEG, GIF, PNG).
    static QByteArrayList PictureFormats();

    // Makes AReader (file or device set, nothing asked of it yet) read only
    // the format its content shows, whatever its file name says, when that is
    // one of AFormats; false otherwise. A reader whose format is fixed
    // already (automatic detection off) keeps it: true when it is one of them.
    static bool SetContentFormat(QImageReader& AReader, const QByteArrayList& AFormats = PictureFormats());

    // What Inspect finds of a picture.
    enum class TFinding {
        Within,       // a format read, within the limits, and whole as far as its structure tells
        NotRead,      // no format read
        NoSize,       // its format's header gives a size, but gave none: damaged
        TooLarge,     // its header declares a size beyond the limits
        TooManyScans, // a JPEG that starts more than MaxJpegScans scans
        CutShort,     // its data ends before the picture does (TPictureStructure)
    };
    struct TInspection
    {
        TFinding Finding = TFinding::Within;
        // The size the header declares (DeclaredSize); invalid when it gives none.
        QSize Size;
        // A JPEG's scans as its decoder reads them (TPictureStructure); 0 otherwise.
        int Scans = 0;
    };

    // What the picture of AReader (file or device set, nothing asked of it
    // yet) is, before anything is decoded: a format read, a size within the
    // limits (DeclaredSize), a JPEG of no more than MaxJpegScans scans, and
    // data that reaches the end of the picture. Reads the header, and the
    // file's structure once (TPictureStructure: its last bytes, and where
    // they do not tell, its markers or chunks). A reader whose format is
    // fixed (automatic detection off) reads that format; any other the one
    // its content shows, when that is one of PictureFormats
    // (SetContentFormat). A reader that cannot tell the size passes that
    // part, with Qt's allocation limit bounding what decoding it may take.
    static TInspection Inspect(QImageReader& AReader, qint64 AMaxDots = DefaultMaxDots,
                               int AMaxSide = DefaultMaxSide);
    // Whether Inspect finds the picture within; false with the reason in AError.
    static bool Check(QImageReader& AReader, QString* AError = nullptr, qint64 AMaxDots = DefaultMaxDots,
                      int AMaxSide = DefaultMaxSide);

    // The next picture of AReader when Check passes it; a null image
    // otherwise or when it does not decode (reason in AError). The first
    // frame of a GIF is taken only when its image data is whole.
    static QImage Read(QImageReader& AReader, QString* AError = nullptr, qint64 AMaxDots = DefaultMaxDots,
                       int AMaxSide = DefaultMaxSide);
    // The picture in AData (AFormat, or told by the content when null) or in
    // the file AFileName, read as Read does; not turned by its orientation tag.
    // The file is read only when its name holds a regular file of at most
    // MaxFileBytes (TRegularFileReader): anything else is refused at once,
    // with the reader's reason in AError. It is decoded where it lies
    // (TBoundedDevice), not from a copy of its bytes.
    static QImage FromData(const QByteArray& AData, const char* AFormat = nullptr, QString* AError = nullptr,
                           qint64 AMaxDots = DefaultMaxDots, int AMaxSide = DefaultMaxSide);
    static QImage FromFile(const QString& AFileName, QString* AError = nullptr);

    // How many pictures Read has decoded (or tried to) in this process, on
    // every thread: lets a test see how often a path decodes a picture.
    static quint64 DecodeCount();

    // For the user, in the language of the language handler: that the
    // picture file AFileName is refused by the default limits, with its name,
    // the size its header declares (or a JPEG's scans) and the limits. Empty
    // when its header declares a size within them, or no size at all (a file
    // that is not a picture, or gone, or no regular file, is not this check's
    // to report). Reads the header only (and a JPEG's markers).
    static QString Refusal(const QString& AFileName);
    // The same from what Inspect found of AFileName: empty unless that is
    // TooLarge or TooManyScans.
    static QString RefusalText(const QString& AFileName, const TInspection& AFound);

private:
    // The size the header of AReader's picture declares (format set): Qt's;
    // for a GIF, whose pictures have the size of its logical screen, the
    // screen's where larger than the first frame's. Invalid when Qt gives none.
    static QSize DeclaredSize(QImageReader& AReader);
    static bool Exceeds(const QSize& ASize, qint64 AMaxDots, int AMaxSide);
};
