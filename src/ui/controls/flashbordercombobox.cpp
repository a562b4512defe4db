/*
 * A combo box whose items are the border patterns of one family, each drawn by TBorderItemDelegate
 * as its thickness text followed by the pattern picture. SetFamily refills the items with the
 * thickness part of each pattern's resource name. The delegate loads the picture for the family
 * and row on every paint, and paintEvent reuses the delegate to draw the current item inside the
 * closed box. FamilyOf treats values other than 1 to 3 as family 4 throughout.
 */
#include "ui/controls/flashbordercombobox.h"

#include "common/graphics/flashborderpatterns.h"
#include "render/pictures/borderpatterngenerator.h"

#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>

namespace {

// Families 1 to 3 name themselves; any other value is family 4.
int FamilyOf(int AFamily)
{
    return AFamily >= 1 && AFamily <= 3 ? AFamily : 4;
}

// The thickness part of a pattern name: "2" of "wb1_2_8".
QString ThicknessText(const QString& AName)
{
    // Takes the field between the first and second "_"; a name without "_" gives an empty text.
    return AName.section(QLatin1Char('_'), 1, 1);
}

// Draws the thickness text at the left and the pattern centred in the rest.
class TBorderItemDelegate : public QStyledItemDelegate
{
public:
    // Parented to the box, so Qt deletes it with the box; FBox is read at paint time so the
    // current family is used.
    TBorderItemDelegate(TFlashBorderComboBox* ABox)
        : QStyledItemDelegate(ABox)
        , FBox(ABox)
    {
    }

    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
    {
        const QRect R = AOption.rect;
        // Selected rows get the same blue frame as focused ones; other rows get a white frame.
        const bool Focused = AOption.state & (QStyle::State_HasFocus | QStyle::State_Selected);
        APainter->save();
        APainter->fillRect(R, AOption.palette.base());
        APainter->setPen(Focused ? QColor(0, 0, 255) : QColor(Qt::white));
        APainter->drawRect(R.adjusted(0, 0, -1, -1));
        const QString Text = AIndex.data().toString();
        const QFontMetrics Metrics(AOption.font);
        APainter->setPen(AOption.palette.text().color());
        // Centres the text line vertically; e.g. an item 18 high and a font 14 high put the text
        // top 2 pixels down.
        const int TextTop = R.top() + (R.height() - Metrics.height()) / 2;
        APainter->drawText(QPoint(R.left() + 2, TextTop + Metrics.ascent()), Text);
        // The picture is loaded on each paint, using the row as the pattern index within the
        // family.
        const QImage Pattern = TFlashBorderComboBox::LoadBorderBitmap(FBox->Family(), AIndex.row());
        if (!Pattern.isNull()) {
            // The picture area starts after the text, one "8" width and 2 more pixels; the picture
            // is centred there and clipped to it, so a wider picture is cut on both sides.
            const QRect Area(QPoint(R.left() + Metrics.horizontalAdvance(Text) +
                                        Metrics.horizontalAdvance(QLatin1Char('8')) + 2,
                                    R.top()),
                             R.bottomRight());
            QRect Target(QPoint(0, 0), Pattern.size());
            Target.moveCenter(Area.center());
            APainter->setClipRect(Area);
            APainter->drawImage(Target.topLeft(), Pattern);
        }
        APainter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex&) const override
    {
        // At least 18 high, otherwise the font height plus 4; e.g. a font 16 high gives 20.
        return QSize(100, std::max(18, QFontMetrics(AOption.font).height() + 4));
    }

private:
    TFlashBorderComboBox* FBox;
};

} // namespace

TFlashBorderComboBox::TFlashBorderComboBox(QWidget* AParent)
    : QComboBox(AParent)
{
    setItemDelegate(new TBorderItemDelegate(this));
    // Fills the items for family 1, matching FFamily's starting value.
    SetFamily(1);
}

QString TFlashBorderComboBox::GetResourceName(int AFamily, int AIndex)
{
    const int Family = FamilyOf(AFamily);
    // The name uses the thickness that TBorderPatternGenerator gives for that index in the mapped
    // family.
    if (AIndex < 0 || AIndex >= TBorderPatternGenerator::PatternCount(Family))
        return QString();
    return TBorderPatternGenerator::PatternName(Family, TBorderPatternGenerator::ThicknessOf(Family, AIndex), AIndex);
}

QImage TFlashBorderComboBox::LoadBorderBitmap(int AFamily, int AIndex)
{
    // An empty name means the index is outside the family, so the loader is not called; the ::
    // picks the global LoadBorderBitmap over this static member of the same name.
    if (GetResourceName(AFamily, AIndex).isEmpty())
        return QImage();
    return ::LoadBorderBitmap(FamilyOf(AFamily), AIndex);
}

void TFlashBorderComboBox::SetFamily(quint8 AFamily)
{
    // FFamily keeps the raw value, e.g. 7, while the items are listed for the mapped family; the
    // delegate maps Family() again when it paints.
    clear();
    FFamily = AFamily;
    const int Family = FamilyOf(AFamily);
    for (int I = 0; I < TBorderPatternGenerator::PatternCount(Family); ++I)
        addItem(ThicknessText(GetResourceName(Family, I)));
    setCurrentIndex(0);
}

void TFlashBorderComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter Painter(this);
    QStyleOptionComboBox Option;
    initStyleOption(&Option);
    // The text is cleared so the style draws only the frame and arrow; the delegate then draws
    // thickness and picture in the edit field.
    Option.currentText.clear();
    Painter.drawComplexControl(QStyle::CC_ComboBox, Option);
    // With no current item only the empty frame is drawn.
    if (currentIndex() < 0)
        return;
    QStyleOptionViewItem Item;
    Item.initFrom(this);
    Item.rect = style()->subControlRect(QStyle::CC_ComboBox, &Option, QStyle::SC_ComboBoxEditField, this);
    // Passing the focus state makes the delegate draw its blue frame in the closed box too.
    if (hasFocus())
        Item.state |= QStyle::State_HasFocus;
    itemDelegate()->paint(&Painter, Item, model()->index(currentIndex(), modelColumn(), rootModelIndex()));
}
