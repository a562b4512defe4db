// The check every path that adds a picture file runs: a file that cannot be
// shown is refused with its name and the reason; a good picture passes.
#include "common/graphics/picturefilecheck.h"

#include "common/files/regularfilereader.h"
#include "common/graphics/imagesizelimit.h"
#include "support/englishtexts.h"
#include "support/picturefixtures.h"
#include "support/testfiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
