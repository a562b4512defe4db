#include "common/files/filesetcopy.h"

#include "common/config/apppaths.h"
#include "common/files/regularfilereader.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace {

// APath made absolute and clean, ending in "/".
QString FolderPath(const QString& APath)
{
    return AppPaths::WithSlash(QDir::cleanPath(QFileInfo(APath).absoluteFilePath()));
}

// The folder part of the relative name ARelative ("" at the top).
QString FolderPart(const QString& ARelative)
{
    const qsizetype Slash = ARelative.lastIndexOf(QLatin1Char('/'));
    return Slash < 0 ? QString() : ARelative.left(Slash);
}

} // namespace

TFileSetCopy::TFileSetCopy(const QString& ASourceFolder, const QStringList& AFiles, const QString& ADestFolder,
                           const QHash<QString, QByteArray>& AGiven)
    : FSource(FolderPath(ASourceFolder)), FDest(FolderPath(ADestFolder)), FFiles(AFiles), FGiven(AGiven),
      FRealSource(FSource)
{
    const QString RealSource = FRealSource.RealPath();
    FSameFolder = IsSameFolder(FSource, FDest);
    if (FSameFolder)
        return;
    // Each target folder is looked at once: where it really is (it may lie
    // in the source), and whether it is there at all (a folder that is not
    // there holds no target).
    QHash<QString, bool> FolderThere;
    QSet<QString> Overlapping;
    for (const QString& Relative : std::as_const(FFiles)) {
        const QString Folder = FolderPart(Relative);
        auto Known = FolderThere.constFind(Folder);
        if (Known == FolderThere.constEnd()) {
            const QString Path = FDest + Folder;
            const bool There = QFileInfo(Path).isDir();
            Known = FolderThere.insert(Folder, There);
            if (!RealSource.isEmpty() && TRealFolder::IsIn(AppPaths::WithSlash(TRealFolder::RealPathOf(Path)), RealSource))
                Overlapping.insert(Folder);
        }
        if (!*Known)
            continue;
        const QString Source = FSource + Relative;
        const QString Target = FDest + Relative;
        if (!TSafeFileWriter::NameTaken(Target) || !QFileInfo(Source).isFile())
            continue;
        const auto Given = FGiven.constFind(Relative);
        const bool Same = Given != FGiven.constEnd() ? TRegularFileReader::Holds(Target, *Given)
                                                     : TRegularFileReader::SameContent(Source, Target);
        if (Same)
            FInPlace.insert(Relative);
        else
            FReplaced << Relative;
    }
    if (!Overlapping.isEmpty())
        FindOverlaps(Overlapping);
}

bool TFileSetCopy::IsSameFolder(const QString& AFolder, const QString& AOther)
{
    const QString Real = TRealFolder(FolderPath(AFolder)).RealPath();
    return !Real.isEmpty() && Real == AppPaths::WithSlash(TRealFolder::RealPathOf(FolderPath(AOther)));
}

void TFileSetCopy::FindOverlaps(const QSet<QString>& AOverlappingFolders)
{
    // The files of the source by where they really are: their own entries,
    // and the files the links among them lead to.
    QHash<QString, QString> SourceAt;
    for (const QString& Relative : std::as_const(FFiles)) {
        const QString Folder = FolderPart(Relative);
        const QString Leaf = Folder.isEmpty() ? Relative : Relative.mid(Folder.size() + 1);
        SourceAt.insert(AppPaths::WithSlash(TRealFolder::RealPathOf(FSource + Folder)) + Leaf, Relative);
        SourceAt.insert(TRealFolder::RealPathOf(FSource + Relative), Relative);
    }
    for (const QString& Relative : std::as_const(FFiles)) {
        const QString Folder = FolderPart(Relative);
        if (!AOverlappingFolders.contains(Folder) || FInPlace.contains(Relative))
            continue;
        const QString Leaf = Folder.isEmpty() ? Relative : Relative.mid(Folder.size() + 1);
        const QString TargetAt = AppPaths::WithSlash(TRealFolder::RealPathOf(FDest + Folder)) + Leaf;
        const auto Hit = SourceAt.constFind(TargetAt);
        if (Hit != SourceAt.constEnd() && !FOverlaps.contains(*Hit))
            FOverlaps << *Hit;
    }
}

void TFileSetCopy::CopyFile(const QString& ARelative, const TSafeFileWriter::TBeforeReplace& ABeforeReplace,
                            bool AAlways) const
{
    if (FSameFolder || (FInPlace.contains(ARelative) && !AAlways))
        return;
    const QString Source = FSource + ARelative;
    const QString Target = FDest + ARelative;
    // Where it really lies: a link out of the folder is not followed (and
    // the copy reads the file judged so, TSafeFileWriter::CopyFile).
    QString OutsideAt;
    if (!FRealSource.Holds(ARelative, &OutsideAt))
        throw EFileWriteError(TRegularFileReader::CannotReadText(Source, TRegularFileReader::OutsideReason(OutsideAt)));
    const QString TargetFolder = QFileInfo(Target).absolutePath();
    const auto Given = FGiven.constFind(ARelative);
    if (Given != FGiven.constEnd()) {
        // Never opened by name: copied from its content, with its mode.
        FFolders.Make(TargetFolder);
        // The mode bits of the file itself, not what the user may do with it
        // (Qt gives a user's permissions to the owner when it sets a mode).
        const QFileDevice::Permissions Mode =
            QFileInfo(Source).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
        TSafeFileWriter::CopyContent(*Given, Mode, Target, ABeforeReplace);
        return;
    }
    if (!FFolders.Knows(TargetFolder)) {
        // A file that is not there is named before any folder is made for
        // it (where the folder is there, the copy names it).
        if (!QFileInfo(Source).isFile()) {
            const QString Refusal = TRegularFileReader::Refusal(Source);
            if (!Refusal.isEmpty())
                throw EFileWriteError(Refusal);
        }
        FFolders.Make(TargetFolder);
    }
    TSafeFileWriter::CopyFile(Source, Target, TRegularFileReader::KNoLimit, ABeforeReplace, &FRealSource);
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
    FFolders.RemoveMade();
}
