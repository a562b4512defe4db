// A picture file that a project or the user names, opened for reading: only
// a regular file of at most a picture file's size (TImageSizeLimit::
// MaxFileBytes), opened without waiting (TRegularFileReader), so that a named
// pipe or a device under the name is refused at once. It is decoded where it
// lies, through views that never read beyond the size the file had when it
// was opened (TBoundedDevice): its bytes are not copied into memory first.
#pragma once

#include "common/files/regularfilereader.h"

#include <QFile>
#include <QString>

#include <memory>

class QIODevice;

class TPictureFile
{
public:
    explicit TPictureFile(const QString& AFileName);
    TPictureFile(const TPictureFile&) = delete;
    TPictureFile& operator=(const TPictureFile&) = delete;

    // Whether the file opened; otherwise Reason tells why, in the user's words.
    bool IsOpen() const { return FOpened.IsRead(); }
    const QString& Reason() const { return FOpened.Reason; }

    // A view of the file from its start, open for reading, with a place of
    // its own, so that several views (each with its reader) may take turns;
    // it must not outlive this object. Null when the file did not open.
    std::unique_ptr<QIODevice> NewView();

private:
    QFile FFile;
    TRegularFileReader::TResult FOpened;
};
