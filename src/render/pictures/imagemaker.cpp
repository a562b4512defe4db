#include "render/pictures/imagemaker.h"

#include "common/colour/colorfilter.h"
#include "common/graphics/imagesizelimit.h"
#include "common/graphics/picturefile.h"
#include "common/log/loghandler.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QPainter>

namespace {

// A picture read from a file or from file data held in memory. A file is
// opened once, on first use (TPictureFile: a regular file within the size of
// a picture file, decoded where it lies). Each frame is read in order from a
// reader opened on first use.
class TPictureReader
{
public:
    explicit TPictureReader(const QString& AFileName) : FFileName(AFileName) {}
    explicit TPictureReader(const QByteArray& AData) : FData(AData), FInMemory(true) {}
    TPictureReader(const TPictureReader&) = delete;
    TPictureReader& operator=(const TPictureReader&) = delete;

    // The first frame, decoded elsewhere already (null: it does not decode),
    // so that FrameCount need not decode it again.
    void SetFirstFrame(const QImage& AFrame) { FFirstFrameDecodes = !AFrame.isNull(); }

    // Number of frames: what the format tells, else 1; 0 when not even the
    // first frame can be decoded (the header alone does not make a picture).
    int FrameCount()
    {
        if (FFrameCount < 0) {
            if (!FFirstFrameDecodes) {
                QImage First;
                if (IsThere()) {
                    TOpened Probe(*this);
                    First = TImageSizeLimit::Read(Probe.Reader, &FError);
                }
                FFirstFrameDecodes = !First.isNull();
            }
            // A decoded first frame is one frame, whatever became of the file since.
            FFrameCount = *FFirstFrameDecodes ? 1 : 0;
            if (FFrameCount > 0 && IsThere()) {
                TOpened Counter(*this);
                FFrameCount = qMax(1, Counter.Reader.imageCount());
            }
        }
        return FFrameCount;
    }

    // The next frame (null at the end or on a decoding error) and its display time.
    QImage NextFrame(int* ADelayMs = nullptr)
    {
        if (ADelayMs)
            *ADelayMs = 0;
        if (!IsThere())
            return {};
        if (!FOpened)
            FOpened = std::make_unique<TOpened>(*this);
        QImage Frame = TImageSizeLimit::Read(FOpened->Reader, &FError);
        if (ADelayMs && !Frame.isNull())
            *ADelayMs = qMax(0, FOpened->Reader.nextImageDelay());
        return Frame;
    }

    // Frame AIndex (0-based) of a fresh reading.
    QImage Frame(int AIndex)
    {
        FOpened.reset();
        for (int I = 0; I < AIndex; ++I)
            if (NextFrame().isNull())
                return {};
        return NextFrame();
    }

    // Why the last read failed.
    QString ErrorString() const { return FError; }

private:
    // A reader of the picture with a device of its own: over the data, or a
    // view of the opened file (so that readers may take turns on it).
    struct TOpened
    {
        explicit TOpened(TPictureReader& APicture)
        {
            if (APicture.FInMemory) {
                auto Buffer = std::make_unique<QBuffer>();
                Buffer->setData(APicture.FData);
                Device = std::move(Buffer);
                Device->open(QIODevice::ReadOnly);
            } else {
                Device = APicture.FFile->NewView();
            }
            Reader.setDevice(Device.get());
            Reader.setAutoTransform(false);
        }
        std::unique_ptr<QIODevice> Device; // declared before the reader that reads from it
        QImageReader Reader;
    };

    // Whether the picture is there to be read: a file is opened on the
    // first call; false when it cannot be (the reader's reason in FError).
    bool IsThere()
    {
        if (FInMemory)
            return true;
        if (!FFile) {
            FFile = std::make_unique<TPictureFile>(FFileName);
            FError = FFile->Reason();
        }
        return FFile->IsOpen();
    }

