/*
 * Implements the compact view state. Its eighteen numbers live in a 16-bit array until a Set
 * receives a value outside the qint16 range. From then on they all stay in a heap TWideBlock,
 * whose address is kept in the union's bytes and read back with memcpy. SetBounds clamps the size
 * between the minimum and maximum, SetLimit derives the maximum from the limit and zoom,
 * PullInsideLimit moves the view into the zoomed limit, and SetZoom rescales. CopyTo replays the
 * state onto a real view in an order that keeps the constraints from clipping the bounds.
 */
#include "model/regions/regionviewkeptstate.h"

#include "model/regions/iregionview.h"

#include <algorithm>
#include <iterator>

TRegionViewKeptState::TRegionViewKeptState()
{
    // A limit of left and top 0 with right and bottom -1 makes LimitRect a null QRect until
    // SetLimit runs.
    static constexpr qint16 Defaults[FieldCount] = {
        0, 0, IRegionView::DefaultMinSize, IRegionView::DefaultMinSize,  // bounds
        IRegionView::DefaultMinSize, IRegionView::DefaultMinSize, 0, 0,  // constraints
        0, 0, -1, -1,                                                    // limit
        1, 1, 1,                                                         // zoom, content
        IRegionView::DefaultBorderSpeed, IRegionView::DefaultBorderMode, // border
        0,                                                               // no pattern
    };
    std::copy(std::begin(Defaults), std::end(Defaults), FNarrowValues);
    // With no visible border this sets the content size from the default bounds and the minimum to
    // DefaultMinSize times zoom 1.
    UpdateImageSize();
}

TRegionViewKeptState::~TRegionViewKeptState()
{
    // The block exists only while FWide is set; otherwise the union holds the 16-bit numbers, not
    // an address.
    if (FWide)
        delete Wide();
}

TRegionViewKeptState::TWideBlock* TRegionViewKeptState::Widen()
{
    if (FWide)
        return Wide();
    auto* Block = new TWideBlock;
    // The values are copied before the address is written, because the address bytes overlap the
    // start of FNarrowValues.
    for (int Field = 0; Field < FieldCount; ++Field)
        Block->Values[Field] = FNarrowValues[Field];
    std::memcpy(FWideValues, &Block, sizeof(Block));
    FWide = true;
    return Block;
}

void TRegionViewKeptState::SetWidened(TField AField, int AValue)
{
    // Widen carries over the existing values, so only AField takes the out-of-range value.
    Widen()->Values[AField] = AValue;
}

QImage TRegionViewKeptState::BorderPattern(const QImage& AOwners) const
{
    if (FPatternFromOwner)
        return AOwners;
    return FWide ? Wide()->Pattern : QImage();
}

void TRegionViewKeptState::SetBorderPattern(const QImage& APattern, bool AOwnerHoldsIt)
{
    // The thickness is the pattern's height and is kept even when the pattern itself is not.
    Set(FieldBorderThickness, APattern.isNull() ? 0 : APattern.height());
    FPatternFromOwner = AOwnerHoldsIt && !APattern.isNull();
    // A pattern held by the owner, or a null pattern, drops any kept copy; no heap block is made
    // just to hold nothing.
    if (FPatternFromOwner || APattern.isNull()) {
        if (FWide)
            Wide()->Pattern = QImage();
        return;
    }
    Widen()->Pattern = APattern;
}

int TRegionViewKeptState::ConstrainWidth(int AValue) const
{
    // As a control's size constraints: the minimum first, the maximum wins.
    int Value = std::max(AValue, MinWidth());
    // A maximum of 0 means there is none. Example: minimum 8, no maximum, asked 3, gives 8; with
    // maximum 5 it gives 5, because the maximum is applied last.
    if (MaxWidth() > 0)
        Value = std::min(Value, MaxWidth());
    // The floor of 1 still holds when both constraints are 0.
    return std::max(Value, 1);
}

int TRegionViewKeptState::ConstrainHeight(int AValue) const
{
    int Value = std::max(AValue, MinHeight());
    if (MaxHeight() > 0)
        Value = std::min(Value, MaxHeight());
    return std::max(Value, 1);
}

bool TRegionViewKeptState::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    const int NewWidth = ConstrainWidth(AWidth);
    const int NewHeight = ConstrainHeight(AHeight);
    // The sizes are compared before they are stored, so a pure move reports false.
    const bool Resized = NewWidth != Width() || NewHeight != Height();
    Set(FieldLeft, ALeft);
    Set(FieldTop, ATop);
    Set(FieldWidth, NewWidth);
    Set(FieldHeight, NewHeight);
    return Resized;
}

bool TRegionViewKeptState::SetMinSize(int AWidth, int AHeight)
{
    Set(FieldMinWidth, std::max(AWidth, 0));
    Set(FieldMinHeight, std::max(AHeight, 0));
    // The new constraints are applied again to the current size, which may change it.
    return SetBounds(Left(), Top(), Width(), Height());
}

bool TRegionViewKeptState::SetMaxSize(int AWidth, int AHeight)
{
    Set(FieldMaxWidth, std::max(AWidth, 0));
    Set(FieldMaxHeight, std::max(AHeight, 0));
    return SetBounds(Left(), Top(), Width(), Height());
}

