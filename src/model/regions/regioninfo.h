// The model of one region of a program: a rectangle of the screen with content
// of one of eight kinds (TRegionType). This class holds what every kind shares:
// the kind code, the limit rectangle and the canvas zoom, the three settings
// objects (base info, display info, flash border), the region's view on the
// editing canvas (IRegionView), the rendered pages and the current page, the
// live preview through a transition player (AnimatorImage) and the common
// database rows (RegionParams and the settings rows). The kinds derive from it
// and override the virtual operations to render, page, preview, copy and
// delete their content.
//
// Ownership: the region owns its view, settings objects, player, pages and
// snapshot bitmap. It never owns its screen (Screen) nor its tree node.
//
// Threads: everything runs on the user-interface thread, except the player's
// page callback NextPreviewFrame, which runs on the player's frame thread. What
// both threads use is guarded here: the page list (AccessPages, CopyOfPage,
// SetPages, ...), the snapshot bitmap (DrawSnapshot) and the content size;
// CurrentPage is atomic. A page is never freed while the frame thread copies
// it. A kind whose NextPreviewFrame reads fields of its own calls
// EndPreviewThread() in its destructor, so that no frame thread runs while
// those fields go away.
#pragma once

#include "common/buffers/autofreelist.h"
#include "common/core/clampednarrow.h"
#include "common/graphics/ledbitmap.h"
#include "common/graphics/ledrect.h"
#include "effects/transitions/animatetype.h"
#include "model/database.h"
#include "model/project/projectnotifier.h"
#include "model/regions/deferredregionview.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regiondisplayinfo.h"
#include "model/regions/regionflashborder.h"
#include "model/regions/regionviewevents.h"
#include "model/regions/regionsettingsowner.h"
#include "model/regions/regiontype.h"

#include <QSize>
#include <QtGlobal>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TProjectDatabase;
template <class T>
class TTableRows;

class AnimatorImage;
class IRegionView;
class QObject;
class TMonitorInfo;

// The region is a model object (DataBase) through IRegionSettingsOwner.
class TRegionInfo : public IRegionSettingsOwner, private IRegionViewEvents
{
public:
    // The region's control on the canvas was selected (AValue) or deselected.
    using TSelectEvent = std::function<void(TRegionInfo* ARegion, bool AValue)>;
    // A long content reload of ARegion starts or ends.
    using TUpdateEvent = std::function<void(TRegionInfo* ARegion)>;
    using TPageList = TAutoFreeList<TLedBitmap>;

    // A region of kind AType on the canvas AOwner (the parent control of the
    // views; may be null, passed to the view factory only). The limit
    // rectangle is the screen's area in dots, (0, 0, AMaxWidth - 1,
    // AMaxHeight - 1); sizes below 1 count as 1. With ABaseInfo its name is
    // copied and its position and size are set through the clamping setters;
    // without it X, Y, Width and Height stay -1 until the caller sets them.
    // The view comes from the installed view factory (THeadlessRegionView when
    // none is installed).
    TRegionInfo(TRegionType AType, QObject* AOwner, const TRegionBaseInfo* ABaseInfo,
                qint32 AMaxWidth, qint32 AMaxHeight);
    // The same on the screen AScreen (its size gives the limit rectangle; it
    // becomes the region's Screen). AScreen may be null: an 8 × 8 area.
    TRegionInfo(TRegionType AType, QObject* AOwner, const TRegionBaseInfo* ABaseInfo,
                TMonitorInfo* AScreen);
    // Stops the preview, waits for the frame thread, then frees the view, the
    // settings objects, the player, the snapshot bitmap and the pages.
    ~TRegionInfo() override;
    TRegionInfo(const TRegionInfo&) = delete;
    TRegionInfo& operator=(const TRegionInfo&) = delete;

