/*
 * Draws a 12-dot-wide icon of two 4-dot bars. A single element slides it from the left edge to the
 * right and back; the frame count is the steps of both slides plus the starting frame.
 */
#include "effects/backgrounds/crewelscaneffect.h"

#include "effects/backgrounds/elements/backgroundtrack.h"

#include <QPainter>

void CrewelScanEffect::Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea)
{
    DynamicBackgroundEffectBase::Create(AProgram, AArea);
    ElementCount = 1;
    UseIconIndex = true;
    KeepFrameCount = true;
}

void CrewelScanEffect::MakeElements()
{
    const int W = Area.Width;
    const int H = std::max(1, Area.Height);
    // The bars fill columns 0 to 3 and 8 to 11; columns 4 to 7 stay background.
    auto Icon = BackgroundTrack::FilledPicture(12, H, BackgroundTrack::BackgroundArgb());
    {
        QPainter Painter(&Icon->Image());
        const QColor Red = QColor::fromRgba(TLedColor::Create(DrawColor).GetArgb());
        Painter.fillRect(QRect(0, 0, 4, H), Red);
        Painter.fillRect(QRect(8, 0, 4, H), Red);
    }
    AddIcon(std::move(Icon));
    auto Element = std::make_unique<ElementInitialInfo>();
    // Areas narrower than the pair leave it standing (or one step back).
    const int Out = BackgroundTrack::Slide(Element->Locus, 1, 0, W - 13);
    const int Back = BackgroundTrack::Slide(Element->Locus, -1, 0, W - 12);
    Elements[0] = std::move(Element);
    FrameCount = Out + Back + 1;
}
