// A colour run of a rich text: the characters StartIndex to EndIndex - 1 that
// carry a special LED colour (a fill pattern or random colours), with their font.
#pragma once

#include "common/colour/signledcolor.h"

#include <QList>
#include <QString>
#include <memory>

// Range and font of a colour run. Its bytes are the 181-byte run record of the
// colour file (see WriteRecord).
struct TRichEditLedColorInfo
{
    // Bytes of one run record: StartIndex 0, EndIndex 4, FontName 8 (81 UTF-16LE
    // code units, zero-terminated, zero-filled), FontSize 170, Bold 174,
    // Italic 175, Underline 176, BitmapIndex 177; little-endian, no gaps.
    static constexpr int RecordSize = 181;
    // Code units of the stored font name, the terminating zero included.
    static constexpr int FontNameUnits = 81;
    static constexpr int MaxFontNameLength = FontNameUnits - 1;

    qint32 StartIndex = -1; // first character of the run, from 0
    qint32 EndIndex = -1;   // one past the last character
    // Stored as at most 80 code units up to a first zero (see StoredFontName).
    QString FontName;
    qint32 FontSize = 0; // points
    quint8 Bold = 0;
    quint8 Italic = 0;
    quint8 Underline = 0;
    // Index of the run's fill bitmap among the blocks of the colour file, or -1;
    // meaningful only in the file.
    qint32 BitmapIndex = -1;

    // The font name as the record holds it: cut at a first zero character and
    // to 80 code units (never ending in half a surrogate pair).
    QString StoredFontName() const;

    // Same font name (as stored, case-sensitive), size, bold, italic and
    // underline; the range and BitmapIndex are not compared.
    static bool SameFont(const TRichEditLedColorInfo& A, const TRichEditLedColorInfo& B);

    // Writes the RecordSize bytes of the run record to Dest.
    void WriteRecord(char* Dest) const;
    // Reads a run record from the RecordSize bytes at Source. The font name
    // ends at its first zero or after 80 code units.
    static TRichEditLedColorInfo ReadRecord(const char* Source);
};

// One colour run; owned by its TListRichEditLedColor. The pictures it holds
// (LedColor.Bitmap and the fill patterns of CharColors) are its own.
class TRichEditLedColor
{
public:
    using TCharColorList = QList<TSignLedColor>;

    TRichEditLedColorInfo Info;
    // Colour 0, no fill pattern, not random until set.
    TSignLedColor LedColor;
    // One colour per character of a random run; null until set. Owned by the run.
    std::unique_ptr<TCharColorList> CharColors;

    TRichEditLedColor() = default;
    TRichEditLedColor(const TRichEditLedColor&) = delete;
    TRichEditLedColor& operator=(const TRichEditLedColor&) = delete;

    // Takes Color and IsRandom (not PatternIndex) of Value and a copy of its
    // fill pattern; without a pattern in Value the run's own is dropped.
    void SetLedColor(const TSignLedColor& Value);
    // The run takes ownership of List and frees the list it held before;
    // a null List leaves the run without one.
    void SetCharColors(std::unique_ptr<TCharColorList> List);
};
