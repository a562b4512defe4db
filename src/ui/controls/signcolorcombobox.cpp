/*
 * Keeps a combo box of colour texts whose items depend on the colour mode, the full-colour value
 * and the white-only flag, and draws every item and the closed box as a swatch instead of text.
 * Selection, painting and searching all read colours from item texts through TextToColor. The mode
 * setters refill the list through Refill, which also decides whether showPopup opens the list or
 * the separately owned colour-picker window. That window reports a pick through PopupSelected,
 * which selects or appends the matching item and emits Changed.
 */
#include "ui/controls/signcolorcombobox.h"

#include "common/text/formatscan.h"
#include "ui/controls/dialogcolorpicker.h"

#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <array>
#include <utility>

namespace {

// The colour names of the platform's colour identifiers, 0xBBGGRR.
constexpr std::array<std::pair<const char*, TColor>, 22> ColorNames = {{
    {"clBlack", 0x000000},     {"clMaroon", 0x000080},  {"clGreen", 0x008000},    {"clOlive", 0x008080},
    {"clNavy", 0x800000},      {"clPurple", 0x800080},  {"clTeal", 0x808000},     {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},    {"clRed", 0x0000FF},     {"clLime", 0x00FF00},     {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},      {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},     {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF},   {"clMedGray", 0xA4A0A0},
    {"clLtGray", 0xC0C0C0},    {"clDkGray", 0x808080},
}};

// TColor keeps red in its low byte: clRed, 0x0000FF, gives QColor(255, 0, 0).
QColor ToQColor(TColor AColor)
{
    return QColor(int(AColor & 0xFF), int((AColor >> 8) & 0xFF), int((AColor >> 16) & 0xFF));
}

// Draws a colour item: a swatch with a black frame, no text; a blue outline
// round the focused item, white otherwise.
void DrawColorItem(QPainter& APainter, const QRect& R, TColor AColor, bool AFocused)
{
    // save and restore keep the pens set here out of the caller's painter state.
    APainter.save();
    APainter.fillRect(R, Qt::white);
    APainter.setPen(AFocused ? QColor(0, 0, 255) : QColor(Qt::white));
    APainter.drawRect(R.adjusted(0, 0, -1, -1));
    APainter.setPen(Qt::black);
    // The swatch is a 14-pixel-wide black frame at the item's left edge, filled with the colour
    // inside; the rest of the item stays white.
    APainter.drawRect(QRect(QPoint(R.left() + 1, R.top() + 1), QPoint(R.left() + 14, R.bottom() - 1)));
    APainter.fillRect(QRect(QPoint(R.left() + 2, R.top() + 4), QPoint(R.left() + 13, R.bottom() - 2)),
                      ToQColor(AColor));
    APainter.restore();
}

class TColorItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
    {
        // The item's text is decoded only to paint it; a focused or selected item gets the blue
        // outline.
        DrawColorItem(*APainter, AOption.rect, TSignColorComboBox::TextToColor(AIndex.data().toString()),
                      AOption.state & (QStyle::State_HasFocus | QStyle::State_Selected));
    }
    // Every list item is 40 x 18 pixels, whatever its text.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(40, 18); }
};

} // namespace

TSignColorComboBox::TSignColorComboBox(QWidget* AParent)
    : QComboBox(AParent)
    , FPopup(std::make_unique<TDialogColorPicker>())
{
    setItemDelegate(new TColorItemDelegate(this));
    // activated fires only on a user choice, so setCurrentIndex from code does not emit Changed.
    connect(this, &QComboBox::activated, this, [this] { Q_EMIT Changed(); });
    connect(FPopup.get(), &TDialogColorPicker::Select, this, &TSignColorComboBox::PopupSelected);
    // The members start at colour mode 255, so this adds the single item clRed and selects it.
    FillItems();
}

TSignColorComboBox::~TSignColorComboBox() = default;

TColor TSignColorComboBox::TextToColor(const QString& AText)
{
    // For example, "RGB(12,34,56)" gives 12 + 34*256 + 56*65536 = 3678732 when FormatScan reads
    // all three numbers; any value it does not read is padded with 0.
    if (AText.contains(QLatin1String("RGB"))) {
        QVariantList Values;
        FormatScan(AText, QStringLiteral("RGB(%d,%d,%d)"), Values, 3);
        while (Values.size() < 3)
            Values.append(0);
        return TColor(Values[0].toInt() + Values[1].toInt() * 256 + Values[2].toInt() * 65536);
    }
    // Names compare without regard to case, so "clred" matches. clSilver and clLtGray share one
    // value, as do clGray and clDkGray.
    for (const auto& [Name, Color] : ColorNames) {
        if (AText.compare(QLatin1String(Name), Qt::CaseInsensitive) == 0)
            return Color;
    }
    return 0;
}

TColor TSignColorComboBox::SelectedColor() const
{
    // A box with no selection reads NoColor instead of decoding an empty text, which would give 0,
    // black.
    return currentIndex() < 0 ? NoColor : TextToColor(currentText());
}

