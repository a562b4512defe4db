// Code pages of RTF text: the font charsets (\fcharsetN) and document code
// pages (\ansicpgN) that RTF names, and converting text to and from them
// through Qt's converters (ICU names such as "GBK", "windows-1252").
#pragma once

#include <QByteArray>
#include <QString>

class RtfCodePages
{
public:
    // The code page used when nothing else is known: simplified Chinese.
    static constexpr int DefaultCodePage = 936;
    // The charset of symbol fonts, whose bytes name glyphs, not characters.
    static constexpr int SymbolCharset = 2;

    // The code page of an RTF font charset: 0 → 1252, 2 (symbol) → 1252,
    // 77 → 10000, 128 → 932, 129 → 949, 134 → 936, 136 → 950, 161 → 1253,
    // 162 → 1254, 163 → 1258, 177 → 1255, 178 → 1256, 186 → 1257,
    // 204 → 1251, 222 → 874, 238 → 1250, 254 → 437, 255 → 850. Charset 1
    // (default) and any other value give DocumentCodePage.
    static int CharsetToCodePage(int Charset, int DocumentCodePage);
    // The font charset that stands for a code page (the inverse of the above
    // for the code pages listed); 0 for a code page without one.
    static int CodePageToCharset(int CodePage);
    // Whether Qt can convert text of this code page.
    static bool IsSupported(int CodePage);

    // Bytes of CodePage to text. An unsupported code page is read as 1252.
    // Bytes that are not valid in the code page become U+FFFD.
    static QString Decode(const QByteArray& Bytes, int CodePage);
    // The bytes of one character (one UTF-16 unit, or a surrogate pair) in
    // CodePage; empty when the code page cannot represent it exactly (the
    // bytes would not decode back to the same character).
    static QByteArray EncodeChar(QStringView Char, int CodePage);

private:
    static const char* ConverterName(int CodePage);
};
