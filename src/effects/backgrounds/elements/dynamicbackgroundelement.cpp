/*
 * Builds the element shapes of the custom background actions as painter paths and renders one of
 * them into a square picture. GetElementPaths picks the geometry by element number.
 * MakeElementBitmap settles the colour and the element number and draws those paths without
 * anti-aliasing. It then adds the extra fills, discs and joins that some numbers need, and turns
 * or mirrors the picture for others. Opaque black acts as the colour key when pictures are laid
 * over each other. A patterned colour is drawn in white first and coloured at the end.
 */
#include "effects/backgrounds/elements/dynamicbackgroundelement.h"

#include "common/colour/colorfilter.h"
#include "common/colour/ledcolorpicker.h"
#include "common/core/ledexception.h"
#include "common/core/ledrandom.h"
#include "effects/backgrounds/elements/cardinalspline.h"
#include "effects/player/dynamicimagemaker.h"

#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// DrawOverKeyed treats exactly this value as see-through; any other alpha or colour is drawn.
constexpr QRgb OpaqueBlack = 0xFF000000u;

// The wave: one sine period across the element, from the middle of its left
// edge to the middle of its right edge, preceded by its first point again.
QList<QPointF> WavePoints(double A, double C)
{
    // This leading point equals the I = 0 point (sin 0 = 0), so the curve opens with a zero-length
    // segment.
    QList<QPointF> Points{QPointF(C, C + A / 2)};
    const int Size = int(A);
    // One point per dot of width. A size of 8 gives 9 points from x = C to C + 8, with y at C + 4
    // at both ends and in the middle, C at x = C + 2 and C + 8 at x = C + 6. Sizes below 1 add no
    // points.
    for (int I = 0; I <= Size && Size > 0; ++I)
        Points.append(QPointF(C + I, C + A * (1.0 - std::sin(2.0 * std::numbers::pi * I / A)) / 2.0));
    return Points;
}

QPainterPath Polygon(const QList<QPointF>& APoints)
{
    QPainterPath Path;
    // addPolygon leaves the figure open; closing it makes the stroke include the last edge back to
    // the first point.
    Path.addPolygon(QPolygonF(APoints));
    Path.closeSubpath();
    return Path;
}

// An arc of the ellipse in ARect starting at AStart degrees and sweeping
// ASweep degrees, both clockwise on screen from the positive x axis (Qt
// counts counter-clockwise, hence the signs).
void ArcTo(QPainterPath& APath, const QRectF& ARect, double AStart, double ASweep, bool AConnect)
{
    // With AConnect false the arc starts a new figure at its own start point; otherwise arcTo
    // first draws a line from the current point to the arc's start.
    if (!AConnect)
        APath.arcMoveTo(ARect, -AStart);
    APath.arcTo(ARect, -AStart, -ASweep);
}

// The four half circles of shapes 14 and 15, each bulging into the element
// from the middle of one side.
QList<QRectF> HalfCircleRects(double A, double C)
{
    // Each square of side A is shifted half a size off the element square, so its centre lies on
    // the middle of one side: the first is centred at (C, C + A/2), the middle of the left edge.
    return {QRectF(C - A / 2, C, A, A), QRectF(C, C - A / 2, A, A), QRectF(C + A / 2, C, A, A),
            QRectF(C, C + A / 2, A, A)};
}
// One start per rectangle, in the same clockwise sense. Each start is one end of the diameter
// lying on that side, so the 180-degree sweep passes through the element's inside.
constexpr double HalfCircleStarts[] = {270.0, 0.0, 90.0, 180.0};

// The common bounds of the paths; a path holding only a point counts as
// that point.
QRectF CommonBounds(const QList<QPainterPath>& APaths)
{
    // Any records whether a non-empty path has set the bounds yet. Empty paths are skipped so they
    // don't pull the box towards the origin, and with no non-empty path the result is an empty
    // rectangle.
    bool Any = false;
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
    for (const QPainterPath& Path : APaths) {
        if (Path.elementCount() == 0)
            continue;
        const QRectF R = Path.boundingRect();
        if (!Any) {
            Left = R.left(), Top = R.top(), Right = R.right(), Bottom = R.bottom();
            Any = true;
            continue;
        }
        Left = std::min(Left, R.left());
        Top = std::min(Top, R.top());
        Right = std::max(Right, R.right());
        Bottom = std::max(Bottom, R.bottom());
    }
    return Any ? QRectF(QPointF(Left, Top), QPointF(Right, Bottom)) : QRectF();
}

