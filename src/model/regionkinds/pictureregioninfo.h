// A picture region (type 1): a sequence of items shown one after the other,
// each a small document with display settings of its own (TRtfRegion): an
// RTF text, a picture, a GIF animation, a picture of the built-in library, a
// Word document, an Excel workbook or a table. The region's display info
// reads and writes the settings of the current item.
//
// The region loads the current item into its renderers (LoadCurrentItem),
// draws its current page for the editor (Repaint, DrawContent), renders the
// preview pages of every item (BuildFrames) and hands them to the player item
// after item (NextPreviewFrame); each item enters with its own transition,
// speed and stay time. RTF, Word and Excel items are laid out by the region's
// multi-line RtfMaker (Word and Excel through the item's Office handler),
// pictures and animations are fitted by ImageMaker, tables are cut into pages
// from their picture file (".bmp", rebuilt from the table file when missing).
//
// Rows: PictureRegionList (the list ID) and one PictureRegionParams row per
// item; file names in rows are relative to the project folder when they lie
// in it.
//
// Failures: a missing or unreadable item file is written to the log and the
// item shows nothing (one page of background); it stays in the region.
// UnreadableItems names such items for the user.
//
// Threads: everything runs on the user-interface thread, except the player's
// page callback NextPreviewFrame, which runs on the frame thread and only
// copies preview pages that BuildFrames rendered. The item list is guarded
// against it (an item is never freed while the frame thread uses it), the
// current item index is atomic. Office documents: the editor's view opens
// them in the background and lays the item out again when its pages are
// there; BuildFrames converts them where it is called and waits for them.
#pragma once

#include "common/buffers/autofreelist.h"
#include "common/graphics/ledbitmap.h"
#include "model/regions/regioninfo.h"
#include "model/regionkinds/rtfregionlist.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <mutex>

class TProjectDatabase;
template <class T>
class TTableRows;

class RtfMaker;
class TSignOleRichEdit;

class TPictureRegionInfo : public TRegionInfo
{
public:
    using TRegionInfo::UpdateFromEditor;
    using TPageList = TAutoFreeList<TLedBitmap>;

    // The common region construction (see TRegionInfo), then an empty item
    // list, a multi-line renderer on the screen background colour, no current
    // item, the display mode 5 and jump dots 0.
    TPictureRegionInfo(QObject* AOwner, const TRegionBaseInfo* ABaseInfo, qint32 AMaxWidth,
                       qint32 AMaxHeight);
    // Stops the preview, then frees the renderer and the items (owned files
    // are deleted, see TRtfRegionList), the item picture and the table pages.
    ~TPictureRegionInfo() override;
    // The region's notifier, also for its items and their alignments.
    void SetNotifier(TProjectNotifier* ANotifier) override;

    // Fields -------------------------------------------------------------------------
    // Re-entry guards of UpdateFromEditor and LoadCurrentItem.
    bool Updating() const { return FUpdating; }
    bool Loading() const { return FLoading; }
    // The picture of the current library or table item (empty when none).
    const TLedBitmap& ItemPicture() const { return FItemPicture; }
    // Index of the current item; -1 for none. Moved by the preview too.
    qint32 CurrentItemIndex() const { return FCurrentItemIndex.load(); }
    // The items in showing order (owned). Add and remove them through
    // AddItem and DeleteCurrentItem: the preview reads the list.
    const TRtfRegionList& Items() const { return FItems; }
    // The multi-line renderer of RTF, Word and Excel items (owned).
    RtfMaker& Maker() const { return *FMaker; }
    // The pages of the current table item; null when it has none.
    const TPageList* TablePages() const { return FTablePages.get(); }
    // Index of the table item whose picture the table editor is delivering.
    qint32 TableEditIndex() const { return FTableEditIndex; }

