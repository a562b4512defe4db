/*
 * Converts between a TFont and its stored LED record: Create cuts the name to MaxNameLength and
 * turns each style flag into a 0/1 byte, while AssignTo cuts the name at an embedded zero
 * character.
 */
#include "common/text/ledfontinfo.h"

TLedFontInfo TLedFontInfo::Create(const TFont& Font)
{
    TLedFontInfo Info;
    Info.Name = Font.Name.left(MaxNameLength);
    Info.Size = Font.Size;
    Info.Color = TSignLedColor::Plain(Font.Color);
    Info.Bold = Font.Bold ? 1 : 0;
    Info.Italic = Font.Italic ? 1 : 0;
    Info.Underline = Font.Underline ? 1 : 0;
    return Info;
}

void TLedFontInfo::AssignTo(TFont& Font) const
{
    const int Zero = Name.indexOf(QChar(0));
    Font.Name = (Zero >= 0 ? Name.left(Zero) : Name).left(MaxNameLength + 1);
    Font.Size = Size;
    Font.Color = Color.Color;
    Font.Bold = Bold != 0;
    Font.Italic = Italic != 0;
    Font.Underline = Underline != 0;
}
