#include "card/files/cardfilemessages.h"

#include "common/languagehandler.h"

namespace {

QString Fmt(const QString& AKey, const QString& ADefault, const QVariantList& AArgs)
{
    return GLanguageHandler()->GetMessageFmt(QStringLiteral("CardFiles.") + AKey, ADefault, AArgs);
}

} // namespace

namespace CardFileMessages {

QString BufferTooLarge(qint64 ARequested, qint64 AMaximum)
{
    return Fmt(QStringLiteral("BufferTooLarge"), QStringLiteral("分配缓冲容量 %d 字节超过所允许最大缓冲长度 %d 字节。"),
               {ARequested, AMaximum});
}

QString SystemNotImplemented()
{
    return GLanguageHandler()->GetMessage(QStringLiteral("System.NotImplemented"), QStringLiteral("NotImplemented"));
}

QString NotImplemented()
{
    return QStringLiteral("NotImplemented");
}

QString FolderMissing(const QString& AFolder)
{
    return Fmt(QStringLiteral("FolderMissing"), QStringLiteral("文件夹 %s 不存在。"), {AFolder});
}

QString WriteFailed(const QString& AFileName)
{
    return Fmt(QStringLiteral("WriteFailed"), QStringLiteral("写入文件 %s 失败。"), {AFileName});
}

QString ScanFileUnreadable(const QString& AFileName)
{
    return Fmt(QStringLiteral("ScanFileUnreadable"), QStringLiteral("无法读取扫描文件 %s。"), {AFileName});
}

QString ScanFileSize(const QString& AFileName, qint64 ASize, qint64 AExpected)
{
    return Fmt(QStringLiteral("ScanFileSize"), QStringLiteral("扫描文件 %s 有 %d 字节，应为 %d 字节。"),
               {AFileName, ASize, AExpected});
}

QString BackgroundSkipped(const QString& AProgram)
{
    return Fmt(QStringLiteral("BackgroundSkipped"), QStringLiteral("节目 %s 的动态背景暂不能生成，未生成背景文件。"),
               {AProgram});
}

QString BadAddress(const QString& AAddress)
{
    return Fmt(QStringLiteral("BadAddress"), QStringLiteral("网络地址 %s 无效。"), {AAddress});
}

QString GreyLevelsUnsupported(const QString& AModel, int ALevels)
{
    return Fmt(QStringLiteral("GreyLevelsUnsupported"), QStringLiteral("控制卡 %s 不支持 %d 级灰度。"),
               {AModel, ALevels});
}

QString ReplyTooLong(qint64 ASize, qint64 AMaximum)
{
    return Fmt(QStringLiteral("ReplyTooLong"), QStringLiteral("控制卡回复 %d 字节，超过 %d 字节。"), {ASize, AMaximum});
}

} // namespace CardFileMessages