    // Fields ------------------------------------------------------------------
    TRegionType Type() const { return TRegionType(FTypeCode); }
    // The number by which the card addresses a variable text region; -1.
    qint32 RegionIndex() const { return FRegionIndex; }
    void SetRegionIndex(qint32 AValue) { FRegionIndex = ClampedNarrow<qint16>(AValue); }
    // True: a resize of the view is copied into the base info. False while
    // the settings load.
    bool BoundsSync() const { return FBoundsSync; }
    void SetBoundsSync(bool AValue) { FBoundsSync = AValue; }
    // The preview runs.
    bool Playing() const;
    // ID of the RegionParams row the region was last loaded from.
    qint32 ParamsId() const { return FParamsId; }
    // False until the constructor has finished.
    bool Ready() const { return FReady; }
    // 1-based page shown in the editor and by the preview; 1. Read and moved
    // by the frame thread too.
    qint32 CurrentPage() const;
    // Number of content pages; 1.
    qint32 PageCount() const;
    void SetPageCount(qint32 AValue);
    // The limit rectangle in dots, inclusive.
    qint32 RectLeft() const { return FRectLeft; }
    qint32 RectTop() const { return FRectTop; }
    qint32 RectRight() const { return FRectRight; }
    qint32 RectBottom() const { return FRectBottom; }
    // Pixels per dot on the editing canvas; 1.
    qint32 Zoom() const { return FZoom; }
    // The region shows nothing and is left out of the card files; false.
    bool SkipOnSend() const { return FSkipOnSend; }
    void SetSkipOnSend(bool AValue) { FSkipOnSend = AValue; }
    // True while a resize of the view is being handled.
    bool Resizing() const { return FResizing; }
    // The next content update must lay the content out again; false.
    bool ForceLayout() const { return FForceLayout; }
    void SetForceLayout(bool AValue) { FForceLayout = AValue; }
    // The parameters of the screen the region belongs to (colour mode and
    // grey code); not owned, may be null.
    TMonitorInfo* Screen() const { return FScreen; }
    void SetScreen(TMonitorInfo* AValue) { FScreen = AValue; }
    // The parent control the view was made on (for copies).
    QObject* Parent() const { return FParent; }

    // Owned objects (never null). The view is made when first asked for,
    // shown, selected or drawn: a region read from a project holds none
    // until its program is shown.
    IRegionView* RegionImage() const { return FRegionImage.View(); }
    // True once the view is made.
    bool HasRegionImage() const { return FRegionImage.IsMade(); }
    TRegionBaseInfo* BaseInfo() const { return &FBaseInfo; }
    TRegionDisplayInfo* DisplayInfo() const { return &FDisplayInfo; }
    TRegionFlashBorder* FlashBorder() const { return &FFlashBorder; }
    // The preview player, made on first use (a region that never plays holds
    // none); never null. User-interface thread only.
    AnimatorImage* Animator() const;

    // Events --------------------------------------------------------------------
    // The region's control was selected on the canvas (a click or a double
    // click): the editor selects the region's node.
    void SetOnSelect(const TSelectEvent& AHandler);
    // The region's control was double-clicked: the editor opens its content.
    using TDblClickEvent = std::function<void(TRegionInfo* ARegion)>;
    void SetOnDblClick(const TDblClickEvent& AHandler);
    const TDblClickEvent& OnDblClick() const;
    // Bracket a content reload (picture regions).
    const TUpdateEvent& OnBeginUpdate() const;
    const TUpdateEvent& OnEndUpdate() const;
    void SetOnBeginUpdate(const TUpdateEvent& AHandler);
    void SetOnEndUpdate(const TUpdateEvent& AHandler);
    // Where the region announces its changes (naming itself).
    const TChangeTarget& ChangeTarget() const { return FChangeTarget; }
    // Announces the region's changes through ANotifier (null: none). The base
    // info, display info and flash border announce through the region's
    // target itself; kinds with settings objects of their own hand it to
    // those too.
    virtual void SetNotifier(TProjectNotifier* ANotifier);
    // Announces AProperties of the region (Settings: a kind's own setting).
    void DoChange(TChangedProperties AProperties = TChangedProperty::Settings);
    // Announces Content: the page count was recomputed.
    void DoPagesChange();

