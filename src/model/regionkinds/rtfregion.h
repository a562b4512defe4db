// One item of a picture region: a small document the region shows in turn
// with the others (an RTF text, a picture, a GIF animation, a picture of the
// built-in library, a Word document, an Excel workbook or a table). The item
// keeps its own display settings (entry mode, stay time, speed, jump dots,
// continuous upward scrolling), which the region's display info reads and
// writes while the item is current, its file, the LED colour runs of its
// text, how an Office page is fitted, and the preview pages the region
// rendered for it. Each kind is a subclass that sets RtfType.
//
// Files: FileName is absolute, or relative to the project folder (as in the
// rows); GetFullFileName gives the absolute name. An item that owns its files
// (OwnsFile) has them deleted when it leaves its region's item list.
//
// Threads: the user-interface thread, except the preview pages, which the
// preview's frame thread copies (PagesCount, CopyOfPage are guarded).
#pragma once

#include "common/buffers/autofreelist.h"
#include "common/graphics/ledbitmap.h"
#include "common/colour/listricheditledcolor.h"
#include "effects/transitions/animatetype.h"
#include "model/project/projectnotifier.h"
#include "model/regions/regioncolorfile.h"
#include "model/regions/regionsettingsowner.h"

#include <QString>
#include <QtGlobal>
#include <memory>
#include <mutex>
#include <vector>

class TOfficeHandler;
class TPictureRegionInfo;
class TRtfInfo;

class TRtfRegion : public IRegionDisplayItem
{
public:
    // The kinds (RtfType); 4, 7, 8 and 9 have no class.
    static constexpr quint8 TypeRtf = 0;
    static constexpr quint8 TypePicture = 1;
    static constexpr quint8 TypeGif = 2;
    static constexpr quint8 TypeSystem = 3;
    static constexpr quint8 TypeWord = 5;
    static constexpr quint8 TypeExcel = 6;
    static constexpr quint8 TypeGrid = 10;

    // How a page of an RTF, Word or Excel item is drawn into the region.
    static constexpr qint32 FitNone = 0;   // as it is
    static constexpr qint32 FitStretch = 1;
    static constexpr qint32 FitWidth = 2;  // the region's width, proportions kept
    static constexpr qint32 FitHeight = 3; // the region's height, proportions kept

    // The display mode of the continuous upward scroll (with ContinuousTop).
    static constexpr qint32 ModeMoveUp = 5;

    // An item of kind ARtfType of the region AOwner (not owned; may be null
    // for an item on its own): display mode 5, speed 1, stay time 0, jump
    // dots 0, no continuous scroll, no colour runs, no pages, its own Office
    // handler. The subclasses pass their kind.
    TRtfRegion(quint8 ARtfType, TPictureRegionInfo* AOwner);
    ~TRtfRegion() override;
    TRtfRegion(const TRtfRegion&) = delete;
    TRtfRegion& operator=(const TRtfRegion&) = delete;

    // Fields -------------------------------------------------------------------
    quint8 RtfType() const { return FRtfType; }
    quint8 GetRtfType() const { return FRtfType; }
    TPictureRegionInfo* Owner() const { return FOwner; }

    // The colour file of the LED colour runs: absolute after a save or load;
    // empty when the runs have no file.
    QString ColorFile() const { return FColorFile; }
    void SetColorFile(const QString& AValue) { FColorFile = AValue; }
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
    void CopyColorsFrom(const TRtfRegion& ASource);
    // No colour file any more, and nothing unread: a copy writes its own.
    void ForgetColorFile();

    // The stored stay time in seconds (GetDisplayDelay is the one in force).
    qint32 DisplayDelay() const { return FDisplayDelay; }
    // Number of content pages, set when the preview pages are rendered.
    qint32 PageCount() const { return FPageCount; }
    void SetPageCount(qint32 AValue) { FPageCount = AValue; }
    // The item's file: absolute, or relative to the project folder. For a
    // library picture its name "<text>_<category>_<index>".
    QString FileName() const { return FFileName; }
    void SetFileName(const QString& AValue) { FFileName = AValue; }
    // The item's files belong to it and are deleted with it.
    bool OwnsFile() const { return FOwnsFile; }
    void SetOwnsFile(bool AValue) { FOwnsFile = AValue; }
    // The item shows AFileName from now on, a file made for it in the
    // project folder: it owns that file (until the project is saved, so that
    // the file goes with an item deleted or a project left unsaved) and a
    // change event fires. The file it showed until now stays as it is.
    void TakeOwnFile(const QString& AFileName);
    // Vertical stretch in dots given to the RTF renderer; store only.
    qint32 VerticalDraw() const { return FVerticalDraw; }
    void SetVerticalDraw(qint32 AValue) { FVerticalDraw = AValue; }
    // Always 0 for items (written to the row, never read).
    qint32 HorizontalDraw() const { return 0; }
    // Renders the pages of a Word or Excel item (owned, never null).
    TOfficeHandler* OfficeHandler() const { return FOfficeHandler.get(); }
    qint32 FitMode() const { return FFitMode; }
    // Stores the value and fires a change event.
    void SetFitMode(qint32 AValue);
    // Colours inverted after drawing.
    bool Inverted() const { return FInverted; }
    void SetInverted(bool AValue) { FInverted = AValue; }
    // Horizontal and vertical alignment of RTF, Word and Excel items (owned);
    // null for the other kinds.
    TRtfInfo* RtfInfo() const { return FRtfInfo.get(); }

