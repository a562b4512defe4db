// Turns rich text (RTF text or a document file) into page bitmaps of a
// region's size. A maker keeps its own rich-text document and a page
// converter: load, lay out for a page size, then take pages one by one or
// all at once. A single-line maker (text regions) lays the text out on one
// line cut into region-wide pages; a multi-line maker (RTF items of picture
// regions) wraps it into pages of the region's height, or into one
// continuous strip. For Word, Excel and HTML items a multi-line maker hands
// the document to the item's TOfficeHandler and gives out its pages.
//
// Threads: a maker is used by one thread at a time, any thread (it touches
// no widget). SafeRtfMaker adds a lock for makers shared between threads.
#pragma once

#include "common/buffers/autofreelist.h"
#include "common/graphics/ledbitmap.h"
#include "common/colour/listricheditledcolor.h"
#include "render/richtext/richtextboxconverter.h"
#include "render/richtext/signolerichedit.h"
#include "render/richtext/vertalignment.h"

#include <QDateTime>
#include <QString>
#include <memory>

class TOfficeHandler;

class RtfMaker
{
public:
    using TPageList = TAutoFreeList<TLedBitmap>;

    // SingleLine is fixed for the maker's life. Flag has no effect (the
    // emptiness check of text regions passes false, every other user true).
    explicit RtfMaker(bool ASingleLine, bool AFlag = true);
    ~RtfMaker();
    RtfMaker(const RtfMaker&) = delete;
    RtfMaker& operator=(const RtfMaker&) = delete;

    // The maker's own document and converter.
    TSignOleRichEdit& Edit() { return FEdit; }
    const TSignOleRichEdit& Edit() const { return FEdit; }
    TRichTextBoxConverter& Converter() { return FConverter; }

    bool SingleLine() const { return FSingleLine; }
    int PageWidth() const { return FPageWidth; }
    int PageHeight() const { return FPageHeight; }
    // Blank width at the end of the last page of continuous single-line text, else 0.
    int LastPageGap() const { return FLastPageGap; }
    // Height of the last page: the page height for multi-line pages, the
    // strip height modulo the page height for continuous multi-line text
    // (the page height when that is 0), 0 for single-line text.
    int LastPageHeight() const { return FLastPageHeight; }
    QString CachedFileName() const { return FCachedFileName; }

    // Stored for the owner; pages are always composed on black.
    void SetBackColor(quint32 Argb);
    // Page count of the last layout.
    int GetPageCount() const { return FPageCount; }

    // Replaces the content with the RTF text (plain text is taken as text;
    // RTF the reader refuses leaves the document empty and is logged),
    // takes the stretch and shift values (pixels) and lays the content out.
    // The maker holds no Office document afterwards, and a later LoadFile
    // always reloads its file. Returns the page count.
    int LoadRtf(const QString& Text, int Width, int Height, bool Continuous, int HorizontalDraw, int VerticalDraw,
                int RtfLinespacing);
    // Takes OfficeHandler (not owned; null for RTF and text files). A
    // multi-line maker with a handler opens the file through it for pages of
    // Width x Height (OfficePage: the page to show, -1 all) and its pages
    // are the handler's. Otherwise the file is loaded into the document
    // unless it is the file loaded last and unchanged since (name and write
    // time); a file that cannot be read is logged and the layout runs on
    // what the document holds. Stretch and shift values stay. Returns the
    // page count.
    int LoadFile(const QString& FileName, int Width, int Height, bool Continuous, int OfficePage = -1,
                 TOfficeHandler* OfficeHandler = nullptr);
    // Lays the content out again for a page size; returns the page count.
    int Layout(int Width, int Height, bool Continuous);

    // Page Index (1-based) of multi-line text as a new bitmap (24-bit RGB,
    // page size) that the caller owns; null outside 1 .. page count.
    // Colors may be null. Throws ELedException for an alignment outside 0..2.
    std::unique_ptr<TLedBitmap> GetPageBitmap(int Index, TVertAlignment VertAlignment, bool Continuous,
                                              const TListRichEditLedColor* Colors, bool TilePatterns);
    // Page Index of single-line text (the line is always one strip, whatever
    // Continuous says); null outside 1 .. page count.
    std::unique_ptr<TLedBitmap> GetLinePageBitmap(int Index, TVertAlignment VertAlignment, bool Continuous,
                                                  const TListRichEditLedColor* Colors, bool TilePatterns);
    // Every page in order (a page that cannot be had is a null entry); sets
    // the vertical stretch first. The caller owns the list.
    std::unique_ptr<TPageList> GetPages(TVertAlignment VertAlignment, bool Continuous,
                                        const TListRichEditLedColor* Colors, bool TilePatterns, int VerticalDraw);
    // Every page of single-line text; the vertical stretch is not touched.
    std::unique_ptr<TPageList> GetLinePages(TVertAlignment VertAlignment, bool Continuous,
                                            const TListRichEditLedColor* Colors, bool TilePatterns);

    // Single-line: the text holds nothing but blanks and control characters.
    // Multi-line: the document has no text.
    bool IsEmpty() const;

private:
    int DoLayout(int Width, int Height, bool Continuous);
    void StripTrailingLineBreaks();
    bool IsOfficeItem() const { return !FSingleLine && FOfficeHandler; }

    TSignOleRichEdit FEdit;
    TRichTextBoxConverter FConverter;
    TOfficeHandler* FOfficeHandler = nullptr;
    bool FSingleLine;
    int FPageWidth = 0;
    int FPageHeight = 0;
    int FPageCount = 0;
    int FLastPageGap = 0;
    int FLastPageHeight = 0;
    QString FCachedFileName;
    QDateTime FCachedFileTime;
};
