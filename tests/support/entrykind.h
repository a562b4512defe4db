// What a name in the file system holds, seen without following a link, as a
// short text for test expectations: "missing", "folder", "pipe",
// "link to <target>" or "file of <size> bytes".
#pragma once

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <string>

#include <sys/stat.h>

inline std::string EntryKind(const QString& APath)
{
    struct stat Entry = {};
    if (::lstat(QFile::encodeName(APath).constData(), &Entry) != 0)
        return "missing";
    if (S_ISDIR(Entry.st_mode))
        return "folder";
    if (S_ISFIFO(Entry.st_mode))
        return "pipe";
    if (S_ISLNK(Entry.st_mode))
        return "link to " + QFileInfo(APath).symLinkTarget().toStdString();
    return "file of " + std::to_string(Entry.st_size) + " bytes";
}
