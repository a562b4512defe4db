// The check every path that adds a picture file runs: a file that cannot be
// shown is refused with its name and the reason; a good picture passes.
#include "common/graphics/picturefilecheck.h"

#include "common/files/regularfilereader.h"
#include "common/graphics/imagesizelimit.h"
#include "support/englishtexts.h"
#include "support/picturefixtures.h"
#include "support/testfiles.h"

#include <QDir>
#include <QIODevice>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace PictureFixtures;
using TProblem = TPictureFileCheck::TProblem;

TEST(PictureFileCheck, RefusesWhatCannotBeShownWithTheFileAndTheReason)
{
    QTemporaryDir Folder;
    const TEnglishTexts English;
    const struct
    {
        const char* Name;
        TFixture File;
        TProblem Problem;
        const char* Reason; // words of the English refusal
    } Cases[] = {
        {"a BMP header claiming 60000 x 60000", {QStringLiteral("huge.bmp"), BitmapHeaderOnly(60000, 60000)},
         TProblem::Damaged, "cannot be read"},
        {"a JPEG without image data", {QStringLiteral("noscan.jpg"), JpegWithoutScan()}, TProblem::Damaged,
         "cannot be read"},
        {"a truncated GIF", {QStringLiteral("truncated.gif"), TruncatedGif()}, TProblem::Damaged, "cannot be read"},
        {"a GIF without frames", {QStringLiteral("empty.gif"), GifWithoutFrames()}, TProblem::NoFrames, "no frames"},
        {"a GIF cut inside its first frame", {QStringLiteral("cut.gif"), GifCutInFirstFrame()}, TProblem::Damaged,
         "cannot be read"},
        {"a GIF whose first frame has no image data", {QStringLiteral("blank.gif"), GifFirstFrameWithoutData()},
         TProblem::Damaged, "cannot be read"},
        {"an SVG named .png", {QStringLiteral("drawing.png"), Svg()}, TProblem::NotAPicture, "not a picture"},
        {"an SVG", {QStringLiteral("drawing.svg"), Svg()}, TProblem::NotAPicture, "not a picture"},
        {"random bytes named .png", {QStringLiteral("noise.png"), RandomBytes()}, TProblem::NotAPicture,
         "not a picture"},
        {"an empty file", {QStringLiteral("nothing.png"), QByteArray()}, TProblem::NotAPicture, "not a picture"},
        {"beyond the size limit", {QStringLiteral("large.bmp"), BitmapClaiming(12000, 9000)}, TProblem::TooLarge,
         "12000 x 9000 dots"},
        {"a GIF screen beyond the size limit", {QStringLiteral("screen.gif"), GifOnScreen(8000, 8000)},
         TProblem::TooLarge, "8000 x 8000 dots"},
        {"a GIF screen of too many dots", {QStringLiteral("wide.gif"), GifOnScreen(16000, 4000)}, TProblem::TooLarge,
         "16000 x 4000 dots"},
        {"a JPEG of far too many scans", {QStringLiteral("scans.jpg"), JpegWithScans(2000)}, TProblem::TooManyScans,
         "2000 scans"},
        {"a GIF", {QStringLiteral("one.gif"), Gif()}, TProblem::None, ""},
        {"a GIF named .bmp", {QStringLiteral("gif.bmp"), Gif()}, TProblem::None, ""},
        {"a PNG", {QStringLiteral("small.png"), Encoded("PNG")}, TProblem::None, ""},
        {"a JPEG", {QStringLiteral("small.jpg"), Encoded("JPG")}, TProblem::None, ""},
        {"a BMP", {QStringLiteral("small.bmp"), Encoded("BMP")}, TProblem::None, ""},
        {"a PNG named .svg", {QStringLiteral("picture.svg"), Encoded("PNG")}, TProblem::None, ""},
    };
    // Every unreadable fixture the user-interface tests add is in the table.
    ASSERT_EQ(Unreadable().size(), 10);
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QString FileName = Write(Folder.path(), Case.File);
        const quint64 Before = TImageSizeLimit::DecodeCount();
        EXPECT_EQ(TPictureFileCheck::Check(FileName), Case.Problem);
        // What the header refuses is not decoded.
        if (Case.Problem == TProblem::TooLarge || Case.Problem == TProblem::TooManyScans) {
            EXPECT_EQ(TImageSizeLimit::DecodeCount(), Before);
        }
        QImage Frame;
        const QString Refusal = TPictureFileCheck::Refusal(FileName, &Frame);
        if (Case.Problem == TProblem::None) {
            EXPECT_TRUE(Refusal.isEmpty()) << Refusal.toStdString();
            EXPECT_FALSE(Frame.isNull());
            continue;
        }
        EXPECT_TRUE(Frame.isNull());
        EXPECT_TRUE(Refusal.contains(QDir::toNativeSeparators(FileName))) << Refusal.toStdString();
        EXPECT_TRUE(Refusal.contains(QLatin1String(Case.Reason))) << Refusal.toStdString();
    }
    // The refusal beyond the size limit is the size limit's own.
    EXPECT_EQ(TPictureFileCheck::Refusal(Folder.filePath(QStringLiteral("large.bmp"))),
              TImageSizeLimit::Refusal(Folder.filePath(QStringLiteral("large.bmp"))));

    // A file that is gone, or a folder, cannot be opened.
    for (const QString& FileName : {Folder.filePath(QStringLiteral("gone.png")), Folder.path()}) {
        SCOPED_TRACE(FileName.toStdString());
        EXPECT_EQ(TPictureFileCheck::Check(FileName), TProblem::CannotOpen);
        const QString Refusal = TPictureFileCheck::Refusal(FileName);
        EXPECT_TRUE(Refusal.contains(QDir::toNativeSeparators(FileName)) && Refusal.contains(QLatin1String("opened")))
            << Refusal.toStdString();
    }
}

