/*
 * Drives the program's background view and the geometry, zoom, visibility and preview state it
 * shares with the regions. The view holds zoomed pixel sizes. GetClientRect divides them by FZoom
 * and insets them by the flash border's thickness, and SetSize pushes the resulting limits to
 * every region. SetVisible and ClearBackground fill the content bitmap with the screen back
 * colour. SetPreview starts or stops a dynamic background preview, built on first use, together
 * with each region's playing state.
 */
#include "model/program/programinfo.h"

#include "common/colour/signcolorconstants.h"
#include "common/graphics/flashborderpatterns.h"
#include "model/program/dynamicbackgroundpreview.h"
#include "model/regions/deferredregionview.h"
#include "model/regions/regionflashborder.h"

#include <algorithm>

// The background view ------------------------------------------------------------

void TProgramInfo::TBackgroundViewEvents::ViewResized()
{
    // When the view is resized, its image is sized to match.
    FProgram.FBackgroundView->UpdateImageSize();
}

QImage TProgramInfo::TBackgroundViewEvents::ViewBorderPattern() const
{
    // With no flash border object, the view gets a null image and draws no pattern.
    return FProgram.FFlashBorder ? FProgram.FFlashBorder->PatternBitmap() : QImage();
}

IRegionView* TProgramInfo::BackgroundView() const
{
    return FBackgroundView->View();
}

// Geometry and view --------------------------------------------------------------

QRect TProgramInfo::GetClientRect() const
{
    // Integer division drops the remainder: a 100-pixel view at zoom 3 gives a width of 33.
    const int Width = FBackgroundView->Width() / FZoom;
    const int Height = FBackgroundView->Height() / FZoom;
    int Border = 0;
    if (FFlashBorder->Enabled()) {
        // The thickness of the border's current pattern (its height).
        const QImage Pattern = LoadBorderBitmap(FFlashBorder->Style(), FFlashBorder->StyleIndex());
        // A pattern that fails to load counts as no border.
        Border = Pattern.isNull() ? 0 : Pattern.height();
    }
    // Example: a 64x32 program with a 2-pixel border gives left and top 2, right 61 and bottom 29,
    // a 60x28 client.
    return QRect(QPoint(Border, Border), QPoint(Width - Border - 1, Height - Border - 1));
}

qint32 TProgramInfo::GetMinClientSide() const
{
    const QRect Client = GetClientRect();
    return std::min(Client.width(), Client.height());
}

void TProgramInfo::SetSize(qint32 AWidth, qint32 AHeight)
{
    FBackgroundView->SetMaxSize(AWidth * FZoom, AHeight * FZoom);
    FBackgroundView->SetWidth(AWidth * FZoom);
    FBackgroundView->SetHeight(AHeight * FZoom);
    // The regions' limits are recomputed from the new client rect, which also reflects the current
    // border.
    const QRect Client = GetClientRect();
    for (TRegionInfo* Region : *FRegions)
        Region->SetLimitRect(Client.left(), Client.top(), Client.right(), Client.bottom());
}

void TProgramInfo::SetZoom(qint32 AValue)
{
    // A zoom below 1 becomes 1, so GetClientRect never divides by zero. An unchanged value then
    // returns early.
    AValue = std::max(AValue, 1);
    if (AValue == FZoom)
        return;
    FZoom = AValue;
    FBackgroundView->SetZoom(AValue);
    for (TRegionInfo* Region : *FRegions)
        Region->SetZoom(AValue);
}

void TProgramInfo::SetVisible(bool AValue)
{
    FBackgroundView->SetVisible(AValue);
    // Showing the program repaints the background, because ClearBackground skips hidden views.
    if (AValue)
        ClearBackground();
    for (TRegionInfo* Region : *FRegions)
        Region->SetVisible(AValue);
}

bool TProgramInfo::IsVisible() const
{
    return FBackgroundView->IsVisible();
}

void TProgramInfo::ClearBackground()
{
    // A hidden program is cleared when it is shown (SetVisible).
    if (!FBackgroundView->IsVisible())
        return;
    // The screen back colour, converted to ARGB, fills the content bitmap. ContentChanged then
    // reports the new content to the view.
    FBackgroundView->ContentBitmap().Clear(TLedColor::Create(GetScreenBackColor()).GetArgb());
    FBackgroundView->ContentChanged();
}

void TProgramInfo::RefreshRegions()
{
    ClearBackground();
    for (TRegionInfo* Region : *FRegions) {
        // Each region is flagged for a forced layout and then updated with no editor.
        Region->SetForceLayout(true);
        Region->UpdateFromEditor(nullptr);
    }
}

void TProgramInfo::SetPreview(bool AValue)
{
    if (AValue == FPreview)
        return;
    FBackgroundView->SetPlaying(AValue);
    // Most programs never preview: their background preview is made on the
    // first start only.
    if (AValue && !FBackgroundPreview)
        FBackgroundPreview = std::make_unique<TDynamicBackgroundPreview>(*FBackgroundView);
    // The preview runs only when dynamic background is enabled. Stop is called whenever a preview
    // object exists, even one that never started.
    if (AValue && FEnabledDynamicBackground)
        FBackgroundPreview->Start(MakeBackgroundSnapshot(), FName);
    else if (FBackgroundPreview)
        FBackgroundPreview->Stop();
    for (TRegionInfo* Region : *FRegions)
        Region->SetPlaying(AValue);
    // FPreview is stored last, so the early return compares against the state that was actually
    // applied.
    FPreview = AValue;
}
