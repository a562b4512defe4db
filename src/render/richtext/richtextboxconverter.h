// Cuts the content of a rich-text document (TSignOleRichEdit) into pages of a
// region's size and draws those pages into page images with the LED colour
// runs of the region: multi-line pages (text wraps at the region width, pages
// of the region height), a continuous tall strip cut into region-high slices,
// and single-line text as one wide strip cut into region-wide pages. Each
// laid-out page is a TRtfPageInfo of Pages.
//
// The text is formatted at 96 dpi with pixel fonts without anti-aliasing
// (TRichTextFormatter), so every dot of a page is text or background. Page
// geometry is kept in twips as a word processor's format range does:
// pixels -> twips truncates px * 1440 / Dpi, twips -> pixels truncates
// tw * Dpi / 1440 (at 96 dpi 1 pixel is 15 twips).
//
// A layout takes a snapshot of the document; rendering draws from that
// snapshot and never changes the document (the colour runs give the LED
// colours, the strike-out marker is not drawn for characters of a run).
// Page images are 24-bit RGB, page width x page height, cached in the page
// list until the next layout. The renderers hand out the cached image itself
// (implicitly shared: a page is held once however many hold it; whoever
// draws on it draws on a copy of its own). Pages are composed in a 32-bit
// work picture the converter keeps between pages.
//
// A page that cannot be drawn (a work picture above MaxWorkPixels, memory
// exhausted) is tried MaxDrawAttempts times; then a blank page is returned,
// nothing is cached and the failure is written to the text log.
//
// Threads: a converter is used by one thread at a time (any thread).
#pragma once

#include "common/buffers/autofreelist.h"
#include "common/colour/listricheditledcolor.h"
#include "render/richtext/richtextformatter.h"
#include "render/richtext/rtfpageinfo.h"
#include "render/richtext/vertalignment.h"

#include <QHash>
#include <QImage>
#include <climits>
#include <functional>
#include <memory>

class TSignOleRichEdit;

class TRichTextBoxConverter
{
public:
    // A format range: the characters StartPos .. EndPos - 1 (EndPos -1 = to
    // the end) in a rectangle in twips.
    struct TFormatRange
    {
        int StartPos = 0;
        int EndPos = -1;
        int Left = 0;
        int Top = 0;
        int Right = 0;
        int Bottom = 0;
    };

    static constexpr int MaxDrawAttempts = 3;

    // Pages of the last layout (owned, with their images).
    TAutoFreeList<TRtfPageInfo> Pages;
    // Counting mode of LayoutPages (used by LayoutLine): pages are kept and
    // only lines are counted.
    bool KeepPages = false;
    // Background colour set by the owner (ARGB); pages are always composed on black.
    quint32 BackColor = 0xFF000000u;
    // Resolution of the twip conversions.
    float Dpi = 96.0f;
    // Measured width of single-line text without stretch, pixels.
    int TextWidth = 0;
    // Region-wide pages of single-line text before the horizontal stretch.
    int LinePageCount = 0;
    // Horizontal stretch of single-line text: 2 x this is added to its width (pixels).
    int HorizontalDraw = 0;
    // Vertical stretch: the content grows (shrinks) by 2 x this many rows, centred.
    int VerticalDraw = 0;
    // Vertical shift of single-line text: positive moves it up (pixels).
    int RtfLinespacing = 0;
    // Largest work picture a render may make, in dots; larger ones fail.
    qint64 MaxWorkPixels = qint64(1) << 27;

    TRichTextBoxConverter() = default;
    TRichTextBoxConverter(const TRichTextBoxConverter&) = delete;
    TRichTextBoxConverter& operator=(const TRichTextBoxConverter&) = delete;

    static int PixelsToTwips(int Pixels, float ADpi);
    static int TwipsToPixels(int Twips, float ADpi);

    // Drops the document snapshots; the next use takes a new one.
    void ClearFormatCache();
    // The tallest page of the page list; 0 without pages.
    int GetMaxPageHeight() const;

    // The format range of a bitmap BitmapWidth x BitmapHeight: rectangle
    // (0, Y, width, height) in twips. Y is 0 without PageInfo; with it the
    // page is placed by its alignment (the tallest page height when
    // UseMaxHeight, else its own): top 0, centre (bitmap height - C) / 2,
    // bottom bitmap height - C. Throws ELedException
    // "TextVerticalAlignment不存在的值。" for an alignment outside 0..2.
    TFormatRange BuildFormatRange(int BitmapWidth, int BitmapHeight, float ADpi, int StartPos, int EndPos,
                                  const TRtfPageInfo* PageInfo) const;

    // Width in pixels of the characters StartPos .. EndPos - 1 of Edit laid
    // on one line as drawn (character spacing and the lean of a last italic
    // character included); 0 for an empty range. Takes a new snapshot.
    int MeasureTextWidth(const TSignOleRichEdit& Edit, int Width, int Height, int StartPos, int EndPos);

