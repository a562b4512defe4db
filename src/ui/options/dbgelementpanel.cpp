/*
 * A fixed-size clickable panel. Its frame colours follow two flags, selected and hovered, and it
 * centres a stored picture inside that frame. SetSelected and the enter and leave events change
 * the flags and request a repaint. A left-button release inside the panel emits Clicked with the
 * panel itself.
 */
#include "ui/options/dbgelementpanel.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Colours given as 0xBBGGRR.
QColor Bgr(quint32 AValue)
{
    // The low byte is red and the high byte blue: 0x0000FF gives pure red.
    return QColor(int(AValue & 0xFF), int((AValue >> 8) & 0xFF), int((AValue >> 16) & 0xFF));
}

} // namespace

TDBGElementPanel::TDBGElementPanel(int ATag, QWidget* AParent) : QWidget(AParent), FTag(ATag)
{
    setFixedSize(Side, Side);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void TDBGElementPanel::SetSelected(bool AValue)
{
    // An unchanged state causes no repaint.
    if (FSelected == AValue)
        return;
    FSelected = AValue;
    update();
}

void TDBGElementPanel::SetPicture(const QImage& APicture)
{
    // A deep copy, so later changes to the caller's image do not reach the panel.
    FPicture = APicture.copy();
    update();
}

void TDBGElementPanel::paintEvent(QPaintEvent*)
{
    QPainter Painter(this);
    const QRect Client = rect();
    Painter.fillRect(Client, Qt::black);
    // Layers run from the outside in. The highlight shows only as a 1-pixel edge, because the ring
    // covers the rest of it. The ring is 3 pixels wide and has four colours, one per combination
    // of the two flags. A 1-pixel grey band follows, and the picture area starts 5 pixels in: 28 x
    // 28 for a 38-pixel side.
    if (FSelected || FHovered)
        Painter.fillRect(Client, Bgr(0x800000));
    quint32 Ring = 0xFFFFFF;
    if (FHovered && FSelected)
        Ring = 0x3E80FE;
    else if (FHovered)
        Ring = 0xCFF0FF;
    else if (FSelected)
        Ring = 0x30B3F9;
    Painter.fillRect(Client.adjusted(1, 1, -1, -1), Bgr(Ring));
    Painter.fillRect(Client.adjusted(4, 4, -4, -4), Bgr(0xA9A9A9));
    const QRect Inner = Client.adjusted(5, 5, -5, -5);
    if (FPicture.isNull()) {
        Painter.fillRect(Inner, Qt::black);
        return;
    }
    // The clip cuts a picture larger than the inner area at its edges instead of letting it cover
    // the frame. The centres line up whatever the two sizes are.
    Painter.setClipRect(Inner);
    const QRect Target(QPoint(0, 0), FPicture.size());
    Painter.drawImage(Target.translated(Inner.center() - Target.center()), FPicture);
}

void TDBGElementPanel::mouseReleaseEvent(QMouseEvent* AEvent)
{
    // The click counts only if the button is released inside the panel, so pressing and dragging
    // out cancels it.
    if (AEvent->button() == Qt::LeftButton && rect().contains(AEvent->position().toPoint()))
        Q_EMIT Clicked(this);
}

void TDBGElementPanel::enterEvent(QEnterEvent*)
{
    FHovered = true;
    update();
}

void TDBGElementPanel::leaveEvent(QEvent*)
{
    FHovered = false;
    update();
}
