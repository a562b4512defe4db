/*
 * Create accepts only an area wider than it is high. MakeElements draws one right-pointing chevron
 * with a 3-dot pen and adds its mirror image and itself as two icons. It then places two elements
 * back to back at the middle and slides them left and right. The frame count comes from the slide
 * length.
 */
#include "effects/backgrounds/arroweffect.h"

#include "common/text/languagehandler.h"
#include "effects/backgrounds/elements/backgroundtrack.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

void ArrowEffect::Create(const TBackgroundSnapshot& AProgram, const TLedRect& AArea)
{
    DynamicBackgroundEffectBase::Create(AProgram, AArea);
    KeepFrameCount = true;
    FrameCount = 0;
    if (AArea.Height >= 1 && AArea.Width > AArea.Height) {
        ElementCount = 2;
    } else {
        // Elements without icons would point the card at pictures it never gets.
        ElementCount = 0;
        LeftOutNote = GLanguageHandler()->GetMessage(
            QStringLiteral("CardFiles.BackgroundArrowNeedsWideArea"),
            QStringLiteral("左右箭头背景需要宽度大于高度的区域，未生成背景元素。"));
    }
}

void ArrowEffect::MakeElements()
{
    // Create leaves ElementCount at 0 on areas that are too narrow. Such an area gets no icons and
    // no slots.
    if (ElementCount < 2)
        return;
    const int W = Area.Width;
    const int H = Area.Height;
    // A chevron pointing right.
    QPainterPath Chevron;
    Chevron.setFillRule(Qt::WindingFill);
    Chevron.moveTo(0, 0);
    // The chevron is H / 2 wide and H high: with H = 16, Bw = 8 and Bh = 16.
    Chevron.lineTo(H / 2, H / 2);
    Chevron.lineTo(0, H);
    const QRectF Bounds = Chevron.boundingRect();
    const int Bw = int(std::ceil(Bounds.width()));
    const int Bh = std::max(1, int(std::ceil(Bounds.height())));

    // The extra 3 columns give the 3-dot pen room past the tip.
    auto Right = BackgroundTrack::FilledPicture(Bw + 3, Bh, BackgroundTrack::BackgroundArgb());
    {
        QPainter Painter(&Right->Image());
        Painter.setRenderHint(QPainter::Antialiasing, false);
        QPen Pen(QColor::fromRgba(TLedColor::Create(DrawColor).GetArgb()), 3.0);
        Pen.setCapStyle(Qt::FlatCap);
        Pen.setJoinStyle(Qt::MiterJoin);
        Painter.setPen(Pen);
        Painter.setBrush(Qt::NoBrush);
        Painter.drawPath(Chevron);
    }
    AddIcon(BackgroundTrack::Mirrored(*Right));
    AddIcon(std::move(Right));

    // With W = 64 and Bw = 8: Count = 64 - (32 + 11) = 21. The left chevron starts at 21 and
    // slides to 0. The right one starts at 32 and slides to 53, where its 11-dot width ends at the
    // right edge.
    const int Count = W - (W / 2 + Bw + 3);
    int Played = 0;
    for (int I = 0; I < 2; ++I) {
        auto Element = std::make_unique<ElementInitialInfo>();
        Element->X = qint16(I == 0 ? W / 2 - Bw - 3 : W / 2);
        Played = BackgroundTrack::Slide(Element->Locus, I == 0 ? -1 : 1, 0, Count);
        Elements[size_t(I)] = std::move(Element);
    }
    // Both slides have the same length, so the value from the last slide serves for both. The 1 is
    // the starting frame.
    FrameCount = Played + 1;
}