    // Items ----------------------------------------------------------------------------
    // The number of items.
    int GetItemCount() const override;
    // The item at CurrentItemIndex; null when the index is outside the list.
    TRtfRegion* GetCurrentItem() const;
    // Nothing when unchanged; else stores it and lays the content out again
    // (UpdateFromEditor(nullptr)).
    void SetCurrentItemIndex(qint32 AIndex);
    // A new item of kind ARtfType (TRtfRegion::Type*) for AFileName (for a
    // library picture its name "<text>_<category>_<index>"), appended and
    // made current. It takes the display mode, stay time and speed in force
    // (those of the item that was current, if any); jump dots stay 0. The
    // region's a change event fires; with ARefresh the content is laid out again.
    // Null, and nothing changes, for a kind without a class (4, 7, 8, 9, ...).
    TRtfRegion* AddItem(quint8 ARtfType, const QString& AFileName, bool AOwnsFile, bool ARefresh);
    // A picture or GIF item (TRtfRegion::TypePicture, TypeGif) for the
    // user's file AFileName, added as AddItem does with the content laid out
    // again, whose first frame the caller decoded already (AFirstFrame, as
    // TPictureFileCheck gives it): the load takes that frame instead of
    // decoding the file again. Null as AddItem.
    TRtfRegion* AddPictureItem(quint8 ARtfType, const QString& AFileName, const QImage& AFirstFrame);
    // Deletes the current item (its owned files go with it); the previous
    // item becomes current, or the new first one when the first was deleted,
    // or none (-1) when no item is left. The view is not reloaded here.
    void DeleteCurrentItem();
    // Swaps the items at AFrom and ATo (both inside the list; otherwise
    // nothing), announces the change and makes the moved item, now at ATo,
    // current with its content laid out again.
    void ExchangeItems(qint32 AFrom, qint32 ATo);
    // With a current item: fires a change event, reads the editor's LED colour
    // runs into the item's Colors (screen colour mode and grey code), then
    // gives random runs their colours.
    void ReadItemColorsFromEditor(const TSignOleRichEdit& AEditor);
    // The kind of an Office document by its file name: an Excel workbook
    // (TypeExcel) when its whole extension is one of the workbook extensions
    // in any case (".xls", ".XLSX"), else a Word document (TypeWord).
    static quint8 OfficeRtfTypeOf(const QString& AFileName);
    // True when there is nothing to send: no items, or only RTF items whose
    // files hold no visible character (a missing file holds none).
    bool IsEmpty() const;
    // Why the items that cannot be read cannot be, in item order, one text
    // each naming the file (TRtfRegion::UnreadableReason, nothing decoded).
    QStringList UnreadableItems() const;

    // Tables ---------------------------------------------------------------------------
    // Runs the table editor (TGridCtrlLib::ShowGridDialog, with the current
    // language file and the screen's colour mode) on table item AIndex, or
    // on every table item when AIndex is -1; the edited table's picture
    // arrives through GridBitmapReceived. With -1 and at least one table
    // item the content is laid out again afterwards. Returns the number of
    // tables whose edit was accepted and whose picture was stored; a
    // cancelled edit, a missing editor and a failure (logged) count nothing.
    // Each failure (a table file that cannot be written, say) is appended
    // to AFailures, when given, as a message for the user naming the file.
    int RefreshGridItems(int AIndex, QStringList* AFailures = nullptr);
    // The table editor's picture: without its first ALeft columns and ATop
    // rows, as a 24-bit BMP under the ".bmp" name of table item
    // TableEditIndex. Throws EGridTableError when there is no such table
    // item or the picture is empty or cannot be written (a partly written
    // file is removed). AA and AB are not used.
    void GridBitmapReceived(const TLedBitmap& ABitmap, int ALeft, int ATop, int AA, int AB);

    // Rendering ---------------------------------------------------------------------------
    // Shows page APage when it differs from CurrentPage and lies in
    // 1..PageCount, with a repaint.
    void SetCurrentPage(qint32 APage) override;
    // Loads the current item again from the model and repaints (guarded:
    // nothing while an update runs). OnBeginUpdate and OnEndUpdate bracket it.
    void UpdateFromEditor(QObject* ASource) override;
    // The same with the RTF text of the rich-text editor for an RTF, Word or
    // Excel item, or with the table editor's picture for a table item.
    void UpdateFromEditor(const TSignOleRichEdit& AEditor);
    void UpdateFromEditor(const TLedBitmap& ATablePicture);
    // Loads the current item into the renderers (guarded: nothing while a
    // load runs): ARtf, when not empty, is the text of an RTF item in place
    // of its file; ATablePicture, when given, the new picture of a table
    // item; AFirstFrame, when given, the first frame of a picture or GIF
    // item's file, decoded already. A picture or GIF item's file is decoded
    // here once, and the drawing takes what was decoded. Sets PageCount (at
    // least 1) and CurrentPage 1, fires OnPagesChange and, with ARepaint,
    // repaints. A missing or unreadable item file is logged; the item then
    // shows nothing.
    void LoadCurrentItem(bool ARepaint, const QString& ARtf = QString(), const TLedBitmap* ATablePicture = nullptr,
                         const QImage* AFirstFrame = nullptr);
    // The background and the current page into the view's content bitmap.
    void Repaint() override;
    // Draws page CurrentPage of the current item into ABitmap (its size in
    // dots is the content area's). While the preview plays, the item's
    // preview page. Nothing without a current item.
    void DrawContent(TLedBitmap& ABitmap) override;
    // Renders the preview pages of every item into its Pages (each page over
    // the region background, in the content area's size); a single item that
    // scrolls up continuously gets a seamless band. Leaves item 0 current.
    void BuildFrames() override;
    // The player's page callback: the next page of the current item; after
    // its last page the next item becomes current and the result is null
    // (the transition ends; the next one plays that item's effect). A region
    // with one item plays it again and again. Null without items or on error.
    std::unique_ptr<TLedBitmap> NextPreviewFrame(void* ASender, int APartIndex) override;

