#include "common/files/filesetcopy.h"

#include "common/config/apppaths.h"
#include "common/files/regularfilereader.h"
#include "common/files/safefilewriter.h"
#include "common/text/languagehandler.h"

#include <QDir>
#include <QFileInfo>

namespace {

// APath made absolute and clean, ending in "/".
QString FolderPath(const QString& APath)
{
    return AppPaths::WithSlash(QDir::cleanPath(QFileInfo(APath).absoluteFilePath()));
}

} // namespace

TFileSetCopy::TFileSetCopy(const QString& ASourceFolder, const QStringList& AFiles, const QString& ADestFolder)
    : FSource(FolderPath(ASourceFolder)), FDest(FolderPath(ADestFolder)), FFiles(AFiles)
{
    const QString RealSource = QFileInfo(FSource).canonicalFilePath();
    FSameFolder = !RealSource.isEmpty() && RealSource == QFileInfo(FDest).canonicalFilePath();
    if (FSameFolder)
        return;
    for (const QString& Relative : std::as_const(FFiles)) {
        const QString Source = FSource + Relative;
        const QString Target = FDest + Relative;
        if (!TSafeFileWriter::NameTaken(Target) || !QFileInfo(Source).isFile())
            continue;
        if (TRegularFileReader::SameContent(Source, Target))
            FInPlace.insert(Relative);
        else
            FReplaced << Relative;
    }
}

void TFileSetCopy::CopyFile(const QString& ARelative) const
{
    if (FSameFolder || FInPlace.contains(ARelative))
        return;
    const QString Source = FSource + ARelative;
    const QString Target = FDest + ARelative;
    const QString TargetFolder = QFileInfo(Target).absolutePath();
    if (!FFoldersThere.contains(TargetFolder)) {
        // A file that is not there is named before any folder is made for
        // it (where the folder is there, the copy names it).
        if (!QFileInfo(Source).isFile()) {
            const QString Refusal = TRegularFileReader::Refusal(Source);
            if (!Refusal.isEmpty())
                throw EFileWriteError(Refusal);
        }
        // The folders of the target, outermost first, as far as they are missing.
        QStringList Missing;
        for (QString Folder = TargetFolder; !TSafeFileWriter::NameTaken(Folder); Folder = QFileInfo(Folder).absolutePath())
            Missing.prepend(Folder);
        for (const QString& Folder : std::as_const(Missing)) {
            if (!QDir().mkdir(Folder)) {
                throw EFileWriteError(GLanguageHandler()->GetMessageFmt(QStringLiteral("Comm.FolderCannotBeMade"),
                                                                        QStringLiteral("无法创建文件夹“%s”"),
                                                                        {QDir::toNativeSeparators(Folder)}));
            }
            FMadeFolders << Folder;
        }
        FFoldersThere.insert(TargetFolder);
    }
    TSafeFileWriter::CopyFile(Source, Target);
}

QStringList TFileSetCopy::Copy(const TWorkProgress& AProgress, const QStringList& ALeaveOut) const
{
    QStringList Failures;
    for (const QString& Relative : FFiles) {
        if (ALeaveOut.contains(Relative))
            continue;
        try {
            CopyFile(Relative);
        } catch (const EFileWriteError& Error) {
            Failures << Error.Message();
        }
        AProgress.Step();
    }
    return Failures;
}

void TFileSetCopy::RemoveMadeFolders() const
{
    for (auto It = FMadeFolders.crbegin(); It != FMadeFolders.crend(); ++It)
        QDir().rmdir(*It);
    FMadeFolders.clear();
    FFoldersThere.clear();
}
