#include "common/graphics/imagesizelimit.h"

#include "common/text/languagehandler.h"

#include <QBuffer>
#include <QDir>
#include <QIODevice>
#include <QImageIOHandler>
#include <QImageReader>
#include <QScopeGuard>
#include <QSize>

#include <algorithm>

namespace {

// The most memory a dot can take in decoding one of the formats read:
// 16 bits a channel with alpha (PNG).
constexpr qint64 MaxBytesPerDot = 8;

// Whether the first frame of the GIF that ADevice is at the start of has its
// image data whole (its data blocks up to their end, and some data in them):
// Qt takes a frame cut short for a picture, blank where the data is missing,
// of the size of the whole screen. Reads ahead and goes back to where it was;
// a device that cannot go back is left to the reader.
bool GifFirstFrameIsWhole(QIODevice& ADevice)
{
    if (ADevice.isSequential())
        return true;
    const qint64 Start = ADevice.pos();
    const auto GoBack = qScopeGuard([&ADevice, Start] { ADevice.seek(Start); });
    const auto Skip = [&ADevice](qint64 ACount) {
        return ADevice.size() - ADevice.pos() >= ACount && ADevice.seek(ADevice.pos() + ACount);
    };
    // A colour table follows when the flags say so: 3 bytes a colour.
    const auto SkipColourTable = [&Skip](char AFlags) {
        return !(AFlags & 0x80) || Skip(qint64(3) << ((AFlags & 7) + 1));
    };
    // Data blocks up to the empty one that ends them; ABytes counts their bytes.
    const auto SkipBlocks = [&ADevice, &Skip](qint64& ABytes) {
        for (char Length; ADevice.getChar(&Length);) {
            if (Length == 0)
                return true;
            ABytes += quint8(Length);
            if (!Skip(quint8(Length)))
                return false;
        }
        return false;
    };
    const QByteArray Screen = ADevice.read(13); // signature, screen size and flags
    if (Screen.size() < 13 || !SkipColourTable(Screen.at(10)))
        return false;
    for (char Block; ADevice.getChar(&Block);) {
        qint64 Bytes = 0;
        if (Block == 0x21) { // an extension: its label, then its blocks
            char Label;
            if (!ADevice.getChar(&Label) || !SkipBlocks(Bytes))
                return false;
            continue;
        }
        if (Block != 0x2C) // the end, or no block of a GIF, before the first frame
            return false;
        const QByteArray Descriptor = ADevice.read(9); // place, size and flags
        char CodeSize;
        return Descriptor.size() == 9 && SkipColourTable(Descriptor.at(8)) && ADevice.getChar(&CodeSize) &&
               SkipBlocks(Bytes) && Bytes > 0;
    }
    return false;
}

} // namespace

QByteArrayList TImageSizeLimit::PictureFormats()
{
    return {QByteArrayLiteral("bmp"), QByteArrayLiteral("jpeg"), QByteArrayLiteral("gif"), QByteArrayLiteral("png")};
}

bool TImageSizeLimit::SetContentFormat(QImageReader& AReader, const QByteArrayList& AFormats)
{
    // Qt names JPEG "jpeg" when it tells it from the content; a caller may fix "jpg".
    const auto IsRead = [&AFormats](QByteArray AFormat) {
        AFormat = AFormat.toLower();
        return AFormats.contains(AFormat == "jpg" ? QByteArrayLiteral("jpeg") : AFormat);
    };
    if (!AReader.autoDetectImageFormat())
        return IsRead(AReader.format());
    QIODevice* Device = AReader.device();
    if (!Device || (!Device->isOpen() && !Device->open(QIODevice::ReadOnly)))
        return false;
    QByteArray Format;
    {
        // The content alone decides, not the name of the file.
        QImageReader Probe(Device);
        Probe.setDecideFormatFromContent(true);
        Format = Probe.format();
    }
    if (!IsRead(Format))
        return false;
    // That format's reader and no other decodes it.
    AReader.setFormat(Format);
    AReader.setAutoDetectImageFormat(false);
    return true;
}

