// Names in the file system that hold no regular file, for the tests of
// readers that must neither block on them nor read them without end: a named
// pipe (whose opening waits for a writer), a link to an endless device, a
// folder and a link to nothing.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <sys/stat.h>

enum class TOddEntry { Pipe, Device, Folder, Dangling };

// Puts AKind at APath, whose folder exists; false when it cannot be made. A
// link to nothing names APath + ".gone".
inline bool MakeOddEntry(TOddEntry AKind, const QString& APath)
{
    switch (AKind) {
    case TOddEntry::Pipe:
        return ::mkfifo(QFile::encodeName(APath).constData(), 0600) == 0;
    case TOddEntry::Device:
        return QFile::link(QStringLiteral("/dev/zero"), APath);
    case TOddEntry::Folder:
        return QDir().mkpath(APath);
    case TOddEntry::Dangling:
        return QFile::link(APath + QStringLiteral(".gone"), APath);
    }
    return false;
}

// What APath holds, to compare it before and after an action that must leave
// it alone: nothing, a link (and where to), a folder, something else that is
// no regular file, or a file with its bytes.
inline QString EntryState(const QString& APath)
{
    const QFileInfo Info(APath);
    if (Info.isSymLink())
        return QStringLiteral("link to ") + Info.symLinkTarget();
    if (!Info.exists())
        return QStringLiteral("nothing");
    if (Info.isDir())
        return QStringLiteral("folder");
    if (!Info.isFile())
        return QStringLiteral("no regular file");
    QFile File(APath);
    if (!File.open(QIODevice::ReadOnly))
        return QStringLiteral("a file that cannot be read");
    return QStringLiteral("file ") + QString::fromLatin1(File.readAll().toHex());
}

// Puts the bytes ABytes back at APath, whatever holds it now.
inline bool PutFileBack(const QString& APath, const QByteArray& ABytes)
{
    const QFileInfo Info(APath);
    if (Info.isDir() && !Info.isSymLink())
        QDir(APath).removeRecursively();
    else
        QFile::remove(APath);
    QFile File(APath);
    return File.open(QIODevice::WriteOnly) && File.write(ABytes) == ABytes.size();
}
