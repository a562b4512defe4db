// Helpers of the rich-text layout and rendering tests: RTF of monospaced
// text (DejaVu Sans Mono at 16 pixels: every character 10 dots wide), colour
// runs, and what a page shows.
#pragma once

#include "common/colour/listricheditledcolor.h"

#include <QImage>
#include <QString>
#include <memory>

namespace RichTextPages {

// Width of one character of the test font, dots.
constexpr int CharWidth = 10;

// RTF of Body (RTF text; "|" starts a new paragraph) in DejaVu Sans Mono
// 12 pt (16 pixels), red (\cf1), green as colour 2. ParagraphFormat goes
// after \pard (for example "\\sl-300\\slmult0" for lines of exactly 20 dots).
inline QString Rtf(const QString& Body, const QString& ParagraphFormat = QString())
{
    QString Text = Body;
    Text.replace(u'|', u"\\par "_qs);
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fcharset0 DejaVu Sans Mono;}}"
                          "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green255\\blue0;}"
                          "\\pard%1\\f0\\fs24\\cf1 %2}")
        .arg(ParagraphFormat, Text);
}

// Count characters of "A".
inline QString Letters(int Count, QChar Letter = u'A')
{
    return QString(Count, Letter);
}

// A run over Start .. End - 1 in a plain colour (TColor) or a pattern.
inline void AddRun(TListRichEditLedColor& Runs, int Start, int End, const TSignLedColor& Color)
{
    auto* Run = new TRichEditLedColor;
    Run->Info.StartIndex = Start;
    Run->Info.EndIndex = End;
    Run->LedColor = Color;
    Runs.Add(Run);
}

inline QRgb Rgb(const QImage& Image, int X, int Y)
{
    return Image.pixel(X, Y) & 0x00FFFFFFu;
}

// Whether any dot of the rectangle (clipped to the image) has the colour
// (RGB; 0x000000 counts as background).
inline bool AnyDot(const QImage& Image, const QRect& Area, QRgb Color)
{
    const QRect R = Area.intersected(Image.rect());
    for (int Y = R.top(); Y <= R.bottom(); ++Y)
        for (int X = R.left(); X <= R.right(); ++X)
            if (Rgb(Image, X, Y) == Color)
                return true;
    return false;
}

// The distinct colours of the image (RGB).
inline QList<QRgb> Colours(const QImage& Image)
{
    QList<QRgb> Result;
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X)
            if (!Result.contains(Rgb(Image, X, Y)))
                Result.append(Rgb(Image, X, Y));
    return Result;
}

// The smallest rectangle holding every dot that is not black; null when none.
inline QRect Ink(const QImage& Image)
{
    QRect Result;
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X)
            if (Rgb(Image, X, Y) != 0)
                Result = Result.united(QRect(X, Y, 1, 1));
    return Result;
}

// The image moved by (Dx, Dy) on black, same size.
inline QImage Shifted(const QImage& Image, int Dx, int Dy)
{
    QImage Result(Image.size(), QImage::Format_RGB32);
    Result.fill(0xFF000000u);
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X)
            if (QRect(0, 0, Image.width(), Image.height()).contains(X + Dx, Y + Dy))
                Result.setPixel(X + Dx, Y + Dy, Image.pixel(X, Y) | 0xFF000000u);
    return Result;
}

inline QImage Rgb32(const QImage& Image)
{
    return Image.convertToFormat(QImage::Format_RGB32);
}

} // namespace RichTextPages
