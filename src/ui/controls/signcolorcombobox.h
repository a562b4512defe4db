// The plain-colour list of the clock, dial, timing, temperature and variable
// text frames: a combo box of colour texts ("clRed", "RGB(12,34,56)") drawn
// as swatches. Its items follow the screen's colour mode; in the modes that
// allow any colour it opens the 40-colour drop-down (TDialogColorPicker)
// instead of its list.
#pragma once

#include "common/colour/ledcolor.h"

#include <QComboBox>
#include <memory>

class TDialogColorPicker;

class TSignColorComboBox : public QComboBox
{
    Q_OBJECT

public:
    // The colour read from a combo box without a selection.
    static constexpr TColor NoColor = 0x1FFFFFFF;

    // Colour mode 255: the one item "clRed", selected.
    explicit TSignColorComboBox(QWidget* AParent = nullptr);
    ~TSignColorComboBox() override;

    // The colour of a colour text: "RGB(r,g,b)" gives r + g * 256 + b * 65536
    // (missing parts 0); otherwise the text is a colour name such as "clTeal"
    // (case does not matter); an unknown name gives 0.
    static TColor TextToColor(const QString& AText);

    // The colour of the selected item; NoColor without a selection.
    TColor SelectedColor() const;
    // Selects the first item of colour AColor, or adds "RGB(r,g,b)" for it and
    // selects that. Fires nothing.
    void SetSelectedColor(TColor AColor);

    bool WhiteOnly() const { return FWhiteOnly; }
    quint8 ColorMode() const { return FColorMode; }
    quint8 FullColor() const { return FFullColor; }
    bool PopupMode() const { return FPopupMode; }
    // Refills the items for the new mode (nothing when unchanged) and selects
    // item 0. FullColor stays 0 while the colour mode is 255; any FullColor
    // but 0 opens the drop-down instead of the list.
    void SetColorMode(quint8 AMode);
    void SetFullColor(quint8 AValue);
    // Switches between the white-only full-colour list and the single-colour
    // list; item 0 selected.
    void SetWhiteOnly(bool AValue);

    TDialogColorPicker* Popup() const { return FPopup.get(); }
    // In PopupMode: shows the drop-down above the box (or closes it); only a
    // box placed in a window drops it down. Otherwise the usual list.
    void showPopup() override;

Q_SIGNALS:
    // The user chose an item of the list or a colour of the drop-down.
    void Changed();

protected:
    void paintEvent(QPaintEvent* AEvent) override;

private:
    void FillItems();
    void Refill();
    void PopupSelected(TColor AColor, const QString& AText);

    bool FWhiteOnly = false;
    quint8 FColorMode = 255;
    quint8 FFullColor = 0;
    bool FPopupMode = false;
    std::unique_ptr<TDialogColorPicker> FPopup;
};
