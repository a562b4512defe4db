/*
 * Edits the GPRS colony settings in a modal form. The server IP and port are shown, while the
 * auto-fill and authentication switches and the account and password panel are built and loaded
 * but kept hidden. The constructor builds the controls, fills them from the referenced settings
 * through LoadSettings, and then hands the form to the translator, which works from the object
 * names set here. On OK, done gathers all six values into a copy of the settings and passes it to
 * the optional saver. Only a successful save writes the copy back into the referenced settings; a
 * failed save shows the reason and leaves the dialog open.
 */
#include "ui/colony/dlggprscolonysetting.h"

#include "common/core/common.h"
#include "common/text/languagehandler.h"
#include "model/colony/gprscolonysettingsinfo.h"
#include "ui/app/formtranslator.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Serves as both the dialog's object name and the translation section for its messages.
const QString KSection = QStringLiteral("TDlgGprsColonySetting");

} // namespace

TDlgGprsColonySetting::TDlgGprsColonySetting(GprsColonySettingsInfo& ASettings, QWidget* AOwner)
    : QDialog(AOwner), FSettings(ASettings)
{
    setObjectName(KSection);
    setWindowTitle(QStringLiteral("GPRS集群配置"));
    auto Label = [this](const QString& AName, const QString& ADefault) {
        auto* Result = new QLabel(ADefault);
        Result->setObjectName(AName);
        return Result;
    };
    FIp = new QLineEdit;
    FIp->setObjectName(QStringLiteral("edtGprsServerIp"));
    FPort = new QSpinBox;
    FPort->setObjectName(QStringLiteral("edtGprsServerPort"));
    // Covers the whole 16-bit port range, so any valid port can be entered.
    FPort->setRange(0, 65535);
    FAutoFill = new QCheckBox(QStringLiteral("开启子屏自适应主屏"));
    FAutoFill->setObjectName(QStringLiteral("chkEnableAutoFillScreen"));
    FAuthen = new QCheckBox(QStringLiteral("开启权限验证"));
    FAuthen->setObjectName(QStringLiteral("chkEnableAuthen"));
    FAccount = new QLineEdit;
    FAccount->setObjectName(QStringLiteral("edtGprsAccount"));
    FPassword = new QLineEdit;
    FPassword->setObjectName(QStringLiteral("edtGprsPassword"));
    FPassword->setEchoMode(QLineEdit::Password);
    FPanelLogin = new QWidget;
    FPanelLogin->setObjectName(QStringLiteral("Panel1"));
    auto* Login = new QFormLayout(FPanelLogin);
    Login->addRow(Label(QStringLiteral("LabelGprsAccount"), QStringLiteral("账号")), FAccount);
    Login->addRow(Label(QStringLiteral("LabelGprsPassword"), QStringLiteral("密码")), FPassword);
    // The switches and the login keep their values but are not edited here.
    for (QWidget* Hidden : std::initializer_list<QWidget*>{FAutoFill, FAuthen, FPanelLogin})
        Hidden->hide();

    auto* Fields = new QFormLayout;
    Fields->addRow(Label(QStringLiteral("LabelGprsServerIp"), QStringLiteral("服务器IP：")), FIp);
    Fields->addRow(Label(QStringLiteral("LabelGprsServerPort"), QStringLiteral("端口：")), FPort);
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
    Layout->addWidget(FAutoFill);
    Layout->addWidget(FAuthen);
    Layout->addWidget(FPanelLogin);
    Layout->addLayout(Buttons);
    connect(Ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(FAuthen, &QCheckBox::clicked, this, &TDlgGprsColonySetting::chkEnableAuthenClick);
    LoadSettings();
    // Runs after every named control has been created and placed in the layout.
    TFormTranslator().TranslateForm(this);
}


void TDlgGprsColonySetting::LoadSettings()
{
    FIp->setText(FSettings.Ip);
    // A stored port outside the range is clamped, so 70000 shows as 65535 and -1 shows as 0;
    // pressing OK then saves the clamped value.
    FPort->setValue(qBound(0, FSettings.Port, 65535));
    FAutoFill->setChecked(FSettings.EnableAutoFillScreen);
    FAuthen->setChecked(FSettings.EnableAuthen);
    FAccount->setText(FSettings.Account);
    FPassword->setText(FSettings.Password);
    // setChecked does not emit clicked, so the enabled state of the account and password fields is
    // synced here by hand.
    chkEnableAuthenClick();
}

void TDlgGprsColonySetting::chkEnableAuthenClick()
{
    FAccount->setEnabled(FAuthen->isChecked());
    FPassword->setEnabled(FAuthen->isChecked());
}

void TDlgGprsColonySetting::done(int Result)
{
    if (Result == QDialog::Accepted) {
        // Starting from a copy keeps any settings field not edited here, and leaves the referenced
        // settings untouched until the save succeeds.
        GprsColonySettingsInfo Entered = FSettings;
        Entered.Ip = FIp->text().trimmed();
        Entered.Port = FPort->value();
        Entered.EnableAutoFillScreen = FAutoFill->isChecked();
        Entered.EnableAuthen = FAuthen->isChecked();
        Entered.Account = FAccount->text();
        Entered.Password = FPassword->text();
        QString Error;
        if (FSaver && !FSaver(Entered, &Error)) {
            ShowWarningBox(this,
                           GLanguageHandler()->GetTextFmt(KSection, QStringLiteral("Messages.SaveSettingsFail"),
                                                          QStringLiteral("保存GPRS集群配置失败：%s"), {Error}),
                           windowTitle());
            // Returning without QDialog::done keeps the dialog open with the entered values still
            // in its fields.
            return;
        }
        FSettings = Entered;
    }
    QDialog::done(Result);
}
