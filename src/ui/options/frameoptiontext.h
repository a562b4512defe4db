// The option frame of a text region: a one-line rich-text editor whose
// selection takes font, size, style, LED colour and character spacing, and
// the region-wide alignment, stretches, line offset and background colour.
// Each edit is copied into the region as RTF with its LED colour runs; the
// text is copied again only when its RTF changed, unless a setting that
// changes the layout asks for it. Typing is copied once it pauses (a short
// single-shot timer), not at every keystroke; binding another region, the
// editor losing the focus and ApplyPendingText copy a pending text at once.
#pragma once

#include "ui/options/optionframe.h"

#include <QString>
#include <memory>

class QComboBox;
class QTimer;
class QToolButton;
class TLedColorPickerButton;
class TRegionTextEdit;
class TSignOleRichEdit;
class TSignSpinEdit;
class TTextRegionInfo;

class TFrameOptionText : public TOptionFrame
{
    Q_OBJECT

public:
    explicit TFrameOptionText(QWidget* AParent = nullptr);
    ~TFrameOptionText() override;

    // Binds ARegion (not owned; null unbinds) and shows its text and
    // settings. Nothing is written into the region, whatever the previous
    // region's settings were.
    void SetRegionInfo(TTextRegionInfo* ARegion);
    // Binds nothing; text typed for the region that goes is dropped with it.
    void Unbind() override;
    TTextRegionInfo* RegionInfo() const { return FRegion; }
    // The RTF last copied into the region (empty after a binding).
    const QString& AppliedRtf() const { return FAppliedRtf; }
    // Copies the editor's text into the region when its RTF differs from the
    // last one copied, or always with AForce.
    void ApplyToRegion(bool AForce);
    // Copies text typed since the last pause into the region now; nothing
    // when none waits. Whatever reads or replaces the region calls it first.
    void ApplyPendingText();
    // How long the typing pauses before the region takes the text, in ms.
    static constexpr int TypingPause = 300;

    QToolButton* ToolButtonLeft = nullptr;
    QToolButton* ToolButtonCenter = nullptr;
    QToolButton* ToolButtonRight = nullptr;
    QToolButton* ToolButtonBold = nullptr;
    QToolButton* ToolButtonItalic = nullptr;
    QToolButton* ToolButtonUnderline = nullptr;
    TSignSpinEdit* edtVer = nullptr;
    TSignSpinEdit* edtHor = nullptr;
    QComboBox* cmbFontName = nullptr;
    QComboBox* cmbFontSize = nullptr;
    TLedColorPickerButton* cmbFontColor = nullptr;
    TLedColorPickerButton* cmbRegionBkColor = nullptr;
    TSignSpinEdit* edtWordSpace = nullptr;
    TSignSpinEdit* edtLineSpace = nullptr;
    TRegionTextEdit* edtRegionText = nullptr;

Q_SIGNALS:
    // The region took the editor's text.
    void TextApplied(TTextRegionInfo* ARegion);

protected:
    void ColorModeChanged() override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    const void* BoundObject() const override { return FRegion; }
    // The text is the editor's own; the alignment's enabling and the
    // background follow the region.
    void Refresh() override;

private:
    TSignOleRichEdit& Rich() const;
    // Shows the selection's style, font, LED colour and spacing.
    void RefreshFromSelection();
    void AlignmentClick(QToolButton* AButton);
    void StyleClick();
    void FontColorChanged();
    void StretchChanged(bool AVertical);

    TTextRegionInfo* FRegion = nullptr;
    QString FAppliedRtf;
    bool FTrackSelection = true;
    bool FBoundOnce = false;
    // The scratch document the colour runs are read from.
    std::unique_ptr<TSignOleRichEdit> FScratch;
    // Runs while typed text waits for the typing to pause.
    QTimer* FTypingPause = nullptr;
};
