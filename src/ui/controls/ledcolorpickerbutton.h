// The LED colour picker placed on option frames and editors: a two-part
// button whose left part shows the current LED colour (plain colour bar, or a
// marker picture for a pattern or random colour) and re-applies it, and whose
// right part drops down the palette (TDialogLedColorPicker). The picker keeps
// only what the palette of its colour mode can show. The drawing routines of
// LED colours without any picker are TLedColorPicker's (common).
#pragma once

#include "common/colour/signledcolor.h"

#include <QPixmap>
#include <QWidget>
#include <memory>

class TDialogLedColorPicker;

class TLedColorPickerButton : public QWidget
{
    Q_OBJECT

public:
    static constexpr int FaceWidth = 40;
    static constexpr int FaceHeight = 22;
    static constexpr int FlagWidth = 23;

    // Colour mode 255 (single colour), plain red.
    explicit TLedColorPickerButton(QWidget* AParent = nullptr);
    ~TLedColorPickerButton() override;

    const TSignLedColor& Color() const { return FColor; }
    // Takes AColor as far as the palette can show it (a pattern the palette
    // lacks or a random colour without patterns becomes plain). Fires nothing.
    void SetColor(const TSignLedColor& AColor);
    void SetPlainColor(TColor AColor);
    // Pattern AIndex of the palette; 0, a negative or a missing index gives
    // the random colour.
    void SetPatternIndex(int AIndex);

    quint8 ColorMode() const { return FColorMode; }
    quint8 PaletteMode() const { return FPaletteMode; }
    bool FullColor() const { return FFullColor; }
    // Each stores the value (FullColor stays false while the colour mode is
    // 255) and rebuilds the drop-down's palette.
    void SetColorMode(quint8 AMode);
    void SetPaletteMode(quint8 AMode);
    void SetFullColor(bool AValue);

    // The faces of the two parts (null: a plain button face is drawn).
    QPixmap PicFlagNormal, PicFlagDisable, PicFlagMouseMove, PicFlagMouseDown;
    QPixmap PicDropDownNormal, PicDropDownDisable, PicDropDownMouseMove, PicDropDownMouseDown;

    // The drop-down; it exists as long as the picker and is only hidden
    // between uses.
    TDialogLedColorPicker* Popup() const { return FPopup.get(); }
    // Shows the drop-down beside the picker, or closes it when it is shown.
    // Only a picker placed in a window drops anything down.
    void TogglePopup();
    // The picker's rectangle of the left (flag) and right (drop-down) parts.
    QRect FlagRect() const;
    QRect DropDownRect() const;

    QSize sizeHint() const override { return QSize(FaceWidth, FaceHeight); }
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    // The user picked a colour in the drop-down or clicked the left part.
    void Changed();

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void enterEvent(QEnterEvent* AEvent) override;
    void leaveEvent(QEvent* AEvent) override;

private:
    void PopupSelected(const TSignLedColor& AColor);
    // Places the drop-down below the picker, or right of it when it would
    // pass the bottom of the work area, kept inside the work area.
    void PlacePopup();
    void PaintPart(class QPainter& APainter, const QRect& ARect, const QPixmap& APicture, bool APressed,
                   bool AArrow) const;

    QImage FCustomColorGlyph;
    quint8 FColorMode = 255;
    quint8 FPaletteMode = 0;
    bool FFullColor = false;
    TSignLedColor FColor;
    bool FFlagPressed = false;
    bool FDropDownPressed = false;
    bool FMouseInside = false;
    std::unique_ptr<TDialogLedColorPicker> FPopup;
};
