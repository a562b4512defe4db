// The state of a region's view without its bitmaps and callbacks, kept
// compact: geometry in pixels, size constraints, limit (in dots), zoom,
// content size, border settings and the flags, with the rules of
// IRegionView (a size is constrained, a limit bounds the size and pulls
// the view inside, a zoom rescales). The operations change the state only
// and report what a view would announce; the owner fires its callbacks.
// A region whose view is never made keeps only this: the numbers are held
// in 16 bits while they fit (as on any screen at a small zoom) and move to
// a block of 32-bit numbers on the heap the first time one does not. The
// border pattern is not kept when its owner holds it (a region's flash
// border): only its thickness is, and the owner hands the pattern over when
// the view is made; another pattern is kept in the heap block.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QtGlobal>
#include <cstring>

class IRegionView;

class TRegionViewKeptState
{
public:
    // At (0, 0), size 8 × 8 pixels, minimum 8 × 8, no maximum, zoom 1, no
    // limit, visible, not selected, no border, border speed 5, mode 1, a
    // frame shown, editable.
    TRegionViewKeptState();
    ~TRegionViewKeptState();
    TRegionViewKeptState(const TRegionViewKeptState&) = delete;
    TRegionViewKeptState& operator=(const TRegionViewKeptState&) = delete;

    int Left() const { return Get(FieldLeft); }
    int Top() const { return Get(FieldTop); }
    int Width() const { return Get(FieldWidth); }
    int Height() const { return Get(FieldHeight); }
    int MinWidth() const { return Get(FieldMinWidth); }
    int MinHeight() const { return Get(FieldMinHeight); }
    int MaxWidth() const { return Get(FieldMaxWidth); }
    int MaxHeight() const { return Get(FieldMaxHeight); }
    int Zoom() const { return Get(FieldZoom); }
    // Moves without any check.
    void MoveTo(int ALeft, int ATop)
    {
        Set(FieldLeft, ALeft);
        Set(FieldTop, ATop);
    }
    // Sets the bounds with the size constrained; true when the size changed.
    bool SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    // Set the constraints (below 0 is 0) and constrain the size again; true
    // when the size changed.
    bool SetMinSize(int AWidth, int AHeight);
    bool SetMaxSize(int AWidth, int AHeight);
    // Sets the limit (in dots; an inverted one is one dot wide or high) and
    // the maximum size it gives, then constrains the size; true when the
    // size changed. PullInsideLimit moves the view inside afterwards.
    bool SetLimit(int ALeft, int ATop, int ARight, int ABottom);
    void PullInsideLimit();
    // Rescales position, size and constraints by the new zoom (at least 1)
    // divided by the old one.
    void SetZoom(int AZoom);
    // The content size and the minimum size after a resize (see
    // IRegionView::UpdateImageSize).
    void UpdateImageSize();

    // The limit rectangle in dots as last set (a null rectangle before).
    QRect LimitRect() const
    {
        return QRect(QPoint(Get(FieldLimitLeft), Get(FieldLimitTop)), QPoint(Get(FieldLimitRight), Get(FieldLimitBottom)));
    }
    bool IsLimitSet() const { return FLimitSet; }
    // The whole image in dots: size / zoom, at least 1 × 1.
    QSize ImageSize() const;
    QSize ContentSize() const { return QSize(Get(FieldContentWidth), Get(FieldContentHeight)); }

    bool IsSelected() const { return FSelected; }
    void SetSelected(bool AValue) { FSelected = AValue; }
    bool IsVisible() const { return FVisible; }
    void SetVisible(bool AValue) { FVisible = AValue; }
    bool ShowsFrame() const { return FShowFrame; }
    void SetShowFrame(bool AValue) { FShowFrame = AValue; }
    bool IsEditable() const { return FEditable; }
    void SetEditable(bool AValue) { FEditable = AValue; }
    bool WasSentToBack() const { return FSentToBack; }
    void SendToBack() { FSentToBack = true; }
    bool IsPlaying() const { return FPlaying; }
    void SetPlaying(bool AValue) { FPlaying = AValue; }

