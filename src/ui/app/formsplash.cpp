#include "ui/app/formsplash.h"

#include "common/config/apppaths.h"
#include "common/text/languagehandler.h"
#include "common/files/regularfilereader.h"
#include "common/files/safefilewriter.h"
#include "common/config/systemconfighandler.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>
#include <QWindow>
#include <cstring>
#include <memory>
#include <sys/mman.h>

namespace {

// How long the splash waits at most for the main window to show.
constexpr int KMaxWaitMs = 1000;

// The decoded pixels of the picture file, kept beside it: decoding the PNG
// (with the first look at the image-format plugins) takes several
// milliseconds at every start, reading the pixels a fraction of one. The
// header ties them to the picture file's size and time and tells whether the
// program drew the picture, in which language; the rows follow.
struct TPixelsHeader
{
    char Magic[8];
    qint64 SourceSize;
    qint64 SourceTime; // the picture file's time, ms since the epoch
    qint32 Width;
    qint32 Height;
    qint32 Format; // a QImage::Format of four bytes per pixel
    qint32 Drawn;  // 1: the program drew it, in Language
    char Language[24]; // the language code, UTF-8, zero-filled
};

constexpr char KPixelsMagic[8] = {'L', 'E', 'D', 'P', 'I', 'X', '0', '2'};
constexpr int KMaxPixelsSide = 4096;
// The largest kept pixels: the header and the rows of the largest picture.
constexpr qint64 KMaxPixelsBytes = qint64(sizeof(TPixelsHeader)) + qint64(KMaxPixelsSide) * KMaxPixelsSide * 4;
// A splash picture file larger than this is not read: twice the largest
// kept pixels leaves room for the PNG of any picture of a kept size.
constexpr qint64 KMaxPictureBytes = 2 * KMaxPixelsBytes;

// The text entry of the picture file that marks a picture the program drew,
// with the language code it names the program in.
const QString KDrawnLanguageKey = QStringLiteral("LedsignDrawnLanguage");

QString PixelsFileName(const QString& APictureFile)
{
    return APictureFile + QStringLiteral(".pixels");
}

bool IsKeptFormat(qint32 AFormat)
{
    return AFormat == QImage::Format_RGB32 || AFormat == QImage::Format_ARGB32 ||
           AFormat == QImage::Format_ARGB32_Premultiplied;
}

bool IsKeptPicture(const QImage& AImage)
{
    return IsKeptFormat(AImage.format()) && AImage.width() <= KMaxPixelsSide && AImage.height() <= KMaxPixelsSide;
}

// Frees the mapping of kept pixels with the last image that shows them.
void CloseMappedFile(void* AFile)
{
    delete static_cast<QFile*>(AFile);
}

// The kept pixels of APicture, with the language the program drew them in
// (none for the user's picture); null when there are none, they belong to
// another version of the file or the file is damaged. The pixels are mapped
// from the file, not copied into a new buffer: their pages come from the
// file cache as the picture is drawn, and the image frees the mapping with
// its last copy. The file is only ever replaced whole (written beside it and
// renamed), so a mapping keeps the version it opened.
QImage ReadPixels(const QFileInfo& APicture, std::optional<QString>& ADrawnLanguage)
{
    auto File = std::make_unique<QFile>();
    if (!TRegularFileReader::Open(PixelsFileName(APicture.filePath()), KMaxPixelsBytes, *File).IsRead())
        return QImage();
    const qint64 FileBytes = File->size();
    if (FileBytes < qint64(sizeof(TPixelsHeader)))
        return QImage();
    const uchar* Mapped = File->map(0, FileBytes);
    if (!Mapped)
        return QImage();
    // Pixels not in the file cache (the first start after boot) are read
    // ahead now rather than a fault at a time while the splash paints.
    madvise(const_cast<uchar*>(Mapped), size_t(FileBytes), MADV_WILLNEED); // advice only
    TPixelsHeader Header{};
    std::memcpy(&Header, Mapped, sizeof Header);
    if (std::memcmp(Header.Magic, KPixelsMagic, sizeof KPixelsMagic) != 0 || Header.SourceSize != APicture.size() ||
        Header.SourceTime != APicture.lastModified().toMSecsSinceEpoch() || Header.Width < 1 ||
        Header.Width > KMaxPixelsSide || Header.Height < 1 || Header.Height > KMaxPixelsSide ||
        !IsKeptFormat(Header.Format) || (Header.Drawn != 0 && Header.Drawn != 1) ||
        Header.Language[sizeof Header.Language - 1] != '\0')
        return QImage();
    const qint64 Bytes = qint64(Header.Width) * Header.Height * 4;
    if (FileBytes != qint64(sizeof Header) + Bytes)
        return QImage();
    QImage Pixels(Mapped + sizeof Header, Header.Width, Header.Height, qsizetype(Header.Width) * 4,
                  QImage::Format(Header.Format), CloseMappedFile, File.get());
    if (Pixels.isNull())
        return QImage();
    File.release(); // now the image's
    ADrawnLanguage.reset();
    if (Header.Drawn)
        ADrawnLanguage = QString::fromUtf8(Header.Language);
    return Pixels;
}

// Keeps APixels, decoded from APicture (drawn by the program in
// ADrawnLanguage), for the next start; a failed write is ignored (the PNG is
// decoded again then).
void WritePixels(const QFileInfo& APicture, const QImage& APixels, const std::optional<QString>& ADrawnLanguage)
{
    const QByteArray Language = ADrawnLanguage.value_or(QString()).toUtf8();
    if (!IsKeptPicture(APixels) || Language.size() >= qsizetype(sizeof TPixelsHeader::Language))
        return;
    TPixelsHeader Header{};
    std::memcpy(Header.Magic, KPixelsMagic, sizeof KPixelsMagic);
    Header.SourceSize = APicture.size();
    Header.SourceTime = APicture.lastModified().toMSecsSinceEpoch();
    Header.Width = APixels.width();
    Header.Height = APixels.height();
    Header.Format = qint32(APixels.format());
    Header.Drawn = ADrawnLanguage ? 1 : 0;
    std::memcpy(Header.Language, Language.constData(), size_t(Language.size()));
    QByteArray Bytes;
    Bytes.reserve(qsizetype(sizeof Header) + APixels.sizeInBytes());
    Bytes.append(reinterpret_cast<const char*>(&Header), sizeof Header);
    Bytes.append(reinterpret_cast<const char*>(APixels.constBits()), APixels.sizeInBytes());
    try {
        TSafeFileWriter::WriteFile(PixelsFileName(APicture.filePath()), Bytes);
    } catch (const EFileWriteError&) {
    }
}

} // namespace

