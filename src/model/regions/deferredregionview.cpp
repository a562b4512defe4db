#include "model/regions/deferredregionview.h"

#include "model/regions/regionviewfactory.h"

TDeferredRegionView::~TDeferredRegionView() = default;

IRegionView* TDeferredRegionView::View()
{
    if (!FView) {
        std::unique_ptr<IRegionView> View = TRegionViewFactory::Create(FParent);
        CopyTo(*View);
        View->SetOnDblClick(FOnDblClick);
        FView = std::move(View);
    }
    return FView.get();
}

// Reads and writes go to the view once it is made, else to the kept state.
#define LEDSIGN_FORWARD(ACall, AStateCall) \
    if (FView)                             \
        return FView->ACall;               \
    return TRegionViewState::AStateCall

int TDeferredRegionView::Left() const { LEDSIGN_FORWARD(Left(), Left()); }
int TDeferredRegionView::Top() const { LEDSIGN_FORWARD(Top(), Top()); }
int TDeferredRegionView::Width() const { LEDSIGN_FORWARD(Width(), Width()); }
int TDeferredRegionView::Height() const { LEDSIGN_FORWARD(Height(), Height()); }
void TDeferredRegionView::SetLeft(int AValue) { LEDSIGN_FORWARD(SetLeft(AValue), SetLeft(AValue)); }
void TDeferredRegionView::SetTop(int AValue) { LEDSIGN_FORWARD(SetTop(AValue), SetTop(AValue)); }
void TDeferredRegionView::SetWidth(int AValue) { LEDSIGN_FORWARD(SetWidth(AValue), SetWidth(AValue)); }
void TDeferredRegionView::SetHeight(int AValue) { LEDSIGN_FORWARD(SetHeight(AValue), SetHeight(AValue)); }
void TDeferredRegionView::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    LEDSIGN_FORWARD(SetBounds(ALeft, ATop, AWidth, AHeight), SetBounds(ALeft, ATop, AWidth, AHeight));
}
void TDeferredRegionView::SetMinSize(int AWidth, int AHeight)
{
    LEDSIGN_FORWARD(SetMinSize(AWidth, AHeight), SetMinSize(AWidth, AHeight));
}
void TDeferredRegionView::SetMaxSize(int AWidth, int AHeight)
{
    LEDSIGN_FORWARD(SetMaxSize(AWidth, AHeight), SetMaxSize(AWidth, AHeight));
}
int TDeferredRegionView::MinWidth() const { LEDSIGN_FORWARD(MinWidth(), MinWidth()); }
int TDeferredRegionView::MinHeight() const { LEDSIGN_FORWARD(MinHeight(), MinHeight()); }
int TDeferredRegionView::MaxWidth() const { LEDSIGN_FORWARD(MaxWidth(), MaxWidth()); }
int TDeferredRegionView::MaxHeight() const { LEDSIGN_FORWARD(MaxHeight(), MaxHeight()); }
void TDeferredRegionView::SetLimitRect(int ALeft, int ATop, int ARight, int ABottom)
{
    if (FView) {
        FView->SetLimitRect(ALeft, ATop, ARight, ABottom);
        return;
    }
    TRegionViewState::SetLimitRect(ALeft, ATop, ARight, ABottom);
    // A resize handler that drew made the view before the state pulled
    // itself inside: the view pulls itself in too.
    if (FView)
        FView->SetLimitRect(ALeft, ATop, ARight, ABottom);
}
void TDeferredRegionView::SetZoom(int AZoom) { LEDSIGN_FORWARD(SetZoom(AZoom), SetZoom(AZoom)); }
int TDeferredRegionView::Zoom() const { LEDSIGN_FORWARD(Zoom(), Zoom()); }

void TDeferredRegionView::SetSelected(bool AValue)
{
    if (AValue && !FView)
        View();
    LEDSIGN_FORWARD(SetSelected(AValue), SetSelected(AValue));
}

bool TDeferredRegionView::IsSelected() const { LEDSIGN_FORWARD(IsSelected(), IsSelected()); }

void TDeferredRegionView::SetVisible(bool AValue)
{
    if (AValue && !FView && !TRegionViewState::IsVisible())
        View();
    LEDSIGN_FORWARD(SetVisible(AValue), SetVisible(AValue));
}

