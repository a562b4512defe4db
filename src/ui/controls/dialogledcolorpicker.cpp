/*
 * Builds the LED colour popup in one of two kinds. BuildPatternPalette, driven by the colour mode
 * and the full-colour flag, stacks colour swatches, a "more" button in full colour, a grey
 * separator and pattern swatches; BuildPlainPalette, driven by the palette mode, stacks colour
 * swatches only. Each build deletes the old swatches, creates new ones, sizes the window through
 * LayOut and marks the first colour through SelectColor. Clicks on a swatch close the popup and
 * emit Select with a TSignLedColor, and FLastPickWasPattern records whether the last pick was a
 * pattern.
 */
#include "ui/controls/dialogledcolorpicker.h"

#include "common/colour/ledcolorpatterns.h"
#include "common/colour/ledcolorpicker.h"
#include "common/colour/signcolorconstants.h"
#include "ui/controls/ledcolorpanel.h"
#include "ui/app/formtranslator.h"

#include <QColorDialog>
#include <QPushButton>

namespace {

constexpr int Swatch = TLedColorPanel::SwatchSize;
constexpr int PerRow = 8;
// Height of the "more" row; LayOut takes it out of the colour part's height when the button is
// shown.
constexpr int MoreHeight = 25;
// Height of the grey separator between the colour part and the patterns.
constexpr int SepHeight = 3;

enum class TPalette { Single, Double, Seven, Full };

// The palette a colour mode uses, as the drawing routines read it.
TPalette PaletteOf(quint8 AColorMode, bool AFullColor)
{
    // Results 1, 3 and 39 select the single, double and full palettes; any other result falls back
    // to the seven-colour palette.
    switch (TLedColorPicker::GetColorHigh(AColorMode, AFullColor ? 1 : 0)) {
    case 1:
        return TPalette::Single;
    case 3:
        return TPalette::Double;
    case 39:
        return TPalette::Full;
    default:
        return TPalette::Seven;
    }
}

QString MoreStyle()
{
    // Hover background 0xCFF0FF (blue, green, red bytes).
    return QStringLiteral("QPushButton { border: none; background: white; }"
                          "QPushButton:hover { background: #FFF0CF; }");
}

} // namespace

TDialogLedColorPicker::TDialogLedColorPicker(QWidget* AParent)
    : QWidget(AParent, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("DialogLedColorPicker"));
    QFont Tahoma(QStringLiteral("Tahoma"));
    Tahoma.setPointSize(8);
    setFont(Tahoma);
    setAutoFillBackground(true);
    setPalette(QPalette(Qt::white));
    // The container parts are made once here; later builds only replace the swatches inside
    // FPanelColors and FPanelCustoms and move the parts.
    FPanelColors = new QWidget(this);
    FPanelColors->setObjectName(QStringLiteral("PanelColors"));
    FPanelMoreColor = new QPushButton(QStringLiteral("更多"), this);
    FPanelMoreColor->setObjectName(QStringLiteral("PanelMoreColor"));
    FPanelMoreColor->setCursor(Qt::PointingHandCursor);
    FPanelMoreColor->setFlat(true);
    FPanelMoreColor->setStyleSheet(MoreStyle());
    FPanelMoreColor->setFocusPolicy(Qt::NoFocus);
    connect(FPanelMoreColor, &QPushButton::clicked, this, &TDialogLedColorPicker::MoreClicked);
    FPanelSep = new QWidget(this);
    FPanelSep->setObjectName(QStringLiteral("PanelSep"));
    FPanelSep->setAutoFillBackground(true);
    FPanelSep->setPalette(QPalette(Qt::gray));
    FPanelCustoms = new QWidget(this);
    FPanelCustoms->setObjectName(QStringLiteral("PanelCustoms"));
    // First build, for colour mode 0 without full colour.
    BuildPatternPalette();
}

TDialogLedColorPicker::~TDialogLedColorPicker() = default;