    // Geometry (dots) -------------------------------------------------------------
    // The base info's X, Y, Width and Height.
    qint32 GetX() const;
    qint32 GetY() const;
    qint32 GetWidth() const;
    qint32 GetHeight() const;
    // (X, Y, Width, Height).
    TLedRect GetRect() const;
    // The content area: with the flash border enabled and b its thickness,
    // (X + b, Y + b, Width - 2b, Height - 2b); else GetRect().
    TLedRect GetInnerRect() const;
    // Stores the rectangle (right and bottom inclusive; a right left of left
    // is taken as left, likewise bottom) and hands it to the view, which
    // pulls itself back inside; the base info follows through ImageResized
    // and ImageMoved.
    void SetLimitRect(qint32 ALeft, qint32 ATop, qint32 ARight, qint32 ABottom);
    // Nothing when unchanged; else stores it (below 1 counts as 1) and
    // rescales the view.
    void SetZoom(qint32 AValue);
    // Places the view at Zoom × (X, Y, Width, Height) without the resize
    // handler, then recomputes its bitmaps. Used after loading and pasting.
    void UpdateImageBounds();
    // Against the left / top edge of the limit rectangle (SetX(0) / SetY(0)),
    // and against the right / bottom edge (SetX(RectRight) / SetY(RectBottom)).
    void MoveToLeft();
    void MoveToTop();
    void MoveToRight();
    void MoveToBottom();
    // Stores the name when it differs, then announces Name in any case.
    void SetName(const QString& AName);

    // Selection and visibility ---------------------------------------------------
    // Selects or deselects the view; selecting also makes the region visible.
    void SetSelected(bool AValue);
    bool IsSelected() const;
    // Nothing when the view's visibility equals AValue. Otherwise shows or
    // hides the view; becoming visible runs UpdateFromEditor(nullptr).
    void SetVisible(bool AValue);
    bool IsVisible() const;

    // Callbacks of the view --------------------------------------------------------
    // The view was resized: its bitmaps are recomputed; with BoundsSync the
    // base info takes the view's bounds divided by the zoom as they are (no
    // clamping, no base-info event); then the kind lays its content out
    // (UpdateFromEditor(nullptr); before the constructor ends only Repaint)
    // and OnBaseInfoChange fires. The view's resize handler is off meanwhile.
    void ImageResized();
    // After a drag: SetX(Left div Zoom), SetY(Top div Zoom), both clamped;
    // then OnBaseInfoChange.
    void ImageMoved();
    // Fires OnSelectNode with (Node, AValue).
    void ImageNodeEvent(bool AValue);
    // Fires OnSelect with (this region, AValue).
    void ImageSelectEvent(bool AValue);

    // Colours of the screen -----------------------------------------------------------
    // ColorMode / ColorGrayed of the screen; 0 without a screen.
    quint8 GetColorMode() const;
    quint8 GetColorGrayed() const;
    // False only for full colour with 256 grey levels (ColorMode 2, ColorGrayed
    // 2): the page renderers then stretch picture LED colours instead of
    // tiling them. True without a screen.
    bool UseTiledColorPatterns() const;

    // Drawing ----------------------------------------------------------------------
    // The region background over the whole of ABitmap.
    void DrawBackground(TLedBitmap& ABitmap) const;

    // Preview -----------------------------------------------------------------------
    // Starts or stops the preview; nothing when AValue equals Playing. The
    // view's playing state is set first. Stopping stops the player and
    // returns at once; no frame reaches the view after it. Starting: a
    // temperature region only records the state; a picture region without
    // items does not start (view and region stay not playing); otherwise
    // BuildFrames, CurrentPage 1 (a flash-text region keeps its page, a
    // picture region gets 0), a clock, dial or timing region is switched to
    // the immediate display for good (SetModeIndex(1)), and PlayPreview.
    void SetPlaying(bool AValue);
    // Starts one transition on the player: the display mode's transition (a
    // continuous scroll as its move, Auto as a random effect 6..46), the
    // speed as frame delay and the stay time (1 s for clock, dial, timing and
    // temperature; frame sequences: Speed × 50 ms, no stay, immediate display;
    // display mode 1: delay 1), the first frame from NextPreviewFrame and the
    // region's size. When the kind gives no first frame, the settings are
    // read again (the try may have made the next item of a picture region
    // current) and it is asked once more; no first frame twice in a row: the
    // preview stays idle (no busy restart).
    void PlayPreview();
    // The transition the last PlayPreview chose (Auto before the first).
    AnimateType LastPreviewTransition() const;
    // The player's frame event: hands the frame to the view while playing.
    void PreviewFrame(const TLedBitmap& AFrame, int APartIndex);
    // The player's end event: starts the next transition while playing.
    void PreviewFinished();

