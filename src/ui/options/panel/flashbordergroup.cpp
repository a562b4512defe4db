/*
 * Builds the flash-border group's controls in one grid and routes every control's signal to an
 * edit handler. Each handler writes into the border given by the FSelected callback and emits
 * Changed only when a value really changed. ShowBorder loads a border into the controls with
 * FShowing set. While it is set, WritableBorder returns null, so the signals that setChecked and
 * setCurrentIndex raise write nothing back. ControlsEnabled keeps the enable states in line with
 * the switch and the checked family, and every path that changes them calls it.
 */
#include "ui/options/panel/flashbordergroup.h"

#include "model/regions/regionflashborder.h"
#include "ui/controls/flashbordercombobox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <algorithm>

namespace {

// The direction list's items. An item's index is the value DirectionEdited writes as the border's
// direction, and ShowBorder selects the item at the border's Direction().
const char* const Directions[] = {
    "固定显示", "顺时针转动", "逆时针转动", "闪烁", "闪烁+顺时针转动", "闪烁+逆时针转动",
};

// Sets the objectName and returns the same widget, so creating and naming a control fits in one
// expression.
template <typename T>
T* Named(T* AWidget, const char* AName)
{
    AWidget->setObjectName(QString::fromLatin1(AName));
    return AWidget;
}

} // namespace

// Grid rows: 0 holds the switch across both columns, 1 to 4 hold a family's radio button and
// pattern list, 5 speed, 6 direction, and row 7 stretches to take the spare height. The speed list
// is left empty here; TRegionOptionPanel::FillSpeedLists fills it.
TFlashBorderGroup::TFlashBorderGroup(std::function<TRegionFlashBorder*()> ASelected, QWidget* ABoxParent,
                                     QObject* AOwner)
    : QObject(AOwner), FSelected(std::move(ASelected))
{
    FBox = Named(new QGroupBox(QStringLiteral("动感边框"), ABoxParent), "GroupBoxFlashBorder");
    auto* Grid = new QGridLayout(FBox);
    FEnabled = Named(new QCheckBox(QStringLiteral("显示动感边框"), FBox), "chkFlashBorderEnabled");
    Grid->addWidget(FEnabled, 0, 0, 1, 2);
    const char* const ButtonNames[4] = {"rbFlashBorderOneColor", "rbFlashBorderFlashColor", "rbFlashBorderSeven",
                                        "rbFlashBorderAll"};
    const char* const ListNames[4] = {"cmbFlashBorderOneColor", "cmbFlashBorderFlashColor", "cmbFlashBorderSeven",
                                      "cmbFlashBorderAll"};
    const char* const Captions[4] = {"单色", "炫色", "七彩", "全彩"};
    for (int I = 0; I < 4; ++I) {
        FFamilyButtons[I] = Named(new QRadioButton(QString::fromUtf8(Captions[I]), FBox), ButtonNames[I]);
        FFamilyLists[I] = Named(new TFlashBorderComboBox(FBox), ListNames[I]);
        // Families are numbered from 1, matching the border's Style values 1 to 4 that ShowBorder
        // and FamilyEdited use.
        FFamilyLists[I]->SetFamily(quint8(I + 1));
        FFamilyLists[I]->setMinimumWidth(140);
        Grid->addWidget(FFamilyButtons[I], I + 1, 0);
        Grid->addWidget(FFamilyLists[I], I + 1, 1);
    }
    // The group starts with the first family checked.
    FFamilyButtons[0]->setChecked(true);
    FSpeed = Named(new QComboBox(FBox), "cmbFlashBorderSpeed");
    FDirection = Named(new QComboBox(FBox), "cmbFlashBorderDirection");
    for (QComboBox* List : {FSpeed, FDirection})
        List->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const char* Direction : Directions)
        FDirection->addItem(QString::fromUtf8(Direction));
    Grid->addWidget(Named(new QLabel(QStringLiteral("速度："), FBox), "LabelFlashBorderSpeed"), 5, 0);
    Grid->addWidget(FSpeed, 5, 1);
    Grid->addWidget(Named(new QLabel(QStringLiteral("方式："), FBox), "LabelFlashBorderDirection"), 6, 0);
    Grid->addWidget(FDirection, 6, 1);
    Grid->setRowStretch(7, 1);

    // Each lambda passes its own control as the sender, so FamilyEdited can tell a radio button's
    // switch-off report from the others.
    connect(FEnabled, &QCheckBox::toggled, this, [this] { FamilyEdited(FEnabled); });
    for (int I = 0; I < 4; ++I) {
        QRadioButton* Button = FFamilyButtons[I];
        TFlashBorderComboBox* List = FFamilyLists[I];
        connect(Button, &QRadioButton::toggled, this, [this, Button] { FamilyEdited(Button); });
        connect(List, &QComboBox::currentIndexChanged, this, [this, List] { FamilyEdited(List); });
    }
    connect(FSpeed, &QComboBox::currentIndexChanged, this, &TFlashBorderGroup::SpeedEdited);
    connect(FDirection, &QComboBox::currentIndexChanged, this, &TFlashBorderGroup::DirectionEdited);
    // The switch starts unchecked, so this leaves every family, speed and direction control
    // disabled.
    ControlsEnabled();
}

