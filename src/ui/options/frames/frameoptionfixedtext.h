// What the clock, dial, timing and temperature frames share: the fixed-text
// group (the switch, the text and its colour, and for timing and temperature
// the box that puts the text on a line of its own) and the font group. The
// kind's frame binds them to its region with BindFixedText and lays the
// groups out with its own.
#pragma once

#include "common/text/font.h"
#include "ui/options/optionframe.h"

#include <QCheckBox>
#include <QLineEdit>

class QGroupBox;
class TFontControls;
class TSignColorComboBox;

class TFrameOptionFixedText : public TOptionFrame
{
    Q_OBJECT

public:
    QCheckBox* chkEnabledText = nullptr;
    QLineEdit* edtText = nullptr;
    TSignColorComboBox* cmbFontColor = nullptr;
    // Null for kinds without it.
    QCheckBox* chkTwoLine = nullptr;
    TFontControls* FontControls = nullptr;

protected:
    explicit TFrameOptionFixedText(QWidget* AParent) : TOptionFrame(AParent) {}

    // Makes the fixed-text and font groups (ATwoLine: with the two-line box),
    // after the kind's controls that come before them.
    void CreateFixedTextGroups(bool ATwoLine);

    QGroupBox* GroupBoxText = nullptr;
    QGroupBox* GroupBoxFont = nullptr;

    // Binds the fixed text, its switch, its font and colour (and the two-line
    // box) to the region ARegion() gives: the kind's region slot, read at
    // every call.
    template <typename TAccess>
    void BindFixedText(TAccess ARegion);
    // The controls the fixed-text box switches on and off; switching the
    // text off also takes it off its own line.
    virtual void EnableTextControls(bool AOn);

private:
    void EnabledTextToggled(bool AOn);
};

template <typename TAccess>
void TFrameOptionFixedText::BindFixedText(TAccess ARegion)
{
    Bind(chkEnabledText, [ARegion] { return ARegion()->EnabledText(); },
         [ARegion](bool AOn) { ARegion()->SetEnabledText(AOn); });
    Bind(edtText, [ARegion] { return ARegion()->Text(); },
         [ARegion](const QString& AText) { ARegion()->SetText(AText); });
    Bind(FontControls, cmbFontColor, [ARegion] { return ARegion()->Font(); },
         [ARegion](const TFont& AFont) { ARegion()->SetFont(AFont); });
    if constexpr (requires { ARegion()->SetTwoLine(true); }) {
        Bind(chkTwoLine, [ARegion] { return ARegion()->TwoLine(); },
             [ARegion](bool AOn) { ARegion()->SetTwoLine(AOn); });
    }
}
