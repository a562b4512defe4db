#include "common/graphics/imagesizelimit.h"

#include "common/text/languagehandler.h"

#include <QBuffer>
#include <QDir>
#include <QImageIOHandler>
#include <QImageReader>
#include <QSize>

#include <algorithm>

namespace {

// The most memory a dot can take in decoding one of the formats read:
// 16 bits a channel with alpha (PNG).
constexpr qint64 MaxBytesPerDot = 8;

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
    QImageReader::setAllocationLimit(
        int(std::max(AMaxDots, DefaultMaxDots) * MaxBytesPerDot / (1024 * 1024) + 1));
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
