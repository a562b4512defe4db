// The font of a flash-text region: face name, size, LED colour and style flags.
#pragma once

#include "common/text/font.h"
#include "common/colour/signledcolor.h"

struct TLedFontInfo
{
    static constexpr int MaxNameLength = 79; // the stored name holds 80 code units with its zero

    QString Name;
    qint32 Size = 0; // points
    TSignLedColor Color;
    quint8 Bold = 0;
    quint8 Italic = 0;
    quint8 Underline = 0;

    // From a font: name (cut to 79 characters), size, plain colour, style flags.
    static TLedFontInfo Create(const TFont& Font);
    // Writes name, size, colour and the three style flags into Font; other
    // style flags stay as they were.
    void AssignTo(TFont& Font) const;
    // Copies every field; the fill pattern is copied, never shared.
    void Assign(const TLedFontInfo& Source) { *this = Source; }
};
