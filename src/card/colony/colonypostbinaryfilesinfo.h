// One terminal's files, built on the user-interface thread and posted by a
// sending worker: the scan file and the content files in container order
// (ALL.ccf first).
#pragma once

#include "card/colony/colonycommandinfo.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

class TColonyPostBinaryFilesInfo : public TColonyCommandInfo
{
public:
    QByteArray ScfBytes;
    // Bytes of ScfBytes to send.
    qint32 ScfLength = 0;
    // Parallel lists, one entry per content file.
    QStringList FileNames;
    QList<QByteArray> FileBytes;
    QList<qint32> FileSizes;

    // Appends one content file; its size is the byte count of Bytes.
    void AddFile(const QString& Name, const QByteArray& Bytes);
    // The file count when the three lists agree, else -1.
    int FileCount() const;
};
