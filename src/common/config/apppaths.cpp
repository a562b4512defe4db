/*
 * Decides the program and data folders and caches them behind one mutex; every folder returned
 * uses forward slashes and ends in "/". DataFolder is worked out on its first call from the
 * executable's folder, unless SetFolders has already stored both folders. Those stored folders
 * then also replace ExecutableFolder as the program folder. SeedFolder copies files from a source
 * tree into a destination without overwriting anything.
 */
#include "common/config/apppaths.h"

#include "common/files/safefilewriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

namespace {

// Guards both cached folders; an empty string means the folder is not decided yet.
QMutex GPathLock;
QString GDataFolder;
QString GProgramFolder;

} // namespace

QString AppPaths::WithSlash(const QString& Folder)
{
    QString Result = QDir::fromNativeSeparators(Folder);
    if (!Result.endsWith(QLatin1Char('/')))
        Result += QLatin1Char('/');
    return Result;
}

QString AppPaths::ExecutableFolder()
{
    // Without a QCoreApplication instance the current working directory is used instead.
    if (QCoreApplication::instance())
        return WithSlash(QCoreApplication::applicationDirPath());
    return WithSlash(QDir::currentPath());
}

QString AppPaths::DataFolder()
{
    {
        QMutexLocker Lock(&GPathLock);
        if (!GDataFolder.isEmpty())
            return GDataFolder;
    }
    // Resolved outside the lock because it touches the file system; two threads may both resolve,
    // but the re-check under the lock keeps whichever value was stored first, so all callers see
    // one folder.
    const QString Decided = ResolveDataFolder(ExecutableFolder());
    QMutexLocker Lock(&GPathLock);
    if (GDataFolder.isEmpty())
        GDataFolder = Decided;
    return GDataFolder;
}

QString AppPaths::Folder(const QString& Name)
{
    return DataFolder() + Name + QLatin1Char('/');
}

QString AppPaths::ProgramFolder()
{
    {
        QMutexLocker Lock(&GPathLock);
        if (!GProgramFolder.isEmpty())
            return GProgramFolder;
    }
    // Not cached: until SetFolders runs, the executable's folder is worked out again on each call.
    return ExecutableFolder();
}

QString AppPaths::ProgramSubfolder(const QString& Name)
{
    return ProgramFolder() + Name + QLatin1Char('/');
}

void AppPaths::SetAppFolder(const QString& Folder)
{
    SetFolders(Folder, Folder);
}

void AppPaths::SetFolders(const QString& ProgramFolder, const QString& DataFolder)
{
    QDir().mkpath(ProgramFolder);
    QDir().mkpath(DataFolder);
    // Made absolute after mkpath, so a relative name is resolved against the current directory at
    // the time of this call.
    const QString Program = WithSlash(QFileInfo(ProgramFolder).absoluteFilePath());
    const QString Data = WithSlash(QFileInfo(DataFolder).absoluteFilePath());
    QMutexLocker Lock(&GPathLock);
    GProgramFolder = Program;
    GDataFolder = Data;
}

QString AppPaths::UserDataFolder()
{
    // The generic location, not the application's: it does not depend on
    // the names the running process has given itself (a test program, a
    // benchmark, the editor all find the same folder).
    QString Base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (Base.isEmpty())
        Base = QDir::homePath() + QStringLiteral("/.local/share");
    return WithSlash(Base) + QStringLiteral("ledsign/");
}

QString AppPaths::ResolveDataFolder(const QString& ExeFolder)
{
    const QString Folder = WithSlash(ExeFolder);
    if (QFileInfo(Folder + PortableMarkerName()).exists())
        return Folder;
    const QString Data = UserDataFolder();
    QDir().mkpath(Data);
    return Data;
}

void AppPaths::SeedFolder(const QString& Source, const QString& Dest)
{
    const QDir SourceDir(Source);
    // Only the data folders are seeded, not the executable itself.
    const QStringList Folders = SourceDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& Name : Folders) {
        QDirIterator It(SourceDir.filePath(Name), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (It.hasNext()) {
            const QString From = It.next();
            const QString Target = WithSlash(Dest) + SourceDir.relativeFilePath(From);
            // Files already in Dest are never overwritten, so a second seeding keeps the user's
            // changes.
            if (QFileInfo::exists(Target))
                continue;
            QDir().mkpath(QFileInfo(Target).absolutePath());
            try {
                TSafeFileWriter::CopyFile(From, Target);
            } catch (const EFileWriteError&) {
                continue; // not seeded: the program falls back to its defaults
            }
            // Owner write permission is added because a copied read-only file would otherwise
            // count as read-only to writers such as TIniFile::UpdateFile.
            QFile(Target).setPermissions(QFile(Target).permissions() | QFileDevice::WriteOwner);
        }
    }
}
