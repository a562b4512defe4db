/*
 * Builds a popup grid of 40 colour swatches, 8 to a row, above a "more" button, and turns a click
 * on either into the Select signal with the colour and its "RGB(r,g,b)" text. Colours are TColor
 * values with red in the low byte, as the byte shifts here show. Each swatch's Clicked is wired to
 * SwatchClicked. SelectColor keeps FSelectedColor and the marked swatch in step by looking
 * swatches up by colour through PanelOf. The texts go through TFormTranslator each time the popup
 * is shown.
 */
#include "ui/controls/dialogcolorpicker.h"

#include "ui/controls/colorpanel.h"
#include "ui/app/formtranslator.h"

#include <QColorDialog>
#include <QPushButton>
#include <array>

namespace {

// The swatch colours, 0xBBGGRR, in rows of 8.
constexpr std::array<TColor, TDialogColorPicker::SwatchCount> Swatches = {
    0x010101, 0x003399, 0x003333, 0x003300, 0x663300, 0x800000, 0x993333, 0x333333,
    0x000080, 0x0066FF, 0x008080, 0x00FF00, 0x808000, 0xFF0000, 0x996666, 0x808080,
    0x0000FF, 0x0099FF, 0x00CC99, 0x669933, 0xCCCC33, 0xFF6633, 0x800080, 0x999999,
    0xFF00FF, 0x00CCFF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFFCC00, 0x663399, 0xC0C0C0,
    0xCC99FF, 0x99CCFF, 0x99FFFF, 0xCCFFCC, 0xFFFFCC, 0xFFCC99, 0xFF99CC, 0xFFFFFF,
};

// The grid pitch: 8 columns of it give the 8 * Swatch width used for the window, the swatch area
// and the button.
constexpr int Swatch = TLedColorPanel::SwatchSize;

} // namespace

// Qt::Popup makes this a top-level popup window even when AParent is given, closed by Qt when the
// user clicks outside it.
TDialogColorPicker::TDialogColorPicker(QWidget* AParent)
    : QWidget(AParent, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("DialogColorPicker"));
    setAutoFillBackground(true);
    setPalette(QPalette(Qt::white));
    // 115 high is the 90-pixel swatch area (5 rows of 18) plus the 25-pixel button placed at y 90.
    setFixedSize(8 * Swatch, 115);
    auto* PanelColors = new QWidget(this);
    PanelColors->setObjectName(QStringLiteral("PanelColors"));
    PanelColors->setGeometry(0, 0, 8 * Swatch, 90);
    for (int I = 0; I < SwatchCount; ++I) {
        auto* Panel = new TColorPanel(PanelColors);
        Panel->SetTag(I);
        Panel->SetColor(Swatches[size_t(I)]);
        Panel->move((I % 8) * Swatch, (I / 8) * Swatch);
        connect(Panel, &TLedColorPanel::Clicked, this, &TDialogColorPicker::SwatchClicked);
        FColorPanels.push_back(Panel);
    }
    FPanelMoreColor = new QPushButton(QStringLiteral("更多"), this);
    FPanelMoreColor->setObjectName(QStringLiteral("PanelMoreColor"));
    FPanelMoreColor->setCursor(Qt::PointingHandCursor);
    FPanelMoreColor->setFlat(true);
    FPanelMoreColor->setFocusPolicy(Qt::NoFocus);
    FPanelMoreColor->setStyleSheet(QStringLiteral("QPushButton { border: none; background: white; }"
                                                  "QPushButton:hover { background: #FFF0CF; }"));
    FPanelMoreColor->setGeometry(0, 90, 8 * Swatch, 25);
    connect(FPanelMoreColor, &QPushButton::clicked, this, &TDialogColorPicker::MoreClicked);
    SelectColor(0);
}

TColor TDialogColorPicker::SwatchColor(int AIndex)
{
    // Negative indices and indices of 40 and above give 0 instead of reading past the table.
    return AIndex >= 0 && AIndex < SwatchCount ? Swatches[size_t(AIndex)] : 0;
}

QString TDialogColorPicker::ColorText(TColor AColor)
{
    // Red comes from the low byte, so 0x00FF80 gives "RGB(128,255,0)".
    return QStringLiteral("RGB(%1,%2,%3)").arg(AColor & 0xFF).arg((AColor >> 8) & 0xFF).arg((AColor >> 16) & 0xFF);
}

TColorPanel* TDialogColorPicker::PanelOf(TColor AColor) const
{
    // Linear search by exact value; when two swatches hold the same colour, the one with the lower
    // index is returned.
    for (TColorPanel* Panel : FColorPanels) {
        if (Panel->Color() == AColor)
            return Panel;
    }
    return nullptr;
}

void TDialogColorPicker::SelectColor(TColor AColor)
{
    // The old mark is removed even when AColor has no swatch; in that case nothing is marked and
    // FSelectedColor keeps its old value.
    if (TColorPanel* Previous = PanelOf(FSelectedColor))
        Previous->SetSelected(false);
    if (TColorPanel* Panel = PanelOf(AColor)) {
        Panel->SetSelected(true);
        FSelectedColor = AColor;
    }
}

void TDialogColorPicker::SwatchClicked(TLedColorPanel* APanel)
{
    const TColor Color = APanel->Color();
    // Select is emitted before the marking and the close, so receivers run while the popup is
    // still open.
    Q_EMIT Select(Color, ColorText(Color));
    SelectColor(Color);
    close();
}

void TDialogColorPicker::MoreClicked()
{
    // Hidden before the modal QColorDialog opens so the popup does not sit over it; a cancelled
    // dialog gives an invalid colour and nothing is emitted.
    hide();
    const QColor Chosen = QColorDialog::getColor(Qt::white, nullptr);
    if (!Chosen.isValid())
        return;
    // The dialog's bytes are packed into a TColor through TLedColor::FromRGB; the marked swatch
    // and FSelectedColor stay as they were.
    const TColor Color = TLedColor::FromRGB(quint8(Chosen.red()), quint8(Chosen.green()), quint8(Chosen.blue())).Color;
    Q_EMIT Select(Color, ColorText(Color));
}

void TDialogColorPicker::showEvent(QShowEvent* AEvent)
{
    // Translation runs before the base show handling, so the texts are current each time the popup
    // appears.
    TFormTranslator().TranslateForm(this);
    QWidget::showEvent(AEvent);
}