bool TImageSizeLimit::Check(QImageReader& AReader, QString* AError, qint64 AMaxDots, int AMaxSide)
{
    if (AReader.autoDetectImageFormat() && !SetContentFormat(AReader)) {
        if (AError)
            *AError = QStringLiteral("the file is not a BMP, JPEG, GIF or PNG picture");
        return false;
    }
    // Qt's bound (in megabytes) for what decoding may allocate, which stops
    // readers that cannot tell their size before decoding. It is one setting
    // for every reader of the program, on every thread: it allows whatever
    // the largest picture within the default limits needs at most, so that
    // no picture within the limits is ever refused by it.
    QImageReader::setAllocationLimit(int(std::max(AMaxDots, DefaultMaxDots) * MaxBytesPerDot / (1024 * 1024) + 1));
    const QSize Size = AReader.size();
    if (!Size.isValid()) {
        // A format whose header gives the size but gave none is damaged.
        if (!AReader.supportsOption(QImageIOHandler::Size))
            return true;
        if (AError)
            *AError = QStringLiteral("the picture declares no valid size");
        return false;
    }
    if (Exceeds(Size, AMaxDots, AMaxSide)) {
        if (AError)
            *AError = QStringLiteral("the picture declares %1 x %2 dots, more than the limit of %3 dots (%4 a side)")
                          .arg(Size.width())
                          .arg(Size.height())
                          .arg(AMaxDots)
                          .arg(AMaxSide);
        return false;
    }
    return true;
}

QImage TImageSizeLimit::Read(QImageReader& AReader, QString* AError, qint64 AMaxDots, int AMaxSide)
{
    if (!Check(AReader, AError, AMaxDots, AMaxSide))
        return QImage();
    // A reader at the start of its device reads the first frame next.
    QIODevice* Device = AReader.device();
    if (AReader.format().toLower() == "gif" && Device && Device->pos() == 0 && !GifFirstFrameIsWhole(*Device)) {
        if (AError)
            *AError = QStringLiteral("the first frame of the GIF has no image data or is cut off");
        return QImage();
    }
    QImage Picture = AReader.read();
    if (Picture.isNull()) {
        if (AError)
            *AError = AReader.errorString();
        return Picture;
    }
    // A GIF declares the size of its first frame, but its pictures have the
    // size of its screen.
    if (Exceeds(Picture.size(), AMaxDots, AMaxSide)) {
        if (AError)
            *AError = QStringLiteral("the picture has %1 x %2 dots, more than the limit of %3 dots (%4 a side)")
                          .arg(Picture.width())
                          .arg(Picture.height())
                          .arg(AMaxDots)
                          .arg(AMaxSide);
        return QImage();
    }
    return Picture;
}

QImage TImageSizeLimit::FromData(const QByteArray& AData, const char* AFormat, QString* AError, qint64 AMaxDots,
                                 int AMaxSide)
{
    QBuffer Buffer;
    Buffer.setData(AData);
    Buffer.open(QIODevice::ReadOnly);
    QImageReader Reader(&Buffer, AFormat);
    // A format given is the one read.
    Reader.setAutoDetectImageFormat(!AFormat || !*AFormat);
    Reader.setAutoTransform(false);
    return Read(Reader, AError, AMaxDots, AMaxSide);
}

QImage TImageSizeLimit::FromFile(const QString& AFileName, QString* AError)
{
    QImageReader Reader(AFileName);
    Reader.setAutoTransform(false);
    return Read(Reader, AError);
}

bool TImageSizeLimit::Exceeds(const QSize& ASize, qint64 AMaxDots, int AMaxSide)
{
    return ASize.width() > AMaxSide || ASize.height() > AMaxSide || qint64(ASize.width()) * ASize.height() > AMaxDots;
}

QString TImageSizeLimit::Refusal(const QString& AFileName)
{
    QImageReader Reader(AFileName);
    Reader.setAutoTransform(false);
    if (!SetContentFormat(Reader))
        return QString();
    const QSize Size = Reader.size();
    if (!Size.isValid() || !Exceeds(Size, DefaultMaxDots, DefaultMaxSide))
        return QString();
    return GLanguageHandler()->GetMessageFmt(
        QStringLiteral("Comm.PictureTooLarge"),
        QStringLiteral("图片 %s 有 %d x %d 点，超过了程序能使用的 %d 点（每边最多 %d 点），不能使用。"),
        {QDir::toNativeSeparators(AFileName), Size.width(), Size.height(), DefaultMaxDots, DefaultMaxSide});
}
