/*
 * Runs a USB export on its own thread. run builds the file set from the owned screen when there is
 * one, checks the folder, then writes the set under eight names through a replace journal and
 * emits Completed exactly once with a code and a message. FCancelled, set from any thread, is read
 * between build steps, between files and before the commit; a cancel makes run report Cancelled
 * and the journal put the old files back. The static helpers choose names, bytes and texts, and
 * Text and TextFmt fall back to the Chinese defaults when no language handler exists.
 */
#include "card/send/exportfilesthread.h"

#include "card/files/cardfilemessages.h"
#include "common/text/languagehandler.h"
#include "common/files/safefilewriter.h"
#include "common/text/textformat.h"
#include "model/screen/ledfactory.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

namespace {

// AText ended as a sentence: a full stop is added where it ends without one
// (the system's reasons come without), so that the next sentence follows.
QString AsSentence(const QString& AText)
{
    // Western and full-width CJK sentence ends both count: "Disk full." stays as it is, while
    // "磁盘已满" gets a "." appended.
    static const QString Ends = QStringLiteral(".!?。！？");
    return AText.isEmpty() || Ends.contains(AText.back()) ? AText : AText + QLatin1Char('.');
}

} // namespace

// With the files given built, FScreen stays null and run skips the build.
TExportFilesThread::TExportFilesThread(const QString& AFolder, TScreenFileSet AFiles, QObject* Parent)
    : QThread(Parent), FFolder(AFolder), FFiles(std::move(AFiles))
{
}

// FFiles stays default-built until BuildFiles fills it inside run.
TExportFilesThread::TExportFilesThread(const QString& AFolder, std::unique_ptr<TLedFactory> AScreen,
                                       TScreenFileSet::TBuildSettings ASettings, QObject* Parent)
    : QThread(Parent), FFolder(AFolder), FScreen(std::move(AScreen)), FSettings(std::move(ASettings))
{
}

TExportFilesThread::~TExportFilesThread()
{
    // The build and write loops read FCancelled and stop, so wait returns and FScreen is not freed
    // while the worker still uses it.
    Cancel();
    wait();
}

QStringList TExportFilesThread::FileNames()
{
    // The pairs differ only in their extension; this order is the writing order, and FilesToWrite
    // relies on its indexes.
    return {QStringLiteral("ALL.scf"), QStringLiteral("ALL.scx"), QStringLiteral("ALL.sef"),
            QStringLiteral("ALL.sex"), QStringLiteral("ALL.rcf"), QStringLiteral("ALL.rcx"),
            QStringLiteral("ALL.dcf"), QStringLiteral("ALL.dcx")};
}

