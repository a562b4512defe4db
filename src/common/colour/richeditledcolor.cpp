/*
 * Converts a run's range and font to the fixed little-endian record of the colour file and back,
 * with field offsets derived from the font name's unit count and checked against RecordSize at
 * compile time. StoredFontName is the one rule for which name is written, and SameFont compares
 * runs by it. SetLedColor and SetCharColors replace a run's colour and its per-character list.
 */
#include "common/colour/richeditledcolor.h"

#include "common/core/common.h"

#include <QtEndian>
#include <cstring>

namespace {

// Byte offsets inside a run record.
constexpr int OffStartIndex = 0;
constexpr int OffEndIndex = 4;
constexpr int OffFontName = 8;
constexpr int OffFontSize = OffFontName + 2 * TRichEditLedColorInfo::FontNameUnits; // 170
constexpr int OffBold = OffFontSize + 4;                                             // 174
constexpr int OffItalic = OffBold + 1;
constexpr int OffUnderline = OffItalic + 1;
// Italic and Underline sit at 175 and 176, one byte each, so the last field fills bytes 177 to
// 180.
constexpr int OffBitmapIndex = OffUnderline + 1; // 177
static_assert(OffBitmapIndex + 4 == TRichEditLedColorInfo::RecordSize);

void PutInt32(char* Dest, qint32 Value)
{
    qToLittleEndian<qint32>(Value, Dest);
}

qint32 GetInt32(const char* Source)
{
    return qFromLittleEndian<qint32>(Source);
}

} // namespace

QString TRichEditLedColorInfo::StoredFontName() const
{
    QString Name = CutAtNull(FontName);
    if (Name.size() > MaxFontNameLength) {
        Name.truncate(MaxFontNameLength);
        // A 90-unit name whose units 79 and 80 are a surrogate pair is cut to 80 units ending in
        // the high half, then chopped to 79.
        if (Name.back().isHighSurrogate())
            Name.chop(1);
    }
    return Name;
}

bool TRichEditLedColorInfo::SameFont(const TRichEditLedColorInfo& A, const TRichEditLedColorInfo& B)
{
    return A.FontSize == B.FontSize && A.Bold == B.Bold && A.Italic == B.Italic
        && A.Underline == B.Underline && A.StoredFontName() == B.StoredFontName();
}

void TRichEditLedColorInfo::WriteRecord(char* Dest) const
{
    // Zeroing first leaves the name's unused units and its terminating zero in place, since at
    // most 80 units are written.
    std::memset(Dest, 0, RecordSize);
    PutInt32(Dest + OffStartIndex, StartIndex);
    PutInt32(Dest + OffEndIndex, EndIndex);
    const QString Name = StoredFontName();
    for (qsizetype I = 0; I < Name.size(); ++I)
        qToLittleEndian<quint16>(Name.at(I).unicode(), Dest + OffFontName + 2 * I);
    PutInt32(Dest + OffFontSize, FontSize);
    Dest[OffBold] = char(Bold);
    Dest[OffItalic] = char(Italic);
    Dest[OffUnderline] = char(Underline);
    PutInt32(Dest + OffBitmapIndex, BitmapIndex);
}

TRichEditLedColorInfo TRichEditLedColorInfo::ReadRecord(const char* Source)
{
    TRichEditLedColorInfo Info;
    Info.StartIndex = GetInt32(Source + OffStartIndex);
    Info.EndIndex = GetInt32(Source + OffEndIndex);
    QString Name;
    // At most 80 units are read, so the 81st slot is never looked at even when it is not zero.
    for (int I = 0; I < MaxFontNameLength; ++I) {
        const quint16 Unit = qFromLittleEndian<quint16>(Source + OffFontName + 2 * I);
        if (Unit == 0)
            break;
        Name.append(QChar(Unit));
    }
    Info.FontName = Name;
    Info.FontSize = GetInt32(Source + OffFontSize);
    Info.Bold = quint8(Source[OffBold]);
    Info.Italic = quint8(Source[OffItalic]);
    Info.Underline = quint8(Source[OffUnderline]);
    Info.BitmapIndex = GetInt32(Source + OffBitmapIndex);
    return Info;
}

void TRichEditLedColor::SetLedColor(const TSignLedColor& Value)
{
    LedColor.Color = Value.Color;
    LedColor.IsRandom = Value.IsRandom;
    // QImage copies share their pixels until one of them is written, so the
    // run never sees later changes to Value's picture.
    LedColor.Bitmap = Value.HasBitmap() ? Value.Bitmap : QImage();
}

void TRichEditLedColor::SetCharColors(std::unique_ptr<TCharColorList> List)
{
    // The list held before is freed here by the unique pointer.
    CharColors = std::move(List);
}
