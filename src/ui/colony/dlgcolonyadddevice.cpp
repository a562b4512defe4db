/*
 * Edits one colony terminal in a modal dialog. The constructor builds named widgets, which the
 * form translator and the accessors use. It then applies ID mode through optIDClick. The caller
 * fills the lists with SetGroups and SetScreens and, when editing, calls SetDevice. Two rules keep
 * the fields consistent while the dialog is open. The mode radio runs optIDClick, which enables
 * the port, relabels the id and swaps the id validator's pattern. A screen change (and each show)
 * runs cmbScreenNameChange, which fills an empty id from FSuffixOf. OK runs btnOKClick and accepts
 * only valid entries. The caller then reads the results through the getters.
 */
#include "ui/colony/dlgcolonyadddevice.h"

#include "common/core/common.h"
#include "common/text/languagehandler.h"
#include "ui/app/formtranslator.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Both the dialog's object name and the language section that Text reads its runtime captions and
// messages from.
const QString KSection = QStringLiteral("TDlgColonyAddDevice");
// The port at start, and the port that IP mode puts in place of 0.
constexpr int KDefaultPort = 5050;

} // namespace

TDlgColonyAddDevice::TDlgColonyAddDevice(QWidget* AOwner) : QDialog(AOwner)
{
    setObjectName(KSection);
    setWindowTitle(QStringLiteral("终端编辑"));
    auto Label = [this](const QString& AName, const QString& ADefault) {
        auto* Result = new QLabel(ADefault);
        Result->setObjectName(AName);
        return Result;
    };
    FScreenName = new QComboBox;
    FScreenName->setObjectName(QStringLiteral("cmbScreenName"));
    FGroupName = new QComboBox;
    FGroupName->setObjectName(QStringLiteral("cmbGroupName"));
    FOptId = new QRadioButton(QStringLiteral("使用ID"));
    FOptId->setObjectName(QStringLiteral("optID"));
    // ID mode is the start state, so the port begins disabled.
    FOptId->setChecked(true);
    FOptIp = new QRadioButton(QStringLiteral("使用IP"));
    FOptIp->setObjectName(QStringLiteral("optIP"));
    FDeviceId = new QLineEdit;
    FDeviceId->setObjectName(QStringLiteral("edtDeviceId"));
    // Parented to the id field; optIDClick changes its pattern whenever the mode changes.
    FIdKeys = new QRegularExpressionValidator(FDeviceId);
    FDeviceId->setValidator(FIdKeys);
    FDevicePort = new QSpinBox;
    FDevicePort->setObjectName(QStringLiteral("edtDevicePort"));
    FDevicePort->setRange(0, 65535);
    FDevicePort->setValue(KDefaultPort);
    FDevicePort->setEnabled(false);
    FDeviceName = new QLineEdit;
    FDeviceName->setObjectName(QStringLiteral("edtDeviceName"));
    // Kept in a field because optIDClick rewrites its caption by mode; the other labels are
    // created inline.
    FLabelDeviceId = Label(QStringLiteral("LabelDeviceId"), QStringLiteral("终端ID"));

    auto* Modes = new QHBoxLayout;
    Modes->addWidget(FOptId);
    Modes->addWidget(FOptIp);
    auto* Fields = new QFormLayout;
    Fields->addRow(Label(QStringLiteral("LabelScreenName"), QStringLiteral("屏幕")), FScreenName);
    Fields->addRow(Label(QStringLiteral("LabelGroupName"), QStringLiteral("组别")), FGroupName);
    Fields->addRow(Modes);
    Fields->addRow(FLabelDeviceId, FDeviceId);
    Fields->addRow(Label(QStringLiteral("LabelDevicePort"), QStringLiteral("端口号")), FDevicePort);
    Fields->addRow(Label(QStringLiteral("Label1"), QStringLiteral("终端名称")), FDeviceName);

    auto* Ok = new QPushButton(QStringLiteral("确定(&O)"));
    Ok->setObjectName(QStringLiteral("btnOK"));
    Ok->setDefault(true);
    auto* Cancel = new QPushButton(QStringLiteral("取消(&C)"));
    Cancel->setObjectName(QStringLiteral("btnCancel"));
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(Ok);
    Buttons->addWidget(Cancel);
    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(Fields);
    Layout->addLayout(Buttons);

    connect(Ok, &QPushButton::clicked, this, &TDlgColonyAddDevice::btnOKClick);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The two radios share the dialog as parent and so exclude each other. FOptId's toggled
    // therefore fires when either one is chosen.
    connect(FOptId, &QRadioButton::toggled, this, &TDlgColonyAddDevice::optIDClick);
    connect(FScreenName, &QComboBox::currentIndexChanged, this, &TDlgColonyAddDevice::cmbScreenNameChange);
    // Applies ID mode's label and digit-only validator before translation.
    optIDClick();
    // Runs after the defaults are set, so the translated captions replace them.
    TFormTranslator().TranslateForm(this);
}