TRegionFlashBorder* TFlashBorderGroup::WritableBorder() const
{
    // Null while ShowBorder is loading values, and also whenever the callback itself gives null.
    return FShowing ? nullptr : FSelected();
}

void TFlashBorderGroup::ShowBorder(TRegionFlashBorder* ABorder, quint8 AColorMode, quint8 AColorGrayed)
{
    // FShowing is true for the whole call and goes back to its earlier value on every return,
    // including the early one below.
    const QScopedValueRollback<bool> Showing(FShowing, true);
    // Which families the screen offers.
    const bool Offered[4] = {true, AColorMode >= 1, AColorMode == 2, AColorMode == 2 && AColorGrayed == 2};
    // Family 1 is offered on every screen, 2 from colour mode 1 up, 3 only at colour mode 2, and 4
    // only at colour mode 2 with grey level 2. With colour mode 1, only the first two rows show.
    for (int I = 0; I < 4; ++I) {
        FFamilyButtons[I]->setVisible(Offered[I]);
        FFamilyLists[I]->setVisible(Offered[I]);
    }
    // A null border changes only which rows are offered; the controls keep whatever values they
    // showed before.
    if (!ABorder)
        return;
    // Styles 1 to 3 are their own family; any other style, such as 0 or 5, is shown as family 4.
    const int Family = ABorder->Style() >= 1 && ABorder->Style() <= 3 ? ABorder->Style() : 4;
    for (int I = 0; I < 4; ++I) {
        const bool Own = I + 1 == Family;
        if (Own)
            FFamilyButtons[I]->setChecked(true);
        // The border's own family list shows its pattern, and every other family's list is reset
        // to item 0.
        FFamilyLists[I]->setCurrentIndex(Own ? ABorder->StyleIndex() : 0);
    }
    FEnabled->setChecked(ABorder->Enabled());
    // Called directly because setChecked emits no toggled signal when the switch already has that
    // state, and the enable states must follow the switch in either case.
    ControlsEnabled();
    // The list is zero-based and speeds start at 1, so speed 5 selects item 4, and speed 0 leaves
    // no item selected.
    FSpeed->setCurrentIndex(ABorder->Speed() - 1);
    FDirection->setCurrentIndex(ABorder->Direction());
}

void TFlashBorderGroup::ControlsEnabled()
{
    const bool On = FEnabled->isChecked();
    for (int I = 0; I < 4; ++I) {
        FFamilyButtons[I]->setEnabled(On);
        // Only the checked family's pattern list is usable, and only while the switch is on.
        FFamilyLists[I]->setEnabled(On && FFamilyButtons[I]->isChecked());
    }
    FSpeed->setEnabled(On);
    FDirection->setEnabled(On);
}

void TFlashBorderGroup::FamilyEdited(QObject* ASender)
{
    // Radio buttons report both the one switched off and the one on.
    auto* Radio = qobject_cast<QRadioButton*>(ASender);
    TRegionFlashBorder* Border = WritableBorder();
    // Nothing is written without a writable border or for the report of the button that was just
    // switched off. Enable states are still updated below in both cases.
    if (Border && !(Radio && !Radio->isChecked())) {
        if (FEnabled->isChecked()) {
            int Family = 4;
            for (int I = 0; I < 3; ++I) {
                if (FFamilyButtons[I]->isChecked()) {
                    Family = I + 1;
                    break;
                }
            }
            // When the checked family's list has no selection (-1), pattern 0 is written.
            const int Index = std::max(0, FFamilyLists[Family - 1]->currentIndex());
            // Worked out before the setters run, because afterwards the border always matches the
            // controls.
            const bool Edited = Border->Style() != Family || Border->StyleIndex() != Index || !Border->Enabled();
            // Always (re)load the chosen pattern, also when it is the one
            // already set: the control draws it and the region's face leaves
            // room for it before the border shows.
            Border->SetStyle(quint8(Family));
            Border->SetStyleIndex(Index);
            Border->SetEnabled(true);
            if (Edited)
                Q_EMIT Changed();
        } else if (Border->Enabled()) {
            Border->SetEnabled(false);
            Q_EMIT Changed();
        }
    }
    ControlsEnabled();
}

void TFlashBorderGroup::SpeedEdited()
{
    TRegionFlashBorder* Border = WritableBorder();
    // Item plus one is the speed, so item 4 writes speed 5. A list with no selection (-1) writes
    // nothing.
    if (Border && FSpeed->currentIndex() >= 0 && FSpeed->currentIndex() + 1 != Border->Speed()) {
        Border->SetSpeed(FSpeed->currentIndex() + 1);
        Q_EMIT Changed();
    }
}

void TFlashBorderGroup::DirectionEdited()
{
    TRegionFlashBorder* Border = WritableBorder();
    if (!Border)
        return;
    if (FDirection->currentIndex() >= 0 && FDirection->currentIndex() != Border->Direction()) {
        Border->SetDirection(FDirection->currentIndex());
        Q_EMIT Changed();
    }
    // The tooltip repeats the selected direction's text. It is set only on this writable path,
    // after the early return.
    FDirection->setToolTip(FDirection->currentText());
}