void TDialogLedColorPicker::SetColorMode(quint8 AMode)
{
    FColorMode = AMode;
    // Mode 255 cannot have full colour, so the flag is dropped here just as SetFullColor would
    // refuse it.
    if (FColorMode == 255)
        FFullColor = false;
    BuildPatternPalette();
}

void TDialogLedColorPicker::SetPaletteMode(quint8 AMode)
{
    FPaletteMode = AMode;
    // Rebuilding the plain palette also deletes any pattern swatches of the last build, and LayOut
    // then hides the separator and pattern area.
    BuildPlainPalette();
}

void TDialogLedColorPicker::SetFullColor(bool AValue)
{
    FFullColor = AValue && FColorMode != 255;
    BuildPatternPalette();
}

// Deletes every swatch in both lists and then clears the lists, so no deleted pointer stays
// behind; "more" is hidden and only the full pattern palette shows it again.
void TDialogLedColorPicker::ClearPanels()
{
    for (TLedColorPanel* Panel : FColorPanels)
        delete Panel;
    for (TLedColorPanel* Panel : FPatternPanels)
        delete Panel;
    FColorPanels.clear();
    FPatternPanels.clear();
    FPanelMoreColor->hide();
}

// The swatches are shown explicitly because children added to a widget that has already been shown
// stay hidden until show is called.
void TDialogLedColorPicker::AddColorPanels(const QList<TColor>& AColors)
{
    for (int I = 0; I < AColors.size(); ++I) {
        auto* Panel = new TLedColorPanel(FPanelColors);
        Panel->SetTag(I);
        Panel->SetColor(AColors[I]);
        Panel->move((I % PerRow) * Swatch, (I / PerRow) * Swatch);
        Panel->show();
        connect(Panel, &TLedColorPanel::Clicked, this, &TDialogLedColorPicker::ColorClicked);
        FColorPanels.push_back(Panel);
    }
}

// Worked example: full palette with 8 columns and 115 colour height with "more": swatches 0..90,
// "more" 90..115; with 20 patterns, rows = (20 + 7) / 8 = 3, separator at 115, patterns 118..172,
// window 144 x 172.
void TDialogLedColorPicker::LayOut(int AWidth, int AColorsHeight, bool AWithPatterns)
{
    // isHidden reflects only the explicit hide or show from the build, whereas isVisible would be
    // false while the popup itself is hidden.
    const bool More = !FPanelMoreColor->isHidden();
    const int SwatchHeight = AColorsHeight - (More ? MoreHeight : 0);
    FPanelColors->setGeometry(0, 0, AWidth, SwatchHeight);
    int Y = SwatchHeight;
    if (More) {
        FPanelMoreColor->setGeometry(0, Y, AWidth, MoreHeight);
        Y += MoreHeight;
    }
    FPanelSep->setVisible(AWithPatterns);
    FPanelCustoms->setVisible(AWithPatterns);
    if (AWithPatterns) {
        // Rounds up, so a partly filled last row still gets its full 18 pixels.
        const int Rows = (int(FPatternPanels.size()) + PerRow - 1) / PerRow;
        FPanelSep->setGeometry(0, Y, AWidth, SepHeight);
        Y += SepHeight;
        FPanelCustoms->setGeometry(0, Y, AWidth, Rows * Swatch);
        Y += Rows * Swatch;
    }
    // The window is fixed to exactly the stacked height, so each build resizes it.
    setFixedSize(AWidth, Y);
}

