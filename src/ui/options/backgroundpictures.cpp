#include "ui/options/backgroundpictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace BackgroundPictures {

namespace {

QImage BlackSquare(int ASide)
{
    QImage Result(ASide, ASide, QImage::Format_ARGB32);
    Result.fill(Qt::black);
    return Result;
}

// A copy of AImage turned by ADegrees about its centre.
QImage Rotated(const QImage& AImage, qreal ADegrees)
{
    QImage Result = BlackSquare(AImage.width());
    QPainter Painter(&Result);
    const qreal Half = AImage.width() / 2.0;
    Painter.translate(Half, Half);
    Painter.rotate(ADegrees);
    Painter.translate(-Half, -Half);
    Painter.drawImage(0, 0, AImage);
    return Result;
}

// AOver drawn over ABase with black left out.
void DrawOver(QImage& ABase, const QImage& AOver)
{
    QImage Masked = AOver.convertToFormat(QImage::Format_ARGB32);
    for (int Y = 0; Y < Masked.height(); ++Y) {
        auto* Line = reinterpret_cast<QRgb*>(Masked.scanLine(Y));
        for (int X = 0; X < Masked.width(); ++X)
            if ((Line[X] & 0xFFFFFF) == 0)
                Line[X] = 0;
    }
    QPainter Painter(&ABase);
    Painter.drawImage(0, 0, Masked);
}

QPainterPath Polygon(std::initializer_list<QPointF> APoints)
{
    QPainterPath Path;
    Path.addPolygon(QPolygonF(QList<QPointF>(APoints)));
    Path.closeSubpath();
    return Path;
}

// One sine period across the element, starting and ending at the middle height.
QPainterPath Wave(qreal C, qreal A, bool AClosed)
{
    QPainterPath Path(QPointF(C, C + A / 2));
    for (int I = 0; I <= int(A); ++I)
        Path.lineTo(C + I, C + A * (1 - std::sin(2 * std::numbers::pi * I / A)) / 2);
    if (AClosed)
        Path.closeSubpath();
    return Path;
}

struct TShape
{
    QList<QPainterPath> Paths;
    bool Filled = false;
};

TShape Shape(int AIndex, qreal B, qreal A)
{
    const qreal C = (B - A) / 2;
    const qreal A2 = 2 * std::floor(A / 2);
    const qreal C2 = (B - A2) / 2;
    auto P = [C, A](qreal X, qreal Y) { return QPointF(C + X * A, C + Y * A); };
    switch (AIndex) {
    case 0: case 1: case 2: case 3: case 5: case 6: case 13:
        return {{Wave(C, A, false)}};
    case 4:
        return {{Wave(C, A, true)}};
    case 7: case 8: {
        const QPainterPath Kite = Polygon({P(0, 0.5), P(0.333, 0.8333), P(0.6667, 0.5), P(0.333, 0.1667)});
        QTransform Mirror(-1, 0, 0, 1, B, 0);
        return {{Kite, Mirror.map(Kite)}, AIndex == 8};
    }
    case 9: case 10: case 11: case 12: {
        const QPointF M = P(0.5, 0.5);
        const QPointF Q[12] = {P(0, 0), P(0.2, 0), P(0.8, 0), P(1, 0), P(1, 0.2), P(1, 0.8),
                               P(1, 1), P(0.8, 1), P(0.2, 1), P(0, 1), P(0, 0.8), P(0, 0.2)};
        if (AIndex <= 10)
            return {{Polygon({M, Q[11], Q[0], Q[1]}), Polygon({M, Q[2], Q[3], Q[4]}), Polygon({M, Q[5], Q[6], Q[7]}),
                     Polygon({M, Q[8], Q[9], Q[10]})},
                    AIndex == 10};
        return {{Polygon({M, Q[1], Q[2]}), Polygon({M, Q[4], Q[5]}), Polygon({M, Q[7], Q[8]}), Polygon({M, Q[10], Q[11]})},
                AIndex == 12};
    }
    case 14: case 15: {
        const QRectF Boxes[4] = {{C - A / 2, C, A, A}, {C, C - A / 2, A, A}, {C + A / 2, C, A, A}, {C, C + A / 2, A, A}};
        const qreal Starts[4] = {270, 0, 90, 180};
        QList<QPainterPath> Arcs;
        QPainterPath Joined;
        for (int I = 0; I < 4; ++I) {
            QPainterPath Arc;
            Arc.arcMoveTo(Boxes[I], -Starts[I]);
            Arc.arcTo(Boxes[I], -Starts[I], -180);
            Arcs << Arc;
            Joined.connectPath(Arc);
        }
        if (AIndex == 15)
            return {{Joined}, true};
        return {Arcs};
    }
    case 16: {
        QPainterPath Notes(P(0.361, 0.871));
        Notes.lineTo(P(0.361, 0.25));
        Notes.lineTo(P(0.84, 0));
        Notes.lineTo(P(0.84, 0.639));
        const qreal H = 0.129 * A;
        for (QPointF End : {P(0.361, 0.871), P(0.84, 0.639)})
            Notes.addEllipse(QRectF(End.x() - 2 * H, End.y() - H, 2 * H, 2 * H));
        return {{Notes}};
    }
    case 17: case 18:
        return {{Polygon({P(0, 1), P(0.5, 0.134), P(1, 1)})}, AIndex == 18};
    case 19: case 20:
        return {{Polygon({P(0.5, 0), P(1, 0.75), P(0, 0.75)}), Polygon({P(1, 0.25), P(0.5, 1), P(0, 0.25)})},
                AIndex == 20};
    case 21: {
        auto Q = [C2, A2](qreal X, qreal Y) { return QPointF(C2 + X * A2, C2 + Y * A2); };
        return {{Polygon({Q(0, 1), Q(0, 0.2), Q(0.8, 0.2), Q(0.8, 1)}), Polygon({Q(0.8, 0.2), Q(0.8, 1), Q(1, 0.8), Q(1, 0)}),
                 Polygon({Q(0, 0.2), Q(0.8, 0.2), Q(1, 0), Q(0.2, 0)})}};
    }
    case 23: {
        const qreal D = std::trunc(C2);
        return {{Polygon({{D, D}, {D + A2, D}, {D + A2, D + A2}, {D, D + A2}})}};
    }
    case 24: {
        const qreal D = std::trunc(C2);
        const qreal M = std::trunc(D + A2 / 2);
        return {{Polygon({{D, M}, {M, D}, {D + A2, M}, {M, D + A2}})}};
    }
    case 25: {
        QPainterPath Star;
        const qreal R = A2 / 2;
        const qreal K = std::trunc(A2 / 2 + (B - A2) / 2);
        QPolygonF Points;
        for (int I = 0; I < 10; ++I) {
            const qreal Radius = I % 2 == 0 ? R : (1 - (std::sqrt(5.0) - 1) / 2) * R;
            const qreal Angle = 36.0 * I * std::numbers::pi / 180;
            Points << QPointF(K + std::nearbyint(std::sin(Angle) * Radius), K - std::nearbyint(std::cos(Angle) * Radius));
        }
        Star.addPolygon(Points);
        Star.closeSubpath();
        Star.setFillRule(Qt::WindingFill);
        return {{Star}};
    }
    case 22: {
        QPainterPath Circle;
        Circle.addEllipse(QRectF(C2, C2, A2, A2));
        return {{Circle}};
    }
    default: {
        QPainterPath Circle;
        Circle.addEllipse(QRectF(C, C, A, A));
        return {{Circle}};
    }
    }
}

} // namespace

