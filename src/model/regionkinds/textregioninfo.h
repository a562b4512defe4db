// A text region (type 0): one rich text, written in the region's rich-text
// editor, with LED colour runs for its characters. A single-line renderer
// (RtfMaker) lays the text out in one line over pages the size of the
// region's content area; the editor shows the current page over the region
// background, and the preview plays all pages. A text that scrolls
// continuously (display mode 3 to the left or 2 to the right, with
// ContinuousLeft) becomes a seamless band of pages. Stored in one row of
// TextRegionParams; the colour runs live in a colour file next to the project.
//
// Files: ColorFile is absolute in memory and relative to the project folder
// in the row when it lies in it. A colour file that cannot be read or is
// damaged is logged and gives no colour runs; the region keeps why
// (UnreadColorFile) and its name, which saves keep as well.
//
// Threads: everything runs on the user-interface thread, including the
// rendering (the renderer works on its own hidden document). The preview's
// frame thread only copies pages that BuildFrames rendered.
#pragma once

#include "common/colour/listricheditledcolor.h"
#include "model/regions/regioninfo.h"
#include "model/regions/regioncolorfile.h"
#include "model/regionkinds/rtfinfo.h"

#include <QString>
#include <algorithm>
#include <memory>

class TProjectDatabase;
template <class T>
class TTableRows;

class RtfMaker;
class TSignOleRichEdit;

class TTextRegionInfo : public TRegionInfo
{
public:
    using TRegionInfo::UpdateFromEditor;

    // The largest stretch or shift in dots (either sign) the three drawing
    // numbers take; setters clamp to it and a row beyond it is not loaded.
    static constexpr qint32 MaxDrawDots = 1024;

    // The common region construction (see TRegionInfo), then a single-line
    // renderer on the screen background colour, alignment left and
    // vertically centred, no colour runs, the three drawing numbers 0 and
    // the display mode 3.
    TTextRegionInfo(QObject* AOwner, const TRegionBaseInfo* ABaseInfo, qint32 AMaxWidth,
                    qint32 AMaxHeight);
    ~TTextRegionInfo() override;
    // The region's notifier, also for its alignment.
    void SetNotifier(TProjectNotifier* ANotifier) override;

    // Fields --------------------------------------------------------------------
    // The colour file of the runs; absolute after a save or load; empty when
    // the runs have no file.
    QString ColorFile() const { return FColorFile; }
    void SetColorFile(const QString& AValue) { FColorFile = AValue; }
    // The LED colour runs of the text (owned).
    TListRichEditLedColor& Colors() { return FColors; }
    const TListRichEditLedColor& Colors() const { return FColors; }
    // Why the runs of the colour file named are not in Colors, for the user,
    // naming the file (TRegionColorFile::Load): it could not be read or is
    // damaged, in the words of the language in force now, whichever was in
    // force at the load. Empty when it was loaded, when none is named, and
    // when the text has been given runs anew since.
    QString UnreadColorFile() const { return FColors.IsEmpty() ? FColorFileUnread.Text() : QString(); }
    // The runs of ASource and what it knows of its colour file's load (its
    // name comes with the rows): for a copy that reads no files.
    void CopyColorsFrom(const TTextRegionInfo& ASource);
    // No colour file any more, and nothing unread: a copy writes its own.
    void ForgetColorFile();
    // Set at the end of the constructor; Repaint does nothing before.
    bool ContentReady() const { return FContentReady; }
    // The region's renderer and its last layout (owned), made on first use:
    // a region read from a project holds none until it is laid out.
    RtfMaker& Maker() const;
    // The RTF text, as last taken from the editor or loaded.
    QString Rtf() const { return FRtf; }
    // The editor's plain text (empty after a load): whether there is
    // anything to draw before the first layout.
    QString PlainText() const { return FPlainText; }
    // Vertical shift of the line in dots (positive: up). Store only (no
    // event); the editor follows with UpdateFromEditor.
    qint32 RtfLinespacing() const { return FRtfLinespacing; }
    void SetRtfLinespacing(qint32 AValue) { FRtfLinespacing = ClampDraw(AValue); }
    // Vertical stretch in dots (each of top and bottom). Store only.
    qint32 VerticalDraw() const { return FVerticalDraw; }
    void SetVerticalDraw(qint32 AValue) { FVerticalDraw = ClampDraw(AValue); }
    // Horizontal stretch in dots (each of left and right). Store only.
    qint32 HorizontalDraw() const { return FHorizontalDraw; }
    void SetHorizontalDraw(qint32 AValue) { FHorizontalDraw = ClampDraw(AValue); }
    // What the current pages were laid out from.
    QString LaidOutRtf() const { return FLaidOut.Rtf; }
    qint32 LaidOutLinespacing() const { return FLaidOut.Linespacing; }
    // How often the text was laid out (for the editor's and tests' checks).
    int LayoutCount() const { return FLayoutCount; }
    // Horizontal (0 left, 1 right, 2 centre) and vertical (TVertAlignment)
    // alignment (owned). It announces its changes as the region.
    TRtfInfo* RtfInfo() const { return FRtfInfo.get(); }

