/*
 * Helpers that the background effects share to build card tracks and icons. Slides go through
 * TLocusSteps, so long counts are split into records that fit. Icon pictures are cleared to the
 * colour filter's default colour before a shape is filled. CachedPathIcon draws a path only when
 * its size key is not yet in the effect's icon cache. FrameStepAligner needs Begin before and End
 * after each frame's steps are appended, because End measures growth against the sizes that Begin
 * recorded.
 */
#include "effects/backgrounds/elements/backgroundtrack.h"

#include "common/colour/colorfilter.h"
#include "effects/backgrounds/elements/dynamicbackgroundelement.h"
#include "effects/backgrounds/elements/locussteps.h"
#include "effects/player/dynamicimagemaker.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

int BackgroundTrack::Slide(TLocusParaList& ALocus, int ADeltaX, int ADeltaY, int ACount)
{
    // The return counts frames, not records: a count of 70000 appends three records (32767, 32767
    // and 4466) through TLocusSteps yet returns 70000.
    if (ACount <= 0)
        return 0;
    TLocusSteps::Append(ALocus, 0, ADeltaX, ADeltaY, 0, ACount);
    return ACount;
}

QPainterPath BackgroundTrack::SparklePath()
{
    // The diagonal rhombi reach 8 dots along the 45-degree lines and are 2 dots from the centre at
    // their sides, against 10 and 2 for the upright pair.
    const double C1 = 2 * std::cos(M_PI / 4), S1 = 2 * std::sin(M_PI / 4);
    const double C4 = 8 * std::cos(M_PI / 4), S4 = 8 * std::sin(M_PI / 4);
    const QPointF Rhombi[4][4] = {
        {{0, 10}, {2, 0}, {0, -10}, {-2, 0}},
        {{0, 2}, {10, 0}, {0, -2}, {-10, 0}},
        {{-C4, S4}, {C1, S1}, {C4, -S4}, {-C1, -S1}},
        {{-C1, S1}, {C4, S4}, {C1, -S1}, {-C4, -S4}},
    };
    QPainterPath Path;
    // Winding fill keeps the centre, where all four rhombi overlap, filled; odd-even fill would
    // leave holes there.
    Path.setFillRule(Qt::WindingFill);
    for (const auto& Rhombus : Rhombi) {
        Path.moveTo(Rhombus[0]);
        for (int I = 1; I < 4; ++I)
            Path.lineTo(Rhombus[I]);
        Path.closeSubpath();
    }
    return Path;
}

int BackgroundTrack::PlayedFrames(const TLocusParaList& ALocus)
{
    int Frames = 0;
    for (const LOCUSPARADCB& Step : ALocus)
        Frames += Step.Flag == 0 && Step.IconIndex != -1 ? std::max<int>(1, Step.Count) : 1;
    return Frames;
}

quint32 BackgroundTrack::BackgroundArgb()
{
    return GetColorFilter().DefaultColor().GetArgb();
}

std::unique_ptr<TLedBitmap> BackgroundTrack::FilledPicture(int AWidth, int AHeight, quint32 AArgb)
{
    // Sizes below 1 become 1, so the bitmap is never empty.
    auto Picture = std::make_unique<TLedBitmap>(std::max(1, AWidth), std::max(1, AHeight));
    Picture->Clear(AArgb);
    return Picture;
}

std::unique_ptr<TLedBitmap> BackgroundTrack::CentredPathPicture(const QPainterPath& APath, int AKey, quint32 AArgb)
{
    if (AKey <= 0)
        return nullptr;
    auto Picture = FilledPicture(AKey, AKey, BackgroundArgb());
    QPainter Painter(&Picture->Image());
    Painter.setRenderHint(QPainter::Antialiasing, false);
    // Moving the origin to the centre places a path built around (0, 0), such as SparklePath, in
    // the middle: a key of 21 puts it at (10.5, 10.5).
    Painter.translate(AKey / 2.0, AKey / 2.0);
    Painter.fillPath(APath, QColor::fromRgba(AArgb));
    return Picture;
}

std::unique_ptr<TLedBitmap> BackgroundTrack::ElementPicture(const DynamicBackgroundEffectBase& AEffect, int ASize,
                                                            int ABox, int& ANumber)
{
    QRectF Bounds;
    return TDynamicBackgroundElement::MakeElementBitmap(AEffect.Program, ASize, ABox,
                                                        AEffect.Program.DynamicBackgroundElements,
                                                        AEffect.Program.DynamicBackgroundElementColor, Bounds, ANumber);
}

void BackgroundTrack::DrawAt(TLedBitmap& ATarget, const TLedBitmap& APicture, int AX, int AY)
{
    QPainter Painter(&ATarget.Image());
    // Source mode replaces the target's dots, alpha included, instead of blending with them.
    Painter.setCompositionMode(QPainter::CompositionMode_Source);
    Painter.drawImage(AX, AY, APicture.Image());
}

std::unique_ptr<TLedBitmap> BackgroundTrack::Mirrored(const TLedBitmap& APicture)
{
    auto Copy = std::make_unique<TLedBitmap>(APicture);
    DynamicImageMaker::Flip(Copy.get(), false);
    return Copy;
}

int BackgroundTrack::BoundsKey(const QPainterPath& APath)
{
    const double Width = APath.boundingRect().width();
    // Rounding up lets a picture of this key hold the whole width: 20.3 gives 21.
    return Width > 0 ? int(std::ceil(Width)) : 0;
}

int BackgroundTrack::CachedPathIcon(DynamicBackgroundEffectBase& AEffect, const QPainterPath& APath, int AKey,
                                    quint32 AArgb)
{
    // A negative key is treated as 0. For key 0, or a key already cached, nothing is drawn and
    // CachedIcon gets null.
    const int Key = std::max(0, AKey);
    if (Key == 0 || AEffect.IconCache.contains(Key))
        return AEffect.CachedIcon(Key, nullptr);
    return AEffect.CachedIcon(Key, CentredPathPicture(APath, Key, AArgb));
}

void FrameStepAligner::Begin(const std::vector<std::unique_ptr<ElementInitialInfo>>& AElements)
{
    // One size per slot, 0 for an empty slot, taken before the frame's steps are appended.
    FBefore.assign(AElements.size(), 0);
    for (size_t I = 0; I < AElements.size(); ++I)
        FBefore[I] = AElements[I] ? AElements[I]->Locus.size() : 0;
}

void FrameStepAligner::End(std::vector<std::unique_ptr<ElementInitialInfo>>& AElements) const
{
    // Only slots known to both calls are compared, so slots added between Begin and End are left
    // as they are.
    const size_t Slots = std::min(AElements.size(), FBefore.size());
    qsizetype Most = 0;
    for (size_t I = 0; I < Slots; ++I)
        if (AElements[I])
            Most = std::max(Most, AElements[I]->Locus.size() - FBefore[I]);
    for (size_t I = 0; I < Slots; ++I) {
        ElementInitialInfo* Element = AElements[I].get();
        if (!Element || Element->Locus.isEmpty())
            continue;
        // The element stays where its last step left it, showing what it showed.
        LOCUSPARADCB Stay = Element->Locus.last();
        // Zero offsets keep the element in place, and count 0 makes each padding step play one
        // frame, as PlayedFrames counts it.
        Stay.DeltaX = 0;
        Stay.DeltaY = 0;
        Stay.Count = 0;
        // If one slot gained 3 steps and this one gained 1, two copies of Stay are appended here.
        while (Element->Locus.size() - FBefore[I] < Most)
            Element->Locus.append(Stay);
    }
}
