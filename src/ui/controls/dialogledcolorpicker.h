// The borderless drop-down of the LED colour picker: the palette of the
// screen's colour mode as swatches, below them the fill patterns (the first
// of which stands for a random colour) and, in full colour, "more colours"
// through the system colour dialog. It marks what it can show of a colour and
// reports the colour the user clicked; it closes when it loses the focus.
//
// Colour modes are those of TLedColorPicker (common): 0 and 255 single, 1
// dual, 2 seven colour, or full colour with FullColor.
#pragma once

#include "common/colour/signledcolor.h"

#include <QWidget>
#include <vector>

class QPushButton;
class TLedColorPanel;

class TDialogLedColorPicker : public QWidget
{
    Q_OBJECT

public:
    // A hidden top-level window without owner; built for colour mode 0.
    explicit TDialogLedColorPicker(QWidget* AParent = nullptr);
    ~TDialogLedColorPicker() override;

    quint8 ColorMode() const { return FColorMode; }
    quint8 PaletteMode() const { return FPaletteMode; }
    bool FullColor() const { return FFullColor; }
    // Each stores the value and rebuilds the palette (with patterns for the
    // colour mode and full-colour flag, plain for the palette mode); after a
    // rebuild the palette's first colour is marked. FullColor is kept false
    // while the colour mode is 255.
    void SetColorMode(quint8 AMode);
    void SetPaletteMode(quint8 AMode);
    void SetFullColor(bool AValue);

    // Marks the swatch of AColor and keeps in SelectedColor what this palette
    // can show of it: a random colour or a pattern only while the palette has
    // pattern swatches (Index the marked pattern, or -1), otherwise the plain
    // colour of its Color field.
    void SelectColor(const TSignLedColor& AColor);
    const TSignLedColor& SelectedColor() const { return FSelectedColor; }
    // The picture of pattern swatch AIndex; a null image outside the list.
    QImage GetPatternBitmap(int AIndex) const;
    bool LastPickWasPattern() const { return FLastPickWasPattern; }

    // The swatches, for the owner's layout checks and tests.
    const std::vector<TLedColorPanel*>& ColorPanels() const { return FColorPanels; }
    const std::vector<TLedColorPanel*>& PatternPanels() const { return FPatternPanels; }
    QWidget* PanelColors() const { return FPanelColors; }
    QWidget* PanelCustoms() const { return FPanelCustoms; }
    QPushButton* PanelMoreColor() const { return FPanelMoreColor; }

    // Sets the texts from the language file (done each time it is shown).
    void Translate();

Q_SIGNALS:
    // The user picked AColor (its Bitmap is the swatch's picture, shared).
    void Select(const TSignLedColor& AColor);

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    void BuildPatternPalette();
    void BuildPlainPalette();
    void ClearPanels();
    // Lays the swatches of AColors out in PanelColors, 8 to a row.
    void AddColorPanels(const QList<TColor>& AColors);
    // Stacks the parts for a window AWidth wide whose colour part (with the
    // "more" entry when shown) is AColorsHeight high.
    void LayOut(int AWidth, int AColorsHeight, bool AWithPatterns);
    void ColorClicked(TLedColorPanel* APanel);
    void PatternClicked(TLedColorPanel* APanel);
    void MoreClicked();
    void MarkOnly(TLedColorPanel* APanel);

    bool FLastPickWasPattern = false;
    quint8 FColorMode = 0;
    quint8 FPaletteMode = 0;
    bool FFullColor = false;
    TSignLedColor FSelectedColor;
    std::vector<TLedColorPanel*> FColorPanels;
    std::vector<TLedColorPanel*> FPatternPanels;
    QWidget* FPanelColors = nullptr;
    QPushButton* FPanelMoreColor = nullptr;
    QWidget* FPanelSep = nullptr;
    QWidget* FPanelCustoms = nullptr;
};
