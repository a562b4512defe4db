/*
 * One row, with no margins, of a font name list, a size list and three checkable style buttons.
 * Any user change among them is re-emitted as Edited. ShowFont loads a TFont into the controls,
 * and Apply writes the controls back onto a copy of a given TFont.
 */
#include "ui/options/fontcontrols.h"

#include "common/text/font.h"
#include "ui/options/optionwidgets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QToolButton>

using namespace OptionWidgets;

TFontControls::TFontControls(const QStringList& ASizes, QWidget* AParent) : QWidget(AParent)
{
    auto* Layout = new QHBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    // The name list is filled with the font names, keeps room for at least 10 characters, and
    // takes the row's spare width (stretch 1).
    cmbFontName = List(this, QStringLiteral("cmbFontName"), {});
    FillFontNames(cmbFontName);
    cmbFontName->setMinimumContentsLength(10);
    cmbFontName->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbFontSize = List(this, QStringLiteral("cmbFontSize"), ASizes);
    ToolButtonBold = CheckButton(this, QStringLiteral("ToolButtonBold"), QStringLiteral("B"), QStringLiteral("粗体"));
    ToolButtonItalic = CheckButton(this, QStringLiteral("ToolButtonItalic"), QStringLiteral("I"), QStringLiteral("斜体"));
    ToolButtonUnderline =
        CheckButton(this, QStringLiteral("ToolButtonUnderline"), QStringLiteral("U"), QStringLiteral("下划线"));
    Layout->addWidget(cmbFontName, 1);
    Layout->addWidget(cmbFontSize);
    for (QToolButton* Button : {ToolButtonBold, ToolButtonItalic, ToolButtonUnderline}) {
        Layout->addWidget(Button);
        connect(Button, &QToolButton::clicked, this, &TFontControls::Edited);
    }
    connect(cmbFontName, &QComboBox::currentIndexChanged, this, &TFontControls::Edited);
    connect(cmbFontSize, &QComboBox::currentIndexChanged, this, &TFontControls::Edited);
}

void TFontControls::ShowFont(const TFont& AFont)
{
    // Changing the lists' current index here emits Edited too, whereas setChecked on the buttons
    // does not fire clicked.
    SelectText(cmbFontName, AFont.Name);
    SelectText(cmbFontSize, QString::number(AFont.Size));
    ToolButtonBold->setChecked(AFont.Bold);
    ToolButtonItalic->setChecked(AFont.Italic);
    ToolButtonUnderline->setChecked(AFont.Underline);
}

TFont TFontControls::Apply(TFont AFont) const
{
    // A list with nothing selected keeps the field passed in, while the styles always come from
    // the buttons. Size text that is not a number gives 0.
    if (cmbFontName->currentIndex() >= 0)
        AFont.Name = cmbFontName->currentText();
    if (cmbFontSize->currentIndex() >= 0)
        AFont.Size = cmbFontSize->currentText().toInt();
    AFont.Bold = ToolButtonBold->isChecked();
    AFont.Italic = ToolButtonItalic->isChecked();
    AFont.Underline = ToolButtonUnderline->isChecked();
    return AFont;
}
