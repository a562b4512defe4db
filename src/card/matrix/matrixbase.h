// The common base of the matrices: packs rendered bitmaps into dot words for
// the screen given last (its grey levels, gamma and card model), builds the
// running-border frames of an area with their border record, and counts bytes
// for the card files' body lengths.
#pragma once

#include "card/matrix/packing/dotwordpacker.h"
#include "card/matrix/imatrix.h"
#include "common/buffers/autofreelist.h"
#include "common/text/font.h"
#include "common/graphics/ledbitmap.h"

#include <QSize>
#include <array>
#include <QStringList>

class TRegionFlashBorder;
class TRegionInfo;
class TTimerRegionInfo;

class MatrixBase : public IMatrix
{
public:
    // The base makes no info (null); the matrix classes override this.
    std::unique_ptr<BinaryMatrixInfo> MakeMatrixInfo(const DataBase* AData, quint8 AColorKind,
                                                     const TLedRect& ARect) override;
    void SetMonitorInfo(const TMonitorInfo* AMonitor) override { FMonitor = AMonitor; }
    const TMonitorInfo* Monitor() const { return FMonitor; }
    void SetColorFilter(const TColorFilterSettings& AFilter) override { FColorFilter = AFilter; }
    const TColorFilterSettings& ColorFilter() const { return FColorFilter; }

    // The packing settings of the screen for AColorKind: its grey levels,
    // gamma and whether its card is the N8 model (the model name exactly).
    // Without a screen: no grey levels.
    TDotPackSettings PackSettings(quint8 AColorKind) const;
    // The dot words of one bitmap (DotWordPacker::Pack with PackSettings).
    TDotWords MakeMatrix(const TLedBitmap& ABitmap, const TLedColor& ABackground, quint8 AColorKind) const;
    // One MakeMatrix per bitmap, in order.
    TDotWordLists MakeMatrices(const TAutoFreeList<TLedBitmap>& ABitmaps, const TLedColor& ABackground,
                               quint8 AColorKind) const;
    // The border record of AInfo from ABorder (width 0, height 0, flags 0
    // when it is off or missing) and, when it is on, its four frames (top,
    // bottom, left, right strips) in AInfo.BorderFrames.
    void MakeBorderMatrix(const TRegionFlashBorder* ABorder, BinaryMatrixInfo& AInfo, quint8 AColorKind) const;
    // One glyph per text of ATexts, each centred in a cell as large as the
    // widest text (a later text replaces the kept size only when strictly
    // wider; its height comes with it), drawn in AFont and AColor and packed
    // on ABackground. ACell gets the cell size; a text that draws nothing
    // gives an empty word list.
    TDotWordLists MakeGlyphs(const QStringList& ATexts, const TFont& AFont, TColor AColor,
                             const TLedColor& ABackground, quint8 AColorKind, QSize& ACell) const;
    // A 24-bit bitmap of APicture's size holding the region background with
    // APicture drawn over it unscaled, its pure black dots left out so that
    // the background shows through them.
    static TLedBitmap OverRegionBackground(const TRegionInfo& ARegion, const TLedBitmap& APicture);
    // A clock's time offset as the card takes it: sign (1 ahead, 0 behind),
    // hours, minutes, seconds (each clamped to a byte; a part that does not
    // fit is appended to AOverflows).
    static std::array<quint8, 4> TimeOffsetOf(const TTimerRegionInfo& ARegion, TFieldOverflows& AOverflows);
    // The region's content rectangle inside its flash border.
    static TLedRect GetInnerRect(const TRegionInfo& ARegion);
    // 2 bytes per word.
    static qint64 GetByteSize(const TDotWords& AWords) { return qint64(AWords.size()) * 2; }
    static qint64 GetTotalByteSize(const TDotWordLists& ALists);
    // A body length as the card files hold it; a length beyond 32 bits
    // becomes the largest value, which the file's size limit then refuses.
    static qint32 ClampBodyLength(qint64 ALength);

private:
    const TMonitorInfo* FMonitor = nullptr;
    TColorFilterSettings FColorFilter;
};