void TDialogLedColorPicker::BuildPatternPalette()
{
    ClearPanels();
    QList<TColor> Colors;
    // Colour part height defaults to one swatch row; the full palette's 115 includes the 25-pixel
    // "more" row.
    int ColorsHeight = Swatch;
    const TPalette Palette = PaletteOf(FColorMode, FFullColor);
    switch (Palette) {
    case TPalette::Single:
        Colors = GetSingleColorTable();
        break;
    case TPalette::Double:
        Colors = GetDoubleColorTable();
        break;
    case TPalette::Full:
        Colors = GetFullColorTable();
        ColorsHeight = 115;
        FPanelMoreColor->show();
        break;
    case TPalette::Seven:
        Colors = GetSevenColorTable();
        break;
    }
    const quint8 Grayed = FFullColor ? 1 : 0;
    // The single palette gets no patterns; otherwise the count comes from TLedColorPatterns for
    // the mode and grey flag.
    const int PatternCount = Palette == TPalette::Single ? 0 : TLedColorPatterns::Count(FColorMode, Grayed);
    // Eight columns when there are more than 7 patterns or at least 8 colours; otherwise the
    // longer list sets the width, e.g. 3 colours and 5 patterns give 5 columns, 90 pixels.
    int Columns = PatternCount > 7 || Colors.size() >= PerRow ? PerRow : std::max<int>(int(Colors.size()), PatternCount);
    AddColorPanels(Colors);
    for (int I = 0; I < PatternCount; ++I) {
        auto* Panel = new TLedColorPanel(FPanelCustoms);
        Panel->SetTag(I);
        Panel->SetPicture(TLedColorPicker::LoadPatternBitmap(I, FColorMode, Grayed));
        Panel->move((I % PerRow) * Swatch, (I / PerRow) * Swatch);
        Panel->show();
        connect(Panel, &TLedColorPanel::Clicked, this, &TDialogLedColorPicker::PatternClicked);
        FPatternPanels.push_back(Panel);
    }
    // Separator and pattern area are shown for every palette except the single one, even when the
    // pattern count is 0.
    LayOut(Columns * Swatch, ColorsHeight, Palette != TPalette::Single);
    // Marks the first colour as a plain colour, or colour 0 when the table is empty.
    SelectColor(TSignLedColor::Plain(Colors.isEmpty() ? 0 : Colors.first()));
}

void TDialogLedColorPicker::BuildPlainPalette()
{
    ClearPanels();
    QList<TColor> Colors;
    // In the plain palette "more" stays hidden after ClearPanels, so the full palette's 126 pixels
    // are all swatch area, 7 rows of 18.
    int Columns = PerRow;
    int ColorsHeight = Swatch;
    switch (PaletteOf(FPaletteMode, FFullColor)) {
    case TPalette::Single:
        Colors = GetSingleColorTable();
        Columns = 2;
        break;
    case TPalette::Double:
        Colors = GetDoubleColorTable();
        Columns = 4;
        break;
    case TPalette::Full:
        Colors = GetExcelColorTable();
        ColorsHeight = 126;
        break;
    case TPalette::Seven:
        Colors = GetSevenColorTable();
        break;
    }
    AddColorPanels(Colors);
    LayOut(Columns * Swatch, ColorsHeight, false);
    SelectColor(TSignLedColor::Plain(Colors.isEmpty() ? 0 : Colors.first()));
}

