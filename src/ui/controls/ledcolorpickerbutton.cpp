/*
 * A split button: the left flag part shows the current colour as a bar and emits Changed when
 * clicked, and the right part opens or closes a TDialogLedColorPicker popup that the button owns.
 * The popup's Select feeds PopupSelected, which goes through SetColor and then emits Changed.
 * SetColor passes each colour to the popup's SelectColor and keeps what the popup can show, so
 * button and popup stay in step. The mode setters pass their values on, and the popup rebuilds its
 * palette.
 */
#include "ui/controls/ledcolorpickerbutton.h"

#include "common/colour/ledcolorpicker.h"
#include "ui/controls/dialogledcolorpicker.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

// The marker of a colour that is not plain: the random picture of the seven
// colour patterns, which shows every colour of the palette.
QImage CustomColorGlyph()
{
    // Pattern 0 of colour mode 2, not greyed, loaded once in the constructor and drawn in the bar
    // for any colour that is not plain.
    return TLedColorPicker::LoadPatternBitmap(0, 2, 0);
}

} // namespace

TLedColorPickerButton::TLedColorPickerButton(QWidget* AParent)
    : QWidget(AParent)
    , FCustomColorGlyph(CustomColorGlyph())
    , FPopup(std::make_unique<TDialogLedColorPicker>())
{
    setMinimumSize(FaceWidth, FaceHeight);
    resize(FaceWidth, FaceHeight);
    setAttribute(Qt::WA_Hover);
    FColor = TSignLedColor::Plain(0x0000FF);
    connect(FPopup.get(), &TDialogLedColorPicker::Select, this, &TLedColorPickerButton::PopupSelected);
    // Brings the popup to FColorMode's starting value.
    FPopup->SetColorMode(FColorMode);
}

TLedColorPickerButton::~TLedColorPickerButton() = default;

void TLedColorPickerButton::SetColor(const TSignLedColor& AColor)
{
    FColor.IsRandom = AColor.IsRandom;
    FColor.Color = AColor.Color;
    // A colour with a bitmap keeps the bitmap, and its Color field is set to 0x0000FF in place of
    // the given one.
    if (AColor.HasBitmap()) {
        FColor.Bitmap = AColor.Bitmap;
        FColor.Color = 0x0000FF;
    } else {
        FColor.FreeBitmap();
    }
    // The popup decides what its palette can show, and its PatternIndex is copied back.
    FPopup->SelectColor(AColor);
    FColor.PatternIndex = FPopup->SelectedColor().PatternIndex;
    if (!TSignLedColor::Equals(AColor, FPopup->SelectedColor())) {
        // Copied first, because the nested SetColor changes the popup's SelectedColor while it is
        // being read.
        const TSignLedColor Shown = FPopup->SelectedColor();
        // Runs again with what the popup kept, e.g. a pattern colour on a palette without patterns
        // comes back as its plain colour.
        SetColor(Shown);
    }
    update();
}

void TLedColorPickerButton::SetPlainColor(TColor AColor)
{
    SetColor(TSignLedColor::Plain(AColor));
}

void TLedColorPickerButton::SetPatternIndex(int AIndex)
{
    TSignLedColor C;
    const QImage Pattern = FPopup->GetPatternBitmap(AIndex);
    // An index of 0 or below, or one past the popup's pattern list, becomes a random colour.
    if (AIndex <= 0 || Pattern.isNull()) {
        C.IsRandom = 1;
    } else {
        C.Bitmap = Pattern;
        C.PatternIndex = AIndex;
    }
    SetColor(C);
}

void TLedColorPickerButton::SetColorMode(quint8 AMode)
{
    FColorMode = AMode;
    // Mode 255 cannot have full colour, as in the popup's own setter.
    if (FColorMode == 255)
        FFullColor = false;
    FPopup->SetColorMode(AMode);
}

void TLedColorPickerButton::SetPaletteMode(quint8 AMode)
{
    FPaletteMode = AMode;
    FPopup->SetPaletteMode(AMode);
}

void TLedColorPickerButton::SetFullColor(bool AValue)
{
    FFullColor = AValue && FColorMode != 255;
    FPopup->SetFullColor(FFullColor);
}

QRect TLedColorPickerButton::FlagRect() const
{
    // The face is centred in the widget; e.g. a widget 10 wider and 4 taller than the face puts
    // the flag at (5, 2).
    const QPoint Origin((width() - FaceWidth) / 2, (height() - FaceHeight) / 2);
    return QRect(Origin, QSize(FlagWidth, FaceHeight));
}

QRect TLedColorPickerButton::DropDownRect() const
{
    const QRect Flag = FlagRect();
    // The drop-down part takes the rest of the face width, starting just right of the flag.
    return QRect(Flag.right() + 1, Flag.top(), FaceWidth - FlagWidth, FaceHeight);
}

