// The built-in pictures: the running-border patterns by name, their four
// strips and the model's pattern hook, and the picture library with its
// names, files and thumbnails.
#include "render/pictures/resourcehelper.h"

#include "common/graphics/flashborderpatterns.h"
#include "render/pictures/gifwriter.h"
#include "render/pictures/picturelibrary.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImageReader>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// The pattern set: per family, the first and last index of each thickness 1, 2, ...
struct TThicknessRange
{
    // First and Last are both inclusive pattern indices.
    int First;
    int Last;
};
// Counted inclusively, the two-colour set holds 8+10+12+11+5+5+5+5 = 61 patterns over eight
// thicknesses, the seven-colour set 43 over six, and the full-colour set 22 over six. The entry at
// position t−1 belongs to thickness t.
const QList<TThicknessRange> TwoColourSet = {{0, 7}, {8, 17}, {18, 29}, {30, 40}, {41, 45}, {46, 50}, {51, 55}, {56, 60}};
const QList<TThicknessRange> SevenColourSet = {{0, 8}, {9, 17}, {18, 25}, {26, 36}, {37, 39}, {40, 42}};
const QList<TThicknessRange> FullColourSet = {{0, 4}, {5, 11}, {12, 15}, {16, 17}, {18, 19}, {20, 21}};

// Families 1 and 2 share the two-colour ranges and family 3 has the seven-colour ones. Every other
// value falls to the full-colour ranges, as GetBorderPattern is expected to do for families
// outside 1..4.
const QList<TThicknessRange>& SetOf(int AFamily)
{
    return AFamily <= 2 ? TwoColourSet : (AFamily == 3 ? SevenColourSet : FullColourSet);
}

// Converting to RGB32 first lets an 8-bit indexed picture and a 24-bit one with the same colours
// hash alike. The size prefix keeps pictures with equal pixel bytes but a different shape apart.
QByteArray Fingerprint(const QImage& AImage)
{
    const QImage Rgb = AImage.convertToFormat(QImage::Format_RGB32);
    QByteArray Bytes;
    Bytes.append(QByteArray::number(Rgb.width()) + "x" + QByteArray::number(Rgb.height()) + ":");
    for (int Y = 0; Y < Rgb.height(); ++Y)
        Bytes.append(reinterpret_cast<const char*>(Rgb.constScanLine(Y)), Rgb.width() * 4);
    return QCryptographicHash::hash(Bytes, QCryptographicHash::Sha1);
}

TEST(ResourceHelperBorders, EveryPatternOfTheSetHasItsSizeDepthAndADesignOfItsOwn)
{
    QSet<QByteArray> Seen;
    int Patterns = 0;
    int WideStrips = 0;
    // Families 1 and 2 both walk the 61-entry set, so the total expected at the end is 61+61+43+22
    // = 187.
    for (int Family = 1; Family <= 4; ++Family) {
        const QList<TThicknessRange>& Set = SetOf(Family);
        for (int Thickness = 1; Thickness <= Set.size(); ++Thickness)
            for (int Index = Set[Thickness - 1].First; Index <= Set[Thickness - 1].Last; ++Index) {
                const QString Name = QStringLiteral("wb%1_%2_%3").arg(Family).arg(Thickness).arg(Index);
                SCOPED_TRACE(Name.toStdString());
                const QImage Pattern = ResourceHelper::GetBorderPattern(Thickness, Index, Family);
                ASSERT_EQ(Pattern.height(), Thickness);
                // Only one pattern in the whole set is 72 dots wide: the family-3, index-42 strip
                // of thickness 6, loaded again in the model test. Every other pattern is 64 wide.
                if (Pattern.width() == 72)
                    ++WideStrips;
                else
                    EXPECT_EQ(Pattern.width(), 64);
                EXPECT_EQ(Pattern.format(), Family <= 2 ? QImage::Format_RGB888 : QImage::Format_Indexed8);
                EXPECT_EQ(Pattern.depth(), Family <= 2 ? 24 : 8);
                // A running border needs lit and dark dots.
                QSet<QRgb> Colours;
                for (int Y = 0; Y < Pattern.height(); ++Y)
                    for (int X = 0; X < Pattern.width(); ++X)
                        Colours.insert(Pattern.pixel(X, Y));
                EXPECT_TRUE(Colours.contains(qRgb(0, 0, 0)));
                EXPECT_GE(Colours.size(), 2);
                if (Family == 1) {
                    EXPECT_EQ(Colours, (QSet<QRgb>{qRgb(0, 0, 0), qRgb(255, 0, 0)}));
                }
                // The fingerprints are checked across all families, so two names that give the
                // same picture would fail here.
                const QByteArray Print = Fingerprint(Pattern);
                EXPECT_FALSE(Seen.contains(Print)) << "same as an earlier pattern";
                Seen.insert(Print);
                ++Patterns;
                // The LED bitmap carries the same dots.
                const auto Bitmap = ResourceHelper::GetBorderBitmap(Thickness, Index, Family);
                EXPECT_EQ(Bitmap->GetSize(), Pattern.size());
                // Or-ing in 0xFF000000 sets full alpha, so only the colour bits are compared with
                // the pattern's pixel.
                EXPECT_EQ(Bitmap->GetPixelColor(1, 0).GetArgb() | 0xFF000000u, Pattern.pixel(1, 0));
            }
    }
    EXPECT_EQ(Patterns, 61 + 61 + 43 + 22);
    EXPECT_EQ(WideStrips, 1);
}

