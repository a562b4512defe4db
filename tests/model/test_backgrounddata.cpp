/*
 * Tests TBackgroundData: the LED colour mode, which keeps a random flag in the image file name and
 * a pattern as bitmap bytes; Assign and the music list; drawing in each mode and picture style;
 * finding the picture file, with a default picture as fallback; and drawing on one thread while
 * another changes the colour. The helpers make a picture whose dots encode their own position and
 * a white canvas, so each probed dot shows either which picture dot landed there or that nothing
 * was painted.
 */
#include "model/program/backgrounddata.h"

#include "common/colour/signcolorconstants.h"
#include "common/config/systemconfighandler.h"
#include "support/tempappfolder.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// White is every canvas's starting colour, so a dot still white was never painted; Black is what
// an unset fill, ModeNone and transparent picture parts are expected to give.
const QRgb White = qRgb(255, 255, 255);
const QRgb Black = qRgb(0, 0, 0);

// A picture whose dot (x, y) has red x and green y, so a drawn dot tells
// which dot of the picture it came from.
QImage CoordinatePicture(int Width, int Height)
{
    // RGB32 has no alpha, so each dot reads back exactly; x and y each fit one channel only below
    // 256, and the largest picture here is 128 wide.
    QImage Picture(Width, Height, QImage::Format_RGB32);
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X)
            Picture.setPixel(X, Y, qRgb(X, Y, 77));
    return Picture;
}

QImage WhiteCanvas(int Width, int Height)
{
    QImage Canvas(Width, Height, QImage::Format_ARGB32);
    Canvas.fill(White);
    return Canvas;
}

// Draws Background into the whole of Canvas.
void DrawInto(const TBackgroundData& Background, QImage& Canvas, quint8 ColorMode = 2, quint8 ColorGrayed = 0)
{
    QPainter Painter(&Canvas);
    // Draw gets the target rectangle and the screen's colour mode and grayed level; the defaults 2
    // and 0 are the ones most tests use.
    Background.Draw(Painter, Canvas.rect(), ColorMode, ColorGrayed);
}

