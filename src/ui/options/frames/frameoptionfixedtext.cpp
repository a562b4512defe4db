/*
 * Builds the fixed-text group (the switch, the optional two-line box, the text and its colour) and
 * the font group. It keeps the text controls enabled only while the switch is on.
 */
#include "ui/options/frames/frameoptionfixedtext.h"

#include "ui/controls/signcolorcombobox.h"
#include "ui/options/fontcontrols.h"
#include "ui/options/optionwidgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>

using namespace OptionWidgets;

void TFrameOptionFixedText::CreateFixedTextGroups(bool ATwoLine)
{
    GroupBoxText = Group(this, QStringLiteral("GroupBoxText"), QStringLiteral("固定文本"));
    auto* TextLayout = new QGridLayout(GroupBoxText);
    chkEnabledText = Check(GroupBoxText, QStringLiteral("chkEnabledText"), QStringLiteral("使用固定文本"));
    if (ATwoLine) {
        chkTwoLine = Check(GroupBoxText, QStringLiteral("chkTwoLine"), QStringLiteral("换行"));
        TextLayout->addWidget(chkEnabledText, 0, 0);
        TextLayout->addWidget(chkTwoLine, 0, 1);
    } else {
        // Without the two-line box, the switch spans both columns.
        TextLayout->addWidget(chkEnabledText, 0, 0, 1, 2);
    }
    edtText = new QLineEdit(GroupBoxText);
    edtText->setObjectName(QStringLiteral("edtText"));
    cmbFontColor = ColorCombo(GroupBoxText, QStringLiteral("cmbFontColor"));
    TextLayout->addWidget(edtText, 1, 0);
    TextLayout->addWidget(cmbFontColor, 1, 1);

    GroupBoxFont = Group(this, QStringLiteral("GroupBoxFont"), QStringLiteral("字体"));
    auto* FontLayout = new QGridLayout(GroupBoxFont);
    FontControls = new TFontControls(FontSizes(), GroupBoxFont);
    FontLayout->addWidget(FontControls, 0, 0);

    // The switch's binding to the region is made by BindFixedText. This connection only changes
    // which controls are enabled.
    connect(chkEnabledText, &QCheckBox::toggled, this, &TFrameOptionFixedText::EnabledTextToggled);
    // A new QCheckBox starts unchecked, so the text controls start switched off to match it.
    EnableTextControls(false);
}

void TFrameOptionFixedText::EnableTextControls(bool AOn)
{
    edtText->setEnabled(AOn);
    cmbFontColor->setEnabled(AOn);
    if (chkTwoLine)
        chkTwoLine->setEnabled(AOn);
}

void TFrameOptionFixedText::EnabledTextToggled(bool AOn)
{
    // This is a virtual call, so extra controls added by a kind's override also follow the switch.
    EnableTextControls(AOn);
    // The user's switching off also ends the text's own line (its binding
    // writes that); a region shown keeps what it holds.
    if (!AOn && chkTwoLine && Active() && BoundObject())
        chkTwoLine->setChecked(false);
}