TEST(ResourceHelperBorders, NamesOutsideTheSetRaiseAndOtherFamiliesAreFamilyFour)
{
    const struct
    {
        int Thickness;
        int Index;
        int Family;
    } Missing[] = {{2, 3, 1}, {1, 61, 2}, {6, 43, 3}, {0, 0, 1}, {7, 20, 4}, {1, -1, 1}};
    for (const auto& M : Missing)
        EXPECT_THROW(ResourceHelper::GetBorderPattern(M.Thickness, M.Index, M.Family), EResourceNotFound)
            << M.Family << "_" << M.Thickness << "_" << M.Index;
    // Pattern 6_21 is the last full-colour one, since thickness 6 covers indices 20..21, so each
    // family outside 1..4 must give exactly that picture.
    for (int Family : {0, 5, 7, -1})
        EXPECT_EQ(Fingerprint(ResourceHelper::GetBorderPattern(6, 21, Family)),
                  Fingerprint(ResourceHelper::GetBorderPattern(6, 21, 4)));
}

TEST(ResourceHelperBorders, StripsAreThePatternTurnedForEachSide)
{
    // Index 20 lies in the 18..29 range of thickness 3, so the pattern is a 64-by-3 strip.
    const QImage Pattern = ResourceHelper::GetBorderPattern(3, 20, 1);
    ASSERT_EQ(Pattern.size(), QSize(64, 3));
    const auto Strips = ResourceHelper::GetBorderBitmaps(3, 20, 1);
    // The strips come in this order: as is, half turn, then the two upright ones. Each check below
    // maps the pattern's (X, Y) into the strip's own coordinates.
    ASSERT_EQ(Strips->Count(), 4);
    const QSize Sizes[] = {{64, 3}, {64, 3}, {3, 64}, {3, 64}};
    for (int I = 0; I < 4; ++I)
        EXPECT_EQ(Strips->Items(I)->GetSize(), Sizes[I]) << I;
    auto At = [](const TLedBitmap& ABitmap, int AX, int AY) { return ABitmap.GetPixelColor(AX, AY).GetArgb() | 0xFF000000u; };
    for (int Y = 0; Y < 3; ++Y)
        for (int X = 0; X < 64; ++X) {
            const QRgb P = Pattern.pixel(X, Y);
            ASSERT_EQ(At(*Strips->Items(0), X, Y), P);
            ASSERT_EQ(At(*Strips->Items(1), 63 - X, 2 - Y), P); // 180: the outer row at the bottom
            ASSERT_EQ(At(*Strips->Items(2), Y, 63 - X), P);     // 270 clockwise: the outer row at the left
            ASSERT_EQ(At(*Strips->Items(3), 2 - Y, X), P);      // 90 clockwise: the outer row at the right
        }
}

TEST(ResourceHelperBorders, TheModelLoadsPatternsOnceInstalled)
{
    // LoadBorderBitmap takes a family and an index but no thickness, and the size follows from the
    // index. Index 42 of family 3 lies in thickness 6, and index 60 of family 2 in thickness 8.
    InstallBuiltInPictures();
    const QImage Wide = LoadBorderBitmap(3, 42);
    EXPECT_EQ(Wide.size(), QSize(72, 6));
    EXPECT_EQ(LoadBorderBitmap(2, 60).size(), QSize(64, 8));
    EXPECT_EQ(LoadBorderBitmap(4, 0).format(), QImage::Format_Indexed8);
    // Out-of-range indices and family 5 give a null image here rather than an exception, and
    // family 5 is not taken as family 4.
    EXPECT_TRUE(LoadBorderBitmap(1, 61).isNull());
    EXPECT_TRUE(LoadBorderBitmap(5, 0).isNull());
    EXPECT_TRUE(LoadBorderBitmap(1, -1).isNull());
}