std::vector<std::pair<QString, QByteArray>> TExportFilesThread::FilesToWrite(const TScreenFileSet& AFiles)
{
    const QStringList Names = FileNames();
    // scf and scx get the same bytes, as do dcf and dcx; only the rcf/rcx pair takes two different
    // byte sets (Rcf and Rcx).
    std::vector<std::pair<QString, QByteArray>> Result{{Names[0], AFiles.Scf}, {Names[1], AFiles.Scf}};
    // Without a scan extension file the two sef names are left out and the set has six files; an
    // older ALL.sef in the folder then counts as an earlier file and is removed.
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

QString TExportFilesThread::TextFmt(const QString& Key, const QString& Default, const QVariantList& Args)
{
    if (GLanguageHandler())
        return GLanguageHandler()->GetTextFmt(QStringLiteral("TDlgUsbForm"), Key, Default, Args);
    // Without a handler the default is formatted directly; if TryFormatText reports failure, the
    // default is shown with its markers unfilled.
    QString Result;
    return TryFormatText(Default, Args, Result) ? Result : Default;
}

QString TExportFilesThread::MixedSetText(const std::vector<TFileReplaceJournal::TNotRestored>& AFiles)
{
    if (AFiles.empty())
        return {};
    QStringList Files;
    for (const TFileReplaceJournal::TNotRestored& File : AFiles) {
        const QString Name = QFileInfo(File.Target).fileName();
        // A file whose old copy was kept shows the hidden name in brackets after its own name; one
        // without Kept shows only its name.
        Files << (File.Kept.isEmpty()
                      ? Name
                      : TextFmt(QStringLiteral("Messages.ExportFileKeptAs"), QStringLiteral("%s（原文件保存为 %s）"),
                                {Name, QFileInfo(File.Kept).fileName()}));
    }
    return TextFmt(QStringLiteral("Messages.ExportMixedSet"),
                   QStringLiteral("原来的文件无法放回，文件夹中现在是新旧混杂的一组文件，以下文件已不是原来的：%s。请再导入一次。"),
                   {Files.join(GLanguageHandler()->GetListSeparator())});
}

QString TExportFilesThread::NewFileLeftText(const QString& AFile)
{
    if (AFile.isEmpty())
        return {};
    return TextFmt(QStringLiteral("Messages.ExportNewFileLeft"), QStringLiteral("正在写入的新文件无法删除，留在文件夹中：%s。"),
                   {QFileInfo(AFile).fileName()});
}

QString TExportFilesThread::OldCopiesLeftText(const QStringList& AFiles)
{
    if (AFiles.isEmpty())
        return {};
    QStringList Names;
    for (const QString& File : AFiles)
        Names << QFileInfo(File).fileName();
    return TextFmt(QStringLiteral("Messages.ExportOldCopiesLeft"),
                   QStringLiteral("原来的文件无法删除，以隐藏文件留在文件夹中：%s。"),
                   {Names.join(GLanguageHandler()->GetListSeparator())});
}

QStringList TExportFilesThread::EarlierFilesToRemove(const QStringList& AListed, const QStringList& AWritten,
                                                     const TSameFile& ASameFile)
{
    const QStringList Ours = FileNames();
    QStringList Result;
    for (const QString& Name : AListed) {
        // Names outside our eight are never touched, and an exact-case match is the file just
        // written.
        if (!Ours.contains(Name, Qt::CaseInsensitive) || AWritten.contains(Name))
            continue;
        // A listed "all.SCF" against a written "ALL.scf" finds the match and goes only if
        // ASameFile answers false; a listed "ALL.sef" with no sef written finds none and goes.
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
        // The paths pass as UTF-16 so that non-ASCII folder names reach the file system as they
        // are.
        const bool Same = std::filesystem::equivalent(std::filesystem::path(Folder.filePath(AListed).toStdU16String()),
                                                      std::filesystem::path(Folder.filePath(AWritten).toStdU16String()),
                                                      Code);
        return Same || Code;
    };
    // Hidden and system entries are listed as well, so that an earlier file of our names is found
    // even when hidden; QDir::Files lists no folders.
    for (const QString& Name :
         EarlierFilesToRemove(Folder.entryList(QDir::Files | QDir::Hidden | QDir::System), AWritten, SameFile))
        TSafeFileWriter::Remove(Folder.filePath(Name));
}

void TExportFilesThread::WriteFiles(QString& AMixedSet, QString& ACopiesLeft) const
{
    // Every old file that is replaced or removed is kept aside until the
    // whole new set is on the disk; a failure or a cancel puts them back.
    TFileReplaceJournal Journal;
    try {
        QStringList Written;
        const QDir Folder(FFolder);
        for (const auto& [Name, Bytes] : FilesToWrite(FFiles)) {
            // A cancel between files stops writing; the files already written are then undone by
            // the Rollback at the end.
            if (FCancelled)
                break;
            TSafeFileWriter::WriteFile(Folder.filePath(Name), Bytes);
            Written << Name;
        }
        if (!FCancelled) {
            // Removal and the folder sync come only after the whole set is written, and are
            // skipped after a cancel.
            RemoveEarlierFiles(Written);
            TSafeFileWriter::SyncFolder(Folder.absolutePath());
        }
        // Checked again because a cancel can arrive during removal or the sync; only then is the
        // journal committed, and the old copies it could not delete become ACopiesLeft.
        if (!FCancelled) {
            ACopiesLeft = OldCopiesLeftText(Journal.Commit());
            return;
        }
    } catch (const EFileWriteError&) {
        AMixedSet = MixedSetText(Journal.Rollback());
        throw;
    }
    // Reached only after a cancel: every change is undone, and files that cannot be restored are
    // named.
    AMixedSet = MixedSetText(Journal.Rollback());
}

QString TExportFilesThread::BuildFiles()
{
    TBuildWatch Watch;
    // The build reads FCancelled and reports each step through Building, emitted from this worker
    // thread.
    Watch.Cancelled = &FCancelled;
    Watch.Progress = [this](int ADone, int ACount) { Q_EMIT Building(ADone, ACount); };
    try {
        FFiles = TScreenFileSet::Build(*FScreen, FSettings, &Watch);
    } catch (const EBuildCancelled&) {
        return {};
    } catch (const std::exception& Error) {
        return QString::fromUtf8(Error.what());
    }
    return {};
}

void TExportFilesThread::run()
{
    // The code starts as Written; the branches below test, in this order, a cancel, a build
    // failure and a missing folder before anything is written.
    int Code = Written;
    QString Message;
    QString BuildFailure;
    // The old copies a written set left, told after the success.
    QString CopiesLeft;
    if (FScreen)
        BuildFailure = BuildFiles();
    if (FCancelled) {
        Code = Cancelled;
        Message = Text(QStringLiteral("Messages.CancelExportToUsb"), QStringLiteral("取消导入U盘。"));
    } else if (!BuildFailure.isEmpty()) {
        Code = Failed;
        Message = Text(QStringLiteral("Messages.ExportToUsbFail"), QStringLiteral("导入U盘失败。")) +
                  QLatin1Char(' ') + BuildFailure;
    } else if (!QDir(FFolder).exists()) {
        Code = Failed;
        Message = Text(QStringLiteral("Messages.UsbNotFound"), QStringLiteral("未找到U盘，请插入U盘。"));
    } else {
        QString MixedSet;
        try {
            WriteFiles(MixedSet, CopiesLeft);
            // WriteFiles returns without throwing after a cancel, so the flag is read again here.
            if (FCancelled)
                Code = Cancelled;
        } catch (const EFileWriteError& Error) {
            Code = Failed;
            Message = Text(QStringLiteral("Messages.ExportToUsbFail"), QStringLiteral("导入U盘失败。")) +
                      QLatin1Char(' ') + AsSentence(Error.Message());
            // The path of a new file that could not be removed is appended to the failure text.
            if (!Error.LeftBehind().isEmpty())
                Message += QLatin1Char(' ') + NewFileLeftText(Error.LeftBehind());
        }
        // A cancel replaces any text set so far; a mixed-set text is still appended after it, as
        // in "取消导入U盘。" followed by the files not put back.
        if (Code == Cancelled)
            Message = Text(QStringLiteral("Messages.CancelExportToUsb"), QStringLiteral("取消导入U盘。"));
        if (!MixedSet.isEmpty())
            Message += QLatin1Char(' ') + MixedSet;
    }
    // The success texts are chosen only after the write; content left out turns the plain success
    // into the text that names the missing regions.
    if (Code == Written) {
        if (FFiles.LeftOut.isEmpty())
            Message = Text(QStringLiteral("Messages.ExportToUsbSuccess"), QStringLiteral("文件已成功导入到U盘。"));
        else
            Message = Text(QStringLiteral("Messages.ExportToUsbWithout"),
                           QStringLiteral("文件已导入U盘，但没有包含全部内容。")) +
                      QLatin1Char(' ') + CardFileMessages::RegionsLeftOut(FFiles.LeftOut);
        if (!CopiesLeft.isEmpty())
            Message += QLatin1Char(' ') + CopiesLeft;
    }
    // Every path through run reaches this single emit, so each export ends with exactly one
    // Completed.
    Q_EMIT Completed(Code, Message);
}
