/*
 * Holds what every transition shares: page ownership, frame counting and drawing into Output. Init
 * must run first, because each drawing helper checks HasOutput and does nothing before Output
 * exists. A frame typically clears Output and then draws the page and background over it.
 */
#include "effects/transitions/effect.h"

#include "common/colour/colorfilter.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

Effect::Effect() = default;

Effect::~Effect() = default;

void Effect::Init(std::unique_ptr<TPageList> APages, int AWidth, int AHeight)
{
    Pages = std::move(APages);
    // Negative sizes are clamped so the bitmap is built with a valid size; a 0 side gives an empty
    // Output that the helpers skip.
    Width = std::max(AWidth, 0);
    Height = std::max(AHeight, 0);
    Output = std::make_unique<TLedBitmap>(Width, Height, TLedBitmap::pf32bppARGB);
}

int Effect::NextFrame()
{
    // With Step 1 the first call returns 1, so transitions count frames from 1.
    FrameCounter += Step;
    return FrameCounter;
}

TLedBitmap* Effect::GetOutputBitmap()
{
    return nullptr;
}

TLedBitmap* Effect::Page() const
{
    return Pages && !Pages->IsEmpty() ? Pages->First() : nullptr;
}

TLedBitmap* Effect::TakeNextPage()
{
    // Without a callback the first page serves again and nothing new is owned, so ReleasePage
    // leaves it alone.
    if (!OnNextPage)
        return Page();
    std::unique_ptr<TLedBitmap> Next = OnNextPage(nullptr, PartIndex);
    if (!Next)
        return nullptr;
    // The vector owns the page; the returned pointer stays valid when the vector grows, because
    // moving a unique_ptr does not move its bitmap.
    FFetchedPages.push_back(std::move(Next));
    return FFetchedPages.back().get();
}

void Effect::ReleasePage(TLedBitmap* PageToRelease)
{
    // Pages item 0 belongs to Pages rather than to FFetchedPages, so it is never erased here; a
    // pointer that is not found is ignored.
    if (!PageToRelease || PageToRelease == Page())
        return;
    const auto It = std::find_if(FFetchedPages.begin(), FFetchedPages.end(),
                                 [PageToRelease](const auto& Owned) { return Owned.get() == PageToRelease; });
    if (It != FFetchedPages.end())
        FFetchedPages.erase(It);
}

quint32 Effect::BackgroundArgb()
{
    return GetColorFilter().DefaultColor().GetArgb();
}

void Effect::ClearOutput()
{
    if (HasOutput())
        Output->Clear(BackgroundArgb());
}

void Effect::DrawPage(const TLedBitmap* Source, int X, int Y)
{
    if (!HasOutput() || !Source || Source->IsNull())
        return;
    // The painter lives only for this call, so no painter stays open on Output between frames.
    QPainter Painter(&Output->Image());
    Painter.drawImage(X, Y, Source->Image());
}

void Effect::FillWithPage(const QPainterPath& Shape)
{
    const TLedBitmap* Source = Page();
    if (!HasOutput() || !Source || Source->IsNull())
        return;
    QPainter Painter(&Output->Image());
    // A texture brush tiles the page from the output's origin.
    Painter.fillPath(Shape, QBrush(Source->Image()));
}

void Effect::FillBackground(const QPainterPath& Shape)
{
    if (!HasOutput())
        return;
    QPainter Painter(&Output->Image());
    Painter.fillPath(Shape, QColor::fromRgba(BackgroundArgb()));
}

void Effect::FillBackground(const QRectF& Area)
{
    // An empty or inverted area covers nothing (Qt would normalise it).
    if (!HasOutput() || Area.width() <= 0 || Area.height() <= 0)
        return;
    QPainter Painter(&Output->Image());
    Painter.fillRect(Area, QColor::fromRgba(BackgroundArgb()));
}