    bool IsBorderVisible() const { return FBorderVisible; }
    void SetBorderVisible(bool AValue) { FBorderVisible = AValue; }
    // The pattern as last set: AOwners (what the owner holds) when it was
    // set as the owner's, else the kept one (null when none).
    QImage BorderPattern(const QImage& AOwners) const;
    // Sets the pattern; AOwnerHoldsIt: the owner holds this very pattern and
    // hands it to BorderPattern and CopyTo, so only its thickness is kept.
    void SetBorderPattern(const QImage& APattern, bool AOwnerHoldsIt);
    bool IsPatternFromOwner() const { return FPatternFromOwner; }
    // The pattern's height in dots; 0 without a pattern.
    int BorderThickness() const { return Get(FieldBorderThickness); }
    int BorderSpeed() const { return Get(FieldBorderSpeed); }
    void SetBorderSpeed(int AValue) { Set(FieldBorderSpeed, AValue); }
    int BorderMode() const { return Get(FieldBorderMode); }
    void SetBorderMode(int AValue) { Set(FieldBorderMode, AValue); }

    // Brings AView (a view just made, with its defaults) to this state:
    // zoom, frame and editing, limit and size constraints, border, bounds,
    // image size, selection, playing, visibility and order. The callbacks
    // are not touched; the caller sets them afterwards so that none fires
    // meanwhile. AOwnersPattern: as for BorderPattern.
    void CopyTo(IRegionView& AView, const QImage& AOwnersPattern) const;

private:
    enum TField : quint8
    {
        FieldLeft,
        FieldTop,
        FieldWidth,
        FieldHeight,
        FieldMinWidth,
        FieldMinHeight,
        FieldMaxWidth,
        FieldMaxHeight,
        // As a null QRect until a limit is set.
        FieldLimitLeft,
        FieldLimitTop,
        FieldLimitRight,
        FieldLimitBottom,
        FieldZoom,
        // The content area in dots as of the last UpdateImageSize.
        FieldContentWidth,
        FieldContentHeight,
        FieldBorderSpeed,
        FieldBorderMode,
        FieldBorderThickness,
        FieldCount
    };

    // The heap block: the numbers in 32 bits and a pattern not the owner's.
    struct TWideBlock
    {
        qint32 Values[FieldCount];
        QImage Pattern;
    };

    int Get(TField AField) const { return FWide ? Wide()->Values[AField] : FNarrowValues[AField]; }
    void Set(TField AField, int AValue)
    {
        if (FWide)
            Wide()->Values[AField] = AValue;
        else if (AValue >= -32768 && AValue <= 32767)
            FNarrowValues[AField] = qint16(AValue);
        else
            SetWidened(AField, AValue);
    }
    // Moves the numbers to the heap block, then sets AField.
    void SetWidened(TField AField, int AValue);
    // Moves the numbers to the heap block when they are not there yet.
    TWideBlock* Widen();
    TWideBlock* Wide() const
    {
        TWideBlock* Block;
        std::memcpy(&Block, FWideValues, sizeof(Block));
        return Block;
    }
    int ConstrainWidth(int AValue) const;
    int ConstrainHeight(int AValue) const;

    // The heap block's address is kept as bytes: a pointer member would
    // align the numbers to 8 bytes and cost a word more per region.
    union {
        qint16 FNarrowValues[FieldCount];
        // Owned: the address of the TWideBlock.
        unsigned char FWideValues[sizeof(qint32*)];
    };
    bool FWide : 1 = false;
    bool FSelected : 1 = false;
    bool FVisible : 1 = true;
    bool FShowFrame : 1 = true;
    bool FEditable : 1 = true;
    bool FSentToBack : 1 = false;
    bool FLimitSet : 1 = false;
    bool FBorderVisible : 1 = false;
    bool FPlaying : 1 = false;
    bool FPatternFromOwner : 1 = false;
};
