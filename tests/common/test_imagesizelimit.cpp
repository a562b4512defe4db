// The picture size limit: a picture is decoded only when the size its header
// declares is within the limits.
#include "common/graphics/imagesizelimit.h"

#include "support/englishtexts.h"
#include "support/testfiles.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QString Refusal = TImageSizeLimit::Refusal(Case.FileName);
        EXPECT_EQ(!Refusal.isEmpty(), Case.Refused) << Refusal.toStdString();
        if (Case.Refused)
            EXPECT_TRUE(Refusal.contains(QDir::toNativeSeparators(Case.FileName))) << Refusal.toStdString();
    }
    EXPECT_TRUE(TImageSizeLimit::Refusal(Cases[0].FileName).contains(QStringLiteral("12000 x 9000")));
    // In the user's language.
    const TEnglishTexts English;
    const QString Refusal = TImageSizeLimit::Refusal(Cases[0].FileName);
    EXPECT_TRUE(Refusal.startsWith(QStringLiteral("The picture ")) && Refusal.contains(QStringLiteral("12000 x 9000 dots")))
        << Refusal.toStdString();
}
