// Draws the running-border patterns that come with the program. A pattern is
// a horizontal strip, 64 dots wide (one of family 3 is 72 wide) and as high
// as the border is thick, that repeats seamlessly along a side of the border.
// Patterns are named "wb<family>_<thickness>_<index>", the index numbered
// through the family:
//   family 1 (single colour) and 2 (flash colour): 24-bit RGB, thickness 1..8;
//   family 3 (seven colours) and 4 (full colour): 8-bit with a colour table,
//   thickness 1..6.
// Every pattern is drawn anew on each call; ResourceHelper keeps them.
#pragma once

#include <QImage>
#include <QString>

class TBorderPatternGenerator
{
public:
    static constexpr int FamilyCount = 4;
    static constexpr int StripWidth = 64;
    // The one wider strip: its design repeats every 24 dots.
    static constexpr int WideStripWidth = 72;

    // Number of patterns of a family (1..4); 0 for any other value.
    static int PatternCount(int AFamily);
    // Thickness (dots) of pattern AIndex of the family; 0 when there is none.
    static int ThicknessOf(int AFamily, int AIndex);
    // "wb<family>_<thickness>_<index>".
    static QString PatternName(int AFamily, int AThickness, int AIndex);
    // Splits a pattern name; false when it is not of the form above or names
    // no pattern of the set.
    static bool ParseName(const QString& AName, int& AFamily, int& AThickness, int& AIndex);

    // The pattern (family 1..4, thickness and index as in the set); a null
    // image when the set has no such pattern.
    static QImage Draw(int AFamily, int AThickness, int AIndex);
};
