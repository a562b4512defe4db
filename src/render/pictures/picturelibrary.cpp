/*
 * Draws a built-in library of small LED-screen pictures from code: arrows, frames, shapes,
 * symbols, numbers, word banners, tiles, dividers, and two animated categories. Count fixes how
 * many indices each category 0 to 9 has, and DrawPicture sends a category to its drawing function,
 * which splits the index into style, kind and colour by division and remainder. Every picture
 * starts on a black 32-bit canvas drawn without smoothing. Categories 8 and 9 are also drawn as
 * eight-frame animations by DrawAnimation. PictureFile turns a picture into BMP bytes, or an
 * animation into GIF bytes, and LoadRes finds that file from a resource name and number.
 */
#include "render/pictures/picturelibrary.h"

#include "render/pictures/gifwriter.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegularExpression>
#include <QtMath>
#include <array>

namespace {

// The colours an LED screen shows: red, green and yellow on every dual-colour
// screen, the other four on seven-colour and full-colour screens.
const QRgb Red = qRgb(255, 0, 0);
const QRgb Green = qRgb(0, 255, 0);
const QRgb Yellow = qRgb(255, 255, 0);
const QRgb Blue = qRgb(0, 0, 255);
const QRgb Magenta = qRgb(255, 0, 255);
const QRgb Cyan = qRgb(0, 255, 255);
const QRgb White = qRgb(255, 255, 255);
// Ordered so that an index modulo 7 picks a colour: 0 red through 6 white. Colourize also indexes
// into it for colours 0 to 6.
const std::array<QRgb, 7> LedColours = {Red, Green, Yellow, Blue, Magenta, Cyan, White};
// Indexed by a remainder modulo 3, so consecutive styles or kinds take red, green and yellow in
// turn.
const std::array<QRgb, 3> DualColours = {Red, Green, Yellow};

// Category 0 is 8 directions times 4 styles, or 32 straight arrows, followed by the 3 round
// arrows, giving 35 indices.
constexpr int ArrowDirections = 8;
constexpr int ArrowStyles = 4;
constexpr int RoundArrows = 3;
constexpr int FrameStyles = 8;
// One kind for each branch of ShapePath (0 to 10); shared by the still shapes and the shape
// animations.
constexpr int ShapeKinds = 11;
constexpr int ShapeRenderings = 3;
// One kind for each branch of the pattern switch in DrawTilePicture; each kind comes in a fine
// scale (4 dots) and a coarse scale (8 dots).
constexpr int TileKinds = 12;
constexpr int TileScales = 2;
// One style for each branch of the pattern switch in DrawDividerPicture (0 to 19).
constexpr int DividerStyles = 20;
constexpr int DividerColours = 8; // the seven colours and a rainbow
constexpr int Animations = 7;
// One effect for each branch of DrawEffectFrame (0 to 14); each effect comes in all seven LED
// colours.
constexpr int EffectKinds = 15;
// Each animation has 8 frames of 120 ms, so one full cycle lasts 960 ms.
constexpr int AnimationFrames = 8;
constexpr int AnimationDelayMs = 120;

// The list is built once, on the first call; category 3 has one index per entry, 77 in all.
const QStringList& Symbols()
{
    // Card suits, chess men, dice, music, weather, signs and marks.
    static const QStringList List = [] {
        const char32_t Codes[] = {
            0x2660, 0x2661, 0x2662, 0x2663, 0x2664, 0x2665, 0x2666, 0x2667, // suits
            0x2654, 0x2655, 0x2656, 0x2657, 0x2658, 0x2659, 0x265A, 0x265B, 0x265C, 0x265D, 0x265E, 0x265F, // chess
            0x2680, 0x2681, 0x2682, 0x2683, 0x2684, 0x2685, // dice
            0x2669, 0x266A, 0x266B, 0x266C, 0x266D, 0x266E, 0x266F, // music
            0x2600, 0x2601, 0x2602, 0x2603, 0x2744, 0x26A1, // weather
            0x2605, 0x2606, 0x2764, 0x263A, 0x2639, 0x263B, // stars, heart, faces
            0x260E, 0x2709, 0x2708, 0x2702, 0x270E, 0x2615, 0x2740, // telephone, letter, aeroplane, scissors, pencil, hot drink, flower
            0x2713, 0x2714, 0x2717, 0x2718, 0x2611, 0x2612, // ticks and crosses
            0x26A0, 0x2620, 0x2622, 0x2623, 0x267B, 0x262F, 0x262E, // warnings and emblems
            0x261A, 0x261B, 0x261C, 0x261E, // pointing hands
            0x2640, 0x2642, // female, male
            0x20AC, 0x00A5, 0x0024, 0x00A3, // currencies
            0x00A9, 0x00AE, // copyright, registered
        };
        // Each code point becomes its own one-character string, so a symbol index is a list index.
        QStringList L;
        for (char32_t Code : Codes)
            L.append(QString::fromUcs4(&Code, 1));
        return L;
    }();
    return List;
}

// 37 phrases; category 5 draws each one twice, plain and framed, so it has 74 indices.
const QStringList& Phrases()
{
    static const QStringList List = {
        QStringLiteral("欢迎光临"),   QStringLiteral("WELCOME"),        QStringLiteral("营业中"),
        QStringLiteral("OPEN"),       QStringLiteral("暂停营业"),       QStringLiteral("CLOSED"),
        QStringLiteral("新品上市"),   QStringLiteral("NEW"),            QStringLiteral("特价"),
        QStringLiteral("SALE"),       QStringLiteral("促销"),           QStringLiteral("优惠"),
        QStringLiteral("打折"),       QStringLiteral("HOT"),            QStringLiteral("热卖"),
        QStringLiteral("限时抢购"),   QStringLiteral("谢谢惠顾"),       QStringLiteral("THANK YOU"),
        QStringLiteral("生日快乐"),   QStringLiteral("HAPPY BIRTHDAY"), QStringLiteral("新年快乐"),
        QStringLiteral("HAPPY NEW YEAR"), QStringLiteral("春节快乐"),   QStringLiteral("圣诞快乐"),
        QStringLiteral("MERRY CHRISTMAS"), QStringLiteral("注意安全"),  QStringLiteral("SAFETY FIRST"),
        QStringLiteral("禁止吸烟"),   QStringLiteral("NO SMOKING"),     QStringLiteral("出口"),
        QStringLiteral("EXIT"),       QStringLiteral("入口"),           QStringLiteral("ENTRANCE"),
        QStringLiteral("停车场"),     QStringLiteral("PARKING"),        QStringLiteral("请排队"),
        QStringLiteral("欢迎再次光临"),
    };
    return List;
}

// Every drawing function relies on its index being below this count, so a table change here must
// match the drawing code. An unknown category has 0 pictures, which makes DrawPicture,
// DrawAnimation and PictureFile reject it.
int Count(int ACategory)
{
    switch (ACategory) {
    case 0:
        return ArrowDirections * ArrowStyles + RoundArrows;
    case 1:
        // 8 styles times 3 colours, minus one, gives 23 indices, 0 to 22. Index 23 would be style
        // 7 in yellow.
        return FrameStyles * 3 - 1; // every style in red, green and yellow but the last, which has no yellow
    case 2:
        return ShapeKinds * ShapeRenderings;
    case 3:
        return int(Symbols().size());
    case 4:
        // Indices 0 to 9 are the digits on a disc; 10 to 19 are the same digits in a square.
        return 20;
    case 5:
        return int(Phrases().size()) * 2;
    case 6:
        // 12 kinds times 2 scales times 7 colours, minus one, gives 167 indices. The missing index
        // 167 would be kind 11 (rings), coarse scale, colour 6 (white).
        return TileKinds * TileScales * 7 - 1; // the last kind in its coarse scale has no white
    case 7:
        return DividerStyles * DividerColours;
    case 8:
        return ShapeKinds * Animations;
    case 9:
        return EffectKinds * 7;
    default:
        return 0;
    }
}

// An opaque RGB32 image, so unlit dots are black and scanLine rows can be read as QRgb arrays.
QImage NewCanvas(int AWidth, int AHeight)
{
    QImage Image(AWidth, AHeight, QImage::Format_RGB32);
    Image.fill(Qt::black);
    return Image;
}

// Pictures are drawn dot-sharp, as an LED screen shows them.
void Prepare(QPainter& APainter)
{
    // With smoothing off, every dot is either fully in the drawing colour or left black, with no
    // blended colours in between.
    APainter.setRenderHint(QPainter::Antialiasing, false);
    APainter.setRenderHint(QPainter::TextAntialiasing, false);
    APainter.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

QPen SolidPen(QRgb AColour, qreal AWidth)
{
    // Mitred joins and flat caps keep corners sharp and stop lines from reaching past their end
    // points.
    QPen Pen{QColor(AColour), AWidth};
    Pen.setJoinStyle(Qt::MiterJoin);
    Pen.setCapStyle(Qt::FlatCap);
    return Pen;
}

// Lit dots of a white drawing take AColour; colour 7 of a divider is a
// rainbow along the width.
void Colourize(QImage& AImage, int AColourIndex)
{
    // Used only on canvases from NewCanvas, whose 32-bit format makes the QRgb cast on each row
    // valid.
    for (int Y = 0; Y < AImage.height(); ++Y) {
        QRgb* Row = reinterpret_cast<QRgb*>(AImage.scanLine(Y));
        for (int X = 0; X < AImage.width(); ++X) {
            // A dot at half brightness or more counts as lit; any other dot is forced to pure
            // black.
            if (qGray(Row[X]) < 128) {
                Row[X] = qRgb(0, 0, 0);
                continue;
            }
            // For the rainbow, hue runs from 0 at the left edge to 359 at the right. On a 128-dot
            // divider, column 64 gets hue 64*359/127 = 180, which is cyan. qMax guards against
            // division by zero on a one-column image.
            Row[X] = AColourIndex < 7 ? LedColours[size_t(AColourIndex)]
                                      : QColor::fromHsv(X * 359 / qMax(1, AImage.width() - 1), 255, 255).rgb();
        }
    }
}

// ---- arrows ------------------------------------------------------------

void DrawArrow(QPainter& APainter, int AStyle, QRgb AColour)
{
    // All arrows are drawn around the origin and point right, with the tip at x 26. The caller
    // translates the origin to the centre of the canvas and rotates it.
    switch (AStyle) {
    case 0: { // solid block arrow
        const QPolygonF Arrow({{-24, -8}, {4, -8}, {4, -20}, {26, 0}, {4, 20}, {4, 8}, {-24, 8}});
        APainter.setPen(Qt::NoPen);
        APainter.setBrush(QColor(AColour));
        APainter.drawPolygon(Arrow);
        break;
    }
    case 1: { // outlined block arrow
        const QPolygonF Arrow({{-24, -8}, {4, -8}, {4, -20}, {26, 0}, {4, 20}, {4, 8}, {-24, 8}});
        APainter.setPen(SolidPen(AColour, 3));
        APainter.setBrush(Qt::NoBrush);
        APainter.drawPolygon(Arrow);
        break;
    }
    case 2: // double chevron
        APainter.setPen(SolidPen(AColour, 5));
        APainter.drawPolyline(QPolygonF({{-20, -16}, {-4, 0}, {-20, 16}}));
        APainter.drawPolyline(QPolygonF({{2, -16}, {18, 0}, {2, 16}}));
        break;
    default: // line with a pointed head
        APainter.setPen(SolidPen(AColour, 4));
        APainter.drawLine(QPointF(-24, 0), QPointF(12, 0));
        APainter.setPen(Qt::NoPen);
        APainter.setBrush(QColor(AColour));
        APainter.drawPolygon(QPolygonF({{8, -12}, {26, 0}, {8, 12}}));
        break;
    }
}

void DrawRoundArrow(QPainter& APainter, int AKind, QRgb AColour)
{
    // Every round arrow shares a 5-dot ring pen; the heads are filled triangles drawn without a
    // pen.
    APainter.setPen(SolidPen(AColour, 5));
    APainter.setBrush(Qt::NoBrush);
    const QRectF Ring(-18, -18, 36, 36);
    // The stem rises at x -12 to the top half of a circle of radius 12 centred at (0, -4). It
    // comes down at x 12 onto a head pointing down, with its tip at y 26.
    if (AKind == 2) { // U-turn: up, over and down again
        APainter.drawLine(QPointF(-12, 24), QPointF(-12, -4));
        APainter.drawArc(QRectF(-12, -16, 24, 24), 0, 180 * 16);
        APainter.drawLine(QPointF(12, -4), QPointF(12, 12));
        APainter.setPen(Qt::NoPen);
        APainter.setBrush(QColor(AColour));
        APainter.drawPolygon(QPolygonF({{2, 10}, {22, 10}, {12, 26}}));
        return;
    }
    // Three quarters of a circle, the head at its open end.
    APainter.drawArc(Ring, 90 * 16, -270 * 16);
    APainter.setPen(Qt::NoPen);
    APainter.setBrush(QColor(AColour));
    if (AKind == 0) // clockwise: the arc ends at the left, heading up
        APainter.drawPolygon(QPolygonF({{-28, 4}, {-8, 4}, {-18, -10}}));
    else // anticlockwise: mirrored
        APainter.drawPolygon(QPolygonF({{28, 4}, {8, 4}, {18, -10}}));
}

QImage DrawArrowPicture(int AIndex)
{
    // Everything is drawn about the canvas centre (32, 32), so rotation and mirroring turn the
    // arrow in place.
    QImage Image = NewCanvas(64, 64);
    QPainter P(&Image);
    Prepare(P);
    P.translate(32, 32);
    // Example: index 13 gives style 13/8 = 1 (outlined) and direction 13%8 = 5, rotated 225
    // degrees. Qt's positive angles turn clockwise on the screen, and style 1 is drawn in green.
    if (AIndex < ArrowDirections * ArrowStyles) {
        const int Style = AIndex / ArrowDirections;
        const int Direction = AIndex % ArrowDirections; // right, then clockwise in steps of 45 degrees
        P.rotate(Direction * 45);
        DrawArrow(P, Style, DualColours[size_t(Style % 3)]);
    } else {
        // Indices 32, 33 and 34 are round kinds 0, 1 and 2, in red, green and yellow.
        const int Kind = AIndex - ArrowDirections * ArrowStyles;
        // Kind 1 is kind 0 mirrored left to right, so it circles the other way.
        if (Kind == 1)
            P.scale(-1, 1);
        DrawRoundArrow(P, Kind == 1 ? 0 : Kind, DualColours[size_t(Kind)]);
    }
    return Image;
}

// ---- frames ------------------------------------------------------------

QImage DrawFramePicture(int AIndex)
{
    // Example: index 22 gives style 7 (chain) in DualColours[1], which is green.
    const int Style = AIndex / 3;
    const QRgb Colour = DualColours[size_t(AIndex % 3)];
    QImage Image = NewCanvas(128, 32);
    QPainter P(&Image);
    Prepare(P);
    const QColor C(Colour);
    const int W = Image.width();
    const int H = Image.height();
    // Draws APen nested one-dot rectangles starting at inset AInset. A width of W-1-2*inset covers
    // columns inset to W-1-inset, because a one-dot pen lines the right and bottom edges.
    auto Rect = [&](int AInset, int APen) {
        for (int I = 0; I < APen; ++I)
            P.drawRect(AInset + I, AInset + I, W - 1 - 2 * (AInset + I), H - 1 - 2 * (AInset + I));
    };
    P.setPen(C);
    P.setBrush(Qt::NoBrush);
    switch (Style) {
    case 0: // single line
        Rect(0, 1);
        break;
    case 1: // double line
        Rect(0, 1);
        Rect(3, 1);
        break;
    case 2: // thick line
        Rect(0, 3);
        break;
    case 3: // dashes
    case 4: // dots
    case 7: { // chain of short blocks, two dots deep
        // A dot along an edge is lit while its coordinate modulo Period is below On: dashes 6 of
        // every 10, dots 1 of 3, chain 4 of 6.
        const int On = Style == 3 ? 6 : (Style == 4 ? 1 : 4);
        const int Period = Style == 3 ? 10 : (Style == 4 ? 3 : 6);
        const int Depth = Style == 7 ? 2 : 1;
        // The top and bottom rows and then the left and right columns are set dot by dot. The
        // corner dots are set by both loops.
        for (int X = 0; X < W; ++X)
            if (X % Period < On)
                for (int D = 0; D < Depth; ++D) {
                    Image.setPixel(X, D, Colour);
                    Image.setPixel(X, H - 1 - D, Colour);
                }
        for (int Y = 0; Y < H; ++Y)
            if (Y % Period < On)
                for (int D = 0; D < Depth; ++D) {
                    Image.setPixel(D, Y, Colour);
                    Image.setPixel(W - 1 - D, Y, Colour);
                }
        break;
    }
    case 5: // rounded corners
        P.drawRoundedRect(QRect(0, 0, W - 1, H - 1), 8, 8);
        P.drawRoundedRect(QRect(1, 1, W - 3, H - 3), 7, 7);
        break;
    default: { // corner brackets
        // Each corner gets a 10-dot bracket 2 dots thick, made from two filled bars.
        const int L = 10;
        P.fillRect(0, 0, L, 2, C);
        P.fillRect(0, 0, 2, L, C);
        P.fillRect(W - L, 0, L, 2, C);
        P.fillRect(W - 2, 0, 2, L, C);
        P.fillRect(0, H - 2, L, 2, C);
        P.fillRect(0, H - L, 2, L, C);
        P.fillRect(W - L, H - 2, L, 2, C);
        P.fillRect(W - 2, H - L, 2, L, C);
        break;
    }
    }
    return Image;
}

// ---- shapes ------------------------------------------------------------

QPolygonF RegularPolygon(int ACorners, qreal ARadius, qreal AInnerRadius = 0)
{
    QPolygonF Polygon;
    // With an inner radius, points alternate outer and inner, so a five-corner star has 10 points.
    // The first point is straight up at -90 degrees, and each step adds 360/Points degrees,
    // clockwise on the screen.
    const int Points = AInnerRadius > 0 ? ACorners * 2 : ACorners;
    for (int I = 0; I < Points; ++I) {
        const qreal R = (AInnerRadius > 0 && I % 2 == 1) ? AInnerRadius : ARadius;
        const qreal A = -M_PI / 2 + I * 2 * M_PI / Points;
        Polygon << QPointF(R * qCos(A), R * qSin(A));
    }
    return Polygon;
}

// Shape AKind centred on (0, 0), about ARadius dots from the centre to its edge.
QPainterPath ShapePath(int AKind, qreal ARadius)
{
    QPainterPath Path;
    const qreal R = ARadius;
    switch (AKind) {
    case 0:
        Path.addEllipse(QPointF(0, 0), R, R);
        break;
    case 1:
        // The square's side is 1.7R instead of 2R, so its corners at 1.2R from the centre do not
        // reach far past the round shapes.
        Path.addRect(-R * 0.85, -R * 0.85, R * 1.7, R * 1.7);
        break;
    case 2:
        Path.addPolygon(RegularPolygon(3, R));
        break;
    case 3:
        Path.addPolygon(QPolygonF({{0, -R}, {R * 0.75, 0}, {0, R}, {-R * 0.75, 0}}));
        break;
    case 4:
        Path.addPolygon(RegularPolygon(5, R));
        break;
    case 5:
        Path.addPolygon(RegularPolygon(6, R));
        break;
    case 6:
        // 0.42 and 0.58 are the inner radii of the five- and six-pointed stars as fractions of the
        // outer radius.
        Path.addPolygon(RegularPolygon(5, R, R * 0.42));
        break;
    case 7:
        Path.addPolygon(RegularPolygon(6, R, R * 0.58));
        break;
    case 8: // heart
        // Two cubic curves from the bottom point meet at the notch at (0, -0.45R) and make the two
        // lobes of the heart.
        Path.moveTo(0, R * 0.9);
        Path.cubicTo(-R * 1.3, -R * 0.1, -R * 0.6, -R * 1.1, 0, -R * 0.45);
        Path.cubicTo(R * 0.6, -R * 1.1, R * 1.3, -R * 0.1, 0, R * 0.9);
        break;
    case 9: { // plus
        // Each arm of the plus is 0.66R wide and reaches R from the centre.
        const qreal A = R * 0.33;
        Path.addPolygon(QPolygonF({{-A, -R}, {A, -R}, {A, -A}, {R, -A}, {R, A}, {A, A}, {A, R}, {-A, R}, {-A, A},
                                   {-R, A}, {-R, -A}, {-A, -A}}));
        break;
    }
    default: // ring
        Path.addEllipse(QPointF(0, 0), R, R);
        Path.addEllipse(QPointF(0, 0), R * 0.55, R * 0.55);
        // With odd-even filling, the inner circle becomes a hole, so only the band between 0.55R
        // and R is filled.
        Path.setFillRule(Qt::OddEvenFill);
        break;
    }
    // Closes the heart's outline; the polygon and ellipse shapes are closed already.
    Path.closeSubpath();
    return Path;
}

void DrawShape(QPainter& APainter, int AKind, int ARendering, qreal ARadius, QRgb AFill)
{
    const QPainterPath Path = ShapePath(AKind, ARadius);
    switch (ARendering) {
    case 0: // filled
        APainter.setPen(Qt::NoPen);
        APainter.setBrush(QColor(AFill));
        break;
    case 1: // outlined
        APainter.setPen(SolidPen(AFill, 3));
        APainter.setBrush(Qt::NoBrush);
        break;
    default: // filled, with an outline of another colour
        // Rendering 2 gives the outline a contrasting colour: yellow around a red fill, and red
        // around any other fill.
        APainter.setPen(SolidPen(AFill == Red ? Yellow : Red, 3));
        APainter.setBrush(QColor(AFill));
        break;
    }
    APainter.drawPath(Path);
}

QImage DrawShapePicture(int AIndex)
{
    // The fill colour follows the rendering: filled shapes are red, outlined ones green,
    // two-colour ones yellow. Example: index 20 is kind 6 (star) with rendering 2, a yellow fill
    // and a red outline.
    const int Kind = AIndex / ShapeRenderings;
    const int Rendering = AIndex % ShapeRenderings;
    const QRgb Fill = Rendering == 0 ? Red : (Rendering == 1 ? Green : Yellow);
    QImage Image = NewCanvas(64, 64);
    QPainter P(&Image);
    Prepare(P);
    P.translate(32, 32);
    // Radius 28 on a 64-dot canvas leaves room for half of the 3-dot outline pen before the edge
    // at 32.
    DrawShape(P, Kind, Rendering, 28, Fill);
    return Image;
}

// ---- symbols, numbers and words ----------------------------------------

QFont PixelFont(const QString& AFamily, int APixels, bool ABold = false)
{
    // Sizes are set in pixels, and NoAntialias keeps glyph edges dot-sharp like the shapes.
    QFont Font(AFamily);
    Font.setPixelSize(APixels);
    Font.setBold(ABold);
    Font.setStyleStrategy(QFont::NoAntialias);
    return Font;
}

QImage DrawSymbolPicture(int AIndex)
{
    QImage Image = NewCanvas(64, 64);
    QPainter P(&Image);
    Prepare(P);
    P.setFont(PixelFont(QStringLiteral("DejaVu Sans"), 50));
    // Symbols cycle through red to cyan by index modulo 6, so symbol 6 is red again.
    P.setPen(QColor(LedColours[size_t(AIndex % 6)])); // the colours in turn, white left out
    P.drawText(Image.rect(), Qt::AlignCenter, Symbols()[AIndex]);
    return Image;
}

QImage DrawNumberPicture(int AIndex)
{
    // Indices 0 to 9 and 10 to 19 both give the digits 0 to 9.
    const int Digit = AIndex % 10;
    QImage Image = NewCanvas(64, 64);
    QPainter P(&Image);
    Prepare(P);
    P.setFont(PixelFont(QStringLiteral("DejaVu Sans"), 40, true));
    if (AIndex < 10) { // black digit on a red disc
        P.setPen(Qt::NoPen);
        P.setBrush(QColor(Red));
        P.drawEllipse(QPoint(32, 32), 30, 30);
        P.setPen(Qt::black);
    } else { // green digit in a green square
        P.setPen(SolidPen(Green, 3));
        P.setBrush(Qt::NoBrush);
        P.drawRect(QRect(3, 3, 57, 57));
        P.setPen(QColor(Green));
    }
    P.drawText(Image.rect(), Qt::AlignCenter, QString::number(Digit));
    return Image;
}

QImage DrawBannerPicture(int AIndex)
{
    const QString Text = Phrases()[AIndex / 2];
    const bool Framed = AIndex % 2 == 1;
    QImage Image = NewCanvas(128, 32);
    QPainter P(&Image);
    Prepare(P);
    // Room is the text width allowed: 120 dots inside the two-dot frame, or 126 without it.
    const int Room = Framed ? 120 : 126;
    int Pixels = Framed ? 20 : 24;
    QFont Font = PixelFont(QStringLiteral("WenQuanYi Zen Hei"), Pixels, true);
    // The font shrinks one pixel at a time until the phrase fits or reaches 8 pixels. A phrase
    // still too wide at 8 pixels is drawn at that size anyway.
    while (Pixels > 8 && QFontMetrics(Font).horizontalAdvance(Text) > Room)
        Font.setPixelSize(--Pixels);
    if (Framed) {
        P.setPen(QColor(Green));
        P.drawRect(0, 0, 127, 31);
        P.drawRect(1, 1, 125, 29);
    }
    P.setFont(Font);
    P.setPen(QColor(Framed ? Yellow : Red));
    P.drawText(Image.rect(), Qt::AlignCenter, Text);
    return Image;
}

// ---- tiles and dividers (drawn white, then coloured) -------------------

QImage DrawTilePicture(int AIndex)
{
    // Example: index 40 gives colour 40%7 = 5 (cyan). 40/7 = 5 is odd, so S is 8, and the kind is
    // 40/14 = 2 (the / diagonal).
    const int Colour = AIndex % 7;
    const int S = (AIndex / 7) % TileScales == 0 ? 4 : 8;
    const int Kind = AIndex / (7 * TileScales);
    QImage Image = NewCanvas(64, 64);
    for (int Y = 0; Y < 64; ++Y)
        for (int X = 0; X < 64; ++X) {
            bool On = false;
            switch (Kind) {
            case 0: On = (Y / S) % 2 == 0; break;                                    // horizontal stripes
            case 1: On = (X / S) % 2 == 0; break;                                    // vertical stripes
            case 2: On = ((X + Y) / S) % 2 == 0; break;                              // diagonal /
            // The +64 keeps the value non-negative: X-Y is at least -63 on a 64-dot canvas. The %
            // operator on a negative number would give a negative result and break the pattern.
            case 3: On = ((X - Y + 64) / S) % 2 == 0; break;                         // diagonal \ (backslash)
            case 4: On = ((X / S) + (Y / S)) % 2 == 0; break;                        // chequers
            // A dot is lit while both coordinates fall in the first S/2+1 columns and rows of each
            // 2S cell. For S 4, that is 3 by 3 dots in every 8 by 8 cell.
            case 5: On = X % (2 * S) < S / 2 + 1 && Y % (2 * S) < S / 2 + 1; break; // dots
            case 6: On = X % (2 * S) == 0 || Y % (2 * S) == 0; break;                // grid
            case 7: {                                                                // bricks
                const int Row = Y / S;
                // A mortar line runs along every S-th row. Vertical joints come every 2S dots and
                // shift by S on odd rows, so the bricks are staggered.
                On = Y % S == 0 || (X + (Row % 2) * S) % (2 * S) == 0;
                break;
            }
            case 8: { // waves
                // The wave's amplitude is S/2 and its wavelength 4S. The +64 in the next line
                // keeps Y minus the wave above zero for the modulo.
                const int Wave = qRound(S / 2.0 * qSin(X * 2 * M_PI / (4 * S)));
                On = ((Y - Wave + 64) % (2 * S)) == 0;
                break;
            }
            case 9: { // zigzag
                const int Phase = X % (2 * S);
                const int Tri = Phase < S ? Phase : 2 * S - Phase;
                On = ((Y - Tri + 64) % (2 * S)) == 0;
                break;
            }
            case 10: { // diamond lattice
                const int Cx = X % (2 * S) - S;
                const int Cy = Y % (2 * S) - S;
                // Dots at exactly Manhattan distance S from each cell centre form a diamond in
                // every 2S cell.
                On = std::abs(Cx) + std::abs(Cy) == S;
                break;
            }
            default: { // rings
                const int Cx = X % (4 * S) - 2 * S;
                const int Cy = Y % (4 * S) - 2 * S;
                // Two rings per 4S cell, at rounded distances S and 2S-1 from the cell centre.
                const int D = qRound(qSqrt(qreal(Cx * Cx + Cy * Cy)));
                On = D == S || D == 2 * S - 1;
                break;
            }
            }
            if (On)
                Image.setPixel(X, Y, White);
        }
    // The pattern is drawn in white and then recoloured, so one pattern serves all seven colours.
    Colourize(Image, Colour);
    return Image;
}

QImage DrawDividerPicture(int AIndex)
{
    // Colour 7 of the eight is the rainbow handled by Colourize. Example: index 83 gives style 10
    // (rings) in colour 3, which is blue.
    const int Style = AIndex / DividerColours;
    const int Colour = AIndex % DividerColours;
    const int W = 128;
    const int H = 16;
    const int M = H / 2; // the middle row
    QImage Image = NewCanvas(W, H);
    // Dots outside the 128 by 16 canvas are dropped, so the patterns below can reach past the edge
    // freely.
    auto Dot = [&](int AX, int AY) {
        if (AX >= 0 && AY >= 0 && AX < W && AY < H)
            Image.setPixel(AX, AY, White);
    };
    for (int X = 0; X < W; ++X) {
        switch (Style) {
        case 0: Dot(X, M); break;                                      // thin line
        case 1: Dot(X, M - 1); Dot(X, M); break;                       // line of two
        case 2: for (int Y = M - 2; Y < M + 2; ++Y) Dot(X, Y); break;  // bold line
        case 3: Dot(X, M - 2); Dot(X, M + 1); break;                   // double line
        case 4: Dot(X, M - 3); Dot(X, M); Dot(X, M + 3); break;        // triple line
        case 5: if (X % 8 < 5) { Dot(X, M - 1); Dot(X, M); } break;    // dashes
        case 6: if (X % 4 == 0) Dot(X, M); break;                      // dots
        case 7: if (X % 12 < 6 || X % 12 == 8) Dot(X, M); break;       // dash and dot
        // The wave moves 3 rows up and down about row 8, with a period of 16 dots.
        case 8: Dot(X, M + qRound(3 * qSin(X * 2 * M_PI / 16))); break; // wave
        case 9: { // zigzag
            const int Phase = X % 8;
            // The phase rises 0 to 4 and falls back. Scaled by 3/2 in integers it gives offsets 0,
            // 1, 3, 4, 6, so the zigzag spans rows 5 to 11.
            Dot(X, M - 3 + (Phase < 4 ? Phase : 8 - Phase) * 3 / 2);
            break;
        }
        case 10: { // chain of small rings
            const int Cx = X % 8 - 4;
            for (int Y = M - 3; Y <= M + 3; ++Y) {
                // Cx runs -4 to 3, so each 8-dot cell holds a ring of rounded radius 3 around its
                // middle.
                const int D = qRound(qSqrt(qreal(Cx * Cx + (Y - M) * (Y - M))));
                if (D == 3)
                    Dot(X, Y);
            }
            break;
        }
        case 11: { // row of diamonds
            const int Cx = std::abs(X % 8 - 4);
            for (int Y = M - 3; Y <= M + 3; ++Y)
                if (Cx + std::abs(Y - M) <= 3)
                    Dot(X, Y);
            break;
        }
        case 12: { // arrows >>>
            const int Cx = X % 8;
            for (int Y = M - 3; Y <= M + 3; ++Y)
                if (Cx == 4 - std::abs(Y - M) || Cx == 5 - std::abs(Y - M))
                    Dot(X, Y);
            break;
        }
        case 13: { // little crosses
            const int Cx = X % 10;
            if (Cx == 4)
                for (int Y = M - 2; Y <= M + 2; ++Y)
                    Dot(X, Y);
            else if (Cx >= 2 && Cx <= 6)
                Dot(X, M);
            break;
        }
        case 14: { // tapering: thick in the middle, thin at the ends
            // The half-thickness falls from 4 at column 64 towards 0. At column 0 it is 4 -
            // 64*4/64 = 0, a single row; at column 127 it is 4 - 252/64 = 1.
            const int Half = 4 - std::abs(X - W / 2) * 4 / (W / 2);
            for (int Y = M - Half; Y <= M + Half; ++Y)
                Dot(X, Y);
            break;
        }
        case 15: // thin line with a diamond in the middle
            Dot(X, M);
            if (std::abs(X - W / 2) <= 6)
                for (int Y = 0; Y < H; ++Y)
                    if (std::abs(X - W / 2) + std::abs(Y - M) <= 6)
                        Dot(X, Y);
            break;
        case 16: // beads, large and small in turn
            if (X % 12 < 4) {
                for (int Y = M - 2; Y < M + 2; ++Y)
                    Dot(X, Y);
            } else if (X % 12 >= 7 && X % 12 < 9) {
                Dot(X, M - 1);
                Dot(X, M);
            }
            break;
        case 17: // rope of slanted strokes
            for (int Y = M - 3; Y <= M + 3; ++Y)
                if ((X + Y) % 5 == 0)
                    Dot(X, Y);
            break;
        case 18: // ladder
            Dot(X, M - 3);
            Dot(X, M + 3);
            if (X % 6 == 0)
                for (int Y = M - 3; Y <= M + 3; ++Y)
                    Dot(X, Y);
            break;
        default: // fading: a bold line broken ever more often towards the ends
            // The gap between lit columns grows by one for every 16 columns away from the middle.
            // Columns 56 to 71 are all lit, while near column 0 only every fifth column is.
            if (X % qMax(1, 1 + std::abs(X - W / 2) / 16) == 0)
                for (int Y = M - 1; Y <= M + 1; ++Y)
                    Dot(X, Y);
            break;
        }
    }
    Colourize(Image, Colour);
    return Image;
}

// ---- animations ----------------------------------------------------------

QImage DrawShapeFrame(int AIndex, int AFrame)
{
    // Example: index 45 gives kind 6 (five-pointed star), animation 3 (sliding), and fill
    // DualColours[0], which is red.
    const int Kind = AIndex / Animations;
    const int Animation = AIndex % Animations;
    const QRgb Fill = DualColours[size_t(Kind % 3)];
    const qreal T = qreal(AFrame) / AnimationFrames; // 0 .. 7/8
    QImage Image = NewCanvas(64, 64);
    QPainter P(&Image);
    Prepare(P);
    P.translate(32, 32);
    switch (Animation) {
    case 0: // blinking
        if (AFrame % 2 == 0)
            DrawShape(P, Kind, 0, 26, Fill);
        break;
    case 1: // growing
        // The radius uses integer division: frame 0 gives 6 + 22/8 = 8, and frame 7 gives 6 + 22 =
        // 28.
        DrawShape(P, Kind, 0, 6 + 22 * (AFrame + 1) / AnimationFrames, Fill);
        break;
    case 2: // circling the centre
        // The centre moves 45 degrees along a circle of radius 18 each frame.
        P.translate(18 * qCos(2 * M_PI * T), 18 * qSin(2 * M_PI * T));
        DrawShape(P, Kind, 0, 11, Fill);
        break;
    case 3: // sliding in from the left (partly in view from the first frame on)
        // Frame 0 puts the centre at x -31, so the edge of a shape of radius 22 already shows.
        // Frame 7 puts it at x 32, the right edge of the canvas.
        P.translate(-40 + 72 * (AFrame + 1) / AnimationFrames, 0);
        DrawShape(P, Kind, 0, 22, Fill);
        break;
    case 4: // bouncing on the floor
        // The shape rests at y 16 in frames 0 and 8, and reaches y -16 at frame 4, where the sine
        // peaks.
        P.translate(0, 16 - 32 * std::abs(qSin(M_PI * T)));
        DrawShape(P, Kind, 0, 14, Fill);
        break;
    case 5: // changing colour
        // Frame 7 uses colour 7%7 = 0, red, just as frame 0 does.
        DrawShape(P, Kind, 0, 26, LedColours[size_t(AFrame % 7)]);
        break;
    default: // turning over about its upright axis
        // The width follows |cos|, reaching 0 at frame 4. The 0.08 floor keeps a thin sliver
        // visible there instead of a zero-width scale.
        P.scale(qMax(0.08, std::abs(qCos(M_PI * T))), 1);
        // From frame 4 on, the back face shows in the next dual colour.
        DrawShape(P, Kind, 0, 26, AFrame < AnimationFrames / 2 ? Fill : DualColours[size_t((Kind + 1) % 3)]);
        break;
    }
    return Image;
}

// A small repeatable random sequence, so every animation is the same each time it is drawn.
class TRandom
{
public:
    // The seed is scrambled once, so nearby seeds such as consecutive indices start from very
    // different states.
    explicit TRandom(quint32 ASeed) : FState(ASeed * 2654435761u + 12345u) {}
    int Next(int ABound)
    {
        // Each call advances a 32-bit linear congruential step, and the wrap-around of unsigned
        // arithmetic is well defined.
        FState = FState * 1664525u + 1013904223u;
        // The low 8 bits vary least, so they are dropped before reducing to 0..ABound-1. A bound
        // below 1 counts as 1, which always gives 0.
        return int((FState >> 8) % quint32(qMax(1, ABound)));
    }

private:
    quint32 FState;
};

QImage DrawEffectFrame(int AIndex, int AFrame)
{
    // Example: index 22 gives effect 3 (rings) in colour 22%7 = 1, green.
    const int Effect = AIndex / 7;
    const QRgb Colour = LedColours[size_t(AIndex % 7)];
    const QColor C(Colour);
    const int W = 128;
    const int H = 32;
    const int N = AnimationFrames;
    QImage Image = NewCanvas(W, H);
    QPainter P(&Image);
    Prepare(P);
    auto Dot = [&](int AX, int AY) {
        if (AX >= 0 && AY >= 0 && AX < W && AY < H)
            Image.setPixel(AX, AY, Colour);
    };
    switch (Effect) {
    case 0: // diagonal stripes moving along
        for (int Y = 0; Y < H; ++Y)
            for (int X = 0; X < W; ++X)
                if ((X + Y + 64 - AFrame * 2) % 16 < 6)
                    Dot(X, Y);
        break;
    case 1: { // rain
        // The seed depends only on the index, so every frame has the same 24 drops. Each drop
        // falls 4 rows per frame and wraps at the bottom. Eight frames times 4 rows equals the
        // 32-row height, so the loop joins seamlessly.
        TRandom Random{quint32(AIndex)};
        for (int Drop = 0; Drop < 24; ++Drop) {
            const int X = Random.Next(W);
            const int Start = Random.Next(H);
            const int Y = (Start + AFrame * 4) % H;
            Dot(X, Y);
            Dot(X, Y - 1);
        }
        break;
    }
    case 2: { // twinkling stars
        // The seed includes the frame, so each frame scatters new stars; every third star gets
        // four neighbours and becomes a small plus.
        TRandom Random(quint32(AIndex * 31 + AFrame));
        for (int Star = 0; Star < 30; ++Star) {
            const int X = Random.Next(W);
            const int Y = Random.Next(H);
            Dot(X, Y);
            if (Star % 3 == 0) {
                Dot(X - 1, Y);
                Dot(X + 1, Y);
                Dot(X, Y - 1);
                Dot(X, Y + 1);
            }
        }
        break;
    }
    case 3: // rings spreading from the middle
        P.setPen(C);
        P.setBrush(Qt::NoBrush);
        for (int Ring = 0; Ring < 3; ++Ring) {
            // The three rings are 24 dots apart and grow 4 dots per frame, wrapping at radius 72.
            // Rings larger than the canvas are clipped by the painter.
            const int R = (AFrame * 4 + Ring * 24) % 72;
            P.drawEllipse(QPoint(W / 2, H / 2), R, R);
        }
        break;
    case 4: // wiping in from the left
        // The lit width grows in eighths: 16 dots in frame 0, 128 in frame 7.
        P.fillRect(0, 0, W * (AFrame + 1) / N, H, C);
        break;
    case 5: // opening from the middle
        // The lit band widens by 16 dots a frame, centred on column 64. Frame 0 covers columns 56
        // to 71.
        P.fillRect(W / 2 - W / 2 * (AFrame + 1) / N, 0, W * (AFrame + 1) / N, H, C);
        break;
    case 6: { // bouncing ball
        const qreal T = qreal(AFrame) / N;
        // The ball travels from x 8 towards x 106. |sin(2*pi*T)| peaks at T 0.25 and 0.75, so it
        // makes two hops per cycle.
        const int X = 8 + int((W - 16) * T);
        const int Y = 26 - int(20 * std::abs(qSin(2 * M_PI * T)));
        P.setPen(Qt::NoPen);
        P.setBrush(C);
        P.drawEllipse(QPoint(X, Y), 5, 5);
        break;
    }
    case 7: // dots running round the edge
        for (int I = 0; I < 2 * (W + H) - 4; ++I) {
            if ((I + AFrame) % 4 != 0)
                continue;
            if (I < W)
                Dot(I, 0);
            else if (I < W + H - 1)
                Dot(W - 1, I - W + 1);
            else if (I < 2 * W + H - 2)
                Dot(W - 1 - (I - W - H + 2), H - 1);
            else
                Dot(0, H - 1 - (I - 2 * W - H + 3));
        }
        break;
    case 8: { // equaliser bars
        TRandom Random(quint32(AIndex * 17 + AFrame));
        for (int Bar = 0; Bar < 16; ++Bar) {
            // Next(28) gives 0 to 27, so each bar is 4 to 31 rows tall. Bars are 6 dots wide on an
            // 8-dot pitch, 16 bars across 128 dots.
            const int Height = 4 + Random.Next(H - 4);
            P.fillRect(Bar * 8 + 1, H - Height, 6, Height, C);
        }
        break;
    }
    case 9: // travelling sine wave
        for (int X = 0; X < W; ++X) {
            // The wave has amplitude 12 about row 16 and wavelength 32, and moves 4 dots per
            // frame. Eight frames make exactly one wavelength, so the loop joins seamlessly.
            const int Y = H / 2 + qRound(12 * qSin((X + AFrame * 4) * 2 * M_PI / 32));
            Dot(X, Y);
            Dot(X, Y + 1);
        }
        break;
    case 10: // blinking frame
        if (AFrame % 2 == 0) {
            P.setPen(C);
            P.setBrush(Qt::NoBrush);
            P.drawRect(0, 0, W - 1, H - 1);
            P.drawRect(2, 2, W - 5, H - 5);
        }
        break;
    case 11: { // a bar sweeping to and fro
        // Step runs 0, 1, 2, 3, 4, 3, 2, 1, placing the 16-dot bar at x 0, 28, 56, 84, 112 and
        // back. At step 4 it touches the right edge.
        const int Step = AFrame < N / 2 ? AFrame : N - AFrame;
        P.fillRect(Step * (W - 16) / (N / 2), 0, 16, H, C);
        break;
    }
    case 12: // chevrons moving right
        for (int Y = 0; Y < H; ++Y)
            for (int X = 0; X < W; ++X)
                if ((X + std::abs(Y - H / 2) + 128 - AFrame * 2) % 16 < 4)
                    Dot(X, Y);
        break;
    case 13: // chequers changing place
        for (int Y = 0; Y < H; ++Y)
            for (int X = 0; X < W; ++X)
                if (((X / 8) + (Y / 8) + AFrame) % 2 == 0)
                    Dot(X, Y);
        break;
    default: // filling up from the bottom
        // The filled height grows 4 rows per frame, from 4 in frame 0 to the full 32 in frame 7.
        P.fillRect(0, H - H * (AFrame + 1) / N, W, H * (AFrame + 1) / N, C);
        break;
    }
    return Image;
}

QByteArray EncodeBmp(const QImage& AImage)
{
    QByteArray Data;
    QBuffer Buffer(&Data);
    Buffer.open(QIODevice::WriteOnly);
    // The picture is written as 24-bit BMP into memory. A failed write gives an empty array, which
    // PictureFile and LoadRes treat as no picture.
    if (!AImage.convertToFormat(QImage::Format_RGB888).save(&Buffer, "BMP"))
        return {};
    return Data;
}

} // namespace

QString TPictureLibrary::CategoryName(int ACategory)
{
    // Categories 0 to 7 are named library_0_0 to library_0_7, and categories from 8 on library_1_0
    // upwards. Example: category 9 is library_1_1.
    if (ACategory < 0 || ACategory >= CategoryCount)
        return {};
    return ACategory < 8 ? QStringLiteral("library_0_%1").arg(ACategory) : QStringLiteral("library_1_%1").arg(ACategory - 8);
}

int TPictureLibrary::PictureCount(int ACategory)
{
    return Count(ACategory);
}

bool TPictureLibrary::IsAnimated(int ACategory)
{
    return ACategory == 8 || ACategory == 9;
}

QImage TPictureLibrary::DrawPicture(int ACategory, int AIndex)
{
    // A bad index, or a category Count does not know, gives a null image. So the last branch is
    // reached only by category 9, and an animated category shows its first frame.
    if (AIndex < 0 || AIndex >= Count(ACategory))
        return {};
    switch (ACategory) {
    case 0:
        return DrawArrowPicture(AIndex);
    case 1:
        return DrawFramePicture(AIndex);
    case 2:
        return DrawShapePicture(AIndex);
    case 3:
        return DrawSymbolPicture(AIndex);
    case 4:
        return DrawNumberPicture(AIndex);
    case 5:
        return DrawBannerPicture(AIndex);
    case 6:
        return DrawTilePicture(AIndex);
    case 7:
        return DrawDividerPicture(AIndex);
    case 8:
        return DrawShapeFrame(AIndex, 0);
    default:
        return DrawEffectFrame(AIndex, 0);
    }
}

QList<QImage> TPictureLibrary::DrawAnimation(int ACategory, int AIndex, QList<int>* ADelays)
{
    // The delays are cleared before any check, so a caller's list never keeps entries from an
    // earlier call, even when no frames come back.
    if (ADelays)
        ADelays->clear();
    if (!IsAnimated(ACategory) || AIndex < 0 || AIndex >= Count(ACategory))
        return {};
    QList<QImage> Frames;
    for (int F = 0; F < AnimationFrames; ++F) {
        // Frames and delays are appended together, so both lists stay the same length and index F
        // of one matches index F of the other.
        Frames.append(ACategory == 8 ? DrawShapeFrame(AIndex, F) : DrawEffectFrame(AIndex, F));
        if (ADelays)
            ADelays->append(AnimationDelayMs);
    }
    return Frames;
}

QByteArray TPictureLibrary::PictureFile(int ACategory, int AIndex)
{
    if (AIndex < 0 || AIndex >= Count(ACategory))
        return {};
    if (!IsAnimated(ACategory))
        return EncodeBmp(DrawPicture(ACategory, AIndex));
    QList<int> Delays;
    const QList<QImage> Frames = DrawAnimation(ACategory, AIndex, &Delays);
    // The palette is black plus the seven LED colours, every colour the animation frames can
    // contain.
    TGifWriter Writer({qRgb(0, 0, 0), Red, Green, Yellow, Blue, Magenta, Cyan, White});
    for (int F = 0; F < Frames.size(); ++F)
        Writer.AddFrame(Frames[F], Delays[F]);
    return Writer.ToByteArray();
}

int TPictureLibrary::LoadRes(const QString& AName, int ANumber, QByteArray& AData)
{
    // The name is a category name followed by an index of one to four digits. A name whose
    // category digits match no CategoryName is rejected below.
    static const QRegularExpression Pattern(QStringLiteral("^(library_[01]_[0-9])_([0-9]{1,4})$"));
    const QRegularExpressionMatch Match = Pattern.match(AName);
    if (!Match.hasMatch())
        return 0;
    int Category = -1;
    for (int C = 0; C < CategoryCount; ++C)
        if (CategoryName(C) == Match.captured(1))
            Category = C;
    // Example: "library_1_0_5" with number 6 gives category 8, index 5. The shape animation's GIF
    // bytes are written to AData and 1 is returned.
    const int Index = Match.captured(2).toInt();
    // The name is the picture's own ("_012" names nothing), the number its index + 1.
    if (Category < 0 || Match.captured(2) != QString::number(Index) || ANumber != Index + 1)
        return 0;
    // On any failure 0 is returned and AData is left untouched; it is replaced only when there are
    // bytes to give.
    QByteArray Data = PictureFile(Category, Index);
    if (Data.isEmpty())
        return 0;
    AData = std::move(Data);
    return 1;
}
