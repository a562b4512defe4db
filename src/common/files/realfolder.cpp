#include "common/files/realfolder.h"

#include "common/config/apppaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

namespace {

// Whether the entry APath itself is a link (never followed).
bool IsLink(const QString& APath)
{
#if defined(Q_OS_UNIX)
    struct stat Entry = {};
    return ::lstat(QFile::encodeName(APath).constData(), &Entry) == 0 && S_ISLNK(Entry.st_mode);
#else
    return QFileInfo(APath).isSymLink();
#endif
}

// The folder part of the relative name ARelative ("" at the top).
QString FolderPart(const QString& ARelative)
{
    const qsizetype Slash = ARelative.lastIndexOf(QLatin1Char('/'));
    return Slash < 0 ? QString() : ARelative.left(Slash);
}

} // namespace

TRealFolder::TRealFolder(const QString& AFolder)
    : FFolder(AppPaths::WithSlash(QDir::cleanPath(QFileInfo(AFolder).absoluteFilePath())))
{
    const QString Real = QFileInfo(FFolder).canonicalFilePath();
    if (!Real.isEmpty())
        FReal = AppPaths::WithSlash(Real);
    FRealFolders.insert(QString(), FReal.isEmpty() ? QString() : FReal.chopped(1));
}

QString TRealFolder::RealPathOf(const QString& APath)
{
    const QString Cleaned = QDir::cleanPath(QFileInfo(APath).absoluteFilePath());
    const QString Real = QFileInfo(Cleaned).canonicalFilePath();
    if (!Real.isEmpty())
        return Real;
    // Nothing there (or a link to nothing): its folder's real path and the name.
    const QFileInfo Info(Cleaned);
    const QString Parent = Info.absolutePath();
    if (Parent == Cleaned)
        return Cleaned;
    const QString RealParent = RealPathOf(Parent);
    return RealParent.endsWith(QLatin1Char('/')) ? RealParent + Info.fileName()
                                                 : RealParent + QLatin1Char('/') + Info.fileName();
}

bool TRealFolder::IsIn(const QString& APath, const QString& AFolder)
{
    return !AFolder.isEmpty() && (APath.startsWith(AFolder) || APath == AFolder.chopped(1));
}

QString TRealFolder::RealFolderOf(const QString& ARelativeFolder)
{
    const auto Found = FRealFolders.constFind(ARelativeFolder);
    if (Found != FRealFolders.constEnd())
        return *Found;
    const QString Real = RealPathOf(FFolder + ARelativeFolder);
    FRealFolders.insert(ARelativeFolder, Real);
    return Real;
}

bool TRealFolder::Holds(const QString& ARelative, QString* AOutsideAt, QString* AJudgedAt)
{
    if (AOutsideAt)
        AOutsideAt->clear();
    if (AJudgedAt)
        AJudgedAt->clear();
    // A folder that is not there holds nothing that could lead out.
    if (FReal.isEmpty())
        return true;
    const QString Folder = FolderPart(ARelative);
    const QString RealFolder = RealFolderOf(Folder);
    const QString Leaf = Folder.isEmpty() ? ARelative : ARelative.mid(Folder.size() + 1);
    QString Real = RealFolder + QLatin1Char('/') + Leaf;
    if (AJudgedAt)
        *AJudgedAt = Real;
    if (IsIn(RealFolder + QLatin1Char('/'), FReal) && IsLink(FFolder + ARelative)) {
        // A link that leads nowhere holds nothing to read.
        const QString Target = QFileInfo(FFolder + ARelative).canonicalFilePath();
        if (Target.isEmpty())
            return true;
        Real = Target;
        if (AJudgedAt)
            *AJudgedAt = Real;
    }
    if (IsIn(Real, FReal))
        return true;
    if (AOutsideAt)
        *AOutsideAt = Real;
    return false;
}

QString TRealFolder::RelativeOf(const QString& APath, QString* AOutsideAt, QString* AJudgedAt)
{
    if (AOutsideAt)
        AOutsideAt->clear();
    if (AJudgedAt)
        AJudgedAt->clear();
    const QString Cleaned = QDir::cleanPath(APath);
    if (Cleaned.startsWith(FFolder) && Cleaned.size() > FFolder.size()) {
        const QString Relative = Cleaned.mid(FFolder.size());
        return Holds(Relative, AOutsideAt, AJudgedAt) ? Relative : QString();
    }
    // Spelled through another path: by where its folder really is (looked
    // up once a folder: a project may name thousands of files of one folder
    // elsewhere).
    const QFileInfo Info(Cleaned);
    const QString Folder = Info.absolutePath();
    auto Known = FRealOfFolders.constFind(Folder);
    if (Known == FRealOfFolders.constEnd())
        Known = FRealOfFolders.insert(Folder, AppPaths::WithSlash(RealPathOf(Folder)));
    const QString& RealFolder = *Known;
    if (!FReal.isEmpty() && RealFolder.startsWith(FReal)) {
        const QString Relative = RealFolder.mid(FReal.size()) + Info.fileName();
        return Holds(Relative, AOutsideAt, AJudgedAt) ? Relative : QString();
    }
    if (AOutsideAt)
        *AOutsideAt = RealPathOf(Cleaned);
    return QString();
}
