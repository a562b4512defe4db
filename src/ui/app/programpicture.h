// The optional pictures shipped beside the program ("about.png" and
// "product.png" in its configuration folder). Read only when the name holds
// a regular file of a bounded size (TRegularFileReader) and decoded from the
// bytes read within the picture limits (TImageSizeLimit): a named pipe
// there never holds the window that shows one, a device is never read.
#pragma once

#include <QImage>
#include <QString>

class TProgramPicture
{
public:
    TProgramPicture() = delete;

    // Far beyond any picture of a dialog or a panel.
    static constexpr qint64 MaxFileBytes = 16 * 1024 * 1024;

    // The PNG picture AName of the program's configuration folder; a null
    // image when it is missing, no regular file, larger than MaxFileBytes or
    // no picture within the limits.
    static QImage Read(const QString& AName);
};