    // Continuous scrolling ----------------------------------------------------------
    // The stored flag: with display mode 3 to the left, with mode 2 to the right.
    bool ContinuousLeft() const { return FContinuousLeft; }
    bool GetContinuousLeft() const override { return FContinuousLeft; }
    // Nothing when unchanged; else stores it, fires a change event and lays the
    // text out again (UpdateFromEditor(nullptr)).
    void SetContinuousLeft(bool AValue) override;
    // True when the display mode is 2 or 3 and ContinuousLeft is set.
    bool IsContinuous() const override;

    // Texts and colours -----------------------------------------------------------
    // True when the text has nothing to show: laid out on a renderer of its
    // own, it holds no character but blanks and control characters.
    bool IsEmpty() const;
    // Takes over the editor: its RTF (a change event when it differs from Rtf) and
    // plain text, then the layout and Repaint as UpdateFromEditor(nullptr).
    void UpdateFromEditor(const TSignOleRichEdit& AEditor);
    // Fires a change event, reads the editor's LED colour runs into Colors (with
    // the screen's colour mode and grey code) and gives random runs their
    // colours (FillRandomColors).
    void ReadColorsFromEditor(const TSignOleRichEdit& AEditor);
    // A new random colour per character of every random run, from the
    // screen's palette (single colour without a screen).
    void FillRandomColors();
    // Colors := the runs of the colour file (absolute name), then
    // FillRandomColors. No file name gives no runs; a file that cannot be
    // read or is damaged gives no runs, is logged and kept as UnreadColorFile.
    void LoadColorFile();
    // Writes Colors to ColorFile, or, when there is none yet, to a new file
    // "<tick count>.clr" in the project folder (never over an existing
    // file). ColorFile becomes the absolute name when the file now exists,
    // else empty: an empty list stores no file. A colour file whose runs
    // were not loaded keeps its name and stays as it is; runs given anew go
    // to a new file (TRegionColorFile::Save). A failed write is logged and
    // throws EColorFileError.
    void SaveColorFile() const;

    // The seamless band of a continuous text: the number of pages of Width
    // dots to append to a text of ALength dots whose last page leaves AGap
    // dots blank, so that the band's end meets its start as closely as
    // possible. 0 for a gap or length that is not positive.
    static int ExtraBandPages(int AGap, int AWidth, int ALength);