    QString FFileName;
    QByteArray FData;
    bool FInMemory = false;
    std::unique_ptr<TPictureFile> FFile;
    int FFrameCount = -1;
    std::optional<bool> FFirstFrameDecodes;
    QString FError;
    std::unique_ptr<TOpened> FOpened; // declared after the file its device reads
};

void LogUnreadable(const QString& AFileName, TPictureReader& APicture)
{
    TLogHandler::Log(QStringLiteral("Picture file could not be read: %1 (%2)")
                         .arg(AFileName, APicture.ErrorString()));
}

} // namespace

ImageMaker::ImageMaker(int AWidth, int AHeight) : FWidth(AWidth), FHeight(AHeight) {}

ImageMaker::ImageMaker(int AWidth, int AHeight, TColorFilterSettings AFilter)
    : FWidth(AWidth), FHeight(AHeight), FFilter(std::move(AFilter))
{
}

std::unique_ptr<TLedBitmap> ImageMaker::EmptyResult() const
{
    return std::make_unique<TLedBitmap>();
}

std::unique_ptr<TLedBitmap> ImageMaker::MakeLedBitmap(const TLedBitmap& AImage, bool AFlag) const
{
    if (FWidth <= 0 || FHeight <= 0)
        return EmptyResult();
    QImage Work(FWidth, FHeight, QImage::Format_RGB32);
    if (Work.isNull()) // beyond what can be allocated
        return EmptyResult();
    Work.fill(Qt::black);
    if (!AImage.IsNull()) {
        QPainter Painter(&Work);
        // Nearest dot: LED pictures keep hard dot edges.
        Painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        Painter.drawImage(QRect(0, 0, FWidth, FHeight), AImage.Image(), AImage.Image().rect());
    }
    // Black stays black in the filter (never turned into the default colour).
    // The picture comes out as the screen shows it, in the editor as on the
    // card: a one-colour screen lights every dot that is not black in its colour.
    // With the flag, yellow-as-blue filtering; without, strict filtering.
    const TLedBitmap Page(Work.convertToFormat(QImage::Format_RGB888));
    const TColorFilterSettings Filter = FFilter ? *FFilter : GetColorFilter().Settings();
    return std::make_unique<TLedBitmap>(
        TColorFilter::FilterImageAsShown(AFlag ? Filter.YellowAsBlue() : Filter.Strict(), Page, AFlag));
}

std::unique_ptr<TLedBitmap> ImageMaker::MakeFileBitmap(const QString& AFileName, bool* ADecoded) const
{
    QImage Image;
    {
        // The file and its decoder are let go before the picture is scaled.
        TPictureReader Picture(AFileName);
        Image = Picture.NextFrame();
        if (Image.isNull())
            LogUnreadable(AFileName, Picture);
    }
    if (ADecoded)
        *ADecoded = !Image.isNull();
    return MakeLedBitmap(TLedBitmap(Image), false);
}

int ImageMaker::GetFrameCount(const QByteArray& AImage)
{
    TPictureReader Picture(AImage);
    return Picture.FrameCount();
}

int ImageMaker::GetFileFrameCount(const QString& AFileName)
{
    TPictureReader Picture(AFileName);
    const int Count = Picture.FrameCount();
    if (Count == 0)
        LogUnreadable(AFileName, Picture);
    return Count;
}

int ImageMaker::GetFileFrameCount(const QString& AFileName, const QImage& AFirstFrame)
{
    TPictureReader Picture(AFileName);
    Picture.SetFirstFrame(AFirstFrame);
    return Picture.FrameCount();
}