    // Pages, shared with the frame thread ---------------------------------------------
    int PagesCount() const;
    // A copy of page AIndex (0-based); null outside the list.
    std::unique_ptr<TLedBitmap> CopyOfPage(int AIndex) const;
    // Replaces every page by APages (the region takes them over); the old
    // pages are freed outside the lock's users.
    void SetPages(std::vector<std::unique_ptr<TLedBitmap>> APages);
    void AddPage(std::unique_ptr<TLedBitmap> APage);
    void ClearPages();
    // Runs AAction with the page list while no other thread uses it. AAction
    // must not call the other page operations of this region.
    void AccessPages(const std::function<void(TPageList& APages)>& AAction);
    void AccessPages(const std::function<void(const TPageList& APages)>& AAction) const;
    // The cycling step of paged kinds: when CurrentPage is beyond the page
    // list it becomes 1; with no pages the result is null; else a copy of
    // page CurrentPage, and CurrentPage advances. Safe on any thread.
    std::unique_ptr<TLedBitmap> TakeCyclingPage();

    // Snapshot, shared with the frame thread ----------------------------------------------
    // The size of the view's content bitmap in dots, as last seen on the
    // user-interface thread (at least 1 × 1).
    QSize ContentSize() const;
    // Sizes the snapshot bitmap (made on first use) to ContentSize(), clears
    // it, lets ADraw paint into it while no other thread uses it, and returns
    // a copy (the caller owns it). Safe on any thread.
    std::unique_ptr<TLedBitmap> DrawSnapshot(const std::function<void(TLedBitmap& ABitmap)>& ADraw);

    // Virtual operations ---------------------------------------------------------------
    // Selects the page shown in the editor, with a repaint. Base: nothing.
    virtual void SetCurrentPage(qint32 APage);
    // Renders all pages into the page list before a preview. Base: nothing.
    virtual void BuildFrames();
    // Draws background and current content into the view's content bitmap.
    // Base: the background only. Does nothing while drawing is deferred.
    virtual void Repaint();

    // While an object of this class lives, no region draws its content
    // (Repaint returns at once): regions read from a project are drawn when
    // they are first shown, not while the file is read. Scopes nest.
    // User-interface thread only.
    class TDeferDrawing
    {
    public:
        TDeferDrawing();
        ~TDeferDrawing();
        TDeferDrawing(const TDeferDrawing&) = delete;
        TDeferDrawing& operator=(const TDeferDrawing&) = delete;
    };
    // True while a TDeferDrawing scope is open.
    static bool DrawingDeferred();
    // The player's page callback, on the frame thread: the next preview frame
    // (the caller owns it) or null to end the transition. ASender is null and
    // APartIndex the player's part; the kinds ignore both. Base: null.
    virtual std::unique_ptr<TLedBitmap> NextPreviewFrame(void* ASender, int APartIndex);
    // A picture of the current state (the caller owns it); also the view's
    // snapshot callback. Base: null.
    virtual std::unique_ptr<TLedBitmap> MakeSnapshot();
    // Draws the current page into ABitmap. Base: nothing.
    virtual void DrawContent(TLedBitmap& ABitmap);
    // The number of content items. Base: 1.
    virtual int GetItemCount() const;
    // Takes the content from an editor control (null: from the model), lays
    // it out again and repaints. (A kind that overrides it adds
    // "using TRegionInfo::UpdateFromEditor;" to keep the form without
    // arguments visible.)
    virtual void UpdateFromEditor(QObject* ASource) = 0;
    // After the project was saved. Base: nothing.
    virtual void AfterSave();
    // A copy of the region made through ADb, the database of the project it
    // belongs to (CloneThroughDatabase); raises ELedException when it cannot
    // be made, never gives an empty copy.
    virtual std::unique_ptr<TRegionInfo> Clone(TProjectDatabase& ADb) const = 0;
    // Deletes the region's rows: a kind deletes its own row first, then calls
    // the base, which deletes RegionParams row AParamsId. Errors are swallowed.
    virtual void DeleteFromDatabase(TProjectDatabase& ADb, qint32 AParamsId);