QRgb Rgb(TColor Color)
{
    // TColor keeps red in its lowest byte, then green, then blue, so 0x000000FF converts to
    // qRgb(255, 0, 0) and 0x00FF0000 to qRgb(0, 0, 255).
    return qRgb(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
}

// LED colour ------------------------------------------------------------------------

TEST(BackgroundDataLedColor, SetAndGetRoundTrip)
{
    TBackgroundData Background;
    // A new background is in picture mode, and SetBackgroundColor alone does not switch modes, so
    // GetLedColor still reports plain colour 0.
    EXPECT_EQ(Background.BackgroundMode(), TBackgroundData::ModePicture);
    // Not in LED colour mode: black, plain.
    Background.SetBackgroundColor(0x00FF00FF);
    EXPECT_TRUE(Background.GetLedColor().IsPlain());
    EXPECT_EQ(Background.GetLedColor().Color, 0u);

    // SetLedColor switches to LED colour mode and keeps the random flag as the image file name:
    // "0" for a fixed colour, "1" for random, with no image bytes.
    Background.SetLedColor(TSignLedColor::Plain(0x0000FFFF));
    EXPECT_EQ(Background.BackgroundMode(), TBackgroundData::ModeLedColor);
    EXPECT_EQ(Background.BackgroundImageFileName(), QStringLiteral("0"));
    EXPECT_TRUE(Background.BackgroundImage().isEmpty());
    TSignLedColor Color = Background.GetLedColor();
    EXPECT_TRUE(Color.IsPlain());
    EXPECT_EQ(Color.Color, 0x0000FFFFu);

    TSignLedColor Random;
    Random.IsRandom = 1;
    Background.SetLedColor(Random);
    EXPECT_EQ(Background.BackgroundImageFileName(), QStringLiteral("1"));
    EXPECT_EQ(Background.GetLedColor().IsRandom, 1);

    TSignLedColor Pattern = TSignLedColor::Plain(0x00000080);
    Pattern.Bitmap = CoordinatePicture(3, 2);
    Background.SetLedColor(Pattern);
    // A pattern is stored as bitmap bytes and decoded again by GetLedColor; dot (2, 1) comes back
    // as qRgb(2, 1, 77) and the colour beside it is kept.
    EXPECT_TRUE(Background.BackgroundImage().startsWith("BM"));
    Color = Background.GetLedColor();
    ASSERT_TRUE(Color.HasBitmap());
    EXPECT_EQ(Color.Bitmap.size(), QSize(3, 2));
    EXPECT_EQ(Color.Bitmap.pixel(2, 1), qRgb(2, 1, 77));
    EXPECT_EQ(Color.Color, 0x00000080u);
    EXPECT_EQ(Color.IsRandom, 0);

    // The caller's copy stays as it was when the background changes.
    Background.SetLedColor(TSignLedColor::Plain(0));
    EXPECT_EQ(Color.Bitmap.pixel(2, 1), qRgb(2, 1, 77));
    EXPECT_FALSE(Background.GetLedColor().HasBitmap());
}

TEST(BackgroundDataLedColor, RandomFlagAndBadPatterns)
{
    struct TCase
    {
        const char* FileName;
        bool Random;
    };
    // The cases expect "1" and "9" to mean random, and an empty, blank, negative, two-digit or
    // non-digit name to mean a fixed colour.
    const TCase Cases[] = {{"1", true}, {"9", true}, {"0", false}, {"", false},
                           {"a", false}, {"12", false}, {"-1", false}, {" ", false}};
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.FileName);
        TBackgroundData Background;
        Background.SetBackgroundMode(TBackgroundData::ModeLedColor);
        Background.SetBackgroundImageFileName(QString::fromUtf8(Case.FileName));
        EXPECT_EQ(Background.GetLedColor().IsRandom != 0, Case.Random);
    }

    // Bytes that are no picture give a plain colour.
    TBackgroundData Background;
    Background.SetBackgroundMode(TBackgroundData::ModeLedColor);
    Background.SetBackgroundImageFileName(QStringLiteral("0"));
    Background.SetBackgroundColor(0x00FF0000);
    // Bytes that start like a bitmap but do not decode fall back to a plain LED colour with the
    // stored background colour.
    Background.SetBackgroundImage(QByteArray("BM not really a bitmap"));
    const TSignLedColor Color = Background.GetLedColor();
    EXPECT_TRUE(Color.IsPlain());
    EXPECT_EQ(Color.Color, 0x00FF0000u);
}

// Assign ------------------------------------------------------------------------------

