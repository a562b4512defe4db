#include "common/graphics/picturefilecheck.h"

#include "common/files/regularfilereader.h"
#include "common/graphics/picturefile.h"
#include "common/text/languagehandler.h"

#include <QDir>
#include <QImageReader>

#include <memory>

namespace {

using TProblem = TPictureFileCheck::TProblem;
using TFinding = TImageSizeLimit::TFinding;

} // namespace

TProblem TPictureFileCheck::HeaderProblem(QImageReader& AReader, TImageSizeLimit::TInspection* AFound)
{
    // Read as the image maker reads it, so that the frame can stand for the file's.
    AReader.setAutoTransform(false);
    if (!TImageSizeLimit::SetContentFormat(AReader) || !AReader.canRead())
        return TProblem::NotAPicture;
    // Scans, a size the header declares beyond the limits and data that ends
    // before the picture does, before anything is decoded: the file's
    // structure is walked once.
    const TImageSizeLimit::TInspection Found = TImageSizeLimit::Inspect(AReader);
    if (AFound)
        *AFound = Found;
    switch (Found.Finding) {
    case TFinding::Within:
        return TProblem::None;
    case TFinding::NotRead:
        return TProblem::NotAPicture;
    case TFinding::TooLarge:
        return TProblem::TooLarge;
    case TFinding::TooManyScans:
        return TProblem::TooManyScans;
    case TFinding::NoSize:
    case TFinding::CutShort:
        break;
    }
    return TProblem::Damaged;
}

TProblem TPictureFileCheck::FileHeaderProblem(const QString& AFileName, QString* AUnreadable,
                                              TImageSizeLimit::TInspection* AFound)
{
    // Opened without waiting, and only a regular file; the header alone is
    // read, and the file's structure.
    TPictureFile File(AFileName);
    if (!File.IsOpen()) {
        if (AUnreadable)
            *AUnreadable = File.Reason();
        return TProblem::CannotOpen;
    }
    const std::unique_ptr<QIODevice> Picture = File.NewView();
    QImageReader Reader(Picture.get());
    return HeaderProblem(Reader, AFound);
}

TProblem TPictureFileCheck::CheckHeader(const QString& AFileName)
{
    return FileHeaderProblem(AFileName, nullptr, nullptr);
}

TProblem TPictureFileCheck::CheckHeader(QIODevice& ADevice)
{
    QImageReader Reader(&ADevice);
    return HeaderProblem(Reader, nullptr);
}

TProblem TPictureFileCheck::Check(const QString& AFileName, QImage* AFirstFrame)
{
    return FileProblem(AFileName, AFirstFrame, nullptr);
}

TProblem TPictureFileCheck::FileProblem(const QString& AFileName, QImage* AFirstFrame,
                                        TImageSizeLimit::TInspection* AFound)
{
    // Read from a regular file only, and decoded where it lies.
    TPictureFile File(AFileName);
    if (!File.IsOpen())
        return TProblem::CannotOpen;
    const std::unique_ptr<QIODevice> Picture = File.NewView();
    QImageReader Reader(Picture.get());
    // A header that declares no size, or data cut short, is damaged, unless
    // the file is a GIF without a single frame.
    const TProblem Header = HeaderProblem(Reader, AFound);
    if (Header != TProblem::None && Header != TProblem::Damaged)
        return Header;
    const QImage Frame = Header == TProblem::None ? TImageSizeLimit::Read(Reader) : QImage();
    if (Frame.isNull()) {
        // Qt counts no frame in a GIF that holds none.
        if (Reader.format() == "gif") {
            const std::unique_ptr<QIODevice> Again = File.NewView();
            if (QImageReader(Again.get(), "gif").imageCount() == 0)
                return TProblem::NoFrames;
        }
        return TProblem::Damaged;
    }
    if (AFirstFrame)
        *AFirstFrame = Frame;
    return TProblem::None;
}

QString TPictureFileCheck::Refusal(const QString& AFileName, QImage* AFirstFrame)
{
    TImageSizeLimit::TInspection Found;
    const TProblem Problem = FileProblem(AFileName, AFirstFrame, &Found);
    return ProblemText(AFileName, Problem, Found);
}

QString TPictureFileCheck::HeaderRefusal(const QString& AFileName, bool ADecodeFailed)
{
    QString Unreadable;
    TImageSizeLimit::TInspection Found;
    TProblem Problem = FileHeaderProblem(AFileName, &Unreadable, &Found);
    if (!Unreadable.isEmpty())
        return TRegularFileReader::CannotReadText(AFileName, Unreadable);
    if (Problem == TProblem::None && ADecodeFailed)
        Problem = TProblem::Damaged;
    return ProblemText(AFileName, Problem, Found);
}

QString TPictureFileCheck::ProblemText(const QString& AFileName, TProblem AProblem,
                                       const TImageSizeLimit::TInspection& AFound)
{
    const auto Text = [&AFileName](const char* AKey, const QString& ADefault) {
        return GLanguageHandler()->GetMessageFmt(QString::fromLatin1(AKey), ADefault,
                                                 {QDir::toNativeSeparators(AFileName)});
    };
    switch (AProblem) {
    case TProblem::None:
        return QString();
    case TProblem::CannotOpen:
        return Text("Comm.PictureCannotOpen", QStringLiteral("图片文件 %s 无法打开，不能使用。"));
    case TProblem::NotAPicture:
        return Text("Comm.PictureNotReadable", QStringLiteral("文件 %s 不是程序能读取的图片，不能使用。"));
    case TProblem::TooLarge:
    case TProblem::TooManyScans:
        return TImageSizeLimit::RefusalText(AFileName, AFound);
    case TProblem::NoFrames:
        return Text("Comm.PictureWithoutFrames", QStringLiteral("GIF 动画 %s 没有任何画面，不能使用。"));
    case TProblem::Damaged:
        break;
    }
    return Text("Comm.PictureDamaged",
                QStringLiteral("图片 %s 的图像数据无法读取（文件已损坏或不完整），不能使用。"));
}
