#include "common/files/foldercopy.h"

#include "common/files/safefilewriter.h"
#include "common/text/languagehandler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

#if defined(Q_OS_UNIX)
#include <dirent.h>
#endif

namespace {

QString Text(const char* AKey, const QString& ADefault, const QVariantList& AArgs)
{
    return GLanguageHandler()->GetMessageFmt(QStringLiteral("Comm.") + QLatin1String(AKey), ADefault, AArgs);
}

QString Native(const QString& APath)
{
    return QDir::toNativeSeparators(APath);
}

QString CannotMakeText(const QString& AFolder)
{
    return Text("FolderCannotBeMade", QStringLiteral("无法创建文件夹“%s”"), {Native(AFolder)});
}

// The real path of APath: links resolved, "." and ".." gone. A path whose
// end does not exist yet is the real path of the part that does, followed
// by the rest.
QString RealPath(const QString& APath)
{
    QString Path = QDir::cleanPath(QFileInfo(APath).absoluteFilePath());
    QString Rest;
    for (;;) {
        const QString Real = QFileInfo(Path).canonicalFilePath();
        if (!Real.isEmpty())
            return QDir::cleanPath(Real + Rest);
        const qsizetype Slash = Path.lastIndexOf(QLatin1Char('/'));
        if (Slash <= 0)
            return QDir::cleanPath(APath);
        Rest.prepend(Path.mid(Slash));
        Path.truncate(Slash);
    }
}

// Whether the real path AInner is AOuter or lies inside it.
bool IsWithin(const QString& AInner, const QString& AOuter)
{
    if (AInner == AOuter)
        return true;
    const QString Prefix = AOuter.endsWith(QLatin1Char('/')) ? AOuter : AOuter + QLatin1Char('/');
    return AInner.startsWith(Prefix);
}

// Why AFolder cannot be listed; empty when it can. Tried by opening it, so
// that every reason the system has counts (permission bits are not enough).
QString ListingRefusal(const QString& AFolder)
{
#if defined(Q_OS_UNIX)
    DIR* Handle = ::opendir(QFile::encodeName(AFolder).constData());
    if (Handle) {
        ::closedir(Handle);
        return QString();
    }
    const int Error = errno;
    if (Error == EACCES || Error == EPERM)
        return Text("FileNoPermission", QStringLiteral("没有读取它的权限"), {});
    return QString::fromLocal8Bit(std::strerror(Error));
#else
    return QDir(AFolder).isReadable() ? QString() : Text("FileNoPermission", QStringLiteral("没有读取它的权限"), {});
#endif
}

} // namespace

TFolderCopy::TFolderCopy(const QString& ASourceFolder, const QString& ADestFolder)
    : FSource(QDir::cleanPath(QFileInfo(ASourceFolder).absoluteFilePath())),
      FDest(QDir::cleanPath(QFileInfo(ADestFolder).absoluteFilePath())),
      FRealSource(RealPath(ASourceFolder)),
      FRealDest(RealPath(ADestFolder))
{
    if (!QFileInfo(FSource).isDir()) {
        FFailures << Text("FolderMissing", QStringLiteral("文件夹“%s”不存在"), {Native(FSource)});
        return;
    }
    // Every file is where the copy would put it.
    if (FRealSource == FRealDest)
        return;
    QStringList Chain{FRealSource};
    List(QString(), Chain);
}

void TFolderCopy::List(const QString& ARelative, QStringList& AChain)
{
    const QString Folder = FSource + QLatin1Char('/') + ARelative;
    if (const QString Reason = ListingRefusal(Folder); !Reason.isEmpty()) {
        FFailures << Text("FolderUnreadable", QStringLiteral("无法读取文件夹“%s”：%s"),
                          {Native(QDir::cleanPath(Folder)), Reason});
        return;
    }
    if (!ARelative.isEmpty())
        FEntries.append({ARelative.chopped(1), true});
    // Links are looked at, not followed, by the listing itself; a pipe or a
    // device is listed (System) so that it is named, never opened here.
    const QFileInfoList Entries = QDir(Folder).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& Entry : Entries) {
        const QString Relative = ARelative + Entry.fileName();
        if (!Entry.isDir()) {
            // A file, or what is named as one that cannot be copied.
            FEntries.append({Relative, false});
            continue;
        }
        const QString Real = Entry.canonicalFilePath();
        if (!Entry.isSymLink()) {
            // The destination inside the source is the copy itself.
            if (Real != FRealDest)
                List(Relative + QLatin1Char('/'), AChain);
            continue;
        }
        // A link to a folder is followed only away from everything being
        // copied: not into it, not to a folder that holds part of it.
        const auto Overlaps = [&Real](const QString& AFolder) {
            return IsWithin(Real, AFolder) || IsWithin(AFolder, Real);
        };
        if (Real.isEmpty() || Overlaps(FRealDest) || std::any_of(AChain.begin(), AChain.end(), Overlaps)) {
            FFailures << Text("FolderLinkNotFollowed",
                              QStringLiteral("链接“%s”指向的文件夹“%s”在复制的范围之内（或是副本本身），没有跟随复制"),
                              {Native(FSource + QLatin1Char('/') + Relative), Native(Entry.symLinkTarget())});
            continue;
        }
        AChain.append(Real);
        List(Relative + QLatin1Char('/'), AChain);
        AChain.removeLast();
    }
}

QStringList TFolderCopy::Files() const
{
    QStringList Names;
    for (const TEntry& Entry : FEntries)
        if (!Entry.Folder)
            Names << Entry.Relative;
    return Names;
}

QStringList TFolderCopy::Replaced() const
{
    QStringList Names;
    for (const QString& Name : Files()) {
        const QFileInfo Target(FDest + QLatin1Char('/') + Name);
        if (Target.exists() || Target.isSymLink())
            Names << Name;
    }
    return Names;
}

QStringList TFolderCopy::Copy(const QStringList& ALeaveOut) const
{
    QStringList Failures = FFailures;
    if (!QFileInfo(FSource).isDir())
        return Failures;
    if (!QDir().mkpath(FDest)) {
        Failures << CannotMakeText(FDest);
        return Failures;
    }
    // The folders not made, each with "/" at its end: their files are not tried.
    QStringList NotMade;
    const auto InNotMade = [&NotMade](const QString& ARelative) {
        return std::any_of(NotMade.begin(), NotMade.end(),
                           [&ARelative](const QString& AFolder) { return ARelative.startsWith(AFolder); });
    };
    for (const TEntry& Entry : FEntries) {
        if (InNotMade(Entry.Relative))
            continue;
        const QString Target = FDest + QLatin1Char('/') + Entry.Relative;
        if (Entry.Folder) {
            if (!QDir().mkpath(Target)) {
                Failures << CannotMakeText(Target);
                NotMade << Entry.Relative + QLatin1Char('/');
            }
            continue;
        }
        if (ALeaveOut.contains(Entry.Relative))
            continue;
        // A file that cannot be copied keeps the one already there.
        try {
            TSafeFileWriter::CopyFile(FSource + QLatin1Char('/') + Entry.Relative, Target);
        } catch (const EFileWriteError& Error) {
            Failures << Error.Message();
        }
    }
    return Failures;
}