QImage ElementPicture(int AIndex, int ASide)
{
    QImage Result = BlackSquare(ASide);
    const qreal A = ASide - 4;
    {
        QPainter Painter(&Result);
        Painter.setPen(QPen(Qt::white, 1.0));
        const TShape Drawn = Shape(AIndex, ASide, A);
        for (const QPainterPath& Path : Drawn.Paths) {
            if (Drawn.Filled)
                Painter.fillPath(Path, Qt::white);
            Painter.drawPath(Path);
        }
        if (AIndex == 13) {
            const qreal C = (ASide - A) / 2;
            Painter.setBrush(Qt::white);
            Painter.drawEllipse(QRectF(C, C, A / 2, A / 2));
            Painter.drawEllipse(QRectF(C + A / 2, C + A / 2, A / 2, A / 2));
        }
    }
    switch (AIndex) {
    case 1:
        return Rotated(Result, 90);
    case 2:
    case 3:
        DrawOver(Result, Result.mirrored(false, true));
        return AIndex == 3 ? Rotated(Result, 90) : Result;
    case 4:
    case 5:
        DrawOver(Result, Rotated(Result, 90));
        return Result;
    case 6:
        for (int K = 1; K <= 3; ++K)
            DrawOver(Result, Rotated(Result, 45.0 * K));
        return Result;
    default:
        return Result;
    }
}