    // The seamless upward band of a continuous item: the number of extra pages
    // of AHeight dots to append to a strip of ALength rows whose last page
    // leaves AGap rows empty, so that the band's end meets its start. 0 for a
    // gap or length that is not positive.
    static int ExtraUpBandPages(int AGap, int AHeight, int ALength);

    // Rows -------------------------------------------------------------------------------
    // Every item's OwnsFile is cleared: its files now belong to the project.
    void AfterSave() override;
    // A copy through the database. Each RTF item's file is copied to a new
    // name in the project folder for the copy; the copy's items keep their
    // LED colour runs but not the colour files' names, so that their next
    // save writes files of their own.
    std::unique_ptr<TRegionInfo> Clone(TProjectDatabase& ADb) const override;
    // Deletes the item rows, then the common rows (errors swallowed).
    void DeleteFromDatabase(TProjectDatabase& ADb, qint32 AParamsId) override;
    // Inserts the common rows, the PictureRegionList row and one
    // PictureRegionParams row per item under new IDs (writing each item's
    // colour file first, unless the database keeps no side files); statement
    // errors propagate (ESqlError).
    void SaveToDatabase(TProjectDatabase& ADb, qint32 ARegionParamsId) const override;
    // Reads the common rows and adds an item per row of the list (rows of a
    // kind without a class are skipped), each with its colour file (unless
    // the database keeps no side files); the last item becomes current. No
    // layout happens here. Errors of the rows are swallowed.
    void LoadFromDatabase(TProjectDatabase& ADb, qint32 ARegionParamsId) override;

    // The current item, whose display settings the display info uses.
    IRegionDisplayItem* GetCurrentDisplayItem() const override { return GetCurrentItem(); }

protected:
    // The current item's transition.
    AnimateType GetPreviewAnimateType() const override;
    // True while the current item is a GIF or an animated library picture.
    bool IsFrameSequencePreview() const override;

private:
    static std::unique_ptr<TRtfRegion> CreateItem(quint8 ARtfType, TPictureRegionInfo* AOwner);
    // The content area in dots (the inner rectangle, at least 1 × 1).
    QSize LayoutSize() const;
    // The steps of UpdateFromEditor for all sources (and of AddPictureItem).
    void DoUpdate(const QString& ARtf, const TLedBitmap* ATablePicture, const QImage* AFirstFrame = nullptr);
    // The kinds of LoadCurrentItem.
    void LoadTextItem(TRtfRegion& AItem, const QString& ARtf);
    void LoadPictureItem(TRtfRegion& AItem, const QImage* AFirstFrame);
    void LoadTableItem(TRtfRegion& AItem, const TLedBitmap* ATablePicture);
    void LoadLibraryItem(TRtfRegion& AItem);
    // Rebuilds a table item's missing picture from its table file; false
    // (logged) when that fails.
    bool RebuildGridBitmap(const TRtfRegion& AItem);
    // A library item's picture file data; empty when it has none.
    static QByteArray LibraryPicture(const TRtfRegion& AItem);
    // Draws the page of an RTF, Word or Excel item.
    void DrawTextPage(TRtfRegion& AItem, TLedBitmap& ABitmap);
    // Draws preview page APage (1-based) of AItem at (0, 0).
    static void DrawPreviewPage(const TRtfRegion& AItem, int APage, TLedBitmap& ABitmap);
    // Renders the preview pages of one item.
    void BuildItemFrames(TRtfRegion& AItem, const QSize& ASize);
    // The Office handler of AItem has its pages: lays the item out again when
    // it is the current one.
    void OfficePagesReady(const TRtfRegion* AItem);
    // Logs a missing item file once per load.
    static void LogMissingFile(const TRtfRegion& AItem, const QString& AFileName);

    bool FUpdating = false;
    bool FLoading = false;
    bool FBuilding = false;
    TLedBitmap FItemPicture;
    // Whether the loaded picture or GIF item's file decoded: FItemPicture is
    // then its first frame, which the drawing takes instead of decoding the
    // file again, and for a GIF FItemFrameCount its frame count.
    bool FItemDecoded = false;
    int FItemFrameCount = 0;
    std::atomic<qint32> FCurrentItemIndex{-1};
    TRtfRegionList FItems;
    std::unique_ptr<RtfMaker> FMaker;
    std::unique_ptr<TPageList> FTablePages;
    qint32 FTableEditIndex = 0;
    // The item whose content the renderer, the item picture and the table
    // pages hold (null: none), so that no item shows another's content.
    const TRtfRegion* FLoadedItem = nullptr;
    // Guards the membership of FItems against the frame thread.
    mutable std::mutex FItemsLock;

    // The columns of a PictureRegionList row.
    static const TTableRows<TPictureRegionInfo>& ListRows();

    // The columns of an item's PictureRegionParams row (written here;
    // LoadFromDatabase reads them).
    static const TTableRows<TRtfRegion>& ItemRows();
};