bool TRegionViewKeptState::SetLimit(int ALeft, int ATop, int ARight, int ABottom)
{
    FLimitSet = true;
    Set(FieldLimitLeft, ALeft);
    Set(FieldLimitTop, ATop);
    // Example: right 3 with left 5 becomes 5, a limit one dot wide.
    Set(FieldLimitRight, std::max(ARight, ALeft));
    Set(FieldLimitBottom, std::max(ABottom, ATop));
    const QRect Limit = LimitRect();
    // The limit is inclusive: dots 0..9 at zoom 2 give a maximum width of 10 × 2 = 20 pixels.
    Set(FieldMaxWidth, Limit.width() * Zoom());
    Set(FieldMaxHeight, Limit.height() * Zoom());
    // The size first (a smaller area shrinks the view); the position follows
    // in PullInsideLimit.
    return SetBounds(Left(), Top(), Width(), Height());
}

void TRegionViewKeptState::PullInsideLimit()
{
    const int Scale = Zoom();
    const int AreaLeft = Get(FieldLimitLeft) * Scale;
    const int AreaTop = Get(FieldLimitTop) * Scale;
    // Right 9 at zoom 2 gives an area ending at pixel 20.
    const int AreaRight = (Get(FieldLimitRight) + 1) * Scale; // exclusive
    const int AreaBottom = (Get(FieldLimitBottom) + 1) * Scale;
    int NewLeft = Left();
    int NewTop = Top();
    if (NewLeft + Width() > AreaRight)
        NewLeft = AreaRight - Width();
    // The left edge is checked after the right one, so a view wider than the area is aligned to
    // the area's left.
    if (NewLeft < AreaLeft)
        NewLeft = AreaLeft;
    if (NewTop + Height() > AreaBottom)
        NewTop = AreaBottom - Height();
    if (NewTop < AreaTop)
        NewTop = AreaTop;
    MoveTo(NewLeft, NewTop);
}

void TRegionViewKeptState::SetZoom(int AZoom)
{
    const int NewZoom = std::max(AZoom, 1);
    const int OldZoom = Zoom();
    if (NewZoom == OldZoom)
        return;
    // The product is computed in 64 bits so it cannot overflow, and the division truncates: left 5
    // going from zoom 2 to zoom 3 becomes 15 / 2 = 7.
    const auto Scale = [&](TField AField) { return int(qint64(Get(AField)) * NewZoom / OldZoom); };
    Set(FieldLeft, Scale(FieldLeft));
    Set(FieldTop, Scale(FieldTop));
    // Width and height keep at least one pixel, while the constraints may scale to 0.
    Set(FieldWidth, std::max(Scale(FieldWidth), 1));
    Set(FieldHeight, std::max(Scale(FieldHeight), 1));
    Set(FieldMinWidth, Scale(FieldMinWidth));
    Set(FieldMinHeight, Scale(FieldMinHeight));
    Set(FieldMaxWidth, Scale(FieldMaxWidth));
    Set(FieldMaxHeight, Scale(FieldMaxHeight));
    Set(FieldZoom, NewZoom);
}

void TRegionViewKeptState::UpdateImageSize()
{
    // A hidden border takes no room from the content and adds no minimum.
    const int Thickness = FBorderVisible ? BorderThickness() : 0;
    const QSize Image = ImageSize();
    Set(FieldContentWidth, std::max(Image.width() - 2 * Thickness, 1));
    Set(FieldContentHeight, std::max(Image.height() - 2 * Thickness, 1));
    // The new minimum applies to the next resize; the current size stays.
    const int Minimum = Thickness > 0 ? 2 * Thickness * Zoom() : IRegionView::DefaultMinSize * Zoom();
    Set(FieldMinWidth, Minimum);
    Set(FieldMinHeight, Minimum);
}

QSize TRegionViewKeptState::ImageSize() const
{
    // Integer division drops a partial dot: 25 pixels at zoom 2 make 12 dots.
    return QSize(std::max(Width() / Zoom(), 1), std::max(Height() / Zoom(), 1));
}

void TRegionViewKeptState::CopyTo(IRegionView& AView, const QImage& AOwnersPattern) const
{
    AView.SetZoom(Zoom());
    AView.SetShowFrame(FShowFrame);
    AView.SetEditable(FEditable);
    // The limit is passed only when one was set; otherwise the view keeps its own.
    if (FLimitSet)
        AView.SetLimitRect(Get(FieldLimitLeft), Get(FieldLimitTop), Get(FieldLimitRight), Get(FieldLimitBottom));
    AView.SetBorderSpeed(BorderSpeed());
    AView.SetBorderMode(BorderMode());
    const QImage Pattern = BorderPattern(AOwnersPattern);
    if (!Pattern.isNull())
        AView.SetBorderBitmap(Pattern);
    if (FBorderVisible)
        AView.SetBorderVisible(true);
    // No constraint may hold the bounds back while they are copied; the
    // constraints follow, and the bounds already keep them.
    AView.SetMinSize(0, 0);
    AView.SetMaxSize(0, 0);
    AView.SetBounds(Left(), Top(), Width(), Height());
    AView.UpdateImageSize();
    AView.SetMinSize(MinWidth(), MinHeight());
    AView.SetMaxSize(MaxWidth(), MaxHeight());
    AView.SetSelected(FSelected);
    AView.SetPlaying(FPlaying);
    AView.SetVisible(FVisible);
    // Only a send-to-back is replayed, since the state keeps no other order.
    if (FSentToBack)
        AView.SendToBack();
}