TFormSplash::TFormSplash(std::future<TPictureFile> APictureFile)
    : TFormSplash(APictureFile.valid() ? APictureFile.get() : ReadPictureFile(PictureFileName()))
{
}

TFormSplash::TFormSplash(TPictureFile APictureFile) : QSplashScreen(PictureOf(Title(), std::move(APictureFile)))
{
    setWindowFlag(Qt::FramelessWindowHint);
}

QString TFormSplash::Title()
{
    return GLanguageHandler()->GetFormCaption(QStringLiteral("TMainForm"), QStringLiteral("LED图文编辑软件"));
}

std::future<TFormSplash::TPictureFile> TFormSplash::ReadPictureAhead()
{
    // Kept pixels are mapped at once; only a picture that must be decoded
    // goes to a worker.
    const QString FileName = PictureFileName();
    TPictureFile Kept = ReadKeptPicture(FileName);
    if (!NeedsDecoding(Kept)) {
        std::promise<TPictureFile> Read;
        Read.set_value(std::move(Kept));
        return Read.get_future();
    }
    return std::async(std::launch::async, [FileName] { return DecodePicture(FileName); });
}

void TFormSplash::FinishWhenShown(QWidget* AMainWindow)
{
    if (!AMainWindow->windowHandle())
        AMainWindow->createWinId();
    const QWindow* Window = AMainWindow->windowHandle();
    // Each turn sleeps until an event comes (the expose event among them);
    // QSplashScreen::finish sleeps 10 ms between turns instead. The timer
    // wakes the last turn.
    QElapsedTimer Waited;
    Waited.start();
    QTimer Limit;
    Limit.setSingleShot(true);
    Limit.start(KMaxWaitMs);
    while (!Window->isExposed() && Waited.elapsed() < KMaxWaitMs) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    close();
}

QString TFormSplash::PictureFileName()
{
    return AppPaths::Folder(QStringLiteral("config")) + QStringLiteral("splash.png");
}

TFormSplash::TPictureFile TFormSplash::ReadKeptPicture(const QString& FileName)
{
    TPictureFile Result;
    const QFileInfo Info(FileName);
    // Only a regular file is a picture: anything else under the name (a
    // named pipe, a device, a folder) is never read, and the picture is
    // made again in its place.
    Result.Exists = Info.isFile();
    if (Result.Exists)
        Result.Picture = ReadPixels(Info, Result.DrawnLanguage);
    return Result;
}