TEST(BackgroundDataAssign, CopiesAndFiresOnce)
{
    TTempAppFolder Folder;
    const QString Picture = Folder.File(QStringLiteral("bg.png"));
    ASSERT_TRUE(CoordinatePicture(4, 4).save(Picture));

    // Null source: nothing changes, no event.
    TBackgroundData Target;
    int Events = 0;
    TProjectNotifier Notifier;
    // The cast makes the null pointer pick the TChangeTarget constructor that takes region info.
    Target.SetChangeTarget(TChangeTarget(&Notifier, static_cast<const TRegionInfo*>(nullptr)));
    Notifier.Subscribe([&](const TChangeEvent& AEvent) {
        EXPECT_EQ(AEvent.Properties, TChangedProperties(TChangedProperty::Background));
        ++Events;
    });
    Target.SetBackgroundColor(0x00ABCDEF);
    Target.Assign(nullptr);
    EXPECT_EQ(Events, 0);
    EXPECT_EQ(Target.BackgroundMode(), TBackgroundData::ModePicture);

    // Picture mode: the name is kept, whether or not the file is there (a
    // copy shows the picture once it is back); the own fill colour stays.
    TBackgroundData Source;
    Source.SetBackgroundMode(TBackgroundData::ModePicture);
    Source.SetBackgroundImageFileName(Picture);
    Source.SetBackgroundImageStyle(TBackgroundData::StyleCenter);
    Source.SetBackgroundColor(0x00000011);
    Source.AddMusic(QStringLiteral("a.mp3"), QByteArray("abc"));
    Source.AddMusic(QStringLiteral("b.mp3"), QByteArray());
    Source.SetBackgroundMusicVolume(40);
    // One Assign copies mode, name, style, volume and both musics yet fires exactly one event; in
    // picture mode the target keeps its own fill colour 0x00ABCDEF.
    Target.Assign(&Source);
    EXPECT_EQ(Events, 1);
    EXPECT_EQ(Target.BackgroundImageFileName(), Picture);
    EXPECT_EQ(Target.BackgroundImageStyle(), TBackgroundData::StyleCenter);
    EXPECT_EQ(Target.BackgroundColor(), 0x00ABCDEFu);
    EXPECT_EQ(Target.MusicVolume(), 40);
    ASSERT_EQ(Target.Musics().Count(), 2);
    // The entries are compared as pointers: the target gets entries of its own with the same
    // content, the empty one included.
    EXPECT_NE(Target.Musics()[0], Source.Musics()[0]);
    EXPECT_EQ(Target.Musics()[0]->Content, QByteArray("abc"));
    EXPECT_EQ(Target.Musics()[1]->FileName, QStringLiteral("b.mp3"));

    // Assign copies the name as it is, so removing the file changes neither copy nor source.
    QFile::remove(Picture);
    Target.Assign(&Source);
    EXPECT_EQ(Events, 2);
    EXPECT_EQ(Target.BackgroundImageFileName(), Picture);
    EXPECT_EQ(Source.BackgroundImageFileName(), Picture);
    EXPECT_EQ(Target.Musics().Count(), 2);

    // LED colour mode copies the colour and its pattern.
    TSignLedColor Pattern = TSignLedColor::Plain(0x00445566);
    Pattern.Bitmap = CoordinatePicture(2, 2);
    // In LED colour mode Assign also copies the colour, which picture mode leaves alone, and
    // decodes the pattern the same way.
    Source.SetLedColor(Pattern);
    Target.Assign(&Source);
    EXPECT_EQ(Target.BackgroundMode(), TBackgroundData::ModeLedColor);
    EXPECT_EQ(Target.BackgroundColor(), 0x00445566u);
    const TSignLedColor Copied = Target.GetLedColor();
    ASSERT_TRUE(Copied.HasBitmap());
    EXPECT_EQ(Copied.Bitmap.pixel(1, 1), qRgb(1, 1, 77));
}

TEST(BackgroundDataMusic, StepsThroughTheListAndCopiesItself)
{
    TBackgroundData Background;
    // With no music, MusicFinished leaves the index at 0.
    Background.MusicFinished();
    EXPECT_EQ(Background.MusicIndex(), 0);

    for (const char* Name : {"1.mp3", "2.mp3", "3.mp3"})
        Background.AddMusic(QString::fromUtf8(Name), QByteArray(Name));
    // Each MusicFinished moves to the next entry and wraps after the last; with three entries and
    // starting at 0 the indices are 1, 2, 0, 1.
    int Seen[4];
    for (int& Index : Seen) {
        Background.MusicFinished();
        Index = Background.MusicIndex();
    }
    EXPECT_EQ(Seen[0], 1);
    EXPECT_EQ(Seen[1], 2);
    EXPECT_EQ(Seen[2], 0);
    EXPECT_EQ(Seen[3], 1);

    // Assigning the list to itself must keep all three entries and their content; a null list
    // empties it.
    Background.AssignMusics(&Background.Musics());
    ASSERT_EQ(Background.Musics().Count(), 3);
    EXPECT_EQ(Background.Musics()[2]->Content, QByteArray("3.mp3"));
    Background.AssignMusics(nullptr);
    EXPECT_EQ(Background.Musics().Count(), 0);
}

// Drawing ---------------------------------------------------------------------------------

