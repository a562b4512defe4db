// The flash-border group of the region option panel: whether the selected
// region or program shows a flash border, its family (one colour, flash
// colours, seven colours, full colour) with that family's pattern, its speed
// and its direction. The families offered follow the screen's colour mode
// and grey level. An edit goes into the border the panel selects, only while
// the group is not showing a border itself, and announces Changed when it
// changed the border. The group box itself is a plain QGroupBox in the
// panel's widgets (the window's translation finds it there).
#pragma once

#include <QObject>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QRadioButton;
class QWidget;
class TFlashBorderComboBox;
class TRegionFlashBorder;

class TFlashBorderGroup : public QObject
{
    Q_OBJECT

public:
    // ASelected gives the border edits go into (null: none). The group box
    // is made in ABoxParent; AOwner owns this object.
    TFlashBorderGroup(std::function<TRegionFlashBorder*()> ASelected, QWidget* ABoxParent, QObject* AOwner);

    QGroupBox* Box() const { return FBox; }

    // Offers the families of the colour mode and grey level and shows
    // ABorder's values (null: only the offer), writing nothing back.
    void ShowBorder(TRegionFlashBorder* ABorder, quint8 AColorMode, quint8 AColorGrayed);

    QCheckBox* EnabledBox() const { return FEnabled; }
    // Family 1..4: its radio button and pattern list.
    QRadioButton* FamilyButton(int AFamily) const { return FFamilyButtons[AFamily - 1]; }
    TFlashBorderComboBox* FamilyList(int AFamily) const { return FFamilyLists[AFamily - 1]; }
    QComboBox* SpeedList() const { return FSpeed; }
    QComboBox* DirectionList() const { return FDirection; }

Q_SIGNALS:
    // An edit changed the selected border.
    void Changed();

private:
    // The switch, a family button or a family's list changed: the border
    // takes the checked family and its pattern, or is switched off.
    void FamilyEdited(QObject* ASender);
    void SpeedEdited();
    void DirectionEdited();
    void ControlsEnabled();
    // The selected border when edits may be written, else null.
    TRegionFlashBorder* WritableBorder() const;

    std::function<TRegionFlashBorder*()> FSelected;
    bool FShowing = false;
    QGroupBox* FBox = nullptr;
    QCheckBox* FEnabled = nullptr;
    QRadioButton* FFamilyButtons[4] = {};
    TFlashBorderComboBox* FFamilyLists[4] = {};
    QComboBox* FSpeed = nullptr;
    QComboBox* FDirection = nullptr;
};