QString TDlgColonyAddDevice::Text(const QString& AKey, const QString& ADefault) const
{
    return GLanguageHandler()->GetText(KSection, AKey, ADefault);
}

void TDlgColonyAddDevice::Warn(const QString& AKey, const QString& ADefault)
{
    ShowWarningBox(this, Text(AKey, ADefault), windowTitle());
}

void TDlgColonyAddDevice::SetGroups(const QStringList& ANames, int ASelected)
{
    FGroupName->clear();
    FGroupName->addItems(ANames);
    // An out-of-range choice selects nothing. For example, ASelected 3 with three names gives
    // index -1.
    FGroupName->setCurrentIndex(ASelected >= 0 && ASelected < ANames.size() ? ASelected : -1);
}

void TDlgColonyAddDevice::SetScreens(const QStringList& ANames, int ASelected, TSuffixOf ASuffixOf)
{
    FSuffixOf = std::move(ASuffixOf);
    // Blocked so that filling the list does not fill the id before SetDevice has set it; showEvent
    // applies the screen rule instead.
    const QSignalBlocker Quiet(FScreenName);
    FScreenName->clear();
    FScreenName->addItems(ANames);
    FScreenName->setCurrentIndex(ASelected >= 0 && ASelected < ANames.size() ? ASelected : -1);
}

void TDlgColonyAddDevice::SetDevice(const QString& AId, const QString& AName, int APort, bool AIsIp)
{
    (AIsIp ? FOptIp : FOptId)->setChecked(true);
    FDeviceId->setText(AId);
    FDeviceName->setText(AName);
    FDevicePort->setValue(APort);
    optIDClick();
}

QString TDlgColonyAddDevice::DeviceId() const
{
    // Trimmed, so an id of only spaces counts as empty in btnOKClick.
    return FDeviceId->text().trimmed();
}

QString TDlgColonyAddDevice::DeviceName() const
{
    return FDeviceName->text();
}

int TDlgColonyAddDevice::DevicePort() const
{
    return FDevicePort->value();
}

bool TDlgColonyAddDevice::IsIp() const
{
    return FOptIp->isChecked();
}

int TDlgColonyAddDevice::GroupIndex() const
{
    return FGroupName->currentIndex();
}

QString TDlgColonyAddDevice::ScreenName() const
{
    // No selection gives an empty name, which btnOKClick refuses.
    return FScreenName->currentIndex() >= 0 ? FScreenName->currentText() : QString();
}

void TDlgColonyAddDevice::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    if (FDeviceId->isEnabled())
        FDeviceId->setFocus();
    // Running the screen rule on show covers the choice made by SetScreens while signals were
    // blocked.
    cmbScreenNameChange();
}

void TDlgColonyAddDevice::cmbScreenNameChange()
{
    // The rule never overwrites typed text. For example, with an empty id, choosing a screen whose
    // remembered suffix is 123 sets the id to 123; with an id already present, nothing changes.
    if (!FScreenName->isEnabled() || !FSuffixOf || !FDeviceId->text().isEmpty())
        return;
    const QString Name = ScreenName();
    if (!Name.isEmpty())
        FDeviceId->setText(FSuffixOf(Name));
}

void TDlgColonyAddDevice::optIDClick()
{
    const bool Ip = FOptIp->isChecked();
    FDevicePort->setEnabled(Ip);
    if (Ip) {
        FLabelDeviceId->setText(Text(QStringLiteral("LabelDeviceId.Caption1"), QStringLiteral("终端IP")));
        // Only IP mode replaces a 0 port; ID mode keeps the port value as it is, disabled.
        if (FDevicePort->value() == 0)
            FDevicePort->setValue(KDefaultPort);
        // Digits and dots only.
        FIdKeys->setRegularExpression(QRegularExpression(QStringLiteral("[0-9.]*")));
    } else {
        FLabelDeviceId->setText(Text(QStringLiteral("LabelDeviceId.Caption"), QStringLiteral("终端ID")));
        FIdKeys->setRegularExpression(QRegularExpression(QStringLiteral("[0-9]*")));
    }
}

void TDlgColonyAddDevice::btnOKClick()
{
    const QString Id = DeviceId();
    // The checks run in order: id, IP address, screen. Only the first failure is shown, and the
    // dialog stays open.
    if (Id.isEmpty()) {
        Warn(QStringLiteral("Messages.ErrorId"), QStringLiteral("参数不能为空！"));
        return;
    }
    if (IsIp() && !IsValidIpAddress(Id)) {
        Warn(QStringLiteral("Messages.ErrorIp"), QStringLiteral("无效IP地址！"));
        return;
    }
    if (ScreenName().isEmpty()) {
        Warn(QStringLiteral("Messages.ErrorScreen"), QStringLiteral("请选择屏幕！"));
        return;
    }
    accept();
}