void TLedColorPickerButton::PaintPart(QPainter& APainter, const QRect& ARect, const QPixmap& APicture,
                                      bool APressed, bool AArrow) const
{
    // A non-null picture for the state replaces the style's bevel and arrow.
    if (!APicture.isNull()) {
        APainter.drawPixmap(ARect, APicture);
        return;
    }
    QStyleOptionButton Option;
    Option.initFrom(this);
    Option.rect = ARect;
    Option.state |= APressed ? QStyle::State_Sunken : QStyle::State_Raised;
    // The hover look follows FMouseInside, not the style's own under-mouse state.
    if (!FMouseInside)
        Option.state &= ~QStyle::State_MouseOver;
    style()->drawControl(QStyle::CE_PushButtonBevel, &Option, &APainter, this);
    if (AArrow) {
        QStyleOption Arrow;
        Arrow.initFrom(this);
        // The arrow is inset 3 pixels at the sides and 5 at top and bottom of the part.
        Arrow.rect = ARect.adjusted(3, 5, -3, -5);
        style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &Arrow, &APainter, this);
    }
}

void TLedColorPickerButton::paintEvent(QPaintEvent*)
{
    QPainter Painter(this);
    const QRect Flag = FlagRect();
    const QRect Drop = DropDownRect();
    // State priority: disabled, flag pressed, drop-down pressed, mouse inside, normal; pressing
    // one part draws the other as normal.
    if (!isEnabled()) {
        PaintPart(Painter, Flag, PicFlagDisable, false, false);
        PaintPart(Painter, Drop, PicDropDownDisable, false, true);
    } else if (FFlagPressed) {
        PaintPart(Painter, Flag, PicFlagMouseDown, true, false);
        PaintPart(Painter, Drop, PicDropDownNormal, false, true);
    } else if (FDropDownPressed) {
        PaintPart(Painter, Flag, PicFlagNormal, false, false);
        PaintPart(Painter, Drop, PicDropDownMouseDown, true, true);
    } else if (FMouseInside) {
        PaintPart(Painter, Flag, PicFlagMouseMove, false, false);
        PaintPart(Painter, Drop, PicDropDownMouseMove, false, true);
    } else {
        PaintPart(Painter, Flag, PicFlagNormal, false, false);
        PaintPart(Painter, Drop, PicDropDownNormal, false, true);
    }
    // The colour bar: x 2 to 21, from 4 to 2 pixels above the part's bottom.
    const QRect Bar(Flag.left() + 2, Flag.bottom() + 1 - 4, 19, 2);
    // Plain colours fill the bar with TLedColor::Create's Argb; any other colour draws the glyph
    // scaled into the bar.
    if (FColor.IsPlain())
        Painter.fillRect(Bar, QColor::fromRgba(TLedColor::Create(FColor.Color).Argb));
    else
        Painter.drawImage(Bar, FCustomColorGlyph);
}

void TLedColorPickerButton::mousePressEvent(QMouseEvent* AEvent)
{
    if (AEvent->button() != Qt::LeftButton)
        return;
    const QPoint P = AEvent->position().toPoint();
    // Both flags come from the press point and are cleared again on release.
    FFlagPressed = FlagRect().contains(P);
    FDropDownPressed = DropDownRect().contains(P);
    update();
}

void TLedColorPickerButton::mouseReleaseEvent(QMouseEvent* AEvent)
{
    if (AEvent->button() != Qt::LeftButton)
        return;
    FFlagPressed = false;
    FDropDownPressed = false;
    update();
    const QPoint P = AEvent->position().toPoint();
    // The action follows the release point, not the press point: pressing on the flag and
    // releasing on the arrow opens the popup.
    if (FlagRect().contains(P))
        Q_EMIT Changed();
    else if (DropDownRect().contains(P))
        TogglePopup();
}

void TLedColorPickerButton::enterEvent(QEnterEvent*)
{
    FMouseInside = true;
    update();
}

void TLedColorPickerButton::leaveEvent(QEvent*)
{
    FMouseInside = false;
    update();
}

void TLedColorPickerButton::TogglePopup()
{
    // Without a parent widget the popup is never opened.
    if (!parentWidget())
        return;
    if (FPopup->isVisible()) {
        FPopup->close();
        return;
    }
    PlacePopup();
    FPopup->show();
    FPopup->raise();
    // Activated so the popup takes the focus it closes on losing.
    FPopup->activateWindow();
}

void TLedColorPickerButton::PlacePopup()
{
    const QPoint P = mapToGlobal(QPoint(0, 0));
    // Falls back to the primary screen and then to a large fixed area when no screen is known.
    QScreen* Screen = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect Work = Screen ? Screen->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16);
    const QSize Size = FPopup->size();
    QPoint Pos(P.x(), P.y() + height());
    // Example: work bottom 1079, button at y 1000 and 22 high, popup 172 high: 1022 + 172 > 1080,
    // so it goes beside at y 1000, then is pulled up to 1080 - 172 = 908.
    const bool Beside = Pos.y() + Size.height() > Work.bottom() + 1;
    if (Beside) {
        Pos = QPoint(P.x() + width(), P.y());
        if (Pos.y() + Size.height() > Work.bottom() + 1)
            Pos.setY(Work.bottom() + 1 - Size.height());
    }
    // Past the right edge, the popup placed beside flips to the button's left, while the one
    // placed below is pulled left to end at the edge.
    if (Pos.x() + Size.width() >= Work.right() + 1)
        Pos.setX(Beside ? P.x() - Size.width() : Work.right() + 1 - Size.width());
    FPopup->move(Pos);
}

void TLedColorPickerButton::PopupSelected(const TSignLedColor& AColor)
{
    // SetColor brings the colour in line with what the popup can show before Changed is emitted.
    SetColor(AColor);
    update();
    Q_EMIT Changed();
}
