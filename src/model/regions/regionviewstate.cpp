/*
 * Implements the setters of TRegionViewState that notify. Each one forwards to the kept state
 * FState and then fires OnResize or OnMoved through Fire, which does nothing when the handler is
 * unset.
 */
#include "model/regions/regionviewstate.h"

// Keeps left, top and height. OnResize fires only when FState.SetBounds returns true, so a width
// that changes nothing raises no event.
void TRegionViewState::SetWidth(int AValue)
{
    if (FState.SetBounds(FState.Left(), FState.Top(), AValue, FState.Height()))
        Fire(FOnResize);
}

void TRegionViewState::SetHeight(int AValue)
{
    if (FState.SetBounds(FState.Left(), FState.Top(), FState.Width(), AValue))
        Fire(FOnResize);
}

void TRegionViewState::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    if (FState.SetBounds(ALeft, ATop, AWidth, AHeight))
        Fire(FOnResize);
}

void TRegionViewState::SetMinSize(int AWidth, int AHeight)
{
    if (FState.SetMinSize(AWidth, AHeight))
        Fire(FOnResize);
}

void TRegionViewState::SetMaxSize(int AWidth, int AHeight)
{
    if (FState.SetMaxSize(AWidth, AHeight))
        Fire(FOnResize);
}

// OnResize depends on SetLimit reporting a change.
void TRegionViewState::SetLimitRect(int ALeft, int ATop, int ARight, int ABottom)
{
    // The size first (a smaller area shrinks the view), then the position.
    if (FState.SetLimit(ALeft, ATop, ARight, ABottom))
        Fire(FOnResize);
    // Runs even when the limit was unchanged, and OnMoved fires on every call whether or not the
    // view actually moved.
    FState.PullInsideLimit();
    Fire(FOnMoved);
}

void TRegionViewState::SetBorderVisible(bool AVisible)
{
    // OnResize fires on every call, even when the visibility is unchanged.
    FState.SetBorderVisible(AVisible);
    Fire(FOnResize);
}

void TRegionViewState::SetBorderBitmap(const QImage& APattern)
{
    // The pattern is kept here as well, for BorderPattern() and for CopyTo to hand on.
    FBorderPattern = APattern;
    FState.SetBorderPattern(APattern, true);
    Fire(FOnResize);
}

void TRegionViewState::CopyTo(IRegionView& AView) const
{
    FState.CopyTo(AView, FBorderPattern);
    AView.SetOnResize(FOnResize);
    AView.SetOnMoved(FOnMoved);
    AView.SetOnSelect(FOnSelect);
    AView.SetOnNode(FOnNode);
    AView.SetSnapshotCallback(FSnapshot);
}
