// The picture size limit: a picture is decoded only when the size its header
// declares is within the limits.
#include "common/graphics/imagesizelimit.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// A small picture as a bitmap file whose header then claims AWidth x AHeight.
QByteArray BitmapClaiming(int AWidth, int AHeight)
{
    QImage Picture(4, 4, QImage::Format_RGB32);
    Picture.fill(Qt::red);
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Picture.save(&Buffer, "BMP");
    qToLittleEndian<qint32>(AWidth, Bytes.data() + 18);
    qToLittleEndian<qint32>(AHeight, Bytes.data() + 22);
    return Bytes;
}

} // namespace

TEST(ImageSizeLimit, RefusesWhatDeclaresMoreThanTheLimit)
{
    const struct
    {
        const char* Name;
        int Width, Height;
        qint64 MaxDots;
        int MaxSide;
        bool Refused;
    } Cases[] = {
        {"within", 4, 4, 16, 4, false},
        {"a side too long", 5, 1, 100, 4, true},
        {"too many dots", 4, 4, 15, 100, true},
        {"default limits", 16000, 16000, TImageSizeLimit::DefaultMaxDots, TImageSizeLimit::DefaultMaxSide, true},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        QString Error;
        const QImage Picture = TImageSizeLimit::FromData(BitmapClaiming(Case.Width, Case.Height), "BMP", &Error,
                                                         Case.MaxDots, Case.MaxSide);
        EXPECT_EQ(Picture.isNull(), Case.Refused);
        EXPECT_EQ(Error.contains(QStringLiteral("%1 x %2").arg(Case.Width).arg(Case.Height)), Case.Refused)
            << Error.toStdString();
    }
    // A header whose size makes no sense is refused as well.
    QString Error;
    EXPECT_TRUE(TImageSizeLimit::FromData(BitmapClaiming(-7, 0), "BMP", &Error).isNull());
    EXPECT_FALSE(Error.isEmpty());
}
