/*
 * Opens the file once, in the constructor. NewView then hands out separate read views, each capped
 * at MaxFileBytes, or null when the open failed.
 */
#include "common/graphics/picturefile.h"

#include "common/files/boundeddevice.h"
#include "common/graphics/imagesizelimit.h"

TPictureFile::TPictureFile(const QString& AFileName)
    : FOpened(TRegularFileReader::Open(AFileName, TImageSizeLimit::MaxFileBytes, FFile))
{
}

std::unique_ptr<QIODevice> TPictureFile::NewView()
{
    if (!IsOpen())
        return nullptr;
    auto View = std::make_unique<TBoundedDevice>(FFile, TImageSizeLimit::MaxFileBytes);
    // The view is opened here so that a QImageReader can read from it at once.
    View->open(QIODevice::ReadOnly);
    return View;
}
