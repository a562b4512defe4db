// Names in the file system that hold no regular file, for the tests of
// readers that must neither block on them nor read them without end: a named
// pipe (whose opening waits for a writer), a link to an endless device, a
// folder and a link to nothing.
#pragma once

#include <QDir>
#include <QFile>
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
