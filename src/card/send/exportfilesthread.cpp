#include "card/send/exportfilesthread.h"

#include "common/languagehandler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TExportFilesThread::TExportFilesThread(const QString& AFolder, TScreenFileSet AFiles, QObject* Parent)
    : QThread(Parent), FFolder(AFolder), FFiles(std::move(AFiles))
{
}

TExportFilesThread::~TExportFilesThread()
{
    Cancel();
    wait();
}

QStringList TExportFilesThread::FileNames()
{
    return {QStringLiteral("ALL.scf"), QStringLiteral("ALL.scx"), QStringLiteral("ALL.sef"),
            QStringLiteral("ALL.sex"), QStringLiteral("ALL.rcf"), QStringLiteral("ALL.rcx"),
            QStringLiteral("ALL.dcf"), QStringLiteral("ALL.dcx")};
}

std::vector<std::pair<QString, QByteArray>> TExportFilesThread::FilesToWrite(const TScreenFileSet& AFiles)
{
    const QStringList Names = FileNames();
    std::vector<std::pair<QString, QByteArray>> Result{{Names[0], AFiles.Scf}, {Names[1], AFiles.Scf}};
    if (AFiles.HasSef()) {
        Result.emplace_back(Names[2], AFiles.Sef);
        Result.emplace_back(Names[3], AFiles.Sef);
    }
    Result.emplace_back(Names[4], AFiles.Rcf);
    Result.emplace_back(Names[5], AFiles.Rcx);
    Result.emplace_back(Names[6], AFiles.Dcf);
    Result.emplace_back(Names[7], AFiles.Dcf);
    return Result;
}

QString TExportFilesThread::Text(const QString& Key, const QString& Default)
{
    return GLanguageHandler() ? GLanguageHandler()->GetText(QStringLiteral("TDlgUsbForm"), Key, Default) : Default;
}

void TExportFilesThread::RemoveEarlierFiles() const
{
    const QStringList Ours = FileNames();
    const QDir Folder(FFolder);
    for (const QString& Name : Folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (Ours.contains(Name, Qt::CaseInsensitive))
            QFile::remove(Folder.filePath(Name)); // one that cannot go is overwritten or fails below
    }
}

void TExportFilesThread::run()
{
    int Code = Written;
    QString Message;
    QStringList WrittenPaths;
    const QDir Folder(FFolder);
    if (!Folder.exists()) {
        Code = Failed;
        Message = Text(QStringLiteral("Messages.UsbNotFound"), QStringLiteral("未找到U盘，请插入U盘。"));
    } else {
        RemoveEarlierFiles();
        for (const auto& [Name, Bytes] : FilesToWrite(FFiles)) {
            if (FCancelled) {
                Code = Cancelled;
                break;
            }
            const QString Path = Folder.filePath(Name);
            QFile File(Path);
            const bool Ok = File.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                            File.write(Bytes) == Bytes.size() && File.flush();
            File.close();
            if (!Ok || File.error() != QFileDevice::NoError) {
                Code = Failed;
                Message = Text(QStringLiteral("Messages.ExportToUsbFail"), QStringLiteral("导入U盘失败。")) +
                          QLatin1Char(' ') + QDir::toNativeSeparators(Path);
                WrittenPaths << Path;
                break;
            }
            WrittenPaths << Path;
        }
        if (!FCancelled && Code == Written)
            Message = Text(QStringLiteral("Messages.ExportToUsbSuccess"), QStringLiteral("文件已成功导入到U盘。"));
        else if (FCancelled)
            Code = Cancelled;
    }
    // A card must not find half a file set: what this run wrote goes again.
    if (Code != Written)
        for (const QString& Path : WrittenPaths)
            QFile::remove(Path);
    if (Code == Cancelled) {
        Message = Text(QStringLiteral("Messages.CancelExportToUsb"), QStringLiteral("取消导入U盘。"));
    }
    Q_EMIT Completed(Code, Message);
}
