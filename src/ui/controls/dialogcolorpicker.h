// The drop-down of the colour combo box in the modes that allow any colour:
// 40 colour swatches and "more colours" through the system colour dialog. It
// reports the picked colour with its text "RGB(r,g,b)" and closes when it
// loses the focus.
#pragma once

#include "common/colour/ledcolor.h"

#include <QWidget>
#include <vector>

class QPushButton;
class TColorPanel;
class TLedColorPanel;

class TDialogColorPicker : public QWidget
{
    Q_OBJECT

public:
    static constexpr int SwatchCount = 40;

    // A hidden top-level window, 144 x 115, with the first swatch marked.
    explicit TDialogColorPicker(QWidget* AParent = nullptr);

    // The colour of swatch AIndex (0..39, in rows of 8); 0 outside.
    static TColor SwatchColor(int AIndex);
    // "RGB(r,g,b)" with the decimal bytes, red first.
    static QString ColorText(TColor AColor);

    TColor SelectedColor() const { return FSelectedColor; }
    // Unmarks the previous colour; marks the swatch of exactly AColor when
    // there is one and then keeps AColor as SelectedColor.
    void SelectColor(TColor AColor);
    const std::vector<TColorPanel*>& ColorPanels() const { return FColorPanels; }
    QPushButton* PanelMoreColor() const { return FPanelMoreColor; }

Q_SIGNALS:
    void Select(TColor AColor, const QString& AText);

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    void SwatchClicked(TLedColorPanel* APanel);
    void MoreClicked();
    TColorPanel* PanelOf(TColor AColor) const;

    TColor FSelectedColor = 0;
    std::vector<TColorPanel*> FColorPanels;
    QPushButton* FPanelMoreColor = nullptr;
};
