// The option frame of a flash-text region: its short text (at most 25
// characters), the font (name, size, bold, italic, underline) and the LED
// text colour. The effect itself is chosen in the region option panel.
//
// Binding a region only fills the controls; an edit writes into the region
// only when the value really differs. The frame follows the region's changes
// made elsewhere through the project's notifier (TOptionFrame::SetNotifier).
#pragma once

#include "ui/options/optionframe.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QToolButton;
class TFlashTextRegionInfo;
class TLedColorPickerButton;

class TFrameOptionFlashText : public TOptionFrame
{
    Q_OBJECT

public:
    static constexpr int MaxTextLength = 25;

    explicit TFrameOptionFlashText(QWidget* AParent = nullptr);

    // Binds ARegion (not owned; null unbinds) and shows its values. Changes
    // nothing in the region.
    void SetRegionInfo(TFlashTextRegionInfo* ARegion);
    void Unbind() override { SetRegionInfo(nullptr); }
    TFlashTextRegionInfo* RegionInfo() const { return FRegion; }

    QToolButton* ToolButtonBold() const { return FBold; }
    QToolButton* ToolButtonItalic() const { return FItalic; }
    QToolButton* ToolButtonUnderline() const { return FUnderline; }
    QComboBox* FontNameList() const { return FFontName; }
    QComboBox* FontSizeList() const { return FFontSize; }
    TLedColorPickerButton* FontColorPicker() const { return FFontColor; }
    QLineEdit* TextEdit() const { return FText; }

protected:
    void ColorModeChanged() override;
    const void* BoundObject() const override;
    void Refresh() override { SetRegionInfo(FRegion); }

private:
    TFlashTextRegionInfo* FRegion = nullptr;
    QGroupBox* FGroup = nullptr;
    QToolButton* FBold = nullptr;
    QToolButton* FItalic = nullptr;
    QToolButton* FUnderline = nullptr;
    QComboBox* FFontName = nullptr;
    QComboBox* FFontSize = nullptr;
    TLedColorPickerButton* FFontColor = nullptr;
    QLineEdit* FText = nullptr;
};
