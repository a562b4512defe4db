/*
 * Paints one swatch as nested rectangles: background, a dark fill when hot or selected, a ring
 * whose colour follows the hot and selected states, a grey ring at GreyInset and the picture or
 * plain colour at FillInset. Enter, leave and the setters only store state and call update, and a
 * left-button release inside the square emits Clicked with the panel itself.
 */
#include "ui/controls/ledcolorpanel.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

QColor ToQColor(TColor AColor)
{
    // TColor keeps red in the low byte, so 0x0000FF gives QColor(255, 0, 0).
    return QColor(int(AColor & 0xFF), int((AColor >> 8) & 0xFF), int((AColor >> 16) & 0xFF));
}

} // namespace

TLedColorPanel::TLedColorPanel(QWidget* AParent)
    : QWidget(AParent)
{
    setFixedSize(SwatchSize, SwatchSize);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void TLedColorPanel::SetSelected(bool AValue)
{
    // Repaints only when the state actually changes.
    if (FSelected != AValue) {
        FSelected = AValue;
        update();
    }
}

void TLedColorPanel::SetPicture(const QImage& APicture)
{
    FPicture = APicture;
    update();
}

void TLedColorPanel::SetColor(TColor AColor)
{
    FColor = AColor;
    update();
}

void TLedColorPanel::paintEvent(QPaintEvent*)
{
    QPainter Painter(this);
    const QRect R = rect();
    Painter.fillRect(R, palette().window());
    if (FSelected || FHot)
        Painter.fillRect(R, ToQColor(0x800000));
    QColor Ring = Qt::white;
    if (FHot && FSelected)
        Ring = ToQColor(0x3E80FE);
    else if (FHot)
        Ring = ToQColor(0xCFF0FF);
    else if (FSelected)
        Ring = ToQColor(0x30B3F9);
    // With the base insets the ring and grey ring are each 1 pixel wide and an 18 square gets a 12
    // x 12 fill; insets 3 and 4 give a 2-pixel ring and a 10 x 10 fill.
    Painter.fillRect(R.adjusted(1, 1, -1, -1), Ring);
    Painter.fillRect(R.adjusted(GreyInset(), GreyInset(), -GreyInset(), -GreyInset()), ToQColor(0xA9A9A9));
    const QRect Inner = R.adjusted(FillInset(), FillInset(), -FillInset(), -FillInset());
    // A picture takes priority over the colour and is scaled into the inner square.
    if (!FPicture.isNull())
        Painter.drawImage(Inner, FPicture);
    else
        Painter.fillRect(Inner, ToQColor(FColor));
}

void TLedColorPanel::enterEvent(QEnterEvent*)
{
    FHot = true;
    update();
}

void TLedColorPanel::leaveEvent(QEvent*)
{
    FHot = false;
    update();
}

void TLedColorPanel::mouseReleaseEvent(QMouseEvent* AEvent)
{
    // The release must fall inside the panel, so dragging off the swatch before releasing picks
    // nothing.
    if (AEvent->button() == Qt::LeftButton && rect().contains(AEvent->position().toPoint()))
        Q_EMIT Clicked(this);
}
