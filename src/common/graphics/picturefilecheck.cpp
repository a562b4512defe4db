#include "common/graphics/picturefilecheck.h"

#include "common/graphics/imagesizelimit.h"
#include "common/text/languagehandler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

TPictureFileCheck::TProblem TPictureFileCheck::Check(const QString& AFileName, QImage* AFirstFrame)
{
    QFile File(AFileName);
    if (!QFileInfo(AFileName).isFile() || !File.open(QIODevice::ReadOnly))
        return TProblem::CannotOpen;
    File.close();
    // Read as the image maker reads it, so that the frame can stand for the file's.
    QImageReader Reader(AFileName);
    Reader.setAutoTransform(false);
    if (!TImageSizeLimit::SetContentFormat(Reader) || !Reader.canRead())
        return TProblem::NotAPicture;
    // Scans and a size the header declares beyond the limits, before
    // anything is decoded; a header that declares no size where its format
    // has one counts as damaged below.
    if (TImageSizeLimit::JpegScanCount(Reader) > TImageSizeLimit::MaxJpegScans)
        return TProblem::TooManyScans;
    if (Reader.size().isValid() && !TImageSizeLimit::Check(Reader))
        return TProblem::TooLarge;
    const QImage Frame = TImageSizeLimit::Read(Reader);
    if (Frame.isNull()) {
        // Qt counts no frame in a GIF that holds none.
        if (Reader.format() == "gif" && QImageReader(AFileName, "gif").imageCount() == 0)
            return TProblem::NoFrames;
        return TProblem::Damaged;
    }
    if (AFirstFrame)
        *AFirstFrame = Frame;
    return TProblem::None;
}

QString TPictureFileCheck::Refusal(const QString& AFileName, QImage* AFirstFrame)
{
    const TProblem Problem = Check(AFileName, AFirstFrame);
    const auto Text = [&AFileName](const char* AKey, const QString& ADefault) {
        return GLanguageHandler()->GetMessageFmt(QString::fromLatin1(AKey), ADefault,
                                                 {QDir::toNativeSeparators(AFileName)});
    };
    switch (Problem) {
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
