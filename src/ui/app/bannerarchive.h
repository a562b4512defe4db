// Reads the advertisement banner's archive: a zip file, optionally
// protected by a password, whose entries are taken by their file names only
// (folders inside the archive are ignored, so no entry is written outside
// the target folder). Only the entries asked for are read, the first of each
// name, and together with the archive's directory (its names, extra fields,
// comments and records) they are at most MaxTotalSize bytes: an archive of
// many or large entries, or of a long directory, costs no more than that.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

class TBannerArchive
{
public:
    // The most bytes (uncompressed) read from one archive, its directory
    // included; an entry that would go beyond it is left out, and an archive
    // whose directory alone goes beyond it gives nothing.
    static constexpr qint64 MaxTotalSize = 16 * 1024 * 1024;

    // The entries of AZipFile whose lower-case file name is one of ANames
    // (given in lower case), by that name; an empty map when the archive
    // cannot be opened or its name holds no regular file (TRegularFileReader:
    // a named pipe or a device is never read). APassword may be empty for an
    // archive without one; an entry that does not open or read whole is left
    // out.
    static QMap<QString, QByteArray> ReadEntries(const QString& AZipFile, const QString& APassword,
                                                 const QStringList& ANames);
};