bool TFormSplash::NeedsDecoding(const TPictureFile& AKept)
{
    return AKept.Exists && AKept.Picture.isNull();
}

TFormSplash::TPictureFile TFormSplash::DecodePicture(const QString& FileName)
{
    TPictureFile Result;
    Result.Exists = true;
    // Decoded from the bytes read: a decoder opening the name itself would
    // wait on a named pipe put there meanwhile.
    const TRegularFileReader::TResult File = TRegularFileReader::Read(FileName, KMaxPictureBytes);
    if (File.IsRead() && Result.Picture.loadFromData(File.Content, "PNG")) {
        if (Result.Picture.textKeys().contains(KDrawnLanguageKey))
            Result.DrawnLanguage = Result.Picture.text(KDrawnLanguageKey);
        WritePixels(QFileInfo(FileName), Result.Picture, Result.DrawnLanguage);
    } else {
        Result.Picture = QImage();
    }
    return Result;
}

TFormSplash::TPictureFile TFormSplash::ReadPictureFile(const QString& FileName)
{
    TPictureFile Kept = ReadKeptPicture(FileName);
    return NeedsDecoding(Kept) ? DecodePicture(FileName) : Kept;
}

QPixmap TFormSplash::LoadPicture(const QString& Title)
{
    return PictureOf(Title, ReadPictureFile(PictureFileName()));
}

QPixmap TFormSplash::PictureOf(const QString& Title, TPictureFile AFile)
{
    const QString Language = GLanguageHandler()->GetLanguageCode();
    // A picture the program drew names the program in the language of its
    // start: in another language it is drawn (and kept) again.
    if (AFile.Exists && (!AFile.DrawnLanguage || *AFile.DrawnLanguage == Language)) {
        if (!AFile.Picture.isNull())
            return QPixmap::fromImage(std::move(AFile.Picture));
        // An unreadable picture of the user's stays untouched; ours is shown instead.
        return DrawPicture(Title);
    }
    const QString FileName = PictureFileName();
    const QPixmap Drawn = DrawPicture(Title);
    // Kept for the next start; a picture that cannot be stored is drawn again then.
    QImage Marked = Drawn.toImage();
    Marked.setText(KDrawnLanguageKey, Language);
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    if (Marked.save(&Buffer, "PNG") && QDir().mkpath(QFileInfo(FileName).absolutePath())) {
        try {
            TSafeFileWriter::WriteFile(FileName, Bytes);
        } catch (const EFileWriteError&) {
        }
    }
    return Drawn;
}

QPixmap TFormSplash::DrawPicture(const QString& Title)
{
    QImage Picture(PictureWidth, PictureHeight, QImage::Format_RGB32);
    QPainter Painter(&Picture);
    Painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient Back(0, 0, 0, PictureHeight);
    Back.setColorAt(0, QColor(0x1E, 0x46, 0x60).lighter(260));
    Back.setColorAt(1, QColor(0xF4, 0xF6, 0xF8));
    Painter.fillRect(Picture.rect(), Back);

    // A row of lit LED dots as the picture's emblem.
    Painter.setPen(Qt::NoPen);
    for (int I = 0; I < 24; ++I) {
        Painter.setBrush(I % 3 == 0 ? QColor(0xE0, 0x30, 0x20) : QColor(0xF0, 0xB0, 0x20));
        Painter.drawEllipse(QPointF(40 + I * 20, 60), 6, 6);
    }

    QFont TitleFont = Painter.font();
    TitleFont.setPixelSize(34);
    TitleFont.setBold(true);
    Painter.setFont(TitleFont);
    Painter.setPen(QColor(0x1E, 0x46, 0x60));
    Painter.drawText(QRect(0, 100, PictureWidth, 60), Qt::AlignCenter, Title);

    // The version, right edge at x 476, in the colour of the version label.
    QFont VersionFont = Painter.font();
    VersionFont.setPixelSize(14);
    VersionFont.setBold(false);
    Painter.setFont(VersionFont);
    Painter.setPen(QColor(0x1E, 0x46, 0x60));
    const QString Version = QStringLiteral("Ver %1").arg(TSystemConfigHandler::GetFileVersion());
    const int Width = QFontMetrics(VersionFont).horizontalAdvance(Version);
    Painter.drawText(QRect(476 - Width, 180, Width, 24), Qt::AlignRight | Qt::AlignVCenter, Version);
    Painter.end();
    return QPixmap::fromImage(Picture);
}
