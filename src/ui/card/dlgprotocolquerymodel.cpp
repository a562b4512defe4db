/*
 * Shows the card's model, hardware version and ID. Each time the dialog shows with a bound screen,
 * a QueryCard worker starts on the screen itself. WorkerDone then copies the card info the worker
 * read into the screen and into the three labels. OK stays disabled while the query runs, and the
 * copy button turns on only after a successful query.
 */
#include "ui/card/dlgprotocolquerymodel.h"

#include "common/core/common.h"
#include "model/screen/communicationparameter.h"
#include "model/screen/controlcardinfo.h"
#include "model/screen/monitorinfo.h"
#include "ui/app/formtranslator.h"

#include <QClipboard>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TDlgProtocolQueryModel::TDlgProtocolQueryModel(QWidget* AOwner)
    : TCardDialog(QStringLiteral("TDlgProtocolQueryModel"), AOwner)
{
    setWindowTitle(QStringLiteral("请求型号"));
    // The value labels can be selected with the mouse, so their text can also be copied by hand.
    const auto Value = [](const char* AName) {
        auto* Label = new QLabel;
        Label->setObjectName(QString::fromLatin1(AName));
        Label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return Label;
    };
    FModel = Value("LabelCardModelNote");
    FVersion = Value("LabelCardVersionNote");
    FGuid = Value("LabelCardGuidNote");
    auto* Values = new QFormLayout;
    Values->addRow(Named(new QLabel, QStringLiteral("LabelCardMode"), QStringLiteral("控制卡型号：")), FModel);
    Values->addRow(Named(new QLabel, QStringLiteral("LabelCardVersion"), QStringLiteral("硬件代码版本：")), FVersion);
    Values->addRow(Named(new QLabel, QStringLiteral("LabelCardGuid"), QStringLiteral("唯一序列号：")), FGuid);
    FOk = Named(new QPushButton, QStringLiteral("btnOK"), QStringLiteral("确定"));
    FCopyId = Named(new QPushButton, QStringLiteral("btnCopyID"), QStringLiteral("复制ID"));
    // Only a successful QueryCard report in WorkerDone enables this button.
    FCopyId->setEnabled(false);
    auto* Buttons = new QHBoxLayout;
    Buttons->addWidget(FCopyId);
    Buttons->addStretch();
    Buttons->addWidget(FOk);
    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(Values);
    Layout->addLayout(Buttons);
    connect(FOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(FCopyId, &QPushButton::clicked, this, &TDlgProtocolQueryModel::btnCopyIDClick);
    TFormTranslator().TranslateForm(this);
}

void TDlgProtocolQueryModel::SetMonitorInfo(TMonitorInfo* AScreen)
{
    FScreen = AScreen;
}

void TDlgProtocolQueryModel::showEvent(QShowEvent* Event)
{
    TCardDialog::showEvent(Event);
    // With no screen or a query already running, no new query starts, so showing the dialog again
    // during a query does not start a second one.
    if (!FScreen || WorkerRunning())
        return;
    FOk->setEnabled(false);
    PostStatus(1);
    StartWorker(CardRequest::OnScreen{TCardCommand::QueryCard}, FScreen);
}

void TDlgProtocolQueryModel::WorkerDone(std::optional<TCardCommand> Command, const TProtocolResult& Result)
{
    if (!Result.Succeeded()) {
        PostStatus(5);
    } else {
        PostStatus(4);
        // The card info comes from the worker's own screen and is copied into the bound one. When
        // no worker screen is reported, the labels keep their old text.
        if (Command == TCardCommand::QueryCard && WorkerScreen()) {
            FScreen->SetControlCardInfo(*WorkerScreen()->ControlCardInfo());
            const TControlCardInfo* Card = FScreen->ControlCardInfo();
            FModel->setText(Card->Model());
            FVersion->setText(Card->Version());
            FGuid->setText(Card->CardId());
            // GPRS screens keep their name suffix; every other link type takes the card ID as its
            // suffix.
            if (FScreen->CommunicationParameter()->ProtocolType() != TProtocolType::Gprs)
                FScreen->SetNameSuffix(Card->CardId());
            FCopyId->setEnabled(true);
        }
    }
    // OK is enabled again after both success and failure.
    FOk->setEnabled(true);
}

void TDlgProtocolQueryModel::btnCopyIDClick()
{
    // The clipboard takes the label text even when it is empty, but only a non-empty ID brings up
    // the confirmation box.
    QGuiApplication::clipboard()->setText(FGuid->text());
    if (!FGuid->text().isEmpty())
        ShowInfoBox(this, Text(QStringLiteral("Messages.CopyIDComplete"), QStringLiteral("已复制到系统剪切板！")),
                    windowTitle());
}

void TDlgProtocolQueryModel::done(int Result)
{
    TCardDialog::done(Result);
    // The status is cleared after the base class has closed the dialog.
    PostStatus(0);
}
