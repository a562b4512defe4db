// The option frame of a program's dynamic background: on or off, speed, and
// one of three modes: a classic style, a custom set of elements with an
// action (chosen in TDlgDynamicBackground) or a slideshow of pictures (chosen
// in TDlgDynamicBackgroundImages). Choosing the custom or slideshow mode and
// cancelling its dialog leaves the program as it was.
#pragma once

#include "ui/options/optionframe.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class TDlgDynamicBackground;
class TDlgDynamicBackgroundImages;
class TProgramInfo;

class TFrameOptionDynamicBackground : public TOptionFrame
{
    Q_OBJECT

public:
    explicit TFrameOptionDynamicBackground(QWidget* AParent = nullptr);

    // Binds AProgram (not owned; null unbinds) and shows its settings without
    // writing anything back.
    void SetProgramInfo(TProgramInfo* AProgram);
    void Unbind() override { SetProgramInfo(nullptr); }
    TProgramInfo* ProgramInfo() const { return FProgram; }

    // The two dialogs, kept between uses.
    TDlgDynamicBackground* CustomDialog() const { return FCustomDialog; }
    TDlgDynamicBackgroundImages* ImagesDialog() const { return FImagesDialog; }

    QCheckBox* chkEnabledDynamicBackground = nullptr;
    QComboBox* cmbDynamicBackgroundStyle = nullptr;
    QComboBox* cmbDynamicBackgroundSpeed = nullptr;
    QRadioButton* optBaseMode = nullptr;
    QRadioButton* optCustomMode = nullptr;
    QRadioButton* optImageMode = nullptr;
    QLabel* ImageLight = nullptr;

protected:
    const void* BoundObject() const override { return FProgram; }
    void Refresh() override { SetProgramInfo(FProgram); }

private:
    bool CanWrite() const { return Active() && FProgram; }
    void ApplyEnabling();
    // Checks the mode button of the program's mode.
    void ShowMode();
    void BaseModeClick();
    void CustomModeClick();
    void ImageModeClick();

    TProgramInfo* FProgram = nullptr;
    TDlgDynamicBackground* FCustomDialog = nullptr;
    TDlgDynamicBackgroundImages* FImagesDialog = nullptr;
};
