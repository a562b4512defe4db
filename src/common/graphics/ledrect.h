// A rectangle in dots: left column, top row, width and height.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

struct TLedRect
{
    qint32 X = 0;
    qint32 Y = 0;
    qint32 Width = 0;
    qint32 Height = 0;

    static constexpr TLedRect Create(qint32 AX, qint32 AY, qint32 AWidth, qint32 AHeight)
    {
        return TLedRect{AX, AY, AWidth, AHeight};
    }
    // From an inclusive rectangle (right and bottom are the last column and row).
    static TLedRect FromRect(const QRect& R)
    {
        return TLedRect{R.left(), R.top(), R.right() - R.left() + 1, R.bottom() - R.top() + 1};
    }
    QPoint TopLeft() const { return {X, Y}; }
    QPoint TopRight() const { return {X + Width - 1, Y}; }
    QPoint BottomRight() const { return {X + Width - 1, Y + Height - 1}; }
    QPoint BottomLeft() const { return {X, Y + Height - 1}; }
    // The inclusive rectangle (X, Y, X + Width - 1, Y + Height - 1).
    QRect ToRect() const { return QRect(QPoint(X, Y), QPoint(X + Width - 1, Y + Height - 1)); }
    QSize GetSize() const { return {Width, Height}; }

    // True when the two rectangles share at least one dot.
    bool Overlaps(const TLedRect& Other) const;

    bool operator==(const TLedRect& Other) const = default;
};