// The header alone (and a JPEG's markers) tells what needs no decoding: it
// is refused as the whole check refuses it, and nothing is decoded; a file
// whose image data is damaged behind a whole header passes it, and is
// refused as the whole check refuses it once a decode of it failed. A name
// without a file is refused
// with the reader's reason.
TEST(PictureFileCheck, TheHeaderAloneRefusesWithoutDecoding)
{
    QTemporaryDir Folder;
    const struct
    {
        const char* Name;
        TFixture File;
        TProblem Problem;
    } Cases[] = {
        {"a BMP header claiming 60000 x 60000",
         {QStringLiteral("huge.bmp"), BitmapHeaderOnly(60000, 60000)},
         TProblem::Damaged},
        {"an SVG named .png", {QStringLiteral("drawing.png"), Svg()}, TProblem::NotAPicture},
        {"beyond the size limit", {QStringLiteral("large.bmp"), BitmapClaiming(12000, 9000)}, TProblem::TooLarge},
        {"a GIF screen beyond the size limit",
         {QStringLiteral("screen.gif"), GifOnScreen(8000, 8000)},
         TProblem::TooLarge},
        {"a JPEG of far too many scans", {QStringLiteral("scans.jpg"), JpegWithScans(2000)}, TProblem::TooManyScans},
        {"a JPEG without image data", {QStringLiteral("noscan.jpg"), JpegWithoutScan()}, TProblem::Damaged},
        {"a truncated GIF", {QStringLiteral("truncated.gif"), TruncatedGif()}, TProblem::None},
        {"a PNG", {QStringLiteral("small.png"), Encoded("PNG")}, TProblem::None},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QString FileName = Write(Folder.path(), Case.File);
        const quint64 Before = TImageSizeLimit::DecodeCount();
        EXPECT_EQ(TPictureFileCheck::CheckHeader(FileName), Case.Problem);
        const QString Refusal = TPictureFileCheck::HeaderRefusal(FileName);
        EXPECT_EQ(TImageSizeLimit::DecodeCount(), Before);
        const QString Whole = TPictureFileCheck::Refusal(FileName);
        EXPECT_EQ(Refusal, Case.Problem == TProblem::None ? QString() : Whole);
        if (!Whole.isEmpty()) {
            EXPECT_EQ(TPictureFileCheck::HeaderRefusal(FileName, true), Whole);
        }
    }
    const QString Gone = Folder.filePath(QStringLiteral("gone.png"));
    for (const QString& FileName : {Gone, Folder.path()}) {
        SCOPED_TRACE(FileName.toStdString());
        EXPECT_EQ(TPictureFileCheck::CheckHeader(FileName), TProblem::CannotOpen);
        EXPECT_EQ(TPictureFileCheck::HeaderRefusal(FileName), TRegularFileReader::Refusal(FileName));
    }
    EXPECT_FALSE(TRegularFileReader::Refusal(Gone).isEmpty());
}

