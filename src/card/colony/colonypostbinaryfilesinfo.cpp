/*
 * Keeps one terminal's content files in three parallel lists; AddFile extends all three together,
 * and FileCount checks that they agree.
 */
#include "card/colony/colonypostbinaryfilesinfo.h"

void TColonyPostBinaryFilesInfo::AddFile(const QString& Name, const QByteArray& Bytes)
{
    FileNames.append(Name);
    FileBytes.append(Bytes);
    FileSizes.append(qint32(Bytes.size()));
}

int TColonyPostBinaryFilesInfo::FileCount() const
{
    const qsizetype Count = FileNames.size();
    return FileBytes.size() == Count && FileSizes.size() == Count ? int(Count) : -1;
}