TEST(BackgroundDataDraw, ModesNoneAndPlainColour)
{
    // A new region's background: LED colour, not random, colour 0.
    TBackgroundData Region;
    // This is how a region starts out: LED colour mode, name "0" and no colour set, which paints
    // black over the whole canvas.
    Region.SetBackgroundMode(TBackgroundData::ModeLedColor);
    Region.SetBackgroundImageFileName(QStringLiteral("0"));
    QImage Canvas = WhiteCanvas(5, 4);
    DrawInto(Region, Canvas);
    EXPECT_EQ(Canvas.pixel(0, 0), Black);
    EXPECT_EQ(Canvas.pixel(4, 3), Black);

    TBackgroundData None;
    // ModeNone paints black even though a fill colour is set.
    None.SetBackgroundMode(TBackgroundData::ModeNone);
    None.SetBackgroundColor(0x000000FF);
    Canvas = WhiteCanvas(5, 4);
    DrawInto(None, Canvas);
    EXPECT_EQ(Canvas.pixel(2, 2), Black);

    TBackgroundData Plain;
    Plain.SetLedColor(TSignLedColor::Plain(0x0000FF00));
    Canvas = WhiteCanvas(5, 4);
    {
        QPainter Painter(&Canvas);
        // Only the given rectangle is painted: QRect(1, 1, 3, 2) covers x 1 to 3 and y 1 to 2, so
        // (1, 1) and (3, 2) turn green while (0, 0) and (4, 3) stay white.
        Plain.Draw(Painter, QRect(1, 1, 3, 2), 1, 0);
    }
    EXPECT_EQ(Canvas.pixel(1, 1), qRgb(0, 255, 0));
    EXPECT_EQ(Canvas.pixel(3, 2), qRgb(0, 255, 0));
    EXPECT_EQ(Canvas.pixel(0, 0), White);
    EXPECT_EQ(Canvas.pixel(4, 3), White);

    // An unknown mode paints nothing.
    TBackgroundData Unknown;
    // No mode handles 7, so the canvas stays white.
    Unknown.SetBackgroundMode(7);
    Canvas = WhiteCanvas(5, 4);
    DrawInto(Unknown, Canvas);
    EXPECT_EQ(Canvas.pixel(2, 2), White);
}

TEST(BackgroundDataDraw, RandomColourStaysUntilSetLedColor)
{
    TSignLedColor Random;
    Random.IsRandom = 1;
    TBackgroundData Background;
    Background.SetLedColor(Random);

    // Single colour: always red. Dual colour: one of its table, never black.
    QImage Canvas = WhiteCanvas(3, 3);
    DrawInto(Background, Canvas, 0, 0);
    EXPECT_EQ(Canvas.pixel(1, 1), qRgb(255, 0, 0));

    TBackgroundData Dual;
    Dual.SetLedColor(Random);
    Canvas = WhiteCanvas(3, 3);
    DrawInto(Dual, Canvas, 1, 0);
    const QRgb First = Canvas.pixel(1, 1);
    bool InTable = false;
    for (TColor Entry : GetDoubleColorTable())
        InTable = InTable || (Entry != 0 && Rgb(Entry) == First);
    EXPECT_TRUE(InTable);
    // The random pick is kept between draws: twenty redraws show the same colour at another dot.
    for (int K = 0; K < 20; ++K) {
        DrawInto(Dual, Canvas, 1, 0);
        EXPECT_EQ(Canvas.pixel(0, 2), First);
    }

    // Full colour: a new colour after SetLedColor (two equal draws out of
    // 16.7 million are not expected).
    TBackgroundData Full;
    Full.SetLedColor(Random);
    DrawInto(Full, Canvas, 2, 2);
    const QRgb Before = Canvas.pixel(0, 0);
    DrawInto(Full, Canvas, 2, 2);
    EXPECT_EQ(Canvas.pixel(2, 2), Before);
    Full.SetLedColor(Random);
    DrawInto(Full, Canvas, 2, 2);
    EXPECT_NE(Canvas.pixel(2, 2), Before);
    EXPECT_NE(Canvas.pixel(2, 2), Black);
}