    // Where the item announces Settings (its picture region's target).
    const TChangeTarget& ChangeTarget() const { return FChangeTarget; }
    void SetChangeTarget(const TChangeTarget& ATarget) { FChangeTarget = ATarget; }

    // Preview pages, shared with the frame thread ---------------------------------
    int PagesCount() const;
    // A copy of page AIndex (0-based); null outside the list.
    std::unique_ptr<TLedBitmap> CopyOfPage(int AIndex) const;
    // Replaces every page by APages (the item takes them over).
    void SetPages(std::vector<std::unique_ptr<TLedBitmap>> APages);
    void ClearPages();

    // Display settings (IRegionDisplayItem) --------------------------------------
    int DisplayModeIndex() const override { return FDisplayModeIndex; }
    // Nothing when unchanged; else stores it, and when the value is 5 with
    // ContinuousTop set the alignment becomes top, the stay time 0 and the
    // region lays its content out again. No event.
    void SetDisplayModeIndex(int AValue) override;
    int DisplaySpeed() const override { return FDisplaySpeed; }
    void SetDisplaySpeed(int AValue) override { FDisplaySpeed = AValue; }
    // 0 while the item scrolls up continuously, else the stored stay time.
    int GetDisplayDelay() const override;
    void SetDisplayDelay(int AValue) override { FDisplayDelay = AValue; }
    int TiaoDian() const override { return FTiaoDian; }
    void SetTiaoDian(int AValue) override { FTiaoDian = AValue; }
    bool ContinuousTop() const override { return FContinuousTop; }
    // Nothing when unchanged; else stores it (switched on in mode 5: the
    // alignment becomes top and the stay time 0), the region lays its content
    // out again and a change event fires.
    void SetContinuousTop(bool AValue) override;
    // Display mode 5 and ContinuousTop.
    bool IsContinuousTop() const override;

    // Kind ---------------------------------------------------------------------------
    // True for a GIF item and for a library picture of a GIF category: the
    // preview plays such items frame by frame.
    virtual bool IsAnimated() const;
    // 52 (continuous upwards) when IsContinuousTop, else the display-mode
    // table's transition of DisplayModeIndex.
    AnimateType GetAnimateType() const;
    // True for the kinds the region's RTF renderer lays out (RTF, Word, Excel).
    bool UsesRtfMaker() const { return FRtfType == TypeRtf || IsOfficeItem(); }
    bool IsOfficeItem() const { return FRtfType == TypeWord || FRtfType == TypeExcel; }

    // Files ----------------------------------------------------------------------------
    // FileName made absolute in the project folder.
    QString GetFullFileName() const;
    // The picture of a table item: GetFullFileName followed by ".bmp".
    QString GetGridBitmapFileName() const;
    // Whether an item other than AItem, of any region, names AFileName as
    // its file (both compared as absolute paths): a file that another item
    // shows is never deleted with AItem. Every living item counts.
    static bool FileNamedByOthers(const TRtfRegion& AItem, const QString& AFileName);
    // Why the item's content cannot be read, for the user, naming the file:
    // a file that is missing, no regular file or cannot be opened, a picture
    // (a table's too) its header refuses (TPictureFileCheck::CheckHeader), a
    // library picture the library does not hold. A table whose picture is
    // missing counts by its table file, from which the picture is made again.
    // Pictures are judged without decoding them, so that a project opens
    // quickly: empty when nothing there tells. With ADecodeFailed (what was
    // made of the item showed that its content did not decode) a picture
    // whose header looks whole is named as damaged, and a table by its
    // picture alone.
    QString UnreadableReason(bool ADecodeFailed = false) const;

    // Colours ---------------------------------------------------------------------------
    // Colors := the runs of the colour file, then FillRandomColors. No file
    // name gives no runs; a file that cannot be read or is damaged gives no
    // runs, is logged and kept as UnreadColorFile.
    void LoadColorFile();
    // Writes Colors to ColorFile, or, when there is none yet, to a new file
    // "<tick count>.clr" in the project folder. ColorFile becomes the
    // absolute name when the file now exists, else empty: an empty list
    // stores no file. A colour file whose runs were not loaded keeps its
    // name and stays as it is; runs given anew go to a new file
    // (TRegionColorFile::Save). A failed write is logged and throws
    // EColorFileError.
    void SaveColorFile() const;
    // A new random colour per character of every random run, from the palette
    // of the region's screen (single colour without one).
    void FillRandomColors();

protected:
    // For the kinds with an alignment: HorzAlignment 0, VertAlignment 1.
    void CreateRtfInfo();
    void DoChange();

private:
    void UpdateOwner();

    TPictureRegionInfo* const FOwner;
    const quint8 FRtfType;
    mutable QString FColorFile;
    // Why the runs of FColorFile were not loaded; empty when they were, or
    // once a save wrote runs of the item's own.
    mutable TRegionColorFile::TUnread FColorFileUnread;
    TListRichEditLedColor FColors;
    qint32 FDisplayModeIndex = ModeMoveUp;
    qint32 FDisplayDelay = 0;
    qint32 FDisplaySpeed = 1;
    qint32 FTiaoDian = 0;
    bool FContinuousTop = false;
    qint32 FPageCount = 1;
    QString FFileName;
    bool FOwnsFile = false;
    qint32 FVerticalDraw = 0;
    std::unique_ptr<TOfficeHandler> FOfficeHandler;
    qint32 FFitMode = FitNone;
    bool FInverted = false;
    std::unique_ptr<TRtfInfo> FRtfInfo;
    TChangeTarget FChangeTarget;

    mutable std::mutex FPagesLock;
    TAutoFreeList<TLedBitmap> FPages;
};
