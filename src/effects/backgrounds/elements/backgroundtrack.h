// Building blocks of the background effects' card data: slides whose length
// is bounded to what the card's step counter holds, the pictures the classic
// effects draw in their drawing colour, and the alignment that keeps every
// element of a frame-by-frame effect in step when one of them needed extra
// steps for a long jump.
#pragma once

#include "common/graphics/ledbitmap.h"
#include "effects/backgrounds/dynamicbackgroundeffectbase.h"
#include "effects/player/elementinitialinfo.h"

#include <QPainterPath>
#include <memory>
#include <vector>

class BackgroundTrack
{
public:
    // Moves of the particle effects by a direction digit 0 .. 7, clockwise
    // from up.
    static constexpr int DirectionColumn[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    static constexpr int DirectionRow[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

    // Four thin rhombi around the origin, reaching 10 dots out: the sparkle
    // of the sparkle and snow effects (winding fill).
    static QPainterPath SparklePath();

    // Appends a slide of ACount frames by ADeltaX columns and ADeltaY rows per
    // frame (offsets within a signed byte). A count of 0 or less adds nothing
    // (small areas make such slides); a count beyond the card's field becomes
    // several slides. Returns the frames appended (0 .. ACount).
    static int Slide(TLocusParaList& ALocus, int ADeltaX, int ADeltaY, int ACount);

    // Frames the steps play: a slide or hold of count c plays max(1, c)
    // frames, every other step one frame.
    static int PlayedFrames(const TLocusParaList& ALocus);

    // The background colour of every icon (the colour filter's default).
    static quint32 BackgroundArgb();
    // A AWidth × AHeight picture wholly in AColor (a TColor).
    static std::unique_ptr<TLedBitmap> FilledPicture(int AWidth, int AHeight, quint32 AArgb);
    // A AKey × AKey picture cleared to the background colour with APath
    // filled in AArgb after moving the origin to the picture's centre
    // (AKey / 2, AKey / 2). Null for AKey of 0 or less.
    static std::unique_ptr<TLedBitmap> CentredPathPicture(const QPainterPath& APath, int AKey, quint32 AArgb);
    // Element picture of the custom actions: the program's element of size
    // ASize in a box of ABox, in the program's element colour. ANumber is the
    // element-number variable (negative: pick one at random and keep it).
    static std::unique_ptr<TLedBitmap> ElementPicture(const DynamicBackgroundEffectBase& AEffect, int ASize, int ABox,
                                                      int& ANumber);
    // Copies APicture into ATarget with its top-left corner at (AX, AY),
    // every dot as it is (no colour key).
    static void DrawAt(TLedBitmap& ATarget, const TLedBitmap& APicture, int AX, int AY);
    // A copy of APicture mirrored left to right.
    static std::unique_ptr<TLedBitmap> Mirrored(const TLedBitmap& APicture);

    // The width of APath's bounds rounded up; 0 when not positive.
    static int BoundsKey(const QPainterPath& APath);
    // The effect's icon for size key AKey: the cached one, else the
    // CentredPathPicture of APath (the default icon for a key of 0 or less),
    // drawn only when the key is new.
    static int CachedPathIcon(DynamicBackgroundEffectBase& AEffect, const QPainterPath& APath, int AKey,
                              quint32 AArgb);
};

// Keeps the elements of a frame-by-frame effect in step: a move too long for
// one card step becomes several steps, which takes that element more steps
// than the others for the frame. After each frame every other element gets
// steps that leave it as it is (a repeat of its last step without moving),
// so all elements play the same number of steps per frame.
class FrameStepAligner
{
public:
    // Notes how many steps each slot has before the frame is recorded.
    void Begin(const std::vector<std::unique_ptr<ElementInitialInfo>>& AElements);
    // Pads the slots that got fewer steps in this frame than the most any got.
    void End(std::vector<std::unique_ptr<ElementInitialInfo>>& AElements) const;

private:
    std::vector<qsizetype> FBefore;
};