TEST(BackgroundDataDraw, PatternTiledOrStretchedOnFullColour)
{
    TSignLedColor Pattern;
    Pattern.Bitmap = CoordinatePicture(2, 2);
    TBackgroundData Background;
    Background.SetLedColor(Pattern);

    // Tiled, canvas dot (1, 1) shows pattern dot (1, 1) and (2, 2) shows (0, 0), because 2 mod 2
    // is 0. Stretched over the 4 x 4 canvas, each pattern dot covers 2 x 2, so (1, 1) shows (0, 0)
    // and (2, 2) shows (1, 1).
    struct TCase
    {
        quint8 ColorMode, ColorGrayed;
        QRgb At11, At22, At33;
    } const Cases[] = {
        // Tiled: the pattern repeats every 2 dots.
        {2, 0, qRgb(1, 1, 77), qRgb(0, 0, 77), qRgb(1, 1, 77)},
        {1, 0, qRgb(1, 1, 77), qRgb(0, 0, 77), qRgb(1, 1, 77)},
        {2, 1, qRgb(1, 1, 77), qRgb(0, 0, 77), qRgb(1, 1, 77)},
        // Full colour with 256 levels (also as the old mode 3): stretched, each dot 2 x 2.
        {2, 2, qRgb(0, 0, 77), qRgb(1, 1, 77), qRgb(1, 1, 77)},
        {3, 2, qRgb(0, 0, 77), qRgb(1, 1, 77), qRgb(1, 1, 77)},
    };
    for (const TCase& Case : Cases) {
        // The trace label is colour mode times ten plus grayed level, e.g. 22 for the stretched
        // case.
        SCOPED_TRACE(int(Case.ColorMode) * 10 + Case.ColorGrayed);
        QImage Canvas = WhiteCanvas(4, 4);
        DrawInto(Background, Canvas, Case.ColorMode, Case.ColorGrayed);
        EXPECT_EQ(Canvas.pixel(1, 1), Case.At11);
        EXPECT_EQ(Canvas.pixel(2, 2), Case.At22);
        EXPECT_EQ(Canvas.pixel(3, 3), Case.At33);
    }
}

// One DrawImage case: picture size, target area, style and four probed canvas dots.
struct TImageCase
{
    const char* Name;
    QSize Picture;
    QRect Area;
    int Style;
    // Dots of the canvas and the picture dot expected there; (-1, -1) means
    // the canvas stays white.
    struct TProbe
    {
        QPoint Canvas;
        QPoint Source;
    } Probes[4];
};

// Worked values: centring 100 x 50 in 64 x 32 shifts by (100 - 64) / 2 = 18 and (50 - 32) / 2 = 9,
// so canvas (0, 0) shows (18, 9). A 10 x 6 picture in area (2, 1, 20, 10) starts at 2 + 5 = 7 and
// 1 + 2 = 3. Fitting 128 x 64 into 64 x 64 halves it to 64 x 32, centred on rows 16 to 47; 20 x 10
// into 10 x 30 halves to 10 x 5 on rows 12 to 16.
const TImageCase ImageCases[] = {
    {"centre cuts a larger picture", {100, 50}, {0, 0, 64, 32}, TBackgroundData::StyleCenter,
     {{{0, 0}, {18, 9}}, {{63, 31}, {81, 40}}, {{64, 0}, {-1, -1}}, {{0, 32}, {-1, -1}}}},
    {"centre places a smaller picture", {10, 6}, {2, 1, 20, 10}, TBackgroundData::StyleCenter,
     {{{7, 3}, {0, 0}}, {{16, 8}, {9, 5}}, {{6, 3}, {-1, -1}}, {{7, 9}, {-1, -1}}}},
    {"centre mixes the axes", {10, 40}, {0, 0, 20, 20}, TBackgroundData::StyleCenter,
     {{{5, 0}, {0, 10}}, {{14, 19}, {9, 29}}, {{4, 0}, {-1, -1}}, {{15, 19}, {-1, -1}}}},
    {"stretch", {2, 2}, {1, 1, 4, 6}, TBackgroundData::StyleStretch,
     {{{1, 1}, {0, 0}}, {{4, 6}, {1, 1}}, {{2, 3}, {0, 0}}, {{3, 4}, {1, 1}}}},
    {"fit keeps proportions", {128, 64}, {0, 0, 64, 64}, TBackgroundData::StyleFit,
     {{{0, 16}, {0, 0}}, {{63, 47}, {126, 62}}, {{0, 15}, {-1, -1}}, {{0, 48}, {-1, -1}}}},
    {"fit into a tall area", {20, 10}, {0, 0, 10, 30}, TBackgroundData::StyleFit,
     {{{0, 12}, {0, 0}}, {{9, 16}, {18, 8}}, {{0, 11}, {-1, -1}}, {{0, 17}, {-1, -1}}}},
    {"tile cut at right and bottom", {30, 30}, {0, 0, 64, 40}, TBackgroundData::StyleTile,
     {{{60, 30}, {0, 0}}, {{63, 39}, {3, 9}}, {{64, 0}, {-1, -1}}, {{29, 29}, {29, 29}}}},
    {"tile from an offset corner", {3, 2}, {5, 4, 7, 5}, TBackgroundData::StyleTile,
     {{{5, 4}, {0, 0}}, {{11, 8}, {0, 0}}, {{10, 7}, {2, 1}}, {{4, 4}, {-1, -1}}}},
    {"unknown style", {3, 2}, {0, 0, 8, 8}, 4,
     {{{0, 0}, {-1, -1}}, {{7, 7}, {-1, -1}}, {{1, 1}, {-1, -1}}, {{2, 2}, {-1, -1}}}},
};

