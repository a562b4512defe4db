// A font as the editor keeps it: face name, size in points, colour and style.
// Text on the LED screen is drawn at 96 dots per inch without anti-aliasing,
// so every dot is either text or background, unless the user switched text
// smoothing on (the main window's font-smoothing command).
#pragma once

#include "common/colour/ledcolor.h"

#include <QFont>
#include <QString>

struct TFont
{
    QString Name;
    int Size = 11; // points
    TColor Color = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;

    // A Qt font of this face and style with its pixel size at 96 dpi,
    // smoothed only while Smoothing() is on.
    QFont ToQFont() const { return MakeQFont(Name, Size, Bold, Italic, Underline, StrikeOut); }

    // Points to pixels at 96 dpi, rounded like the platform's MulDiv.
    static int PointsToPixels(int Points);
    static QFont MakeQFont(const QString& Name, int SizePt, bool Bold = false, bool Italic = false,
                           bool Underline = false, bool StrikeOut = false);

    // Whether the text the program draws (regions, their previews and card
    // content) is smoothed (anti-aliased). Off until switched on; one
    // setting for the process, read by every thread that draws. A change
    // reaches text laid out after it: the caller lays the regions out again.
    static bool Smoothing();
    static void SetSmoothing(bool AOn);
    // The style strategy of fonts drawn for the screen under that setting.
    static QFont::StyleStrategy ScreenStyleStrategy();

    bool operator==(const TFont& Other) const = default;
};