    // The kind's rows: SaveToDatabase takes a new ID for the kind's table,
    // calls SaveRegionParams(ARegionParamsId, that ID) and inserts its own
    // row; LoadFromDatabase calls LoadRegionParams and loads its own row.
    // Both run inside the caller's transaction; SaveToDatabase lets errors of
    // its statements propagate (ESqlError) so that a save can be undone whole.
    virtual void SaveToDatabase(TProjectDatabase& ADb, qint32 ARegionParamsId) const = 0;
    virtual void LoadFromDatabase(TProjectDatabase& ADb, qint32 ARegionParamsId) = 0;

    // Persistence of the common rows ----------------------------------------------------
    // Takes new IDs for the three settings rows, inserts RegionParams row AId
    // (Type, ARegionParamId, the limit rectangle, the three IDs and
    // RegionIndex) and writes the settings rows. Any failing insert throws
    // ESqlError.
    void SaveRegionParams(TProjectDatabase& ADb, qint32 AId, qint32 ARegionParamId) const;
    // ParamsId := AId, then reads RegionParams row AId: the limit rectangle
    // (stored directly), Type (must match this kind, else ignored) and
    // RegionIndex, then the base info, display info and flash border rows
    // (the view's size follows them; the content is not laid out meanwhile);
    // returns the row's RegionParamId. 0 when there is no row or it cannot be
    // read (nothing else changes then).
    qint32 LoadRegionParams(TProjectDatabase& ADb, qint32 AId);

    // IRegionSettingsOwner ----------------------------------------------------------------
    QRect GetLimitRect() const override;
    int GetZoom() const override { return FZoom; }
    // The largest zoom a region keeps (SetZoom clamps to 1..MaxZoom).
    static constexpr qint32 MaxZoom = 31;
    void FireBaseInfoChange() override;
    void SetControlLeft(int APixels) override;
    void SetControlTop(int APixels) override;
    void SetControlWidth(int APixels) override;
    void SetControlHeight(int APixels) override;
    // UpdateFromEditor(nullptr).
    void UpdateFromEditor() override;
    bool GetScreenColors(quint8& AColorMode, quint8& AColorGrayed) const override;

protected:
    // The transition of the current content. Base: the display info's
    // GetAnimateType; a picture region gives its current item's.
    virtual AnimateType GetPreviewAnimateType() const;
    // True when the content is a sequence of frames to run without a stay
    // (frame delay Speed × 50 ms, immediate display). Base: a flash-text
    // region; a picture region adds its GIF and animated items.
    virtual bool IsFrameSequencePreview() const;

    // The steps 2 to 4 of every kind's Clone, on ADb: in one transaction
    // (TProjectDatabase::RollBackAfter) takes a new RegionParams ID, saves
    // this region under it, loads ACopy from it and rolls back: the copy's
    // rows never reach the file, and no colour file is written or read
    // meanwhile (a kind with colour runs hands its own to the copy). On any
    // error ELedException is raised with the text of "Comm.SaveProjectFail"
    // and the reason, as a program copy reports its failure.
    void CloneThroughDatabase(TProjectDatabase& ADb, TRegionInfo& ACopy) const;
    // The whole of a kind's Clone for kinds made as TKind(AOwner, ABaseInfo,
    // AMaxWidth, AMaxHeight): a new TKind on the same parent control
    // with this base info as template, the limit rectangle's
    // size as its area and the same screen, then CloneThroughDatabase.
    template <typename TKind>
    std::unique_ptr<TRegionInfo> CloneAs(TProjectDatabase& ADb) const
    {
        auto Copy = std::make_unique<TKind>(FParent, &FBaseInfo, FRectRight - FRectLeft + 1,
                                            FRectBottom - FRectTop + 1);
        Copy->SetScreen(FScreen);
        CloneThroughDatabase(ADb, *Copy);
        return Copy;
    }
    // Stops the preview and waits until the frame thread has ended; the
    // player is made anew by the next SetPlaying(true).
    void EndPreviewThread();
    // Stores the current page without any repaint (safe on any thread).
    void StoreCurrentPage(qint32 APage);
    // Reads the view's content size for the frame thread.
    void RefreshContentSize();

private:
    // Stores the limit rectangle (right and bottom at least left and top).
    void StoreLimitRect(qint32 ALeft, qint32 ATop, qint32 ARight, qint32 ABottom);
    // Copies the view's geometry into the base info as it is: no clamping,
    // no base-info event, no move of the view.
    void StoreBaseBounds(qint32 AX, qint32 AY, qint32 AWidth, qint32 AHeight);
    void AttachResizeHandler();
    void DetachResizeHandler();
    void EnsureAnimator() const;