TEST(ResourceHelperLibrary, CategoriesHaveTheirNamesCountsAndKinds)
{
    const char* Names[] = {"library_0_0", "library_0_1", "library_0_2", "library_0_3", "library_0_4",
                           "library_0_5", "library_0_6", "library_0_7", "library_1_0", "library_1_1"};
    // Categories 0 to 7 hold bitmaps and 8 and 9 hold GIF animations, and the picture library must
    // count the same pictures as PictureCounts.
    for (int C = 0; C < ResourceHelper::CategoryCount; ++C) {
        EXPECT_EQ(ResourceHelper::GetCategoryName(C), QLatin1String(Names[C]));
        EXPECT_EQ(ResourceHelper::IsGifCategory(C), C >= 8);
        EXPECT_EQ(TPictureLibrary::PictureCount(C), ResourceHelper::PictureCounts[size_t(C)]) << C;
    }
    EXPECT_EQ(ResourceHelper::PictureCounts, (std::array<int, 10>{35, 23, 33, 77, 20, 74, 167, 160, 77, 105}));
    // Numbers outside 0..9 give an empty name, including 255, the category that name parsing
    // returns for a bad name.
    for (int C : {-1, 10, 255})
        EXPECT_TRUE(ResourceHelper::GetCategoryName(C).isEmpty());
}

TEST(ResourceHelperLibrary, ItemNamesGiveCategoryAndIndex)
{
    const struct
    {
        const char* Name;
        int Category;
        int Index;
    } Cases[] = {{"x_8_12", 8, 12}, {"_0_0", 0, 0}, {"a_b", 255, -1}, {"a_1_2_3", 255, -1}, {"", 255, -1}};
    for (const auto& Case : Cases) {
        EXPECT_EQ(ResourceHelper::GetCategoryFromName(QString::fromUtf8(Case.Name)), Case.Category) << Case.Name;
        EXPECT_EQ(ResourceHelper::GetIndexFromName(QString::fromUtf8(Case.Name)), Case.Index) << Case.Name;
    }
    EXPECT_THROW(ResourceHelper::GetCategoryFromName(QStringLiteral("x_y_3")), EConvertError);
    EXPECT_THROW(ResourceHelper::GetIndexFromName(QStringLiteral("x_3_")), EConvertError);

    // Picture 12 of category 8: resource "library_1_0_12", number 13, a GIF animation.
    QByteArray Data;
    ASSERT_TRUE(ResourceHelper::LoadPictureByName(QStringLiteral("x_8_12"), Data));
    EXPECT_TRUE(Data.startsWith("GIF89a"));
    QByteArray Direct;
    // Category 8 maps to resource "library_1_0", and zero-based index 12 maps to the one-based
    // number 13, so this direct load must return the same bytes.
    EXPECT_EQ(ResourceHelper::LoadResourceOnce(QStringLiteral("library_1_0_12"), 13, Direct), 1);
    EXPECT_EQ(Direct, Data);
    QByteArray Untouched("keep");
    // With number 12 the test expects 0, and the buffer must still hold "keep" after the two
    // failing name loads below.
    EXPECT_EQ(ResourceHelper::LoadResourceOnce(QStringLiteral("library_1_0_12"), 12, Untouched), 0);
    EXPECT_FALSE(ResourceHelper::LoadPictureByName(QStringLiteral("a_b"), Untouched));
    EXPECT_FALSE(ResourceHelper::LoadPictureByName(QStringLiteral("x_y_3"), Untouched));
    EXPECT_EQ(Untouched, QByteArray("keep"));
    // Outside a thumbnail run the library is not held open.
    EXPECT_EQ(ResourceHelper::LoadResource(QStringLiteral("library_1_0_12"), 13, Untouched), 0);
}

TEST(ResourceHelperLibrary, EveryPictureLoadsAsItsKindOfFileAndDiffersFromTheOthers)
{
    for (int C = 0; C < ResourceHelper::CategoryCount; ++C) {
        SCOPED_TRACE(C);
        QSet<QByteArray> Seen;
        // Every index below the count must load with result 1, start with the signature of its
        // kind and hash differently from the rest of its category. The count itself and −1 return
        // 0.
        const int Count = ResourceHelper::PictureCounts[size_t(C)];
        for (int I = 0; I < Count; ++I) {
            QByteArray Data;
            ASSERT_EQ(ResourceHelper::LoadLibraryPicture(C, I, Data), 1) << I;
            ASSERT_TRUE(Data.startsWith(C >= 8 ? "GIF89a" : "BM")) << I;
            Seen.insert(QCryptographicHash::hash(Data, QCryptographicHash::Sha1));
            // Only indices 0, 25, 50 and so on are decoded, to check that each holds more than one
            // frame.
            if (C >= 8 && I % 25 == 0) { // the animations decode frame by frame
                QBuffer Buffer(&Data);
                Buffer.open(QIODevice::ReadOnly);
                QImageReader Reader(&Buffer);
                EXPECT_GT(Reader.imageCount(), 1) << I;
                EXPECT_FALSE(Reader.read().isNull()) << I;
            }
        }
        EXPECT_EQ(Seen.size(), Count);
        QByteArray Data;
        EXPECT_EQ(ResourceHelper::LoadLibraryPicture(C, Count, Data), 0);
        EXPECT_EQ(ResourceHelper::LoadLibraryPicture(C, -1, Data), 0);
    }
}