// Draws ASource over ATarget at the origin, leaving ATarget unchanged where
// ASource is exactly opaque black (the colour key of the element pictures).
void DrawOverKeyed(QImage& ATarget, const QImage& ASource)
{
    // Working on a converted copy leaves ASource untouched. Each keyed dot becomes fully
    // transparent, so normal painting leaves the target's dot there.
    QImage Keyed = ASource.convertToFormat(QImage::Format_ARGB32);
    for (int Y = 0; Y < Keyed.height(); ++Y) {
        QRgb* Line = reinterpret_cast<QRgb*>(Keyed.scanLine(Y));
        for (int X = 0; X < Keyed.width(); ++X)
            if (Line[X] == OpaqueBlack)
                Line[X] = 0;
    }
    QPainter Painter(&ATarget);
    Painter.drawImage(0, 0, Keyed);
}

std::unique_ptr<TLedBitmap> Turned(const TLedBitmap& APicture, double AAngle)
{
    return DynamicImageMaker::Rotate(&APicture, float(AAngle));
}

} // namespace

QList<QPainterPath> TDynamicBackgroundElement::GetElementPaths(int ASize, int ABox, int ANumber, QRectF& ABounds)
{
    // With a size of 10 in a box of 16, C = 3 and the element spans 3 to 13 on both axes; P maps
    // fractions of the size into that span.
    const double A = ASize;
    const double B = ABox;
    const double C = (B - A) / 2.0;
    // Shapes 21 to 25 work on the size made even.
    const double A2 = double(ASize - ASize % 2);
    // For an odd size of 9 in a box of 16, A2 = 8 and C2 = 4.
    const double C2 = (B - A2) / 2.0;
    const auto P = [&](double X, double Y) { return QPointF(C + X * A, C + Y * A); };

    QList<QPainterPath> Paths;
    switch (ANumber) {
    // All of these start from the open wave; MakeElementBitmap then adds the turns, mirrors or
    // discs that tell them apart.
    case 0: case 1: case 2: case 3: case 5: case 6: case 13: {
        QPainterPath Path;
        TCardinalSpline::AddCurve(Path, WavePoints(A, C));
        Paths.append(Path);
        break;
    }
    case 4: {
        QPainterPath Path;
        TCardinalSpline::AddClosedCurve(Path, WavePoints(A, C));
        Paths.append(Path);
        break;
    }
    case 7: case 8: {
        const QList<QPointF> Kite{P(0, 0.5), P(0.333, 0.8333), P(0.6667, 0.5), P(0.333, 0.1667)};
        QList<QPointF> Mirrored;
        for (const QPointF& Point : Kite)
            Mirrored.append(QPointF(B - Point.x(), Point.y()));
        Paths.append(Polygon(Kite));
        Paths.append(Polygon(Mirrored));
        break;
    }
    case 9: case 10: case 11: case 12: {
        // The corners and the points a fifth of the size from each corner, going clockwise from
        // the top-left.
        const QPointF Pt[12] = {P(0, 0),   P(0.2, 0),   P(0.8, 0), P(1, 0),   P(1, 0.2), P(1, 0.8),
                                P(1, 1),   P(0.8, 1),   P(0.2, 1), P(0, 1),   P(0, 0.8), P(0, 0.2)};
        const QPointF M = P(0.5, 0.5);
        // Numbers 9 and 10 take four quadrilaterals from the centre round each corner; 11 and 12
        // take four triangles from the centre to the middle stretch of each side.
        if (ANumber <= 10) {
            Paths.append(Polygon({M, Pt[11], Pt[0], Pt[1]}));
            Paths.append(Polygon({M, Pt[2], Pt[3], Pt[4]}));
            Paths.append(Polygon({M, Pt[5], Pt[6], Pt[7]}));
            Paths.append(Polygon({M, Pt[8], Pt[9], Pt[10]}));
        } else {
            Paths.append(Polygon({M, Pt[1], Pt[2]}));
            Paths.append(Polygon({M, Pt[4], Pt[5]}));
            Paths.append(Polygon({M, Pt[7], Pt[8]}));
            Paths.append(Polygon({M, Pt[10], Pt[11]}));
        }
        break;
    }
    case 14: case 15: {
        const QList<QRectF> Rects = HalfCircleRects(A, C);
        for (int I = 0; I < 4; ++I) {
            QPainterPath Path;
            ArcTo(Path, Rects[I], HalfCircleStarts[I], 180.0, false);
            Paths.append(Path);
        }
        break;
    }
    case 16: {
        const QList<QPointF> Stem{P(0.361, 0.871), P(0.361, 0.25), P(0.84, 0), P(0.84, 0.639)};
        QPainterPath Path;
        // Added without closing, so the stem stays an open line of three strokes.
        Path.addPolygon(QPolygonF(Stem));
        // H is the disc radius. Each disc has its right edge on one end of the stem and is centred
        // on it vertically.
        const double H = 0.129 * A;
        for (const QPointF& Point : {Stem.first(), Stem.last()})
            Path.addEllipse(QRectF(Point.x() - 2 * H, Point.y() - H, 2 * H, 2 * H));
        Paths.append(Path);
        break;
    }
    case 17: case 18:
        Paths.append(Polygon({P(0, 1), P(0.5, 0.134), P(1, 1)}));
        break;
    case 19: case 20: {
        const QPointF R[6] = {P(0.5, 0), P(1, 0.25), P(1, 0.75), P(0.5, 1), P(0, 0.75), P(0, 0.25)};
        // Two triangles over alternate corners of the hexagon R make a six-pointed star.
        Paths.append(Polygon({R[0], R[2], R[4]}));
        Paths.append(Polygon({R[1], R[3], R[5]}));
        break;
    }
    case 21: {
        const auto Q = [&](double X, double Y) { return QPointF(C2 + X * A2, C2 + Y * A2); };
        // A cube seen at a slant: the front face, then the right face, then the top face.
        Paths.append(Polygon({Q(0, 1), Q(0, 0.2), Q(0.8, 0.2), Q(0.8, 1)}));
        Paths.append(Polygon({Q(0.8, 0.2), Q(0.8, 1), Q(1, 0.8), Q(1, 0)}));
        Paths.append(Polygon({Q(0, 0.2), Q(0.8, 0.2), Q(1, 0), Q(0.2, 0)}));
        break;
    }
    case 22: {
        QPainterPath Path;
        Path.addEllipse(QRectF(C2, C2, A2, A2));
        Paths.append(Path);
        break;
    }
    case 23: case 24: {
        // D truncates C2 to a whole dot so the square's edges fall on dots: with A2 = 8 in a box
        // of 15, C2 = 3.5 and D = 3.
        const double D = std::trunc(C2);
        if (ANumber == 23) {
            Paths.append(Polygon({QPointF(D, D), QPointF(D + A2, D), QPointF(D + A2, D + A2), QPointF(D, D + A2)}));
        } else {
            // M is the centre, truncated the same way; number 24 joins the middles of the four
            // sides into a diamond.
            const double M = std::trunc(D + A2 / 2);
            Paths.append(Polygon({QPointF(D, M), QPointF(M, D), QPointF(D + A2, M), QPointF(M, D + A2)}));
        }
        break;
    }
    case 25: {
        const double R = A2 / 2;
        // K is the star's centre, truncated to a whole dot.
        const double K = std::trunc(A2 / 2 + (B - A2) / 2);
        // The inner radius is (1 - (√5 - 1) / 2), about 0.382, of the outer one: with A2 = 10, R =
        // 5 and Inner is about 1.91.
        const double Inner = (1.0 - (std::sqrt(5.0) - 1.0) / 2.0) * R;
        QList<QPointF> Points;
        for (int I = 0; I < 10; ++I) {
            // Even points are the tips and odd points the inner corners, at 36-degree steps
            // clockwise from straight up.
            const double Radius = I % 2 == 0 ? R : Inner;
            const double Angle = 36.0 * I * std::numbers::pi / 180.0;
            // Halves round to even (the default rounding mode).
            Points.append(QPointF(K + std::nearbyint(std::sin(Angle) * Radius),
                                  K - std::nearbyint(std::cos(Angle) * Radius)));
        }
        QPainterPath Path = Polygon(Points);
        Path.setFillRule(Qt::WindingFill);
        Paths.append(Path);
        break;
    }
    default: {
        QPainterPath Path;
        // Any other number, negative or above 25, draws a plain circle of the element size.
        Path.addEllipse(QRectF(C, C, A, A));
        Paths.append(Path);
        break;
    }
    }
    // The bounds cover these paths only, not the discs, turns or mirrors that MakeElementBitmap
    // adds later.
    ABounds = CommonBounds(Paths);
    return Paths;
}

