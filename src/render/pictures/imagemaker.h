// Turns pictures (files in any format Qt reads: BMP, JPEG, PNG, GIF, ...)
// into LED bitmaps of one fixed size, the size of a region's content area,
// already mapped onto the screen's LED colours by the colour filter.
// Three shapes of output: one picture stretched to the size, every frame of
// an animation stretched to the size, and a tall picture cut into pages of
// the size without stretching.
//
// Every bitmap returned is new, 24-bit RGB, Width x Height dots and owned by
// the caller; lists own their bitmaps. A maker whose width or height is 0 or
// less returns empty (null) bitmaps and no pages.
//
// A picture "in memory" is the encoded file data (a GIF from the picture
// library, say). A picture that cannot be decoded counts as an empty picture:
// it stretches to an all-black bitmap, has no frames and no pages; a file
// that cannot be read is noted in the program log. A file is read only from
// a regular file of at most TImageSizeLimit::MaxFileBytes (TRegularFileReader):
// a named pipe or a device under its name counts as unreadable at once. It is
// decoded where it lies, not from a copy of its bytes. A picture whose data
// ends before the picture does (a JPEG, PNG or BMP cut short) cannot be
// decoded (TImageSizeLimit::Read).
//
// The colour filter is a value the maker is given (a worker's or a card
// build's), or else the editor's filter as it stands at each conversion; the
// maker never switches the shared filter. Threads: any thread; a maker given
// its filter depends on no shared state.
#pragma once

#include "common/buffers/autofreelist.h"
#include "common/colour/colorfilter.h"
#include "common/core/workprogress.h"
#include "common/graphics/ledbitmap.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class ImageMaker
{
public:
    using TBitmapList = TAutoFreeList<TLedBitmap>;

    // The most bytes of bitmaps MakeFrames hands out for one animation;
    // frames beyond it are left off (and noted in the log).
    static constexpr qint64 MaxFramesBytes = qint64(256) * 1024 * 1024;

    ImageMaker(int AWidth, int AHeight);
    ImageMaker(int AWidth, int AHeight, TColorFilterSettings AFilter);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }

    // AImage stretched over the whole Width x Height (proportions not kept,
    // nearest dot, transparent parts black) and colour-filtered: with AFlag,
    // yellow-as-blue filtering; without, strict filtering.
    std::unique_ptr<TLedBitmap> MakeLedBitmap(const TLedBitmap& AImage, bool AFlag) const;
    // The file's picture (its first frame) through MakeLedBitmap without the
    // flag; all black when the file cannot be decoded. ADecoded (when given)
    // tells which of the two it is.
    std::unique_ptr<TLedBitmap> MakeFileBitmap(const QString& AFileName, bool* ADecoded = nullptr) const;

    // Number of frames of a picture: 1 for a still picture, 0 when it cannot
    // be decoded.
    static int GetFrameCount(const QByteArray& AImage);
    static int GetFileFrameCount(const QString& AFileName);
    // The same for a file whose first frame was decoded already (AFirstFrame,
    // as this maker reads it; null when it does not decode), without
    // decoding it again; nothing is logged.
    static int GetFileFrameCount(const QString& AFileName, const QImage& AFirstFrame);

    // Frame AN (1-based) through MakeLedBitmap without the flag; null when AN
    // is below 1 or above the frame count, or the frame cannot be decoded.
    std::unique_ptr<TLedBitmap> MakeFrame(const QByteArray& AImage, int AN) const;
    std::unique_ptr<TLedBitmap> MakeFileFrame(const QString& AFileName, int AN) const;

    // Every frame in order; null when the picture has no frame. ADelays, when
    // given, receives each frame's display time in milliseconds (as the file
    // states it; 0 for a still picture).
    std::unique_ptr<TBitmapList> MakeFrames(const QByteArray& AImage, QList<int>* ADelays = nullptr) const;
    std::unique_ptr<TBitmapList> MakeFileFrames(const QString& AFileName, QList<int>* ADelays = nullptr) const;

    // A tall picture cut into pages of Height rows, unscaled: page i shows
    // rows i x Height onwards at its top-left corner; columns beyond Width are
    // cut off and what the picture does not cover stays black (a short last
    // page included). Each page is filtered as MakeLedBitmap with AFlag;
    // AProgress hears of each page as it is done. Empty when the picture
    // cannot be decoded. Never null.
    std::unique_ptr<TBitmapList> MakePages(const QString& AFileName, bool AFlag,
                                           const TWorkProgress& AProgress = {}) const;

private:
    std::unique_ptr<TLedBitmap> EmptyResult() const;

    int FWidth;
    int FHeight;
    std::optional<TColorFilterSettings> FFilter;
};
