#include "common/graphics/imagesizelimit.h"

#include "common/graphics/picturefile.h"
#include "common/graphics/picturestructure.h"
#include "common/text/languagehandler.h"

#include <QBuffer>
#include <QDir>
#include <QIODevice>
#include <QImageIOHandler>
#include <QImageReader>
#include <QScopeGuard>
#include <QSize>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <functional>

namespace {

// Pictures Read has decoded, on every thread.
std::atomic<quint64> GDecodeCount{0};

// AFormat as Qt names it when it tells it from the content: lower case,
// "jpeg" for "jpg" (which a caller may fix).
QByteArray ContentFormatName(QByteArray AFormat)
{
    AFormat = AFormat.toLower();
    return AFormat == "jpg" ? QByteArrayLiteral("jpeg") : AFormat;
}

// The device of AReader, opened for reading when it was not; null when it
// has none or it cannot be opened.
QIODevice* OpenedDevice(QImageReader& AReader)
{
    QIODevice* Device = AReader.device();
    if (!Device || (!Device->isOpen() && !Device->open(QIODevice::ReadOnly)))
        return nullptr;
    return Device;
}

// Runs AWalk with ADevice at its start, where the picture of every reader of
// the program starts, then puts the device back where it was, so that its
// reader goes on undisturbed. Nothing for a device that cannot go back: its
// reader is left to decide.
void FromStart(QIODevice& ADevice, const std::function<void()>& AWalk)
{
    if (ADevice.isSequential())
        return;
    const qint64 Was = ADevice.pos();
    const auto GoBack = qScopeGuard([&ADevice, Was] { ADevice.seek(Was); });
    if (ADevice.seek(0))
        AWalk();
}

// The logical screen of the GIF on ADevice from its header (bytes 6 to 9,
// little-endian); invalid when there is no GIF header.
QSize GifScreenSize(QIODevice& ADevice)
{
    QSize Screen;
    FromStart(ADevice, [&ADevice, &Screen] {
        const QByteArray Header = ADevice.read(10); // signature, version, screen size
        if (Header.size() == 10 && Header.startsWith("GIF"))
            Screen = QSize(qFromLittleEndian<quint16>(Header.constData() + 6),
                           qFromLittleEndian<quint16>(Header.constData() + 8));
    });
    return Screen;
}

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
    const auto IsRead = [&AFormats](const QByteArray& AFormat) {
        return AFormats.contains(ContentFormatName(AFormat));
    };
    if (!AReader.autoDetectImageFormat())
        return IsRead(AReader.format());
    QIODevice* Device = OpenedDevice(AReader);
    if (!Device)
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

TImageSizeLimit::TInspection TImageSizeLimit::Inspect(QImageReader& AReader, qint64 AMaxDots, int AMaxSide)
{
    TInspection Found;
    if (AReader.autoDetectImageFormat() && !SetContentFormat(AReader)) {
        Found.Finding = TFinding::NotRead;
        return Found;
    }
    // Qt's bound (in megabytes) for what decoding may allocate, which stops
    // readers that cannot tell their size before decoding. It is one setting
    // for every reader of the program, on every thread: it allows whatever
    // the largest picture within the default limits needs at most, so that
    // no picture within the limits is ever refused by it.
    QImageReader::setAllocationLimit(int(std::max(AMaxDots, DefaultMaxDots) * MaxBytesPerDot / (1024 * 1024) + 1));
    Found.Size = DeclaredSize(AReader);
    if (!Found.Size.isValid()) {
        // A format whose header gives the size but gave none is damaged.
        if (AReader.supportsOption(QImageIOHandler::Size)) {
            Found.Finding = TFinding::NoSize;
            return Found;
        }
    } else if (Exceeds(Found.Size, AMaxDots, AMaxSide)) {
        Found.Finding = TFinding::TooLarge;
        return Found;
    }
    // The file's structure, walked once for the scans and for its end.
    if (QIODevice* Device = OpenedDevice(AReader)) {
        const TPictureStructure::TResult Structure =
            TPictureStructure::Of(*Device, ContentFormatName(AReader.format()));
        Found.Scans = Structure.Scans;
        if (Found.Scans > MaxJpegScans)
            Found.Finding = TFinding::TooManyScans;
        else if (!Structure.Whole)
            Found.Finding = TFinding::CutShort;
    }
    return Found;
}

bool TImageSizeLimit::Check(QImageReader& AReader, QString* AError, qint64 AMaxDots, int AMaxSide)
{
    const TInspection Found = Inspect(AReader, AMaxDots, AMaxSide);
    if (!AError)
        return Found.Finding == TFinding::Within;
    switch (Found.Finding) {
    case TFinding::Within:
        return true;
    case TFinding::NotRead:
        *AError = QStringLiteral("the file is not a BMP, JPEG, GIF or PNG picture");
        break;
    case TFinding::NoSize:
        *AError = QStringLiteral("the picture declares no valid size");
        break;
    case TFinding::TooLarge:
        *AError = QStringLiteral("the picture declares %1 x %2 dots, more than the limit of %3 dots (%4 a side)")
                      .arg(Found.Size.width())
                      .arg(Found.Size.height())
                      .arg(AMaxDots)
                      .arg(AMaxSide);
        break;
    case TFinding::TooManyScans:
        *AError = QStringLiteral("the JPEG has %1 scans, more than the limit of %2").arg(Found.Scans).arg(MaxJpegScans);
        break;
    case TFinding::CutShort:
        *AError = QStringLiteral("the picture's data ends before the picture does (the file is cut short)");
        break;
    }
    return false;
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
    ++GDecodeCount;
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
    TPictureFile File(AFileName);
    if (!File.IsOpen()) {
        if (AError)
            *AError = File.Reason();
        return QImage();
    }
    // Decoded where it lies, never beyond what was checked.
    const std::unique_ptr<QIODevice> Picture = File.NewView();
    QImageReader Reader(Picture.get());
    Reader.setAutoTransform(false);
    return Read(Reader, AError);
}

QSize TImageSizeLimit::DeclaredSize(QImageReader& AReader)
{
    const QSize Size = AReader.size();
    QIODevice* Device = OpenedDevice(AReader);
    if (!Size.isValid() || !Device || ContentFormatName(AReader.format()) != "gif")
        return Size;
    // Qt's size of a GIF is its first frame's; its pictures are the screen's.
    return Size.expandedTo(GifScreenSize(*Device));
}

quint64 TImageSizeLimit::DecodeCount()
{
    return GDecodeCount.load();
}

bool TImageSizeLimit::Exceeds(const QSize& ASize, qint64 AMaxDots, int AMaxSide)
{
    return ASize.width() > AMaxSide || ASize.height() > AMaxSide || qint64(ASize.width()) * ASize.height() > AMaxDots;
}

QString TImageSizeLimit::Refusal(const QString& AFileName)
{
    // Opened without waiting, and only a regular file; the header alone is read.
    TPictureFile File(AFileName);
    if (!File.IsOpen())
        return QString();
    const std::unique_ptr<QIODevice> Picture = File.NewView();
    QImageReader Reader(Picture.get());
    Reader.setAutoTransform(false);
    return RefusalText(AFileName, Inspect(Reader));
}

QString TImageSizeLimit::RefusalText(const QString& AFileName, const TInspection& AFound)
{
    switch (AFound.Finding) {
    case TFinding::TooManyScans:
        return GLanguageHandler()->GetMessageFmt(
            QStringLiteral("Comm.PictureTooManyScans"),
            QStringLiteral("JPEG 图片 %s 有 %d 遍扫描，远多于编码器所写的（最多读取 %d 遍），不能使用。"),
            {QDir::toNativeSeparators(AFileName), AFound.Scans, MaxJpegScans});
    case TFinding::TooLarge:
        return GLanguageHandler()->GetMessageFmt(
            QStringLiteral("Comm.PictureTooLarge"),
            QStringLiteral("图片 %s 有 %d x %d 点，超过了程序能使用的 %d 点（每边最多 %d 点），不能使用。"),
            {QDir::toNativeSeparators(AFileName), AFound.Size.width(), AFound.Size.height(), DefaultMaxDots,
             DefaultMaxSide});
    default:
        return QString();
    }
}
