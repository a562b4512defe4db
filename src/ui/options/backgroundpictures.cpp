/*
 * Draws the pictures of the custom dynamic-background dialog. ElementPicture renders element
 * AIndex in white through TDynamicBackgroundElement's own bitmap maker. ActionPicture paints a
 * line symbol for each action with QPainter on a black square of ASide pixels. Both return 32-bit
 * ARGB images, hold no shared state and can be called in any order.
 */
#include "ui/options/backgroundpictures.h"

#include "effects/backgrounds/elements/dynamicbackgroundelement.h"

#include <QPainter>
#include <algorithm>

namespace BackgroundPictures {

namespace {

// Every action symbol is painted on this canvas. A QImage starts with undefined pixels, so the
// fill makes everything outside the strokes opaque black.
QImage BlackSquare(int ASide)
{
    QImage Result(ASide, ASide, QImage::Format_ARGB32);
    Result.fill(Qt::black);
    return Result;
}

} // namespace

QImage ElementPicture(int AIndex, int ASide)
{
    // The shapes the custom actions draw, in white on the screen background.
    QRectF Bounds;
    int Element = AIndex;
    // The shape is drawn at ASide minus 4, but never below 1, on a canvas of ASide: a side of 28
    // gives 24, and a side of 3 gives 1.
    const std::unique_ptr<TLedBitmap> Picture = TDynamicBackgroundElement::MakeElementBitmap(
        TBackgroundSnapshot(), std::max(1, ASide - 4), ASide, {AIndex}, TSignLedColor::Plain(0xFFFFFF), Bounds, Element);
    // Converted so that element pictures reach the panels in the same format as the action
    // pictures.
    return Picture->Image().convertToFormat(QImage::Format_ARGB32);
}

QImage ActionPicture(int AIndex, int ASide)
{
    QImage Result = BlackSquare(ASide);
    QPainter Painter(&Result);
    Painter.setRenderHint(QPainter::Antialiasing);
    // Every stroke is a 1.5-pixel white antialiased line. The cases that fill a shape set a brush
    // and, where later strokes follow, clear it again.
    Painter.setPen(QPen(Qt::white, 1.5));
    const qreal S = ASide;
    const QPointF Mid(S / 2, S / 2);
    // Draws AFrom to ATo with two barbs at ATo. The barbs are laid along the reversed shaft at
    // plus and minus 30 degrees, so they point back toward AFrom. Their length is 18% of the side,
    // but never more than half the shaft: with S 28, a 6-pixel shaft gets 3-pixel barbs instead of
    // 5.04.
    auto Arrow = [&Painter, S](QPointF AFrom, QPointF ATo) {
        Painter.drawLine(AFrom, ATo);
        const QLineF Shaft(ATo, AFrom);
        QLineF Barb = Shaft;
        Barb.setLength(std::min<qreal>(S * 0.18, Shaft.length() / 2));
        Barb.setAngle(Shaft.angle() + 30);
        Painter.drawLine(Barb);
        Barb.setAngle(Shaft.angle() - 30);
        Painter.drawLine(Barb);
    };
    switch (AIndex) {
    case 0: // ripple
        // Three rings. With S 28 their radii are 3.36, 7.28 and 11.2.
        for (qreal R : {S * 0.12, S * 0.26, S * 0.4})
            Painter.drawEllipse(Mid, R, R);
        break;
    case 1: // comet
        Painter.setBrush(Qt::white);
        Painter.drawEllipse(QPointF(S * 0.7, S * 0.3), S * 0.12, S * 0.12);
        Painter.setBrush(Qt::NoBrush);
        // Three parallel tail lines, shifted by -0.08, 0 and 0.08 of the side, run from below the
        // head to the lower left.
        for (qreal D : {-0.08, 0.0, 0.08})
            Painter.drawLine(QPointF(S * 0.6, S * (0.4 + D)), QPointF(S * (0.15 + D), S * 0.85));
        break;
    case 2: // zoom in
    case 3: // zoom out
        // A small central square, plus one arrow per diagonal between the corner and the point 45%
        // of the way from the centre to it. With S 28, the top-left arrow spans (9.59, 9.59) to
        // (4.2, 4.2). Zoom in points outward and zoom out inward.
        Painter.drawRect(QRectF(S * 0.38, S * 0.38, S * 0.24, S * 0.24));
        for (QPointF Corner : {QPointF(0.15, 0.15), QPointF(0.85, 0.15), QPointF(0.85, 0.85), QPointF(0.15, 0.85)}) {
            const QPointF Outer(S * Corner.x(), S * Corner.y());
            const QPointF Inner = Mid + (Outer - Mid) * 0.45;
            AIndex == 2 ? Arrow(Inner, Outer) : Arrow(Outer, Inner);
        }
        break;
    case 4: // breathe
        // A translucent outer disc (alpha 90 of 255) sits behind an opaque disc of half its
        // radius.
        Painter.setBrush(QColor(255, 255, 255, 90));
        Painter.drawEllipse(Mid, S * 0.4, S * 0.4);
        Painter.setBrush(Qt::white);
        Painter.drawEllipse(Mid, S * 0.2, S * 0.2);
        break;
    case 5: // reflect
        Painter.drawLine(QPointF(S * 0.1, S * 0.85), QPointF(S * 0.9, S * 0.85));
        // A floor line, one arrow coming down to its middle and one leaving it upward.
        Arrow(QPointF(S * 0.15, S * 0.15), QPointF(S * 0.5, S * 0.8));
        Arrow(QPointF(S * 0.5, S * 0.8), QPointF(S * 0.85, S * 0.15));
        break;
    case 6: // radiate
        // Eight rays, one every 45 degrees. Each is drawn from 35% to 100% of its 0.42·S length,
        // so the centre stays empty.
        for (int I = 0; I < 8; ++I) {
            QLineF Ray(Mid, Mid + QPointF(S * 0.42, 0));
            Ray.setAngle(45.0 * I);
            Painter.drawLine(QLineF(Ray.pointAt(0.35), Ray.p2()));
        }
        break;
    case 7: // rotate
        // Qt arc angles are in sixteenths of a degree. This is a 270-degree arc starting at the
        // top, and the arrow below it sits on that top end.
        Painter.drawArc(QRectF(S * 0.15, S * 0.15, S * 0.7, S * 0.7), 90 * 16, 270 * 16);
        Arrow(QPointF(S * 0.3, S * 0.15), QPointF(S * 0.5, S * 0.15));
        break;
    case 8: // still
        Painter.setBrush(Qt::white);
        Painter.drawRect(QRectF(S * 0.3, S * 0.3, S * 0.4, S * 0.4));
        break;
    case 9: // move
        Arrow(QPointF(S * 0.1, S * 0.5), QPointF(S * 0.9, S * 0.5));
        break;
    case 10: // open from the middle
        Painter.drawLine(QPointF(S * 0.5, S * 0.1), QPointF(S * 0.5, S * 0.9));
        Arrow(QPointF(S * 0.42, S * 0.5), QPointF(S * 0.08, S * 0.5));
        Arrow(QPointF(S * 0.58, S * 0.5), QPointF(S * 0.92, S * 0.5));
        break;
    case 11: // flicker
        for (int I = 0; I < 4; ++I) {
            // pointAt(-1) mirrors the ray's end through the centre, so each of the four lines is a
            // full 0.8·S diameter and together they form an eight-pointed star.
            QLineF Ray(Mid, Mid + QPointF(S * 0.4, 0));
            Ray.setAngle(45.0 * I);
            Painter.drawLine(QLineF(Ray.pointAt(-1), Ray.p2()));
        }
        break;
    // Any other index leaves the square plain black.
    default:
        break;
    }
    return Result;
}

} // namespace BackgroundPictures