// A picture whose data ends before the picture does (a copy or a download
// that stopped) is damaged: at the header check already where the file's
// end tells it without decoding (a JPEG or PNG), at the latest when it is
// decoded. A picture with bytes after its end is whole. A GIF cut short is
// told when it is decoded, as before.
TEST(PictureFileCheck, APictureCutShortIsDamaged)
{
    QTemporaryDir Folder;
    const TEnglishTexts English;
    const QImage Noise = NoisePicture(64, 64);
    const struct
    {
        const char* Name;
        TFixture File;
        TProblem Header; // what the header check tells
        TProblem Whole;  // what the whole check tells
    } Cases[] = {
        {"a JPEG cut inside its scan data", {QStringLiteral("cut.jpg"), JpegCutShort(false)}, TProblem::Damaged,
         TProblem::Damaged},
        {"a progressive JPEG cut short", {QStringLiteral("cutp.jpg"), JpegCutShort(true)}, TProblem::Damaged,
         TProblem::Damaged},
        {"a JPEG cut inside its headers", {QStringLiteral("cuth.jpg"), Jpeg(Noise, false).left(100)},
         TProblem::Damaged, TProblem::Damaged},
        {"a PNG cut inside its image data", {QStringLiteral("cut.png"), PngCutShort()}, TProblem::Damaged,
         TProblem::Damaged},
        {"a PNG without its end chunk", {QStringLiteral("noend.png"), PngWithoutEnd()}, TProblem::Damaged,
         TProblem::Damaged},
        {"a BMP cut inside its dots", {QStringLiteral("cut.bmp"), BitmapCutShort()}, TProblem::Damaged,
         TProblem::Damaged},
        {"a GIF cut inside its first frame", {QStringLiteral("cut.gif"), GifCutInFirstFrame()}, TProblem::None,
         TProblem::Damaged},
        {"a JPEG with bytes after its end", {QStringLiteral("trailer.jpg"), WithTrailer(Jpeg(Noise, false))},
         TProblem::None, TProblem::None},
        {"a progressive JPEG with bytes after its end",
         {QStringLiteral("trailerp.jpg"), WithTrailer(Jpeg(Noise, true))}, TProblem::None, TProblem::None},
        {"a PNG with bytes after its end", {QStringLiteral("trailer.png"), WithTrailer(EncodedAs(Noise, "PNG"))},
         TProblem::None, TProblem::None},
        {"a BMP with bytes after its dots", {QStringLiteral("trailer.bmp"), WithTrailer(EncodedAs(Noise, "BMP"))},
         TProblem::None, TProblem::None},
        {"a whole JPEG", {QStringLiteral("whole.jpg"), Jpeg(Noise, false)}, TProblem::None, TProblem::None},
        {"a whole progressive JPEG", {QStringLiteral("wholep.jpg"), Jpeg(Noise, true)}, TProblem::None,
         TProblem::None},
        {"a whole PNG", {QStringLiteral("whole.png"), EncodedAs(Noise, "PNG")}, TProblem::None, TProblem::None},
        {"a whole BMP", {QStringLiteral("whole.bmp"), EncodedAs(Noise, "BMP")}, TProblem::None, TProblem::None},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QString FileName = Write(Folder.path(), Case.File);
        const quint64 Before = TImageSizeLimit::DecodeCount();
        EXPECT_EQ(TPictureFileCheck::CheckHeader(FileName), Case.Header);
        const QString Refusal = TPictureFileCheck::HeaderRefusal(FileName);
        EXPECT_EQ(TImageSizeLimit::DecodeCount(), Before);
        EXPECT_EQ(TPictureFileCheck::Check(FileName), Case.Whole);
        // Decoded from the file or from its bytes, a picture cut short gives no picture.
        QString Error;
        EXPECT_EQ(TImageSizeLimit::FromFile(FileName, &Error).isNull(), Case.Whole != TProblem::None)
            << Error.toStdString();
        EXPECT_EQ(TImageSizeLimit::FromData(Case.File.Bytes).isNull(), Case.Whole != TProblem::None);
        if (Case.Header == TProblem::None) {
            EXPECT_TRUE(Refusal.isEmpty()) << Refusal.toStdString();
            continue;
        }
        EXPECT_TRUE(Refusal.contains(QDir::toNativeSeparators(FileName)) &&
                    Refusal.contains(QLatin1String("damaged or incomplete")))
            << Refusal.toStdString();
    }
}

namespace {

// A picture's bytes as a device that counts what is read of it.
class TCountingDevice : public QIODevice
{
public:
    explicit TCountingDevice(const QByteArray& ABytes) : FBytes(ABytes) {}

    qint64 BytesRead() const { return FRead; }
    bool isSequential() const override { return false; }
    qint64 size() const override { return FBytes.size(); }

protected:
    qint64 readData(char* AData, qint64 AMax) override
    {
        const qint64 Count = std::max<qint64>(0, std::min<qint64>(AMax, FBytes.size() - pos()));
        std::memcpy(AData, FBytes.constData() + pos(), size_t(Count));
        FRead += Count;
        return Count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray FBytes;
    qint64 FRead = 0;
};

} // namespace

// The check at open walks each picture at most once: a JPEG that ends where
// its end marker says, whose scans need no counting (a sequential one whose
// first scan holds every component), is judged from its markers alone, not
// its image data; one that needs its scans counted, or its end looked for
// behind bytes after it, is read once, not twice.
TEST(PictureFileCheck, TheHeaderCheckReadsEachPictureAtMostOnce)
{
    const QImage Noise = NoisePicture(1024, 512);
    const QByteArray Sequential = Jpeg(Noise, false);
    const QByteArray Progressive = Jpeg(Noise, true);
    const QByteArray Trailer = WithTrailer(Sequential);
    const struct
    {
        const char* Name;
        QByteArray Bytes;
        qint64 MostRead;
    } Cases[] = {
        {"a sequential JPEG", Sequential, 64 * 1024},
        {"a progressive JPEG", Progressive, Progressive.size() + 64 * 1024},
        {"a JPEG with bytes after its end", Trailer, Trailer.size() + 64 * 1024},
        {"a PNG", EncodedAs(Noise, "PNG"), 64 * 1024},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        ASSERT_GT(Case.Bytes.size(), 256 * 1024);
        TCountingDevice Device(Case.Bytes);
        ASSERT_TRUE(Device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        EXPECT_EQ(TPictureFileCheck::CheckHeader(Device), TProblem::None);
        EXPECT_LE(Device.BytesRead(), Case.MostRead) << "of " << Case.Bytes.size();
    }
}
