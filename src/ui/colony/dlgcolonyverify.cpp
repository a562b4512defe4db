/*
 * Runs the login to a colony server. The constructor builds the password, address and port fields
 * and the OK and Cancel buttons. Login checks the fields and starts a ColonyLogin request on the
 * base dialog's worker, and WorkerDone passes that command's result to LoginResult. From the start
 * of a request until its result arrives, SetControlsEnabled keeps the fields and buttons disabled
 * and makes CanClose report false. FClient holds the values last sent, and that is what the
 * optional saver stores before the dialog is accepted.
 */
#include "ui/colony/dlgcolonyverify.h"

#include "card/protocol/protocolhelper.h"
#include "common/core/common.h"
#include "common/text/languagehandler.h"
#include "ui/app/formtranslator.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int KDefaultPort = 5050;

} // namespace

TDlgColonyVerify::TDlgColonyVerify(QWidget* AOwner) : TCardDialog(QStringLiteral("TDlgColonyVerify"), AOwner)
{
    setWindowTitle(QStringLiteral("登录验证"));
    FPassword = new QLineEdit;
    FPassword->setObjectName(QStringLiteral("edtPassword"));
    FPassword->setEchoMode(QLineEdit::Password);
    FServerIp = new QLineEdit(QStringLiteral("127.0.0.1"));
    FServerIp->setObjectName(QStringLiteral("edtServerIp"));
    FPort = new QSpinBox;
    FPort->setObjectName(QStringLiteral("edtPort"));
    // Allows the full port range, 0 included, although SetClient only takes a stored port from 1
    // to 65535.
    FPort->setRange(0, 65535);
    FPort->setValue(KDefaultPort);
    auto* Fields = new QFormLayout;
    Fields->addRow(Named(new QLabel, QStringLiteral("LabelPassword"), QStringLiteral("密码")), FPassword);
    Fields->addRow(Named(new QLabel, QStringLiteral("LabelServerIp"), QStringLiteral("服务器")), FServerIp);
    Fields->addRow(Named(new QLabel, QStringLiteral("LabelPort"), QStringLiteral("端口")), FPort);

    FOk = Named(new QPushButton, QStringLiteral("btnOK"), QStringLiteral("确定"));
    FOk->setDefault(true);
    FCancel = Named(new QPushButton, QStringLiteral("btnCancel"), QStringLiteral("取消"));
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(FOk);
    Buttons->addWidget(FCancel);
    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(Fields);
    Layout->addLayout(Buttons);

    connect(FOk, &QPushButton::clicked, this, &TDlgColonyVerify::Login);
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
    TFormTranslator().TranslateForm(this);
}

TDlgColonyVerify::~TDlgColonyVerify()
{
    // Set before the worker is cancelled, so that CanClose reports true during teardown even if a
    // login was still running.
    FClosable = true;
    CancelWorker();
}

void TDlgColonyVerify::SetClient(const ColonyClientInfo& AClient)
{
    FClient = AClient;
    FPassword->setText(AClient.Password);
    // An empty stored address keeps the field's current text, which is the loopback default in a
    // new dialog. A stored port outside 1..65535, such as 0, likewise keeps the spin box at its
    // current value, 5050 at first.
    if (!AClient.Ip.isEmpty())
        FServerIp->setText(AClient.Ip);
    if (AClient.Port > 0 && AClient.Port <= 65535)
        FPort->setValue(AClient.Port);
}

void TDlgColonyVerify::Warn(const QString& AKey, const QString& ADefault)
{
    ShowWarningBox(this, GLanguageHandler()->GetMessage(AKey, ADefault), windowTitle());
}

void TDlgColonyVerify::SetControlsEnabled(bool AEnabled)
{
    for (QWidget* Control : std::initializer_list<QWidget*>{FPassword, FServerIp, FPort, FOk, FCancel})
        Control->setEnabled(AEnabled);
    FClosable = AEnabled;
}

void TDlgColonyVerify::Login()
{
    // A second OK or Enter while a request is running does nothing, so a login in flight is not
    // sent twice.
    if (WorkerRunning())
        return;
    if (FPassword->text().trimmed().isEmpty()) {
        Warn(QStringLiteral("Comm.PromptColonyVerifyNullPassword"), QStringLiteral("服务器密码不能为空！"));
        return;
    }
    if (FServerIp->text().trimmed().isEmpty()) {
        Warn(QStringLiteral("Comm.PromptColonyVerifyNullIp"), QStringLiteral("服务器地址不能为空！"));
        return;
    }
    // The address is stored trimmed, but the password is stored as typed, with any surrounding
    // spaces. A password of spaces only was already refused above.
    FClient.Ip = FServerIp->text().trimmed();
    FClient.Port = FPort->value();
    FClient.Password = FPassword->text();
    SetControlsEnabled(false);
    PostStatus(19);
    StartWorker(CardRequest::ColonyLogin{FClient});
}

void TDlgColonyVerify::WorkerDone(std::optional<TCardCommand> Command, const TProtocolResult& Result)
{
    // Results with an empty optional or any other command are ignored.
    if (Command == TCardCommand::ColonyLogin)
        LoginResult(Result);
}

void TDlgColonyVerify::LoginResult(const TProtocolResult& Result)
{
    // Controls are enabled again before any warning, so the dialog is usable whatever the outcome.
    SetControlsEnabled(true);
    if (!Result.Succeeded()) {
        PostStatus(18);
        Warn(QStringLiteral("Comm.ConnectColonyServerFail"), QStringLiteral("连接集群服务器失败。"));
        return;
    }
    PostStatus(17);
    const QString Answer = ProtocolHelper::FindReplyItem(Result.ReplyData, QStringLiteral("R"));
    // The reply item R decides the outcome: 0 is accepted, 1 is a wrong password, 2 is a server
    // failure. Any other value shows nothing and leaves the dialog open.
    if (Answer == QLatin1String("0")) {
        QString Error;
        // If the saver fails, the dialog stays open and shows the reason, while FClient still
        // holds the login the server accepted.
        if (FSaver && !FSaver(FClient, &Error)) {
            ShowWarningBox(this,
                           GLanguageHandler()->GetMessageFmt(QStringLiteral("Comm.SaveColonyClientFail"),
                                                             QStringLiteral("保存登录信息失败：%s"), {Error}),
                           windowTitle());
            return;
        }
        accept();
    }
    else if (Answer == QLatin1String("1"))
        Warn(QStringLiteral("Comm.ColonyVerifyInvalidPassword"), QStringLiteral("密码不正确。"));
    else if (Answer == QLatin1String("2"))
        Warn(QStringLiteral("Comm.ColonyVerifyServerError"), QStringLiteral("服务器处理失败。"));
}
