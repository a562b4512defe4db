/*
 * Draws the project tree's node images in code and hands them out by index: one for a screen, one
 * for a program, one for a dynamic background, and one coloured badge for each region kind.
 * RegionImageIndex maps a region type code to one of the badge indexes. Icon builds every image on
 * its first call and then serves copies from that list.
 */
#include "ui/mainwindow/projecticons.h"

#include "model/regions/regiontype.h"

#include <QList>
#include <QPainter>
#include <QPixmap>

namespace
{

// Image index per region type code 0..7.
constexpr int KRegionImages[RegionTypeCount] = {4, 3, 6, 7, 5, 8, 9, 10};

} // namespace

int TProjectIcons::RegionImageIndex(int ARegionType)
{
    return IsKnownRegionType(ARegionType) ? KRegionImages[ARegionType] : KRegionImages[0];
}

// The list is built by the first call to Icon. QPixmap needs the application's GUI object, so that
// call must come after the application exists.
QIcon TProjectIcons::Icon(int AImageIndex)
{
    // Drawn once: a screen (dark frame with lit dots), a program (a page) and
    // one coloured badge per region kind.
    static const QList<QIcon> Icons = [] {
        QList<QIcon> Result;
        const QColor RegionColors[] = {QColor(200, 60, 60),  QColor(60, 140, 60), QColor(60, 90, 200),
                                       QColor(200, 130, 30), QColor(160, 60, 180), QColor(30, 150, 160),
                                       QColor(220, 90, 20),  QColor(110, 110, 110)};
        // Indexes that are not the screen, the program or the dynamic background take the badge
        // branch. The eight RegionColors cover badges 3..10, one colour each.
        for (int Index = 0; Index < ImageCount; ++Index) {
            QPixmap Pixmap(16, 16);
            Pixmap.fill(Qt::transparent);
            QPainter Painter(&Pixmap);
            Painter.setRenderHint(QPainter::Antialiasing);
            if (Index == ImageScreen) {
                Painter.setBrush(QColor(40, 40, 40));
                Painter.setPen(QColor(20, 20, 20));
                Painter.drawRect(1, 3, 13, 9);
                Painter.setPen(Qt::NoPen);
                Painter.setBrush(QColor(255, 60, 60));
                // X takes the values 3, 6, 9 and 12, and Y takes 5, 8 and 11. That gives a 4 by 3
                // grid of dots inside the frame.
                for (int X = 3; X < 14; X += 3)
                    for (int Y = 5; Y < 12; Y += 3)
                        Painter.drawEllipse(QPointF(X + 0.5, Y + 0.5), 1, 1);
            } else if (Index == ImageProgram) {
                Painter.setBrush(Qt::white);
                Painter.setPen(QColor(40, 80, 160));
                Painter.drawRect(3, 1, 10, 13);
                Painter.drawLine(5, 5, 11, 5);
                Painter.drawLine(5, 8, 11, 8);
                Painter.drawLine(5, 11, 9, 11);
            } else if (Index == ImageDynamicBackground) {
                // A dark panel with a few lit elements on it.
                Painter.setBrush(QColor(30, 30, 60));
                Painter.setPen(QColor(20, 20, 40));
                Painter.drawRect(1, 2, 13, 11);
                Painter.setPen(Qt::NoPen);
                const QColor Lights[] = {QColor(255, 80, 80), QColor(255, 220, 60), QColor(80, 200, 255)};
                const QPointF Places[] = {QPointF(4.5, 5.5), QPointF(10.5, 4.5), QPointF(7.5, 10.5)};
                for (int Light = 0; Light < 3; ++Light) {
                    Painter.setBrush(Lights[Light]);
                    Painter.drawEllipse(Places[Light], 1.6, 1.6);
                }
            } else if (Index >= 3) {
                // The lower stroke grows with the index, so badges of the same colour family stay
                // distinct. For index 3 it runs from x 4 to x 5; for index 10 it runs from x 4 to
                // x 12.
                const QColor Color = RegionColors[Index - 3];
                Painter.setBrush(Color);
                Painter.setPen(Color.darker(150));
                Painter.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 2, 2);
                Painter.setPen(QPen(Qt::white, 1.5));
                Painter.drawLine(QPointF(4, 6), QPointF(12, 6));
                Painter.drawLine(QPointF(4, 10), QPointF(4 + (Index - 2), 10));
            }
            Painter.end();
            Result.append(QIcon(Pixmap));
        }
        return Result;
    }();
    return AImageIndex >= 0 && AImageIndex < Icons.size() ? Icons[AImageIndex] : QIcon();
}
