// The element shapes of the custom backgrounds: the cardinal splines they
// are built from, their paths and bounds, and the element pictures.
#include "effects/backgrounds/elements/cardinalspline.h"
#include "effects/backgrounds/elements/dynamicbackgroundelement.h"

#include "common/core/ledexception.h"
#include "common/core/ledrandom.h"
#include "effects/player/dynamicimagemaker.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

constexpr QRgb Red = 0xFFFF0000u;

TBackgroundSnapshot Program(QList<qint32> AElements = {}, TSignLedColor AColor = TSignLedColor::Plain(255))
{
    TBackgroundSnapshot Snapshot;
    Snapshot.DynamicBackgroundElements = std::move(AElements);
    Snapshot.DynamicBackgroundElementColor = std::move(AColor);
    return Snapshot;
}

std::unique_ptr<TLedBitmap> Draw(int ANumber, int ASize, int ABox, const TSignLedColor& AColor = TSignLedColor::Plain(255))
{
    QRectF Bounds;
    int Number = ANumber;
    return TDynamicBackgroundElement::MakeElementBitmap(Program({}, AColor), ASize, ABox, {}, AColor, Bounds, Number);
}

// The dots that are not the black background.
QSet<QPoint> Painted(const TLedBitmap& APicture)
{
    QSet<QPoint> Dots;
    for (int Y = 0; Y < APicture.GetHeight(); ++Y)
        for (int X = 0; X < APicture.GetWidth(); ++X)
            if (APicture.Image().pixel(X, Y) != 0xFF000000u)
                Dots.insert(QPoint(X, Y));
    return Dots;
}

QRect DotBounds(const QSet<QPoint>& ADots)
{
    QRect R;
    for (const QPoint& P : ADots)
        R |= QRect(P, QSize(1, 1));
    return R;
}

} // namespace

TEST(CardinalSpline, PassesThroughItsPointsWithChordTangents)
{
    const QList<QPointF> Points{{0, 0}, {10, 0}, {20, 10}, {30, 10}};
    QPainterPath Open;
    TCardinalSpline::AddCurve(Open, Points);
    // moveTo, then three elements per cubic segment.
    ASSERT_EQ(Open.elementCount(), 1 + 3 * 3);
    for (int I = 0; I < 4; ++I)
        EXPECT_EQ(QPointF(Open.elementAt(3 * I)), Points[I]);
    // Leaving (10, 0), the curve follows the chord (0, 0) -> (20, 10) scaled
    // by tension / 3; the first point's tangent uses its only neighbour.
    EXPECT_EQ(QPointF(Open.elementAt(4)), QPointF(10 + 20 / 6.0, 10 / 6.0));
    EXPECT_EQ(QPointF(Open.elementAt(1)), QPointF(10 / 6.0, 0));

    QPainterPath Closed;
    TCardinalSpline::AddClosedCurve(Closed, Points);
    ASSERT_EQ(Closed.elementCount(), 1 + 4 * 3);
    EXPECT_EQ(QPointF(Closed.elementAt(12)), Points[0]);
    // The first point's tangent wraps around to the last point.
    EXPECT_EQ(QPointF(Closed.elementAt(1)), QPointF(-20 / 6.0, -10 / 6.0));
}

