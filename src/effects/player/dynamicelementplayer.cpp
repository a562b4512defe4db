/*
 * Builds the preview player from an effect's card description and answers frame queries. The
 * constructor copies the icons and each element's start, icon and track, and fixes the cycle
 * length. StateAt replays one element's track step by step up to a frame, and Frame composes the
 * states of all elements into one picture.
 */
#include "effects/player/dynamicelementplayer.h"

#include <QPainter>
#include <algorithm>

namespace {

// Frames a step lasts.
int StepFrames(const LOCUSPARADCB& AStep)
{
    // A step with Count 0 or less still lasts one frame.
    return std::max<int>(1, AStep.Count);
}

} // namespace

// An empty area becomes 1 × 1, and an element with no track list gets an empty track and stays at
// its start.
DynamicElementPlayer::DynamicElementPlayer(const DynamicEffect& AEffect, QSize AArea)
    : FArea(AArea.expandedTo(QSize(1, 1)))
{
    for (const std::unique_ptr<TLedBitmap>& Icon : AEffect.Icons)
        FIcons.push_back(Icon ? Icon->Image() : QImage());
    int Longest = 0;
    for (qsizetype I = 0; I < AEffect.ElementRecords.size(); ++I) {
        const ELEMENTPARADCB& Record = AEffect.ElementRecords.at(I);
        TElement Element;
        Element.Start = QPoint(Record.X, Record.Y);
        Element.Icon = Record.IconIndex;
        if (I < AEffect.LocusLists.size())
            Element.Track = AEffect.LocusLists.at(I);
        int Frames = 0;
        for (const LOCUSPARADCB& Step : Element.Track)
            Frames += StepFrames(Step);
        Longest = std::max(Longest, Frames);
        FElements.push_back(std::move(Element));
    }
    // The card repeats after the effect's own frame count; a description
    // without one plays its longest track.
    FFrameCount = AEffect.FrameCount > 0 ? AEffect.FrameCount : Longest + 1;
}

DynamicElementPlayer::TElementState DynamicElementPlayer::StateAt(int AElement, int AFrame) const
{
    TElementState State;
    if (AElement < 0 || AElement >= int(FElements.size()))
        return State;
    const TElement& Element = FElements[size_t(AElement)];
    State.Place = Element.Start;
    State.Icon = Element.Icon;
    // Negative frames wrap too: with 10 frames, frame -3 becomes 7 and frame 23 becomes 3.
    int Left = ((AFrame % FFrameCount) + FFrameCount) % FFrameCount;
    for (const LOCUSPARADCB& Step : Element.Track) {
        if (Left <= 0)
            break;
        // A step reached only in part moves the element for the frames reached: 2 frames into a
        // 5-frame step with DeltaX 3 moves it 6 dots.
        const int Frames = std::min(Left, StepFrames(Step));
        Left -= Frames;
        State.Place += QPoint(Step.DeltaX * Frames, Step.DeltaY * Frames);
        if (Step.IconIndex == -1)
            State.Icon = -1;
        else if (Step.Flag == 1)
            State.Icon = Step.IconIndex;
        else if (Step.IconIndex != 0)
            State.Icon = Element.Icon + Step.IconIndex;
    }
    return State;
}

TLedBitmap DynamicElementPlayer::Frame(int AFrame) const
{
    TLedBitmap Result(FArea.width(), FArea.height());
    Result.Clear(0);
    QPainter Painter(&Result.Image());
    for (int E = 0; E < int(FElements.size()); ++E) {
        const TElementState State = StateAt(E, AFrame);
        // Elements are drawn in order, so a later element covers an earlier one; hidden,
        // out-of-range and null icons are skipped.
        if (State.Icon < 0 || State.Icon >= int(FIcons.size()) || FIcons[size_t(State.Icon)].isNull())
            continue;
        Painter.drawImage(State.Place, FIcons[size_t(State.Icon)]);
    }
    return Result;
}
