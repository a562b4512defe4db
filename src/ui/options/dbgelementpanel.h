// One choosable picture of the dynamic-background dialog (an element shape or
// an action): a 38 x 38 black square with a hand cursor that frames its
// picture by its selected and hovered state and reports clicks.
#pragma once

#include <QImage>
#include <QWidget>

class TDBGElementPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Side = 38;

    explicit TDBGElementPanel(int ATag, QWidget* AParent = nullptr);

    // The element or action number this panel stands for.
    int Tag() const { return FTag; }
    bool Selected() const { return FSelected; }
    void SetSelected(bool AValue);
    bool Hovered() const { return FHovered; }
    // A copy of APicture, drawn centred inside the frame.
    void SetPicture(const QImage& APicture);
    const QImage& Picture() const { return FPicture; }

Q_SIGNALS:
    void Clicked(TDBGElementPanel* APanel);

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void enterEvent(QEnterEvent* AEvent) override;
    void leaveEvent(QEvent* AEvent) override;

private:
    int FTag;
    bool FSelected = false;
    bool FHovered = false;
    QImage FPicture;
};