    // Virtual operations --------------------------------------------------------------
    // Shows page APage when it differs from CurrentPage and lies in
    // 1..PageCount, with a repaint; otherwise nothing.
    void SetCurrentPage(qint32 APage) override;
    // Renders every page over the region background into the page list; a
    // continuous text becomes a seamless band (scrolling to the right: in
    // reverse order, as are the pages of every text in display mode 2).
    void BuildFrames() override;
    // The background and the current page (black is transparent) into the
    // view's content bitmap.
    void Repaint() override;
    // The next rendered page, cycling for ever; null without pages.
    std::unique_ptr<TLedBitmap> NextPreviewFrame(void* ASender, int APartIndex) override;
    // Lays the stored text out again when anything it is made from changed
    // (text, content size, continuity, the three drawing numbers, vertical
    // alignment, colour runs), while the region is resized, for an empty
    // text, or with ForceLayout; then Repaint. A QObject source is not a
    // rich-text document: the editor passes its document through the
    // overload above.
    void UpdateFromEditor(QObject* ASource) override;
    // A copy through the database. The copy keeps the colour runs but not
    // the colour file's name, so that its next save writes a file of its own.
    std::unique_ptr<TRegionInfo> Clone(TProjectDatabase& ADb) const override;
    // Deletes the TextRegionParams row, then the common rows (errors swallowed).
    void DeleteFromDatabase(TProjectDatabase& ADb, qint32 AParamsId) override;

    // Writes the colour file (SaveColorFile; not for a database without side
    // files), then inserts the common rows and the TextRegionParams row under
    // a new ID; statement errors propagate (ESqlError).
    void SaveToDatabase(TProjectDatabase& ADb, qint32 ARegionParamsId) const override;
    // Reads the common rows and the TextRegionParams row (a missing row, or
    // a missing, NULL or out-of-range column, keeps the value the region
    // had), then loads the colour file in any case (not for a database
    // without side files). No layout happens here.
    void LoadFromDatabase(TProjectDatabase& ADb, qint32 ARegionParamsId) override;

private:
    static qint32 ClampDraw(qint32 AValue) { return std::clamp(AValue, -MaxDrawDots, MaxDrawDots); }

    // What a layout is made from.
    struct TLayoutKey
    {
        QString Rtf;
        qint32 Linespacing = 0;
        int Width = -1;
        int Height = -1;
        bool Continuous = false;
        qint32 HorizontalDraw = 0;
        qint32 VerticalDraw = 0;
        quint8 VertAlignment = 0;
        bool operator==(const TLayoutKey&) const = default;
    };
    TLayoutKey CurrentLayoutKey() const;
    // The content size in dots (the inner rectangle, at least 1 × 1).
    QSize LayoutSize() const;
    // Page APage of the current layout, rendered with the region's colours
    // and alignment; null outside the pages.
    std::unique_ptr<TLedBitmap> RenderPage(int APage) const;
    // APage over the region background, as a new page of its size.
    std::unique_ptr<TLedBitmap> ComposePage(const TLedBitmap& APage) const;

    // A save records where the colour file went (SaveToDatabase is const).
    mutable QString FColorFile;
    // Why the runs of FColorFile were not loaded; empty when they were, or
    // once a save wrote runs of the region's own.
    mutable TRegionColorFile::TUnread FColorFileUnread;
    // The runs may be re-randomised and reloaded; a new list means the pages
    // must be rendered again.
    TListRichEditLedColor FColors;
    mutable std::unique_ptr<RtfMaker> FMaker;
    // The background colour the renderer is made with (the screen's when
    // the region was made).
    quint32 FMakerBackColor = 0;
    bool FColorsChanged = true;
    bool FContentReady = false;
    QString FRtf;
    qint32 FRtfLinespacing = 0;
    qint32 FVerticalDraw = 0;
    qint32 FHorizontalDraw = 0;
    TLayoutKey FLaidOut;
    int FLayoutCount = 0;
    QString FPlainText;
    std::unique_ptr<TRtfInfo> FRtfInfo;
    bool FContinuousLeft = false;

    // The columns of a TextRegionParams row.
    static const TTableRows<TTextRegionInfo>& Rows();
};
