// One swatch of the LED colour drop-down: an 18 x 18 square showing a plain
// colour or a pattern picture, marked when selected and lit while the mouse
// is over it. Its index in its list is its Tag.
#pragma once

#include "common/colour/ledcolor.h"

#include <QImage>
#include <QWidget>

class TLedColorPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int SwatchSize = 18;

    explicit TLedColorPanel(QWidget* AParent = nullptr);

    bool Selected() const { return FSelected; }
    void SetSelected(bool AValue);
    bool Hot() const { return FHot; }
    // The pattern picture; a null image for a plain colour swatch.
    const QImage& Picture() const { return FPicture; }
    void SetPicture(const QImage& APicture);
    TColor Color() const { return FColor; }
    void SetColor(TColor AColor);
    int Tag() const { return FTag; }
    void SetTag(int ATag) { FTag = ATag; }

Q_SIGNALS:
    void Clicked(TLedColorPanel* APanel);

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void enterEvent(QEnterEvent* AEvent) override;
    void leaveEvent(QEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;

    // The inset of the grey ring and of the colour inside it; the plain colour
    // swatches of the colour combo box draw a wider ring.
    virtual int GreyInset() const { return 2; }
    virtual int FillInset() const { return 3; }

private:
    bool FSelected = false;
    bool FHot = false;
    QImage FPicture;
    TColor FColor = 0;
    int FTag = 0;
};
