#include "card/send/exportfilesthread.h"

#include "common/files/filereplacejournal.h"
#include "common/text/languagehandler.h"
#include "common/files/safefilewriter.h"

#include <QDir>
#include <algorithm>
#include <filesystem>
#include <system_error>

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

QStringList TExportFilesThread::EarlierFilesToRemove(const QStringList& AListed, const QStringList& AWritten,
                                                     const TSameFile& ASameFile)
{
    const QStringList Ours = FileNames();
    QStringList Result;
    for (const QString& Name : AListed) {
        if (!Ours.contains(Name, Qt::CaseInsensitive) || AWritten.contains(Name))
            continue;
        const auto Written = std::find_if(AWritten.begin(), AWritten.end(), [&Name](const QString& AName) {
            return AName.compare(Name, Qt::CaseInsensitive) == 0;
        });
        if (Written == AWritten.end() || !ASameFile(Name, *Written))
            Result << Name;
    }
    return Result;
}

void TExportFilesThread::RemoveEarlierFiles(const QStringList& AWritten) const
{
    const QDir Folder(FFolder);
    // Two spellings are one file unless the system shows two (a failure to
    // tell counts as one: the new file must stay).
    const auto SameFile = [&Folder](const QString& AListed, const QString& AWritten) {
        std::error_code Code;
        const bool Same = std::filesystem::equivalent(std::filesystem::path(Folder.filePath(AListed).toStdU16String()),
                                                      std::filesystem::path(Folder.filePath(AWritten).toStdU16String()),
                                                      Code);
        return Same || Code;
    };
    for (const QString& Name :
         EarlierFilesToRemove(Folder.entryList(QDir::Files | QDir::Hidden | QDir::System), AWritten, SameFile))
        TSafeFileWriter::Remove(Folder.filePath(Name));
}

void TExportFilesThread::WriteFiles() const
{
    // Every old file that is replaced or removed is kept aside until the
    // whole new set is on the disk; a failure or a cancel puts them back.
    TFileReplaceJournal Journal;
    QStringList Written;
    const QDir Folder(FFolder);
    for (const auto& [Name, Bytes] : FilesToWrite(FFiles)) {
        if (FCancelled)
            return;
        TSafeFileWriter::WriteFile(Folder.filePath(Name), Bytes);
        Written << Name;
    }
    RemoveEarlierFiles(Written);
    TSafeFileWriter::SyncFolder(Folder.absolutePath());
    if (FCancelled)
        return;
    Journal.Commit();
}

void TExportFilesThread::run()
{
    int Code = Written;
    QString Message;
    if (!QDir(FFolder).exists()) {
        Code = Failed;
        Message = Text(QStringLiteral("Messages.UsbNotFound"), QStringLiteral("未找到U盘，请插入U盘。"));
    } else {
        try {
            WriteFiles();
            if (FCancelled)
                Code = Cancelled;
        } catch (const EFileWriteError& Error) {
            Code = Failed;
            Message = Text(QStringLiteral("Messages.ExportToUsbFail"), QStringLiteral("导入U盘失败。")) +
                      QLatin1Char(' ') + Error.Message();
        }
    }
    if (Code == Written)
        Message = Text(QStringLiteral("Messages.ExportToUsbSuccess"), QStringLiteral("文件已成功导入到U盘。"));
    else if (Code == Cancelled)
        Message = Text(QStringLiteral("Messages.CancelExportToUsb"), QStringLiteral("取消导入U盘。"));
    Q_EMIT Completed(Code, Message);
}
