// The base of the sixteen flash-text effects. It lays the region's text out
// as one glyph per character (or one glyph of the whole text), centred in
// the content area, and lets the concrete effect change each glyph for a
// preview frame (TransformCharFrame) or describe it for the card
// (MakeCharBinary). Arabic and Persian words given in isolated letter forms
// are shaped into their joined forms and reversed, so that the card, which
// draws left to right, shows them in reading order.
//
// The effect works on its own copy of the region (TFlashTextSnapshot); the
// shaping rewrites only that copy.
//
// Card steps: the effects describe moves in whole dots; a move that does not
// fit the card's signed byte is split into consecutive steps that each fit,
// and every other element gets hold steps at the same place, so all elements
// stay in step and land where the effect meant them to.
#pragma once

#include "common/text/font.h"
#include "effects/player/dynamiceffect.h"
#include "effects/text/flashtextsnapshot.h"

#include <QPoint>
#include <QString>
#include <functional>

class DynamicTextEffectBase : public DynamicEffect
{
public:
    enum class TShapeForm { Initial, Medial, Final };

    // One card step as an effect computes it, before it is fitted into the
    // card record (moves in dots, any size).
    struct TTextStep
    {
        int IconIndex = 0;
        int DeltaX = 0;
        int DeltaY = 0;
        int Flag = 0;
    };
    using TTextStepList = QList<TTextStep>;

    // The region's copy is taken and shaped when it holds shaped words. The
    // concrete effects then set FrameCount and their own fields.
    virtual void Create(const TFlashTextSnapshot& ARegion);

    // The whole text in its colour, centred in the area, over the region
    // background (black dots of the text transparent); null when there is no
    // text to draw.
    std::unique_ptr<TLedBitmap> GetBitmap() override;
    // An area-sized frame (transparent where nothing is drawn); see IEffect.
    std::unique_ptr<TLedBitmap> GetFrameBitmap(int AFrameIndex, int& AFrameCount) override;
    // One element per character (or one for the whole text).
    void MakeBinary() override;

    // Shaping ---------------------------------------------------------------------
    // A word of AText (split at blanks) begins with a letter of the shaping table.
    static bool HasShapedWords(const QString& AText);
    // The words shaped and joined in reverse order with one blank between them.
    static QString ShapeText(const QString& AText);
    // The word in joined forms, its characters reversed; a one-letter word as it is.
    static QString ShapeWord(const QString& AWord);
    static QChar GetShapedForm(QChar ACh, TShapeForm AForm);
    static bool IsNonJoining(QChar ACh);

    // Layout ----------------------------------------------------------------------
    // The content area (the region inside its flash border).
    TLedRect GetTextArea() const { return FRegion.Area; }
    // Where the whole text starts in the area: centred, truncated toward zero.
    QPoint GetTextOrigin() const;
    const TFlashTextSnapshot& Region() const { return FRegion; }

    // The whole text is one glyph (the rainbow effects).
    bool WholeText = false;
    // How GetFrameBitmap composes a frame: 0 the glyphs at their places, 1 the
    // whole frame in one text colour, 2 the whole frame yellow.
    quint8 FrameMode = 0;
    // The character being processed, from 1.
    int CharIndex = 0;

protected:
    // Changes the glyph of CharIndex for frame AFrameIndex (from 1); may
    // replace it and move it. A result above 0 names the character whose
    // colour fills the frame in FrameMode 1.
    virtual int TransformCharFrame(int AFrameIndex, std::unique_ptr<TLedBitmap>& AGlyph, int& AX, int& AY) = 0;
    // Adds the icons and the element of CharIndex placed at (AX, AY).
    virtual void MakeCharBinary(std::unique_ptr<TLedBitmap> AGlyph, int AX, int AY) = 0;

    int TextLength() const { return int(FRegion.Text.size()); }
    // The current piece: character CharIndex, or the whole text.
    QString Piece() const;
    // The colour of character AIndex (from 1): its own colour while the text
    // colour is random, else the text colour.
    TColor CharColor(int AIndex) const;
    // The text's font as a TFont.
    TFont TextFont() const;
    // AText drawn in AColor at its measured size; a blank piece keeps its
    // width (an empty picture of its advance and the line height).
    std::unique_ptr<TLedBitmap> MakeTextGlyph(const QString& AText, TColor AColor) const;
    // The glyph of the current piece: white and patterned when the text
    // colour has a pattern, else in CharColor.
    std::unique_ptr<TLedBitmap> MakeGlyph() const;
    // Patterns are tiled unless the screen is full colour with 256 grey levels.
    bool UseTiledPattern() const { return !(FRegion.ColorMode == 2 && FRegion.ColorGrayed == 2); }
    // A picture of ASize cleared to the colour filter's default colour.
    static std::unique_ptr<TLedBitmap> ClearedBitmap(int AWidth, int AHeight);
    // A copy of AImage on a bitmap cleared to the default colour.
    static std::unique_ptr<TLedBitmap> OnCleared(const TLedBitmap& AImage);
    // Every dot of ABitmap opaque black.
    static void PaintBlack(TLedBitmap& ABitmap);

    // Records one element: its place, first icon and steps.
    void AddElement(int AX, int AY, int AFirstIcon, const TTextStepList& ASteps);
    // FrameCount - 1 steps for a character whose window of icons is shown by
    // steps AFirstStep, AFirstStep + 1, ... (numbered from 1; a window step
    // numbered 0 or less is the element's first icon instead). Steps before
    // the window take ABefore (flag 0), steps after it icon 0 with flag 0.
    TTextStepList WindowSteps(int AFirstStep, const TTextStepList& AWindow, int ABefore) const;

    // The card data of a character that shows one picture per frame: icon p
    // is APicture(p) for p = 1 .. ACount; steps 1 .. ACount - 1 show icons
    // 2 .. ACount (flag 1, no move); the element starts with icon 1.
    void AddFrameSequence(int AX, int AY, int ACount,
                          const std::function<std::unique_ptr<TLedBitmap>(int AFrame)>& APicture);

private:
    // Turns the recorded steps into the card lists (see the header comment).
    void FitStepsToCard();

    TFlashTextSnapshot FRegion;
    struct TPendingElement
    {
        int X = 0;
        int Y = 0;
        int FirstIcon = 0;
        TTextStepList Steps;
    };
    QList<TPendingElement> FPending;
};