    // Pages of multi-line text Width x Height (SingleLine: one line per page,
    // paragraph breaks laid as blanks). Continuous: a strip of the whole text
    // cut into pages; Extra gets the blank width of the last strip page
    // (single-line) or the height of the last page (multi-line) when it is 0
    // on entry; otherwise 0 (single-line) or Height. Width or Height below 1:
    // 0 pages, nothing changes. Returns the page count (line count in
    // counting mode).
    int LayoutPages(const TSignOleRichEdit& Edit, int Width, int Height, bool SingleLine, bool Continuous,
                    int& Extra);
    // Region-wide pages of single-line text: as many pages of Width as the
    // text (plus 2 x HorizontalDraw) needs, at least one. Paragraph breaks
    // are laid as blanks. Sets TextWidth and LinePageCount.
    int LayoutLine(const TSignOleRichEdit& Edit, int Width, int Height, bool Continuous, int& Extra);

    // Page Index (1-based) of multi-line text as a W x H image, or a null
    // image when Index is outside 1 .. page count. A page rendered before is
    // returned from the cache whatever the other arguments. Runs may be null.
    // Throws ELedException for an alignment outside 0..2.
    QImage RenderPage(const TSignOleRichEdit& Edit, int W, int H, int Index, TVertAlignment VertAlignment,
                      bool Continuous, const TListRichEditLedColor* Runs, bool TilePatterns);
    // Page Index of single-line text: the whole text as one strip with the
    // shift and stretch values, cut into W-wide pages. A page is drawn from
    // the characters of the line that reach its columns; with a horizontal
    // stretch, character backgrounds or stretched (untiled) patterns the
    // whole strip is drawn and every page cached at once.
    QImage RenderLinePage(const TSignOleRichEdit& Edit, int W, int H, int Index, TVertAlignment VertAlignment,
                          const TListRichEditLedColor* Runs, bool TilePatterns);

private:
    // A character range with the LED colour it is drawn in; without colour
    // only the marker is taken off.
    struct TColorItem
    {
        int Start = 0;
        int End = 0;
        bool HasColor = false;
        TSignLedColor Color;
    };
    using TPageImages = QList<QPair<int, QImage>>; // page index (0-based), image

    const TRichTextFormatter& Formatter(const TSignOleRichEdit& Edit, bool SingleLine);
    TRichTextFormatter::TResult FormatRange(const TRichTextFormatter& Formatter, TFormatRange& Range,
                                            QImage* Target,
                                            const QList<TRichTextFormatter::TColorOverride>& Overrides) const;
    // The colour items of the runs over From .. To - 1; a run with a colour
    // per character gives items only for the characters CharFrom .. CharTo - 1.
    static QList<TColorItem> ColorItems(const TListRichEditLedColor* Runs, int From, int To,
                                        int CharFrom = INT_MIN, int CharTo = INT_MAX);
    static bool HasPattern(const TListRichEditLedColor* Runs);
    void ReleaseLargeWork();
    static QList<TRichTextFormatter::TColorOverride> Overrides(const QList<TColorItem>& Items);
    // Paints the pattern colours of Items onto their white glyphs in Bitmap.
    // Bitmap shows the columns from WindowLeft on of a drawing whose extent
    // is Drawing (both in the drawing's columns); a segment outside Drawing
    // is left out.
    void PaintPatterns(QImage& Bitmap, const TRichTextFormatter& Formatter,
                       const TRichTextFormatter::TResult& Drawn, int OffsetY, const QList<TColorItem>& Items,
                       bool TilePatterns, int WindowLeft, const QRect& Drawing) const;
    // The height of the characters Start .. End - 1 laid on one line (kept until the next layout).
    int SegmentHeight(const TRichTextFormatter& Formatter, int Start, int End) const;
    // A work picture of Width x Height dots, black unless Cleared is false
    // (then the caller writes every dot).
    QImage NewWorkPicture(int Width, int Height, bool Cleared = true) const;
    // The kept work picture, Width x Height, black.
    QImage& WorkPicture(int Width, int Height);
    static void CheckAlignment(TVertAlignment VertAlignment);
    QImage RenderWithRetries(int Index, int W, int H, const std::function<TPageImages()>& Render);
    TPageImages RenderPageOnce(const TRichTextFormatter& Formatter, int W, int H, int Index,
                               TVertAlignment VertAlignment, bool Continuous, const TListRichEditLedColor* Runs,
                               bool TilePatterns);
    TPageImages RenderLinePageOnce(const TSignOleRichEdit& Edit, const TRichTextFormatter& Formatter, int W, int H,
                                   int Index, TVertAlignment VertAlignment, const TListRichEditLedColor* Runs,
                                   bool TilePatterns);
    // One page of single-line text drawn from the part of the line it shows.
    TPageImages RenderLineWindowOnce(const TSignOleRichEdit& Edit, const TRichTextFormatter& Formatter, int W,
                                     int H, int Index, TVertAlignment VertAlignment,
                                     const TListRichEditLedColor* Runs);
    void AppendCopiesOfFirstPage(int Count);

    const TSignOleRichEdit* FSource = nullptr;
    std::unique_ptr<TRichTextFormatter> FSingleLine;
    std::unique_ptr<TRichTextFormatter> FMultiLine;
    mutable QHash<quint64, int> FSegmentHeights;
    // The 32-bit picture pages are composed in, kept between pages.
    QImage FWork;
};