TEST(BackgroundElement, PathsAndBounds)
{
    struct TCase
    {
        int Number, Size, Box;
        QRectF Bounds;
        int Paths;
    } const Cases[] = {
        {22, 7, 16, QRectF(5, 5, 6, 6), 1},       // size made even
        {26, 7, 16, QRectF(4.5, 4.5, 7, 7), 1},   // above 25: a plain circle
        {23, 7, 15, QRectF(4, 4, 6, 6), 1},       // corner truncated to 4
        {24, 8, 16, QRectF(4, 4, 8, 8), 1},
        {17, 10, 16, QRectF(3, 4.34, 10, 8.66), 1},
        {21, 10, 16, QRectF(3, 3, 10, 10), 3},
        {9, 10, 16, QRectF(3, 3, 10, 10), 4},
        {11, 10, 16, QRectF(3, 3, 10, 10), 4},
        {19, 8, 16, QRectF(4, 4, 8, 8), 2},
        {7, 12, 16, QRectF(2, 4, 12, 8), 2},      // two kites mirrored about the middle
        {14, 8, 16, QRectF(4, 4, 8, 8), 4},       // half circles bulge inwards from each side
        {25, 10, 16, QRectF(3, 3, 10, 9), 1},     // star points rounded, tips at radius 5
    };
    for (const TCase& Case : Cases) {
        QRectF Bounds;
        const QList<QPainterPath> Paths =
            TDynamicBackgroundElement::GetElementPaths(Case.Size, Case.Box, Case.Number, Bounds);
        EXPECT_EQ(Paths.size(), Case.Paths) << "element " << Case.Number;
        EXPECT_NEAR(Bounds.x(), Case.Bounds.x(), 0.01) << "element " << Case.Number;
        EXPECT_NEAR(Bounds.y(), Case.Bounds.y(), 0.01) << "element " << Case.Number;
        EXPECT_NEAR(Bounds.width(), Case.Bounds.width(), 0.01) << "element " << Case.Number;
        EXPECT_NEAR(Bounds.height(), Case.Bounds.height(), 0.01) << "element " << Case.Number;
    }
}

TEST(BackgroundElement, WaveIsASplineThroughOnePeriod)
{
    QRectF Bounds;
    const QPainterPath Wave = TDynamicBackgroundElement::GetElementPaths(11, 16, 0, Bounds).first();
    // 13 points: the start twice, then one per column; 12 cubic segments.
    ASSERT_EQ(Wave.elementCount(), 1 + 12 * 3);
    EXPECT_EQ(QPointF(Wave.elementAt(0)), QPointF(2.5, 8));
    EXPECT_EQ(QPointF(Wave.elementAt(3)), QPointF(2.5, 8));
    EXPECT_NEAR(Wave.elementAt(36).x, 13.5, 1e-9);
    EXPECT_NEAR(Wave.elementAt(36).y, 8, 1e-9);
    // The repeated start point makes the curve swing slightly left of it.
    EXPECT_NEAR(Bounds.left(), 2.43, 0.01);
    EXPECT_NEAR(Bounds.right(), 13.5, 1e-9);

    // A size below 1 keeps only the first point.
    const QPainterPath Point = TDynamicBackgroundElement::GetElementPaths(-1, 16, 0, Bounds).first();
    EXPECT_EQ(Point.elementCount(), 1);
    EXPECT_EQ(Bounds.topLeft(), QPointF(8.5, 8));
}

TEST(BackgroundElement, PicturesAreDrawnWithoutAntiAliasing)
{
    const auto Circle = Draw(22, 7, 16);
    ASSERT_EQ(Circle->GetSize(), QSize(16, 16));
    const QSet<QPoint> Dots = Painted(*Circle);
    // Every drawn dot is the plain element colour: no blended edge dots.
    for (const QPoint& P : Dots)
        EXPECT_EQ(Circle->Image().pixel(P), Red) << P.x() << "," << P.y();
    EXPECT_EQ(DotBounds(Dots).topLeft(), QPoint(5, 5));
    EXPECT_FALSE(Dots.contains(QPoint(8, 8))); // outlined, not filled
}

TEST(BackgroundElement, FilledShapesCoverTheirOutlines)
{
    // 15 joins the half circles into one filled path; 14 only outlines them.
    // 8 and 18 fill each path of their outlined twins 7 and 17.
    const std::pair<int, int> Pairs[] = {{14, 15}, {7, 8}, {17, 18}, {19, 20}, {9, 10}, {11, 12}};
    for (const auto& [Outlined, Filled] : Pairs) {
        const QSet<QPoint> Outline = Painted(*Draw(Outlined, 12, 16));
        const QSet<QPoint> Area = Painted(*Draw(Filled, 12, 16));
        EXPECT_TRUE(Area.contains(Outline)) << Filled;
        EXPECT_GT(Area.size(), Outline.size() + 4) << Filled;
    }
}