TEST(ResourceHelperLibrary, ThumbnailsShowEachPictureCentredOn128Dots)
{
    const struct
    {
        int Category;
        QSize PictureSize;
    } Cases[] = {{4, {64, 64}}, {9, {128, 32}}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Category);
        // Each thumbnail is 128 by 128 with the picture centred. Category 4's 64-by-64 picture
        // sits at (32, 32), and category 9's 128-by-32 picture at (0, 48).
        const auto Thumbnails = ResourceHelper::LoadCategoryThumbnails(Case.Category);
        ASSERT_TRUE(Thumbnails);
        ASSERT_EQ(Thumbnails->Count(), ResourceHelper::PictureCounts[size_t(Case.Category)]);
        for (const TLedBitmap* Thumbnail : *Thumbnails)
            ASSERT_EQ(Thumbnail->GetSize(), QSize(128, 128));
        // The first picture (of an animation its first frame), dot for dot at its place.
        const QImage Picture = TPictureLibrary::DrawPicture(Case.Category, 0);
        ASSERT_EQ(Picture.size(), Case.PictureSize);
        const QPoint Offset((128 - Picture.width()) / 2, (128 - Picture.height()) / 2);
        const TLedBitmap& First = *Thumbnails->First();
        for (int Y = 0; Y < Picture.height(); ++Y)
            for (int X = 0; X < Picture.width(); ++X)
                ASSERT_EQ(First.GetPixelColor(Offset.x() + X, Offset.y() + Y).GetArgb() | 0xFF000000u,
                          Picture.pixel(X, Y))
                    << X << "," << Y;
        // Dot (0,0) lies outside the picture in both cases, so it must be black.
        EXPECT_EQ(First.GetPixelColor(0, 0).GetArgb() | 0xFF000000u, qRgb(0, 0, 0));
    }
    // Categories past the last one or below zero give no thumbnail list.
    EXPECT_FALSE(ResourceHelper::LoadCategoryThumbnails(10));
    EXPECT_FALSE(ResourceHelper::LoadCategoryThumbnails(-1));
}

TEST(ResourceHelperLibrary, AnimationFilesKeepEveryDot)
{
    // Noise over the whole colour table fills the compression table several
    // times over (code widths up to 12 bits and restarts).
    QList<QRgb> Table;
    for (int I = 0; I < 256; ++I)
        Table.append(qRgb(I, (I * 7) % 256, (I * 13) % 256));
    TGifWriter Writer(Table);
    QList<QImage> Frames;
    quint32 Seed = 1;
    for (int F = 0; F < 2; ++F) {
        QImage Frame(300, 200, QImage::Format_RGB32);
        for (int Y = 0; Y < Frame.height(); ++Y)
            for (int X = 0; X < Frame.width(); ++X) {
                // A linear congruential step; its top byte, Seed >> 24, picks one of the 256 table
                // entries.
                Seed = Seed * 1664525u + 1013904223u;
                // Runs of one colour now and then, so that long codes are made too.
                Frame.setPixel(X, Y, Table[(X / 8 + Y) % 3 == 0 ? 5 : int(Seed >> 24)]);
            }
        Frames.append(Frame);
        ASSERT_TRUE(Writer.AddFrame(Frame, 70));
    }
    // A frame of a size other than the first frame's is refused: 10 by 10 after 300 by 200.
    EXPECT_FALSE(Writer.AddFrame(QImage(10, 10, QImage::Format_RGB32), 70)); // another size

    QByteArray Data = Writer.ToByteArray();
    QBuffer Buffer(&Data);
    Buffer.open(QIODevice::ReadOnly);
    QImageReader Reader(&Buffer);
    // Both frames must come back at their size with the delay of 70 given to AddFrame. After
    // conversion to RGB32, every row must match the written frame byte for byte.
    ASSERT_EQ(Reader.imageCount(), 2);
    for (int F = 0; F < 2; ++F) {
        const QImage Read = Reader.read().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(Read.size(), Frames[F].size());
        EXPECT_EQ(Reader.nextImageDelay(), 70);
        for (int Y = 0; Y < Read.height(); ++Y)
            ASSERT_EQ(memcmp(Read.constScanLine(Y), Frames[F].constScanLine(Y), size_t(Read.width()) * 4), 0)
                << "frame " << F << " row " << Y;
    }
}

} // namespace
