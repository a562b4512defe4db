// Turns a digital clock region into its matrix info: a static picture with
// everything that never changes (background, fixed text, separators, words),
// the glyphs of the changing characters, where the card draws them, the
// parts shown and the time offset. A character is fixed when it is one of
// FixedChars; every other character is left out of the picture and its
// position recorded.
#pragma once

#include "card/matrix/matrixbase.h"

#include <QList>

class ClockBinaryMatrixInfo;
class TClockRegionInfo;

class ClockMatrix : public MatrixBase
{
public:
    // "年", "月", "日", "/", ",", "星", "期", "时", "分", "秒", "時", ":".
    static const QStringList& FixedChars();

    // AData: a TClockRegionInfo; ARect is not used.
    std::unique_ptr<BinaryMatrixInfo> MakeMatrixInfo(const DataBase* AData, quint8 AColorKind,
                                                     const TLedRect& ARect) override;

    // The flags of the parts shown (date 0xF000, week 0x0800, time 0x0600
    // plus 0x0100 for the formats with seconds, always 0x0040).
    static quint16 FlagsOf(const TClockRegionInfo& ARegion);
    // One part of the clock as a bitmap of its measured size: fixed
    // characters in AColor, the others in ABackground; APositions gets the x
    // of every variable character. Null for an empty text.
    // AFilter: the colour filter of blank pieces (none: the editor's).
    static std::unique_ptr<TLedBitmap> MakePartBitmap(const QString& AText, const TFont& AFont, TColor AColor,
                                                      const TLedColor& ABackground, QList<int>& APositions,
                                                      const TColorFilterSettings* AFilter = nullptr);
    // The week part's text as its widest form: "日" becomes "天", and week
    // formats 3 and 2 take the longest name of their row.
    static QString WeekLayoutText(const QString& AText, int AWeekFormat);

private:
    void LayoutClock(const TClockRegionInfo& ARegion, ClockBinaryMatrixInfo& AInfo, const TLedColor& ABackground,
                     quint8 AColorKind) const;
};
