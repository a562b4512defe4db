// A colour of the LED screen, held both as a Windows-style TColor ($00BBGGRR)
// and as an ARGB value, so drawing code can use either form.
#pragma once

#include <QtGlobal>

// A colour with red in the low byte: $00BBGGRR.
using TColor = quint32;

// (A shl 24) or (R shl 16) or (G shl 8) or B.
constexpr quint32 MakeColor(quint8 A, quint8 R, quint8 G, quint8 B)
{
    return (quint32(A) << 24) | (quint32(R) << 16) | (quint32(G) << 8) | quint32(B);
}

struct TLedColor
{
    TColor Color = 0;
    quint32 Argb = 0xFF000000u;

    TLedColor() = default;
    // An opaque colour from a TColor.
    static constexpr TLedColor Create(TColor AColor)
    {
        TLedColor C;
        C.Color = AColor & 0x00FFFFFFu;
        C.Argb = MakeColor(255, AColor & 0xFF, (AColor >> 8) & 0xFF, (AColor >> 16) & 0xFF);
        return C;
    }
    static constexpr TLedColor FromRGB(quint8 R, quint8 G, quint8 B)
    {
        TLedColor C;
        C.Color = quint32(R) | (quint32(G) << 8) | (quint32(B) << 16);
        C.Argb = MakeColor(255, R, G, B);
        return C;
    }
    // Keeps the alpha of Value in Argb; Color takes only its red, green and blue.
    static constexpr TLedColor FromArgb(quint32 Value)
    {
        TLedColor C;
        C.Color = ((Value >> 16) & 0xFF) | (Value & 0xFF00) | ((Value & 0xFF) << 16);
        C.Argb = Value;
        return C;
    }

    constexpr quint32 GetArgb() const { return Argb; }
    constexpr quint8 GetRed() const { return Color & 0xFF; }
    constexpr quint8 GetGreen() const { return (Color >> 8) & 0xFF; }
    constexpr quint8 GetBlue() const { return (Color >> 16) & 0xFF; }

    // LED colours are compared by their ARGB value, alpha included.
    constexpr bool operator==(const TLedColor& Other) const { return Argb == Other.Argb; }
};