TEST(BackgroundDataDraw, DrawImageStyles)
{
    // Tiles start at the area's corner and are cut at its edge: with 30 x 30 tiles, canvas (63,
    // 39) shows (3, 9); from corner (5, 4) with 3 x 2 tiles, (11, 8) is six and four dots on, so
    // it shows (0, 0). Style 4 paints nothing.
    for (const TImageCase& Case : ImageCases) {
        SCOPED_TRACE(Case.Name);
        QImage Canvas = WhiteCanvas(70, 50);
        {
            QPainter Painter(&Canvas);
            TBackgroundData::DrawImage(CoordinatePicture(Case.Picture.width(), Case.Picture.height()), Painter,
                                       Case.Style, Case.Area);
        }
        for (const auto& Probe : Case.Probes) {
            // A negative source x marks a dot that must stay white.
            const QRgb Expected =
                Probe.Source.x() < 0 ? White : qRgb(Probe.Source.x(), Probe.Source.y(), 77);
            EXPECT_EQ(Canvas.pixel(Probe.Canvas), Expected)
                << "at " << Probe.Canvas.x() << "," << Probe.Canvas.y();
        }
    }
}

TEST(BackgroundDataDraw, TransparentPartsOfAPictureShowBlack)
{
    // The picture has a fully transparent dot; DrawImage is expected to show black there, not the
    // white canvas beneath.
    QImage Picture(2, 1, QImage::Format_ARGB32);
    Picture.setPixel(0, 0, qRgba(0, 0, 0, 0));
    Picture.setPixel(1, 0, qRgb(0, 0, 255));
    QImage Canvas = WhiteCanvas(2, 1);
    {
        QPainter Painter(&Canvas);
        TBackgroundData::DrawImage(Picture, Painter, TBackgroundData::StyleCenter, Canvas.rect());
    }
    EXPECT_EQ(Canvas.pixel(0, 0), Black);
    EXPECT_EQ(Canvas.pixel(1, 0), qRgb(0, 0, 255));
}

class BackgroundDataPicture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GSystemConfigHandler()->SetProjectFolderOverride(QString());
        // Both folders are created so the tests can save pictures into them: the project folder
        // for a relative picture name, the config folder for the default picture.
        QDir().mkpath(GSystemConfigHandler()->GetConfigFolder());
        QDir().mkpath(GSystemConfigHandler()->GetProjectFolder());
        FBackground.SetBackgroundMode(TBackgroundData::ModePicture);
        // Stretch makes a 1 x 1 picture cover the whole 4 x 4 canvas, so any probed dot shows it.
        FBackground.SetBackgroundImageStyle(TBackgroundData::StyleStretch);
    }

    QImage Drawn()
    {
        QImage Canvas = WhiteCanvas(4, 4);
        DrawInto(FBackground, Canvas);
        return Canvas;
    }

    TTempAppFolder FFolder;
    TBackgroundData FBackground;
};

