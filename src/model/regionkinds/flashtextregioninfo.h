// A flash-text region (type 4): one line of text animated by a flash-text
// effect, which is the region's display style (a DynamicTextEffectType
// value). The region keeps the LED font (with its colour, pattern or random
// flag), the text and, while the colour is random, one colour per character.
// The effects read a snapshot of it (MakeSnapshot), so they never change the
// region; the region draws a still picture of its text on the editing canvas
// and collects the effect's frames for the preview. Its row is in the table
// FlashTextRegionParams.
//
// Threads: the setters, Repaint, BuildFrames and the statements run on the
// user-interface thread; the preview's frame thread only copies pages.
#pragma once

#include "common/text/font.h"
#include "common/colour/ledcolor.h"
#include "common/text/ledfontinfo.h"
#include "effects/text/flashtextsnapshot.h"
#include "model/regions/regioninfo.h"

#include <QList>
#include <QString>

template <class T>
class TTableRows;

class TFlashTextRegionInfo : public TRegionInfo
{
public:
    using TRegionInfo::UpdateFromEditor;

    // The card keeps the stay time × 5 in a byte: a stay above 51 seconds is
    // cut to 51.
    static constexpr qint32 MaxStayTime = 51;
    // The common region construction (see TRegionInfo), then the defaults:
    // the language's default font name and size, colour 255 (no pattern, not
    // random), no text; display style 0 (HeartBeat), speed 1, stay 0.
    TFlashTextRegionInfo(QObject* AOwner, const TRegionBaseInfo* ABaseInfo, qint32 AMaxWidth,
                         qint32 AMaxHeight);
    ~TFlashTextRegionInfo() override;

    // Fields --------------------------------------------------------------------------
    const TLedFontInfo& FontInfo() const { return FFontInfo; }
    // The font of FontInfo (name, size, colour, style).
    const TFont& Font() const { return FFont; }
    const QString& Text() const { return FText; }
    const QString& SavedText() const { return FSavedText; }
    // The text shows nothing: it is empty or white space only.
    bool IsEmpty() const { return FText.trimmed().isEmpty(); }
    // One colour per character of Text while the colour is random; else empty.
    const QList<TLedColor>& CharColors() const { return FCharColors; }

    // Takes a copy of AValue (its pattern copied) and the font made from it;
    // the character colours stay. OnChange, then Repaint.
    void SetFontInfo(const TLedFontInfo& AValue);
    // The text colour: a copy of AColor; while it is random its colour value
    // becomes 255 and every character gets a random colour of the screen,
    // differing from its neighbour and from the others of its block of
    // GetColorHigh characters: drawn from the palette without those colours
    // (a palette with none left, such as a single colour, repeats).
    // OnChange, then Repaint when ARepaint.
    void SetTextColor(const TSignLedColor& AColor, bool ARepaint);
    // Nothing when unchanged; else the text and new character colours
    // (SetTextColor with the current colour).
    void SetText(const QString& AValue);
    // No events.
    void SetSavedText(const QString& AValue) { FSavedText = AValue; }

    // The stay time in whole seconds as the card takes it (the display
    // delay, at most MaxStayTime), and its card byte (× 5).
    qint32 GetStayTime() const;
    static quint8 CardStayByte(qint32 ADelay);

    // What the effects read: text, font, character colours, the screen's
    // colours, the style, the content area and the background.
    TFlashTextSnapshot MakeEffectSnapshot() const;

    // Virtual operations -----------------------------------------------------------------
    // The region background, then the text centred: each character in its
    // own colour while random; white and then patterned on black while the
    // colour has a pattern (tiled unless full colour with 256 grey levels).
    void Repaint() override;
    // Asks the effect for every frame and keeps each over the region
    // background (black of the frame transparent) as a page. A style without
    // an effect gives no pages.
    void BuildFrames() override;
    // Frame CurrentPage (page 0 counts as 1), then CurrentPage is the page
    // after it; null and page 0 once past the last frame.
    std::unique_ptr<TLedBitmap> NextPreviewFrame(void* ASender, int APartIndex) override;
    // Page count and current page 1, then Repaint.
    void UpdateFromEditor(QObject* ASource) override;
    std::unique_ptr<TRegionInfo> Clone(TProjectDatabase& ADb) const override;
    // Deletes the FlashTextRegionParams row, then the common rows.
    void DeleteFromDatabase(TProjectDatabase& ADb, qint32 AParamsId) override;
    // Inserts the common rows and the FlashTextRegionParams row under a new
    // ID: font, text, the random flag, the pattern as Windows bitmap bytes
    // (NULL without one) and the character colours as decimal TColor values
    // joined by ",". Statement errors propagate (ESqlError).
    void SaveToDatabase(TProjectDatabase& ADb, qint32 ARegionParamsId) const override;
    // Reads the common rows and the FlashTextRegionParams row without events.
    // The stored character colours are used as they are; the first piece
    // that is no colour ends the list. A missing row keeps the defaults.
    void LoadFromDatabase(TProjectDatabase& ADb, qint32 ARegionParamsId) override;

private:
    // The random colours of every character of the text (see SetTextColor).
    void DrawCharColors();

    TLedFontInfo FFontInfo;
    TFont FFont;
    QString FText;
    QString FSavedText;
    QList<TLedColor> FCharColors;

    // The columns of a FlashTextRegionParams row (written here; LoadFromDatabase reads them).
    static const TTableRows<TFlashTextRegionInfo>& Rows();
};