TEST(BackgroundElement, TurnsAndMirrorsAccumulate)
{
    const TLedBitmap Wave = *Draw(0, 12, 16);
    const auto Turned = [](const TLedBitmap& A, double Angle) { return *DynamicImageMaker::Rotate(&A, float(Angle)); };
    TLedBitmap Mirror(Wave.Image().copy());
    DynamicImageMaker::Flip(&Mirror, true);

    EXPECT_EQ(Draw(1, 12, 16)->Image(), Turned(Wave, 90).Image());
    const QSet<QPoint> Both = Painted(Wave) | Painted(Mirror);
    EXPECT_EQ(Painted(*Draw(2, 12, 16)), Both);
    EXPECT_EQ(Painted(*Draw(5, 12, 16)), Painted(Wave) | Painted(Turned(Wave, 90)));
    // The 90 degree pass of element 6 also turns its 45 degree copy, so the
    // picture holds more than element 5 and everything element 5 holds.
    const QSet<QPoint> Star = Painted(*Draw(6, 12, 16));
    const QSet<QPoint> Cross = Painted(*Draw(5, 12, 16));
    EXPECT_TRUE(Star.contains(Cross));
    EXPECT_TRUE(Star.contains(Painted(Turned(Turned(Wave, 45), 90))));
    EXPECT_GT(Star.size(), Cross.size());
    // Element 13 adds two filled discs in its top-left and bottom-right quarters.
    const QSet<QPoint> Discs = Painted(*Draw(13, 12, 16));
    EXPECT_TRUE(Discs.contains(QPoint(4, 4)));
    EXPECT_TRUE(Discs.contains(QPoint(10, 10)));
    EXPECT_FALSE(Painted(Wave).contains(QPoint(4, 4)));
}

TEST(BackgroundElement, RandomPickIsWrittenBack)
{
    const TLedRandom::TPin Pin(7);
    const QList<qint32> Elements{4, 9};
    for (int Round = 0; Round < 6; ++Round) {
        int Number = -1;
        QRectF Bounds;
        const auto First =
            TDynamicBackgroundElement::MakeElementBitmap(Program(Elements), 12, 16, Elements, TSignLedColor::Plain(255), Bounds, Number);
        ASSERT_TRUE(Number == 4 || Number == 9) << Number;
        const int Picked = Number;
        const auto Again =
            TDynamicBackgroundElement::MakeElementBitmap(Program(Elements), 12, 16, Elements, TSignLedColor::Plain(255), Bounds, Number);
        EXPECT_EQ(Number, Picked);
        EXPECT_EQ(Again->Image(), First->Image());
        EXPECT_EQ(First->Image(), Draw(Picked, 12, 16)->Image());
    }
    int Number = -1;
    QRectF Bounds;
    EXPECT_THROW(TDynamicBackgroundElement::MakeElementBitmap(Program(), 12, 16, {}, TSignLedColor::Plain(255), Bounds, Number),
                 EArgumentOutOfRange);
}

TEST(BackgroundElement, ColoursPatternsAndRandomColours)
{
    // A tiled pattern of green and blue columns replaces the colour of every drawn dot.
    QImage Pattern(2, 1, QImage::Format_RGB32);
    Pattern.setPixel(0, 0, 0xFF00FF00u);
    Pattern.setPixel(1, 0, 0xFF0000FFu);
    TSignLedColor Patterned = TSignLedColor::Plain(255);
    Patterned.Bitmap = Pattern;
    const auto Picture = Draw(23, 10, 16, Patterned);
    const QSet<QPoint> Dots = Painted(*Picture);
    ASSERT_FALSE(Dots.isEmpty());
    for (const QPoint& P : Dots)
        EXPECT_EQ(Picture->Image().pixel(P), P.x() % 2 == 0 ? 0xFF00FF00u : 0xFF0000FFu) << P.x() << "," << P.y();

    // A random colour on a full-colour screen: one plain colour per picture.
    TSignLedColor Random;
    Random.IsRandom = 1;
    TBackgroundSnapshot Screen = Program({}, Random);
    Screen.ColorMode = 2;
    Screen.ColorGrayed = 1;
    QSet<QRgb> Colours;
    for (int I = 0; I < 4; ++I) {
        QRectF Bounds;
        int Number = 22;
        const auto Drawn = TDynamicBackgroundElement::MakeElementBitmap(Screen, 10, 16, {}, Random, Bounds, Number);
        QSet<QRgb> Own;
        for (const QPoint& P : Painted(*Drawn))
            Own.insert(Drawn->Image().pixel(P));
        EXPECT_EQ(Own.size(), 1);
        Colours |= Own;
    }
    EXPECT_GT(Colours.size(), 1);
}
