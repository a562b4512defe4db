// The picture size limit: a picture is decoded only when the size its header
// declares is within the limits.
#include "common/graphics/imagesizelimit.h"

#include "support/englishtexts.h"
#include "support/picturefixtures.h"
#include "support/testfiles.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A PNG of AWidth x AHeight dots of AFormat (Format_RGBA64: 16 bits a channel).
QByteArray Png(int AWidth, int AHeight, QImage::Format AFormat)
{
    QImage Picture(AWidth, AHeight, AFormat);
    Picture.fill(Qt::red);
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Picture.save(&Buffer, "PNG");
    return Bytes;
}

// 64 x 64 dots of colour noise: its image data holds many 0xFF bytes, each
// stuffed with a zero.
QImage Noise()
{
    QRandomGenerator Generator(7);
    QImage Picture(64, 64, QImage::Format_RGB32);
    for (int Y = 0; Y < Picture.height(); ++Y)
        for (int X = 0; X < Picture.width(); ++X)
            Picture.setPixel(X, Y, Generator.generate() | 0xFF000000u);
    return Picture;
}

// ABytes with AData as the image data of its last scan but one: stuffed
// bytes, restart markers and a fill byte the count must step over to find
// the last scan.
QByteArray WithScanData(QByteArray ABytes, const QByteArray& AData)
{
    const QByteArray StartOfScan("\xFF\xDA", 2);
    const qsizetype LastButOne = ABytes.lastIndexOf(StartOfScan, ABytes.lastIndexOf(StartOfScan) - 1);
    const int HeaderBytes = 2 + quint8(ABytes.at(LastButOne + 2)) * 256 + quint8(ABytes.at(LastButOne + 3));
    return ABytes.insert(LastButOne + HeaderBytes, AData);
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

// What the user is told: only a picture whose header declares a size beyond
// the limits is refused, by name and with that size; a missing file or one
// that is not a picture is left to whoever reads it.
TEST(ImageSizeLimit, TheRefusalForTheUserNamesTheFileAndItsSize)
{
    QTemporaryDir Folder;
    const auto Write = [&Folder](const char* AName, const QByteArray& ABytes) {
        const QString FileName = Folder.filePath(QString::fromLatin1(AName));
        WriteFile(FileName, ABytes);
        return FileName;
    };
    const struct
    {
        const char* Name;
        QString FileName;
        bool Refused;
    } Cases[] = {
        {"beyond", Write("large.bmp", BitmapClaiming(12000, 9000)), true},
        {"a side too long", Write("wide.bmp", BitmapClaiming(20000, 2)), true},
        {"within", Write("small.bmp", BitmapClaiming(4, 4)), false},
        {"not a picture", Write("text.bmp", "just text"), false},
        {"missing", Folder.filePath(QStringLiteral("gone.bmp")), false},
        {"a GIF screen beyond", Write("screen.gif", PictureFixtures::GifOnScreen(8000, 8000)), true},
        {"a GIF screen within", Write("small.gif", PictureFixtures::GifOnScreen(64, 32)), false},
        {"a JPEG of far too many scans", Write("scans.jpg", PictureFixtures::JpegWithScans(2000)), true},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QString Refusal = TImageSizeLimit::Refusal(Case.FileName);
        EXPECT_EQ(!Refusal.isEmpty(), Case.Refused) << Refusal.toStdString();
        if (Case.Refused) {
            EXPECT_TRUE(Refusal.contains(QDir::toNativeSeparators(Case.FileName))) << Refusal.toStdString();
        }
    }
    EXPECT_TRUE(TImageSizeLimit::Refusal(Cases[0].FileName).contains(QStringLiteral("12000 x 9000")));
    EXPECT_TRUE(TImageSizeLimit::Refusal(Cases[5].FileName).contains(QStringLiteral("8000 x 8000")));
    EXPECT_TRUE(TImageSizeLimit::Refusal(Cases[7].FileName).contains(QStringLiteral("2000")));
    // In the user's language.
    const TEnglishTexts English;
    const QString Refusal = TImageSizeLimit::Refusal(Cases[0].FileName);
    EXPECT_TRUE(Refusal.startsWith(QStringLiteral("The picture ")) && Refusal.contains(QStringLiteral("12000 x 9000 dots")))
        << Refusal.toStdString();
    const QString Scans = TImageSizeLimit::Refusal(Cases[7].FileName);
    EXPECT_TRUE(Scans.contains(QStringLiteral("2000 scans"))) << Scans.toStdString();
}

// A GIF's pictures have the size of its logical screen, which its header
// declares before any frame: a screen beyond the limits is refused from the
// header with its size, as the other formats are, and nothing is decoded.
TEST(ImageSizeLimit, AGifScreenBeyondTheLimitsIsRefusedFromItsHeader)
{
    const struct
    {
        const char* Name;
        int Width, Height;
        bool Refused;
    } Cases[] = {
        {"8000 x 8000", 8000, 8000, true},
        {"16000 x 4000", 16000, 4000, true},
        {"a side too long", 20000, 1, true},
        {"within", 64, 32, false},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const quint64 Before = TImageSizeLimit::DecodeCount();
        QString Error;
        const QImage Picture =
            TImageSizeLimit::FromData(PictureFixtures::GifOnScreen(Case.Width, Case.Height), nullptr, &Error);
        EXPECT_EQ(Picture.size(), Case.Refused ? QSize(0, 0) : QSize(Case.Width, Case.Height));
        EXPECT_EQ(Error.contains(QStringLiteral("%1 x %2").arg(Case.Width).arg(Case.Height)), Case.Refused)
            << Error.toStdString();
        EXPECT_EQ(TImageSizeLimit::DecodeCount() - Before, Case.Refused ? 0u : 1u);
    }
}

// Each scan of a JPEG is a pass of the decoder over every dot; encoders
// write about ten. A JPEG whose markers start far more is refused before it
// is decoded; the scans are counted from the markers, past each scan's
// image data with its stuffed bytes and restart markers, and past bytes
// between segments that are no marker.
TEST(ImageSizeLimit, AJpegWithFarMoreScansThanEncodersWriteIsRefused)
{
    using PictureFixtures::JpegWithScans;
    const int Most = TImageSizeLimit::MaxJpegScans;
    const struct
    {
        const char* Name;
        QByteArray Bytes;
        bool Refused;
    } Cases[] = {
        {"baseline", PictureFixtures::Jpeg(Noise(), false), false},
        {"progressive", PictureFixtures::Jpeg(Noise(), true), false},
        {"progressive grey", JpegWithScans(0), false},
        {"at the limit", JpegWithScans(Most), false},
        {"one beyond", JpegWithScans(Most + 1), true},
        {"2000 scans", JpegWithScans(2000), true},
        {"one beyond, image data to step over",
         WithScanData(JpegWithScans(Most + 1), QByteArray("\x12\xFF\x00\x34\xFF\xD0\x56\xFF\xD7\x78\xFF", 11)), true},
        // The decoder passes over bytes that are no marker between segments
        // (with a warning), and so does the count.
        {"2000 scans behind bytes that are no marker", JpegWithScans(2000).insert(20, QByteArray("\x00\x12", 2)),
         true},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const quint64 Before = TImageSizeLimit::DecodeCount();
        QString Error;
        const QImage Picture = TImageSizeLimit::FromData(Case.Bytes, nullptr, &Error);
        EXPECT_EQ(Picture.isNull(), Case.Refused) << Error.toStdString();
        EXPECT_EQ(Error.contains(QStringLiteral("scans")), Case.Refused) << Error.toStdString();
        EXPECT_EQ(TImageSizeLimit::DecodeCount() - Before, Case.Refused ? 0u : 1u);
    }
    // Read from a file as well.
    QTemporaryDir Folder;
    const QString FileName = Folder.filePath(QStringLiteral("scans.jpg"));
    WriteFile(FileName, JpegWithScans(2000));
    QString Error;
    EXPECT_TRUE(TImageSizeLimit::FromFile(FileName, &Error).isNull());
    EXPECT_TRUE(Error.contains(QStringLiteral("2000 scans"))) << Error.toStdString();
}

// A picture within the limits decodes whatever memory its dots take in
// decoding (16 bits a channel with alpha: 8 bytes a dot); one that decodes to
// more dots than the limits is refused, also when its header declared fewer.
TEST(ImageSizeLimit, EveryPictureWithinTheLimitsDecodes)
{
    QTemporaryDir Folder;
    const struct
    {
        const char* Name;
        QByteArray Bytes;
        qint64 MaxDots;
        int MaxSide;
        QSize Decoded; // invalid: refused
    } Cases[] = {
        {"16 bits a channel, 6000 x 4000", Png(6000, 4000, QImage::Format_RGBA64), TImageSizeLimit::DefaultMaxDots,
         TImageSizeLimit::DefaultMaxSide, QSize(6000, 4000)},
        {"16 bits a channel, at the limit", Png(1024, 1024, QImage::Format_RGBA64), 1024 * 1024, 1024,
         QSize(1024, 1024)},
        {"a GIF screen beyond the limit", PictureFixtures::GifOnScreen(6000, 6000), TImageSizeLimit::DefaultMaxDots,
         TImageSizeLimit::DefaultMaxSide, QSize()},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        QString Error;
        const QImage Picture = TImageSizeLimit::FromData(Case.Bytes, nullptr, &Error, Case.MaxDots, Case.MaxSide);
        EXPECT_EQ(Picture.size(), Case.Decoded.isValid() ? Case.Decoded : QSize(0, 0)) << Error.toStdString();
        EXPECT_EQ(Error.isEmpty(), Case.Decoded.isValid()) << Error.toStdString();
    }
    // The same from a file, with the default limits.
    const QString FileName = Folder.filePath(QStringLiteral("deep.png"));
    WriteFile(FileName, Cases[0].Bytes);
    EXPECT_EQ(TImageSizeLimit::FromFile(FileName).size(), QSize(6000, 4000));
}

// Only BMP, JPEG, GIF and PNG are read, the format judged by the content
// whatever the file's name says: an SVG is drawn, which for a large one
// takes minutes.
TEST(ImageSizeLimit, ReadsOnlyBmpJpegGifAndPngByTheirContent)
{
    QTemporaryDir Folder;
    using namespace PictureFixtures;
    const struct
    {
        const char* Name;
        QByteArray Bytes;
        bool Decodes;
    } Cases[] = {
        {"drawing.svg", Svg(), false}, {"drawing.png", Svg(), false},       {"picture.svg", Encoded("PNG"), true},
        {"gif.jpg", Gif(), true},      {"photo.png", Encoded("JPG"), true}, {"small.gif", Encoded("BMP"), true},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QString FileName = Folder.filePath(QString::fromLatin1(Case.Name));
        WriteFile(FileName, Case.Bytes);
        QString Error;
        EXPECT_EQ(!TImageSizeLimit::FromFile(FileName, &Error).isNull(), Case.Decodes) << Error.toStdString();
        EXPECT_EQ(!TImageSizeLimit::FromData(Case.Bytes, nullptr, &Error).isNull(), Case.Decodes)
            << Error.toStdString();
    }
}