QImage ActionPicture(int AIndex, int ASide)
{
    QImage Result = BlackSquare(ASide);
    QPainter Painter(&Result);
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setPen(QPen(Qt::white, 1.5));
    const qreal S = ASide;
    const QPointF Mid(S / 2, S / 2);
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
        for (qreal R : {S * 0.12, S * 0.26, S * 0.4})
            Painter.drawEllipse(Mid, R, R);
        break;
    case 1: // comet
        Painter.setBrush(Qt::white);
        Painter.drawEllipse(QPointF(S * 0.7, S * 0.3), S * 0.12, S * 0.12);
        Painter.setBrush(Qt::NoBrush);
        for (qreal D : {-0.08, 0.0, 0.08})
            Painter.drawLine(QPointF(S * 0.6, S * (0.4 + D)), QPointF(S * (0.15 + D), S * 0.85));
        break;
    case 2: // zoom in
    case 3: // zoom out
        Painter.drawRect(QRectF(S * 0.38, S * 0.38, S * 0.24, S * 0.24));
        for (QPointF Corner : {QPointF(0.15, 0.15), QPointF(0.85, 0.15), QPointF(0.85, 0.85), QPointF(0.15, 0.85)}) {
            const QPointF Outer(S * Corner.x(), S * Corner.y());
            const QPointF Inner = Mid + (Outer - Mid) * 0.45;
            AIndex == 2 ? Arrow(Inner, Outer) : Arrow(Outer, Inner);
        }
        break;
    case 4: // breathe
        Painter.setBrush(QColor(255, 255, 255, 90));
        Painter.drawEllipse(Mid, S * 0.4, S * 0.4);
        Painter.setBrush(Qt::white);
        Painter.drawEllipse(Mid, S * 0.2, S * 0.2);
        break;
    case 5: // reflect
        Painter.drawLine(QPointF(S * 0.1, S * 0.85), QPointF(S * 0.9, S * 0.85));
        Arrow(QPointF(S * 0.15, S * 0.15), QPointF(S * 0.5, S * 0.8));
        Arrow(QPointF(S * 0.5, S * 0.8), QPointF(S * 0.85, S * 0.15));
        break;
    case 6: // radiate
        for (int I = 0; I < 8; ++I) {
            QLineF Ray(Mid, Mid + QPointF(S * 0.42, 0));
            Ray.setAngle(45.0 * I);
            Painter.drawLine(QLineF(Ray.pointAt(0.35), Ray.p2()));
        }
        break;
    case 7: // rotate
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
            QLineF Ray(Mid, Mid + QPointF(S * 0.4, 0));
            Ray.setAngle(45.0 * I);
            Painter.drawLine(QLineF(Ray.pointAt(-1), Ray.p2()));
        }
        break;
    default:
        break;
    }
    return Result;
}

} // namespace BackgroundPictures