std::unique_ptr<TLedBitmap> TDynamicBackgroundElement::MakeElementBitmap(const TBackgroundSnapshot& AProgram,
                                                                         int ASize, int ABox,
                                                                         const QList<qint32>& AElements,
                                                                         const TSignLedColor& AColor,
                                                                         QRectF& ABounds, int& AElement)
{
    TSignLedColor Colour = AColor;
    // The random colour is used for this picture only; the caller's AColor is left unchanged.
    if (Colour.IsRandom)
        Colour = TLedColorPicker::GetRandomColor(AProgram.ColorMode, AProgram.ColorGrayed);
    const bool Patterned = Colour.HasBitmap();
    // A patterned colour is drawn in white first, and the pattern is laid over those white dots at
    // the end.
    if (Patterned)
        Colour.Color = 0xFFFFFF;
    const QColor Plain = QColor::fromRgba(TLedColor::Create(Colour.Color).Argb);
    const QPen Pen(Plain, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    const QBrush Brush(Plain);

    if (AElement < 0) {
        if (AElements.isEmpty())
            throw EArgumentOutOfRange();
        AElement = AElements[qsizetype(TLedRandom::Bounded(quint32(AElements.size())))];
    }

    // A box below 1 becomes 1 dot; ASize is passed on as given.
    const int Box = std::max(1, ABox);
    auto Picture = std::make_unique<TLedBitmap>(Box, Box);
    Picture->Clear(GetColorFilter().DefaultColor().GetArgb());
    const QList<QPainterPath> Paths = GetElementPaths(ASize, Box, AElement, ABounds);
    {
        QPainter Painter(&Picture->Image());
        Painter.setRenderHint(QPainter::Antialiasing, false);
        Painter.setPen(Pen);
        // Only these numbers fill every path; their partners 7, 9, 11, 17 and 19 stay as outlines.
        const bool FillEach = AElement == 8 || AElement == 10 || AElement == 12 || AElement == 18 || AElement == 20;
        for (const QPainterPath& Path : Paths) {
            Painter.drawPath(Path);
            if (FillEach)
                Painter.fillPath(Path, Brush);
        }
        // Number 15 also fills the area bounded by the four half circles joined in turn, while 14
        // keeps only their outlines.
        if (AElement == 15) {
            // The half circles joined, each connected to the one before.
            QPainterPath Joined;
            // The rectangles are built from the same size and clamped box that GetElementPaths
            // used, so the fill matches the arcs drawn above.
            const QList<QRectF> Rects = HalfCircleRects(ASize, (Box - ASize) / 2.0);
            for (int I = 0; I < 4; ++I)
                ArcTo(Joined, Rects[I], HalfCircleStarts[I], 180.0, I > 0);
            Painter.fillPath(Joined, Brush);
        }
        // Number 13 adds two filled discs of half the size over the wave, in the top-left and
        // bottom-right quarters.
        if (AElement == 13) {
            const double Half = ASize / 2.0;
            const double C = (Box - ASize) / 2.0;
            for (const QPointF& Corner : {QPointF(C, C), QPointF(C + Half, C + Half)}) {
                QPainterPath Disc;
                Disc.addEllipse(QRectF(Corner, QSizeF(Half, Half)));
                Painter.drawPath(Disc);
                Painter.fillPath(Disc, Brush);
            }
        }
    }

    switch (AElement) {
    case 1:
        // Number 1 is the wave given a quarter turn.
        Picture = Turned(*Picture, 90);
        break;
    case 2: case 3: {
        // A flipped copy is laid over the original, and keying leaves the original's dots wherever
        // the copy is opaque black.
        TLedBitmap Mirror(Picture->Image().copy());
        DynamicImageMaker::Flip(&Mirror, true);
        DrawOverKeyed(Picture->Image(), Mirror.Image());
        if (AElement == 3)
            Picture = Turned(*Picture, 90);
        break;
    }
    case 4: case 5:
        // Numbers 4 and 5 lay a quarter-turned copy over the picture, so the shape crosses itself.
        DrawOverKeyed(Picture->Image(), Turned(*Picture, 90)->Image());
        break;
    case 6:
        // Each pass turns everything drawn so far, the earlier turns included.
        for (int K = 1; K <= 3; ++K)
            DrawOverKeyed(Picture->Image(), Turned(*Picture, 45.0 * K)->Image());
        break;
    default:
        break;
    }

    if (Patterned) {
        // The white drawing takes the pattern: keyed onto black, coloured,
        // and keyed back over the picture.
        QImage Work(Box, Box, QImage::Format_ARGB32);
        Work.fill(OpaqueBlack);
        // Dots of the picture that are opaque black leave Work black; every other dot is copied
        // onto it.
        DrawOverKeyed(Work, Picture->Image());
        const bool Stretch = AProgram.ColorMode == 2 && AProgram.ColorGrayed == 2;
        TLedColorPicker::ApplyLedColor(Work, Work.rect(), Colour, !Stretch);
        // The coloured dots go back over the picture; the dots still opaque black in Work are
        // keyed out, so the picture shows there.
        DrawOverKeyed(Picture->Image(), Work);
    }
    return Picture;
}
