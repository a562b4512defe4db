#include "common/graphics/picturefilecheck.h"

#include "common/files/regularfilereader.h"
#include "common/graphics/imagesizelimit.h"
#include "common/text/languagehandler.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>

TPictureFileCheck::TProblem TPictureFileCheck::HeaderProblem(QImageReader& AReader)
{
    // Read as the image maker reads it, so that the frame can stand for the file's.
    AReader.setAutoTransform(false);
    if (!TImageSizeLimit::SetContentFormat(AReader) || !AReader.canRead())
        return TProblem::NotAPicture;
    // Scans and a size the header declares beyond the limits, before
    // anything is decoded.
    if (TImageSizeLimit::JpegScanCount(AReader) > TImageSizeLimit::MaxJpegScans)
        return TProblem::TooManyScans;
    if (!TImageSizeLimit::Check(AReader))
        return AReader.size().isValid() ? TProblem::TooLarge : TProblem::Damaged;
    return TProblem::None;
}

TPictureFileCheck::TProblem TPictureFileCheck::FileHeaderProblem(const QString& AFileName, QString* AUnreadable)
{
    // Opened without waiting, and only a regular file; the header alone is read.
    QFile File;
    const TRegularFileReader::TResult Opened = TRegularFileReader::Open(AFileName, TImageSizeLimit::MaxFileBytes, File);
    if (!Opened.IsRead()) {
        if (AUnreadable)
            *AUnreadable = Opened.Reason;
        return TProblem::CannotOpen;
    }
    QImageReader Reader(&File);
    return HeaderProblem(Reader);
}

TPictureFileCheck::TProblem TPictureFileCheck::CheckHeader(const QString& AFileName)
{
    return FileHeaderProblem(AFileName, nullptr);
}

TPictureFileCheck::TProblem TPictureFileCheck::Check(const QString& AFileName, QImage* AFirstFrame)
{
    // The bytes read once, from a regular file only, and decoded from memory.
    const TRegularFileReader::TResult File = TRegularFileReader::Read(AFileName, TImageSizeLimit::MaxFileBytes);
    if (!File.IsRead())
        return TProblem::CannotOpen;
    QBuffer Buffer;
    Buffer.setData(File.Content);
    Buffer.open(QIODevice::ReadOnly);
    QImageReader Reader(&Buffer);
    // A header that declares no size is damaged, unless the file is a GIF
    // without a single frame.
    const TProblem Header = HeaderProblem(Reader);
    if (Header != TProblem::None && Header != TProblem::Damaged)
        return Header;
    const QImage Frame = Header == TProblem::None ? TImageSizeLimit::Read(Reader) : QImage();
    if (Frame.isNull()) {
        // Qt counts no frame in a GIF that holds none.
        if (Reader.format() == "gif") {
            QBuffer Again;
            Again.setData(File.Content);
            Again.open(QIODevice::ReadOnly);
            if (QImageReader(&Again, "gif").imageCount() == 0)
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
    return ProblemText(AFileName, Check(AFileName, AFirstFrame));
}

QString TPictureFileCheck::HeaderRefusal(const QString& AFileName, bool ADecodeFailed)
{
    QString Unreadable;
    TProblem Problem = FileHeaderProblem(AFileName, &Unreadable);
    if (!Unreadable.isEmpty())
        return TRegularFileReader::CannotReadText(AFileName, Unreadable);
    if (Problem == TProblem::None && ADecodeFailed)
        Problem = TProblem::Damaged;
    return ProblemText(AFileName, Problem);
}

QString TPictureFileCheck::ProblemText(const QString& AFileName, TProblem AProblem)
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
        return TImageSizeLimit::Refusal(AFileName);
    case TProblem::NoFrames:
        return Text("Comm.PictureWithoutFrames", QStringLiteral("GIF 动画 %s 没有任何画面，不能使用。"));
    case TProblem::Damaged:
        break;
    }
    return Text("Comm.PictureDamaged",
                QStringLiteral("图片 %s 的图像数据无法读取（文件已损坏或不完整），不能使用。"));
}