    // IRegionViewEvents: what the view announces, with the region's parent.
    QObject* ViewParent() const override { return FParent; }
    void ViewResized() override;
    void ViewMoved() override { ImageMoved(); }
    void ViewSelected(bool AValue) override { ImageSelectEvent(AValue); }
    void ViewNodeAsked(bool AValue) override { ImageNodeEvent(AValue); }
    void ViewDblClicked() override;
    std::unique_ptr<TLedBitmap> ViewSnapshot() override { return MakeSnapshot(); }
    QImage ViewBorderPattern() const override { return FFlashBorder.PatternBitmap(); }

    mutable TDeferredRegionView FRegionImage;
    // The settings objects, part of the region (mutable: the accessors hand
    // them out for change from a const region). They announce through
    // FChangeTarget.
    mutable TRegionBaseInfo FBaseInfo;
    mutable TRegionDisplayInfo FDisplayInfo;
    mutable TRegionFlashBorder FFlashBorder;

    // What only a shown, drawn or playing region needs: the preview player,
    // the pages and the snapshot bitmap with their locks, the current page
    // and content size the frame thread reads, the page count, the event
    // handlers and the preview state. Made on first use under a lock shared by all regions (a
    // region read from a project and never shown nor played holds none), so
    // it exists before any frame thread of the region starts; freed only by
    // the destructor, after the frame thread has ended. Owned.
    struct TRuntime;
    TRuntime& Runtime() const;
    TRuntime* ExistingRuntime() const { return FRuntime.load(std::memory_order_acquire); }
    mutable std::atomic<TRuntime*> FRuntime{nullptr};

    QObject* FParent = nullptr;
    TMonitorInfo* FScreen = nullptr;
    qint32 FParamsId = 0;
    // Narrow, with setters that clamp: the card takes the region index in
    // 16 bits, a screen is at most ProjectLimits::MaxDots wide, and the
    // canvas zooms at most a few times (MaxZoom below).
    qint16 FRegionIndex = -1;
    qint16 FRectLeft = 0;
    qint16 FRectTop = 0;
    qint16 FRectRight = 0;
    qint16 FRectBottom = 0;
    // The kind (one of eight) and the zoom share one byte.
    quint8 FTypeCode : 3;
    quint8 FZoom : 5 = 1;
    // The flags share one byte; the frame thread reads none of them.
    bool FBoundsSync : 1 = false;
    bool FReady : 1 = false;
    bool FSkipOnSend : 1 = false;
    bool FResizing : 1 = false;
    // The view's resizes reach ImageResized (not while it runs, nor while
    // the view's bounds are set from the base info).
    bool FResizeAttached : 1 = false;
    bool FForceLayout : 1 = false;
    // True while StoreBaseBounds runs.
    bool FStoringBounds : 1 = false;

    // The handlers, in the runtime block (a region of no editor has none).
    struct TEventHandlers
    {
        TSelectEvent OnSelect;
        TDblClickEvent OnDblClick;
        TUpdateEvent OnBeginUpdate;
        TUpdateEvent OnEndUpdate;
    };
    // The handlers, with the runtime block made.
    TEventHandlers& EventHandlers();
    TChangeTarget FChangeTarget;

    // The columns of a RegionParams row (written here; LoadRegionParams reads them); the kind's row ID and the settings rows' IDs are given.
    static const TTableRows<TRegionInfo>& ParamsRows();
};
