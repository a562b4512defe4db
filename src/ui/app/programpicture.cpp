/*
 * Reads one named PNG from the program's configuration folder through the size-bounded
 * regular-file reader, then decodes it within the image limits.
 */
#include "ui/app/programpicture.h"

#include "common/config/systemconfighandler.h"
#include "common/files/regularfilereader.h"
#include "common/graphics/imagesizelimit.h"

QImage TProgramPicture::Read(const QString& AName)
{
    const TRegularFileReader::TResult File =
        TRegularFileReader::Read(GSystemConfigHandler()->GetProgramConfigFolder() + AName, MaxFileBytes);
    return File.IsRead() ? TImageSizeLimit::FromData(File.Content, "png") : QImage();
}
