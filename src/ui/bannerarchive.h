// Reads the advertisement banner's archive: a zip file, optionally
// protected by a password, whose entries are taken by their file names only
// (folders inside the archive are ignored, so no entry is written outside
// the target folder). Entries larger than MaxEntrySize are skipped.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

class TBannerArchive
{
public:
    static constexpr qint64 MaxEntrySize = 16 * 1024 * 1024;

    // The entries of AZipFile by lower-case file name; an empty map when the
    // archive cannot be opened. APassword may be empty for an archive
    // without one; an entry that does not open or read whole is left out.
    static QMap<QString, QByteArray> ReadAll(const QString& AZipFile, const QString& APassword);
};
