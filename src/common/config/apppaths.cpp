#include "common/config/apppaths.h"

#include "common/files/safefilewriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

QMutex GPathLock;
QString GAppFolder;

bool IsWritableFolder(const QString& Folder)
{
    if (!QFileInfo(Folder).isDir())
        return false;
    QTemporaryFile Probe(Folder + QStringLiteral(".write-probe-XXXXXX"));
    return Probe.open();
}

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
    if (QCoreApplication::instance())
        return WithSlash(QCoreApplication::applicationDirPath());
    return WithSlash(QDir::currentPath());
}

QString AppPaths::AppFolder()
{
    {
        QMutexLocker Lock(&GPathLock);
        if (!GAppFolder.isEmpty())
            return GAppFolder;
    }
    const QString Decided = Resolve();
    QMutexLocker Lock(&GPathLock);
    if (GAppFolder.isEmpty())
        GAppFolder = Decided;
    return GAppFolder;
}

QString AppPaths::Folder(const QString& Name)
{
    return AppFolder() + Name + QLatin1Char('/');
}

void AppPaths::SetAppFolder(const QString& Folder)
{
    QDir().mkpath(Folder);
    QMutexLocker Lock(&GPathLock);
    GAppFolder = WithSlash(QFileInfo(Folder).absoluteFilePath());
}

QString AppPaths::Resolve()
{
    const QString ExeFolder = ExecutableFolder();
    if (IsWritableFolder(ExeFolder))
        return ExeFolder;
    QString DataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (DataFolder.isEmpty())
        DataFolder = QDir::homePath() + QStringLiteral("/.ledsign");
    DataFolder = WithSlash(DataFolder);
    QDir().mkpath(DataFolder);
    SeedFolder(ExeFolder, DataFolder);
    return DataFolder;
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
            if (QFileInfo::exists(Target))
                continue;
            QDir().mkpath(QFileInfo(Target).absolutePath());
            try {
                TSafeFileWriter::CopyFile(From, Target);
            } catch (const EFileWriteError&) {
                continue; // not seeded: the program falls back to its defaults
            }
            QFile(Target).setPermissions(QFile(Target).permissions() | QFileDevice::WriteOwner);
        }
    }
}