namespace {

std::unique_ptr<TLedBitmap> FrameOf(const ImageMaker& AMaker, TPictureReader& APicture, int AN)
{
    if (AN < 1 || AN > APicture.FrameCount())
        return nullptr;
    const QImage Frame = APicture.Frame(AN - 1);
    if (Frame.isNull())
        return nullptr;
    return AMaker.MakeLedBitmap(TLedBitmap(Frame), false);
}

std::unique_ptr<ImageMaker::TBitmapList> FramesOf(const ImageMaker& AMaker, TPictureReader& APicture,
                                                  const QString& AWhat, QList<int>* ADelays)
{
    if (ADelays)
        ADelays->clear();
    const int Count = APicture.FrameCount();
    if (Count <= 0)
        return nullptr;
    const qint64 FrameBytes = qMax<qint64>(1, qint64(qMax(AMaker.Width(), 1)) * qMax(AMaker.Height(), 1) * 3);
    const qint64 MostFrames = qMax<qint64>(1, ImageMaker::MaxFramesBytes / FrameBytes);
    auto Frames = std::make_unique<ImageMaker::TBitmapList>();
    for (int I = 0; I < Count; ++I) {
        if (I >= MostFrames) {
            TLogHandler::Log(QStringLiteral("Picture %1: only the first %2 of %3 frames are used")
                                 .arg(AWhat)
                                 .arg(MostFrames)
                                 .arg(Count));
            break;
        }
        int Delay = 0;
        const QImage Frame = APicture.NextFrame(&Delay);
        if (Frame.isNull())
            break;
        Frames->Add(AMaker.MakeLedBitmap(TLedBitmap(Frame), false).release());
        if (ADelays)
            ADelays->append(Delay);
    }
    if (Frames->IsEmpty())
        return nullptr;
    return Frames;
}

} // namespace

std::unique_ptr<TLedBitmap> ImageMaker::MakeFrame(const QByteArray& AImage, int AN) const
{
    TPictureReader Picture(AImage);
    return FrameOf(*this, Picture, AN);
}

std::unique_ptr<TLedBitmap> ImageMaker::MakeFileFrame(const QString& AFileName, int AN) const
{
    TPictureReader Picture(AFileName);
    auto Frame = FrameOf(*this, Picture, AN);
    if (!Frame && AN >= 1 && Picture.FrameCount() == 0)
        LogUnreadable(AFileName, Picture);
    return Frame;
}

std::unique_ptr<ImageMaker::TBitmapList> ImageMaker::MakeFrames(const QByteArray& AImage, QList<int>* ADelays) const
{
    TPictureReader Picture(AImage);
    return FramesOf(*this, Picture, QStringLiteral("in memory"), ADelays);
}

std::unique_ptr<ImageMaker::TBitmapList> ImageMaker::MakeFileFrames(const QString& AFileName,
                                                                   QList<int>* ADelays) const
{
    TPictureReader Picture(AFileName);
    auto Frames = FramesOf(*this, Picture, AFileName, ADelays);
    if (!Frames)
        LogUnreadable(AFileName, Picture);
    return Frames;
}

std::unique_ptr<ImageMaker::TBitmapList> ImageMaker::MakePages(const QString& AFileName, bool AFlag,
                                                               const TWorkProgress& AProgress) const
{
    auto Pages = std::make_unique<TBitmapList>();
    QImage Picture;
    {
        // The file and its decoder are let go before the picture is cut.
        TPictureReader Reader(AFileName);
        Picture = Reader.NextFrame();
        if (Picture.isNull()) {
            LogUnreadable(AFileName, Reader);
            return Pages;
        }
    }
    // Without a page height there is nothing to cut (the page count would divide by zero).
    if (FWidth <= 0 || FHeight <= 0)
        return Pages;
    const int Total = Picture.height();
    const int PageCount = Total / FHeight + (Total % FHeight > 0 ? 1 : 0);
    for (int I = 0; I < PageCount; ++I) {
        const int Top = I * FHeight;
        const int Rows = qMin(FHeight, Total - Top);
        QImage Page(FWidth, FHeight, QImage::Format_RGB32);
        if (Page.isNull())
            break;
        Page.fill(Qt::black);
        {
            QPainter Painter(&Page);
            Painter.drawImage(QPoint(0, 0), Picture, QRect(0, Top, Picture.width(), Rows));
        }
        Pages->Add(MakeLedBitmap(TLedBitmap(Page.convertToFormat(QImage::Format_RGB888)), AFlag).release());
        AProgress.Step();
    }
    return Pages;
}
