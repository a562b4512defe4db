#include "ui/options/frameoptiontimer.h"

#include "model/regionkinds/timerregioninfo.h"
#include "ui/controls/signcolorcombobox.h"
#include "ui/options/fontcontrols.h"
#include "ui/options/optionwidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QGroupBox>
#include <QLineEdit>

using namespace OptionWidgets;

TFrameOptionTimer::TFrameOptionTimer(QWidget* AParent) : TOptionFrame(AParent)
{
    GroupBoxDelt = Group(this, QStringLiteral("GroupBoxDelt"), QStringLiteral("时差"));
    auto* DeltLayout = new QGridLayout(GroupBoxDelt);
    cmbDeltType = List(GroupBoxDelt, QStringLiteral("cmbDeltType"), {QStringLiteral("(-)"), QStringLiteral("(+)")});
    cmbDeltHour = List(GroupBoxDelt, QStringLiteral("cmbDeltHour"), Numbers(0, 12));
    cmbDeltMinute = List(GroupBoxDelt, QStringLiteral("cmbDeltMinute"), Numbers(0, 59));
    DeltLayout->addWidget(cmbDeltType, 0, 0);
    DeltLayout->addWidget(cmbDeltHour, 0, 1);
    DeltLayout->addWidget(Label(GroupBoxDelt, QStringLiteral("LabelDeltHour"), QStringLiteral("时")), 0, 2);
    DeltLayout->addWidget(cmbDeltMinute, 0, 3);
    DeltLayout->addWidget(Label(GroupBoxDelt, QStringLiteral("LabelDeltMinute"), QStringLiteral("分")), 0, 4);

    GroupBoxText = Group(this, QStringLiteral("GroupBoxText"), QStringLiteral("固定文本"));
    auto* TextLayout = new QGridLayout(GroupBoxText);
    chkEnabledText = Check(GroupBoxText, QStringLiteral("chkEnabledText"), QStringLiteral("使用固定文本"));
    edtText = new QLineEdit(GroupBoxText);
    edtText->setObjectName(QStringLiteral("edtText"));
    cmbFontColor = ColorCombo(QStringLiteral("cmbFontColor"));
    cmbFontColor->setParent(GroupBoxText);
    TextLayout->addWidget(chkEnabledText, 0, 0, 1, 2);
    TextLayout->addWidget(edtText, 1, 0);
    TextLayout->addWidget(cmbFontColor, 1, 1);

    GroupBoxFont = Group(this, QStringLiteral("GroupBoxFont"), QStringLiteral("字体"));
    auto* FontLayout = new QGridLayout(GroupBoxFont);
    FontControls = new TFontControls(FontSizes(), GroupBoxFont);
    FontLayout->addWidget(FontControls, 0, 0);

    connect(cmbDeltType, &QComboBox::currentIndexChanged, this, [this](int AIndex) {
        if (CanWrite() && AIndex >= 0)
            TimerRegion()->SetTimeDeltSign(AIndex == 1);
    });
    connect(cmbDeltHour, &QComboBox::currentIndexChanged, this, [this](int AIndex) {
        if (CanWrite() && AIndex >= 0)
            TimerRegion()->SetTimeDeltHours(AIndex);
    });
    connect(cmbDeltMinute, &QComboBox::currentIndexChanged, this, [this](int AIndex) {
        if (CanWrite() && AIndex >= 0)
            TimerRegion()->SetTimeDeltMinutes(AIndex);
    });
    connect(chkEnabledText, &QCheckBox::toggled, this, &TFrameOptionTimer::EnabledTextClick);
    connect(edtText, &QLineEdit::textChanged, this, [this](const QString& AText) {
        if (CanWrite())
            TimerRegion()->SetText(AText);
    });
    FontControls->ConnectTo(cmbFontColor, [this] { return CanWrite() ? TimerRegion() : nullptr; });
    EnableTextControls(false);
}

TSignColorComboBox* TFrameOptionTimer::ColorCombo(const QString& AName)
{
    auto* Result = new TSignColorComboBox(this);
    Result->setObjectName(AName);
    Result->SetColorMode(ColorMode());
    Result->SetFullColor(ColorGrayed());
    FColorCombos << Result;
    return Result;
}

void TFrameOptionTimer::ColorModeChanged()
{
    TBindGuard Guard(*this);
    for (TSignColorComboBox* Combo : FColorCombos) {
        Combo->SetColorMode(ColorMode());
        Combo->SetFullColor(ColorGrayed());
    }
}

void TFrameOptionTimer::ShowTimerParts()
{
    const TTimerRegionInfo* Region = TimerRegion();
    cmbDeltType->setCurrentIndex(Region->TimeDeltSign() ? 1 : 0);
    cmbDeltHour->setCurrentIndex(Region->TimeDeltHours() < cmbDeltHour->count() ? Region->TimeDeltHours() : -1);
    cmbDeltMinute->setCurrentIndex(Region->TimeDeltMinutes() < cmbDeltMinute->count() ? Region->TimeDeltMinutes() : -1);
    chkEnabledText->setChecked(Region->EnabledText());
    SetEditText(edtText, Region->Text());
    EnableTextControls(Region->EnabledText());
    cmbFontColor->SetSelectedColor(Region->Font().Color);
    FontControls->ShowFont(Region->Font());
}

void TFrameOptionTimer::EnableTextControls(bool AOn)
{
    edtText->setEnabled(AOn);
    cmbFontColor->setEnabled(AOn);
}

void TFrameOptionTimer::EnabledTextClick()
{
    EnableTextControls(chkEnabledText->isChecked());
    if (CanWrite())
        TimerRegion()->SetEnabledText(chkEnabledText->isChecked());
}