void TSignColorComboBox::SetSelectedColor(TColor AColor)
{
    // The first item of the same colour wins, so a colour that is already listed under a name is
    // not added again as RGB text.
    for (int I = 0; I < count(); ++I) {
        if (TextToColor(itemText(I)) == AColor) {
            setCurrentIndex(I);
            return;
        }
    }
    // Otherwise the colour's RGB text is appended, so each new colour set this way adds one item.
    addItem(TDialogColorPicker::ColorText(AColor));
    setCurrentIndex(count() - 1);
}

void TSignColorComboBox::FillItems()
{
    // This only fills an empty list; mode changes go through Refill, which clears the list first.
    if (count() > 0)
        return;
    QStringList Items;
    // Mode 1 gives three colours. Mode 2 with FullColor 2 gives one item, white or red by the
    // white-only flag. Mode 2 otherwise gives eight. Any other mode, 255 included, gives red
    // alone.
    if (FColorMode == 1)
        Items = {QStringLiteral("clRed"), QStringLiteral("clYellow"), QStringLiteral("clLime")};
    else if (FColorMode == 2 && FFullColor == 2)
        Items = {FWhiteOnly ? QStringLiteral("clWhite") : QStringLiteral("clRed")};
    else if (FColorMode == 2)
        Items = {QStringLiteral("clRed"),    QStringLiteral("clLime"), QStringLiteral("clBlue"),
                 QStringLiteral("clYellow"), QStringLiteral("clPurple"), QStringLiteral("clTeal"),
                 QStringLiteral("clWhite"),  QStringLiteral("clBlack")};
    else
        Items = {QStringLiteral("clRed")};
    addItems(Items);
    setCurrentIndex(0);
}

void TSignColorComboBox::Refill()
{
    // FillItems ends by selecting item 0. PopupMode then follows FullColor, and any non-zero value
    // opens the picker window instead of the list.
    clear();
    FillItems();
    FPopupMode = FFullColor != 0;
}

void TSignColorComboBox::SetColorMode(quint8 AMode)
{
    // An unchanged mode keeps both the items and the selection.
    if (AMode == FColorMode)
        return;
    FColorMode = AMode;
    // Colour mode 255 forces FullColor to 0, which Refill turns into list mode.
    if (FColorMode == 255)
        FFullColor = 0;
    Refill();
}

void TSignColorComboBox::SetFullColor(quint8 AValue)
{
    if (AValue == FFullColor)
        return;
    // Under colour mode 255 any value is stored as 0, so the box stays in list mode.
    FFullColor = FColorMode == 255 ? 0 : AValue;
    Refill();
}

void TSignColorComboBox::SetWhiteOnly(bool AValue)
{
    FWhiteOnly = AValue;
    // White-only sets the mode and FullColor to 2 together, the combination FillItems reads as the
    // one-item list. Clearing it sets both to 0, which fills clRed alone.
    FColorMode = AValue ? 2 : 0;
    FFullColor = AValue ? 2 : 0;
    Refill();
    setCurrentIndex(0);
}

void TSignColorComboBox::showPopup()
{
    // List mode shows the ordinary combo list.
    if (!FPopupMode) {
        QComboBox::showPopup();
        return;
    }
    // A box with no parent widget opens nothing.
    if (!parentWidget())
        return;
    // A second press while the window is showing closes it, so the arrow toggles the window.
    if (FPopup->isVisible()) {
        FPopup->close();
        return;
    }
    const QPoint TopLeft = mapToGlobal(QPoint(0, 0));
    // The window's bottom edge meets the box's top edge; for example, a box at global y 500 and a
    // window 300 high puts the window at y 200.
    FPopup->move(TopLeft.x(), TopLeft.y() - FPopup->height());
    // The window shows the box's current colour, or NoColor when nothing is selected.
    FPopup->SelectColor(SelectedColor());
    FPopup->show();
    FPopup->raise();
    FPopup->activateWindow();
}

void TSignColorComboBox::PopupSelected(TColor AColor, const QString& AText)
{
    // Uses the same first-match search as SetSelectedColor, but a new item takes the picker's own
    // text and Changed is emitted, since this is a user pick.
    int Found = -1;
    for (int I = 0; I < count() && Found < 0; ++I) {
        if (TextToColor(itemText(I)) == AColor)
            Found = I;
    }
    if (Found < 0) {
        addItem(AText);
        Found = count() - 1;
    }
    setCurrentIndex(Found);
    Q_EMIT Changed();
}

void TSignColorComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter Painter(this);
    QStyleOptionComboBox Option;
    initStyleOption(&Option);
    // Clearing currentText stops the style from drawing the item text; the swatch takes its place.
    Option.currentText.clear();
    Painter.drawComplexControl(QStyle::CC_ComboBox, Option);
    if (currentIndex() < 0)
        return;
    // The swatch goes only into the edit-field area, so the arrow stays as the style draws it.
    const QRect Field = style()->subControlRect(QStyle::CC_ComboBox, &Option, QStyle::SC_ComboBoxEditField, this);
    DrawColorItem(Painter, Field, SelectedColor(), hasFocus());
}
