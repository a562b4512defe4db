// Pictures read from outside (picture items, patterns in colour files and
// projects) through the size limit: the header is checked before decoding.
#include "common/graphics/imagesizelimit.h"

#include "fuzzsupport.h"

#include <QBuffer>
#include <QImage>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::StartApplication();
    FuzzSupport::WriteSeedsAndExitWhenAsked([](const FuzzSupport::TSeedWriter& Seed) {
        QImage Picture(6, 5, QImage::Format_ARGB32);
        Picture.fill(Qt::red);
        Picture.setPixel(1, 2, 0xFF00FF00u);
        for (const char* Format : {"png", "bmp", "gif", "jpg", "ppm"}) {
            QByteArray Bytes;
            QBuffer Buffer(&Bytes);
            Buffer.open(QIODevice::WriteOnly);
            if (Picture.save(&Buffer, Format))
                Seed(QStringLiteral("picture.") + QLatin1String(Format), Bytes);
        }
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const QByteArray Bytes = FuzzSupport::Bytes(Data, Size);
    TImageSizeLimit::FromData(Bytes);
    TImageSizeLimit::FromData(Bytes, nullptr, nullptr, TImageSizeLimit::PatternMaxDots, TImageSizeLimit::PatternMaxSide);
    return 0;
}