bool TDeferredRegionView::IsVisible() const { LEDSIGN_FORWARD(IsVisible(), IsVisible()); }
void TDeferredRegionView::SetShowFrame(bool AValue) { LEDSIGN_FORWARD(SetShowFrame(AValue), SetShowFrame(AValue)); }
void TDeferredRegionView::SetEditable(bool AValue) { LEDSIGN_FORWARD(SetEditable(AValue), SetEditable(AValue)); }
void TDeferredRegionView::SendToBack() { LEDSIGN_FORWARD(SendToBack(), SendToBack()); }
void TDeferredRegionView::SetBorderVisible(bool AVisible)
{
    LEDSIGN_FORWARD(SetBorderVisible(AVisible), SetBorderVisible(AVisible));
}
void TDeferredRegionView::SetBorderBitmap(const QImage& APattern)
{
    LEDSIGN_FORWARD(SetBorderBitmap(APattern), SetBorderBitmap(APattern));
}
void TDeferredRegionView::SetBorderSpeed(int AValue) { LEDSIGN_FORWARD(SetBorderSpeed(AValue), SetBorderSpeed(AValue)); }
void TDeferredRegionView::SetBorderMode(int AValue) { LEDSIGN_FORWARD(SetBorderMode(AValue), SetBorderMode(AValue)); }
bool TDeferredRegionView::IsBorderVisible() const { LEDSIGN_FORWARD(IsBorderVisible(), IsBorderVisible()); }
int TDeferredRegionView::BorderThickness() const { LEDSIGN_FORWARD(BorderThickness(), BorderThickness()); }
int TDeferredRegionView::BorderSpeed() const { LEDSIGN_FORWARD(BorderSpeed(), BorderSpeed()); }
int TDeferredRegionView::BorderMode() const { LEDSIGN_FORWARD(BorderMode(), BorderMode()); }

void TDeferredRegionView::SetPlaying(bool AValue)
{
    if (AValue && !FView)
        View();
    LEDSIGN_FORWARD(SetPlaying(AValue), SetPlaying(AValue));
}

bool TDeferredRegionView::IsPlaying() const { LEDSIGN_FORWARD(IsPlaying(), IsPlaying()); }

void TDeferredRegionView::SendContentFrame(const TLedBitmap& AFrame, int APartIndex)
{
    View()->SendContentFrame(AFrame, APartIndex);
}

TLedBitmap& TDeferredRegionView::ContentBitmap()
{
    return View()->ContentBitmap();
}

QSize TDeferredRegionView::ContentSize() const { LEDSIGN_FORWARD(ContentSize(), ContentSize()); }

void TDeferredRegionView::ContentChanged()
{
    if (FView)
        FView->ContentChanged();
}

void TDeferredRegionView::UpdateImageSize() { LEDSIGN_FORWARD(UpdateImageSize(), UpdateImageSize()); }
void TDeferredRegionView::SetOnResize(TEvent AHandler)
{
    LEDSIGN_FORWARD(SetOnResize(std::move(AHandler)), SetOnResize(std::move(AHandler)));
}
TDeferredRegionView::TEvent TDeferredRegionView::OnResize() const { LEDSIGN_FORWARD(OnResize(), OnResize()); }
void TDeferredRegionView::SetOnMoved(TEvent AHandler)
{
    LEDSIGN_FORWARD(SetOnMoved(std::move(AHandler)), SetOnMoved(std::move(AHandler)));
}
void TDeferredRegionView::SetOnSelect(TBoolEvent AHandler)
{
    LEDSIGN_FORWARD(SetOnSelect(std::move(AHandler)), SetOnSelect(std::move(AHandler)));
}
void TDeferredRegionView::SetOnNode(TBoolEvent AHandler)
{
    LEDSIGN_FORWARD(SetOnNode(std::move(AHandler)), SetOnNode(std::move(AHandler)));
}
void TDeferredRegionView::SetSnapshotCallback(TSnapshotCallback AHandler)
{
    LEDSIGN_FORWARD(SetSnapshotCallback(std::move(AHandler)), SetSnapshotCallback(std::move(AHandler)));
}

#undef LEDSIGN_FORWARD

void TDeferredRegionView::SetOnDblClick(TEvent AHandler)
{
    if (FView)
        FView->SetOnDblClick(AHandler);
    FOnDblClick = std::move(AHandler);
}
