// The list of the flash-border patterns of one family (1 single colour,
// 2 flash colour, 3 seven colours, 4 full colour): each item shows the
// pattern's thickness and its picture. The selected index is the pattern's
// index within the family.
#pragma once

#include <QComboBox>
#include <QImage>

class TFlashBorderComboBox : public QComboBox
{
    Q_OBJECT

public:
    // Family 1, its patterns listed, item 0 selected.
    explicit TFlashBorderComboBox(QWidget* AParent = nullptr);

    // "wb<family>_<thickness>_<index>" of pattern AIndex of the family (1, 2,
    // 3, any other value family 4); empty when the family has no such index.
    static QString GetResourceName(int AFamily, int AIndex);
    // The pattern's picture; a null image for an empty name or a missing
    // pattern.
    static QImage LoadBorderBitmap(int AFamily, int AIndex);

    quint8 Family() const { return FFamily; }
    // Lists the patterns of family AFamily (any value but 1, 2, 3 lists family
    // 4) by their thickness; item 0 selected.
    void SetFamily(quint8 AFamily);

protected:
    void paintEvent(QPaintEvent* AEvent) override;

private:
    quint8 FFamily = 1;
};
