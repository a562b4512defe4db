/*
 * Builds the password prompt: a label, a masked line edit, and OK and exit buttons under it, with
 * OK wired to accept and the exit button to reject. The opener reads the typed text through
 * Password() once the dialog returns.
 */
#include "ui/screen/passworddlg.h"

#include "ui/app/formtranslator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
const QString KFormClass = QStringLiteral("TPasswordDlg");
}

TPasswordDlg::TPasswordDlg(QWidget* AOwner)
    : QDialog(AOwner)
{
    setObjectName(KFormClass);
    setWindowTitle(QStringLiteral("密码确认"));
    auto* Label = new QLabel(QStringLiteral("请输入密码："));
    Label->setObjectName(QStringLiteral("Label1"));
    FPassword = new QLineEdit;
    FPassword->setObjectName(QStringLiteral("Password"));
    FPassword->setEchoMode(QLineEdit::Password);
    FOk = new QPushButton(QStringLiteral("确认"));
    FOk->setObjectName(QStringLiteral("OKBtn"));
    // As the default button, OK is pressed when Enter is hit in the password field.
    FOk->setDefault(true);
    FCancel = new QPushButton(QStringLiteral("退出"));
    FCancel->setObjectName(QStringLiteral("CancelBtn"));
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(FOk);
    Buttons->addWidget(FCancel);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(Label);
    Layout->addWidget(FPassword);
    Layout->addLayout(Buttons);
    connect(FOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The result starts as Rejected, so a dialog that ends without the OK button reports a cancel.
    setResult(QDialog::Rejected);
    TFormTranslator().TranslateForm(this);
}