void TDialogLedColorPicker::SelectColor(const TSignLedColor& AColor)
{
    // Every mark is cleared first, so at most one swatch ends up marked.
    for (TLedColorPanel* Panel : FColorPanels)
        Panel->SetSelected(false);
    for (TLedColorPanel* Panel : FPatternPanels)
        Panel->SetSelected(false);
    FSelectedColor.IsRandom = AColor.IsRandom;
    FSelectedColor.Color = AColor.Color;
    FSelectedColor.Bitmap = AColor.Bitmap;
    // PatternIndex stays -1 unless a pattern swatch below is marked.
    FSelectedColor.PatternIndex = -1;
    // A random colour maps to pattern swatch 0 when the palette has patterns.
    if (AColor.IsRandom && !FPatternPanels.empty()) {
        FPatternPanels.front()->SetSelected(true);
        FSelectedColor.PatternIndex = 0;
        return;
    }
    // The search starts at 1 because swatch 0 is the random entry; a bitmap with no matching
    // picture leaves nothing marked and PatternIndex -1, but the bitmap is kept.
    if (AColor.HasBitmap() && !FPatternPanels.empty()) {
        for (size_t I = 1; I < FPatternPanels.size(); ++I) {
            if (IsSameBitmap(FPatternPanels[I]->Picture(), AColor.Bitmap)) {
                FPatternPanels[I]->SetSelected(true);
                FSelectedColor.PatternIndex = int(I);
                break;
            }
        }
        return;
    }
    // Reached by plain colours and by random or bitmap colours on a palette without patterns; the
    // first colour swatch with an equal Color is marked.
    for (TLedColorPanel* Panel : FColorPanels) {
        if (Panel->Color() == AColor.Color) {
            Panel->SetSelected(true);
            break;
        }
    }
    // A palette without patterns shows a random or pattern colour as its
    // plain colour.
    if (FSelectedColor.IsRandom)
        FSelectedColor.IsRandom = 0;
    else
        FSelectedColor.FreeBitmap();
}

QImage TDialogLedColorPicker::GetPatternBitmap(int AIndex) const
{
    // Negative indices and indices past the pattern list give a null image.
    if (AIndex < 0 || AIndex >= int(FPatternPanels.size()))
        return QImage();
    return FPatternPanels[size_t(AIndex)]->Picture();
}

// Clears the marks of both lists and marks APanel alone, without touching FSelectedColor.
void TDialogLedColorPicker::MarkOnly(TLedColorPanel* APanel)
{
    for (TLedColorPanel* Panel : FColorPanels)
        Panel->SetSelected(false);
    for (TLedColorPanel* Panel : FPatternPanels)
        Panel->SetSelected(false);
    APanel->SetSelected(true);
}

void TDialogLedColorPicker::ColorClicked(TLedColorPanel* APanel)
{
    FLastPickWasPattern = false;
    MarkOnly(APanel);
    // Closed before Select is emitted; only the mark moves here, and FSelectedColor is left for
    // the receiver's SelectColor call.
    close();
    Q_EMIT Select(TSignLedColor::Plain(APanel->Color()));
}

void TDialogLedColorPicker::PatternClicked(TLedColorPanel* APanel)
{
    FLastPickWasPattern = true;
    MarkOnly(APanel);
    close();
    TSignLedColor Pick;
    // Tag 0 sends IsRandom with no bitmap; any other tag sends its picture, with PatternIndex set
    // to the tag in both cases.
    Pick.PatternIndex = APanel->Tag();
    if (APanel->Tag() == 0)
        Pick.IsRandom = 1;
    else
        Pick.Bitmap = APanel->Picture();
    Q_EMIT Select(Pick);
}

void TDialogLedColorPicker::MoreClicked()
{
    // Hidden before the modal dialog opens so the popup does not sit over it.
    hide();
    // The dialog starts from the selected colour, with red from the low byte; e.g. Color 0x0000FF
    // opens on red 255, green 0, blue 0.
    const QColor Start(int(FSelectedColor.Color & 0xFF), int((FSelectedColor.Color >> 8) & 0xFF),
                       int((FSelectedColor.Color >> 16) & 0xFF));
    const QColor Chosen = QColorDialog::getColor(Start, nullptr);
    // A cancelled dialog gives an invalid colour, and nothing is emitted.
    if (!Chosen.isValid())
        return;
    FLastPickWasPattern = false;
    Q_EMIT Select(TSignLedColor::Plain(TLedColor::FromRGB(quint8(Chosen.red()), quint8(Chosen.green()),
                                                          quint8(Chosen.blue())).Color));
}

void TDialogLedColorPicker::Translate()
{
    TFormTranslator().TranslateForm(this);
}

void TDialogLedColorPicker::showEvent(QShowEvent* AEvent)
{
    // Translation runs on every show, before the base handling.
    Translate();
    QWidget::showEvent(AEvent);
}