TEST_F(BackgroundDataPicture, PictureFileRelativeToTheProjectFolder)
{
    QImage Picture(1, 1, QImage::Format_RGB32);
    Picture.fill(qRgb(10, 20, 30));
    // The path is joined with no separator added, so the test relies on GetProjectFolder ending in
    // one.
    ASSERT_TRUE(Picture.save(GSystemConfigHandler()->GetProjectFolder() + QStringLiteral("pic.png")));
    FBackground.SetBackgroundImageFileName(QStringLiteral("pic.png"));
    EXPECT_EQ(Drawn().pixel(3, 3), qRgb(10, 20, 30));
}

TEST_F(BackgroundDataPicture, MissingPictureUsesTheDefaultPictureElseTheFill)
{
    // With neither the named file nor a default picture, the fill colour shows: black by default,
    // blue after SetBackgroundColor(0x00FF0000).
    FBackground.SetBackgroundImageFileName(FFolder.File(QStringLiteral("gone.png")));
    // Neither the file nor "scbg.png": the fill (black) stays.
    EXPECT_EQ(Drawn().pixel(0, 0), Black);
    EXPECT_EQ(Drawn().pixel(3, 3), Black);
    FBackground.SetBackgroundColor(0x00FF0000); // blue fill
    EXPECT_EQ(Drawn().pixel(3, 3), qRgb(0, 0, 255));

    QImage Default(1, 1, QImage::Format_RGB32);
    Default.fill(qRgb(0, 99, 0));
    // Once the default picture exists in the config folder, it is drawn in place of the missing
    // one.
    ASSERT_TRUE(Default.save(GSystemConfigHandler()->GetConfigFolder() + FBackground.DefaultImageFileName()));
    EXPECT_EQ(FBackground.DefaultImageFileName(), QStringLiteral("scbg.png"));
    EXPECT_EQ(Drawn().pixel(2, 1), qRgb(0, 99, 0));
}

TEST_F(BackgroundDataPicture, UnreadablePictureLeavesTheFill)
{
    // The file has a picture's name but holds text, so it cannot be decoded and the red fill
    // shows.
    const QString Broken = FFolder.File(QStringLiteral("broken.png"));
    QFile File(Broken);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write("this is no picture");
    File.close();
    FBackground.SetBackgroundImageFileName(Broken);
    FBackground.SetBackgroundColor(0x000000FF);
    EXPECT_EQ(Drawn().pixel(1, 1), qRgb(255, 0, 0));
}

// Drawing on a preview thread while the user-interface thread changes the
// colour: every drawn dot is one of the colours set, never a freed pattern.
TEST(BackgroundDataThreads, DrawWhileTheColourChanges)
{
    TBackgroundData Background;
    TSignLedColor Pattern;
    Pattern.Bitmap = QImage(2, 2, QImage::Format_RGB32);
    Pattern.Bitmap.fill(qRgb(0, 0, 255));
    const TSignLedColor Red = TSignLedColor::Plain(0x000000FF);
    Background.SetLedColor(Red);

    std::atomic<bool> Stop{false};
    std::atomic<int> Bad{0};
    // The drawer thread keeps drawing while this thread switches between plain red and a blue
    // pattern 2000 times; a dot at (5, 5) that is neither colour counts as bad.
    std::thread Drawer([&] {
        QImage Canvas(8, 8, QImage::Format_ARGB32);
        while (!Stop) {
            DrawInto(Background, Canvas);
            const QRgb Dot = Canvas.pixel(5, 5);
            if (Dot != qRgb(255, 0, 0) && Dot != qRgb(0, 0, 255))
                ++Bad;
        }
    });
    for (int K = 0; K < 2000; ++K) {
        Background.SetLedColor(K % 2 ? Pattern : Red);
        (void)Background.GetLedColor();
    }
    // Joining before the check makes sure every count the drawer made is in Bad.
    Stop = true;
    Drawer.join();
    EXPECT_EQ(Bad, 0);
}

} // namespace
