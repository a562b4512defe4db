/*
 * Runs a card search through three stacked pages (searching, success and fail). Search starts one
 * TAttempt per serial port and per local address, each with a worker whose Completed report is
 * queued to Reported on the dialog's thread. Reported retires each attempt it receives. Within a
 * search, the first successful card query fills the success labels and the screen's link settings,
 * and later successes change nothing. FDelay grows with each search again and is written into the
 * link on success. CancelAll runs before a new search, on close and in the destructor, so no
 * worker outlives the attempts list.
 */
#include "ui/card/dlgsearchcard.h"

#include "card/protocol/protocolhelper.h"
#include "card/protocol/sendprotocolhelper.h"
#include "common/text/languagehandler.h"
#include "model/screen/controlcardinfo.h"
#include "model/screen/monitorinfo.h"
#include "model/screen/networkparameterinfo.h"
#include "model/screen/serialportparameterinfo.h"
#include "ui/card/dlgnetworksetting.h"
#include "ui/app/externaltool.h"
#include "ui/app/formtranslator.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace
{
// The delay starts at KFirstDelay, grows by KFirstDelay on each search again and is capped at
// KLastDelay. A delay above KFirstDelay also marks the screen as not using default parameters.
constexpr int KFirstDelay = 6;
constexpr int KLastDelay = 18;
}

TDlgSearchCard::TDlgSearchCard(QWidget* AOwner)
    : TCardDialog(QStringLiteral("TDlgSearchCard"), AOwner)
{
    setWindowTitle(QStringLiteral("查屏"));
    FPages = new QStackedWidget;
    FPages->setObjectName(QStringLiteral("NotebookSearchCard"));

    auto* Searching = new QWidget;
    Searching->setObjectName(QStringLiteral("searchingPage"));
    auto* Cancel = Named(new QPushButton, QStringLiteral("btnCancel"), QStringLiteral("取消(&C)"));
    connect(Cancel, &QPushButton::clicked, this, &TDlgSearchCard::btnCancelClick);
    auto* SearchingLayout = new QVBoxLayout(Searching);
    SearchingLayout->addWidget(Named(new QLabel, QStringLiteral("LabelFinding"), QStringLiteral("正在查找控制卡......")));
    auto* Prompt = Named(new QLabel, QStringLiteral("MemoPrompt"),
                             QStringLiteral("如果您希望使用U盘更新控制卡中的信息，则可以取消此步，无需查找控制卡！"));
    Prompt->setWordWrap(true);
    SearchingLayout->addWidget(Prompt);
    SearchingLayout->addStretch();
    auto* SearchingButtons = new QHBoxLayout;
    SearchingButtons->addStretch();
    SearchingButtons->addWidget(Cancel);
    SearchingLayout->addLayout(SearchingButtons);

    auto* Success = new QWidget;
    Success->setObjectName(QStringLiteral("successPage"));
    const auto Value = [](const char* AName) {
        auto* Label = new QLabel;
        Label->setObjectName(QString::fromLatin1(AName));
        return Label;
    };
    FType = Value("txtType");
    FPort = Value("txtPort");
    FCardType = Value("txtCardType");
    FCardIp = Value("txtCardIP");
    FCardIpCaption = Named(new QLabel, QStringLiteral("LabelCardIP"), QStringLiteral("控制卡IP："));
    auto* Save = Named(new QPushButton, QStringLiteral("btnSave"), QStringLiteral("保存并退出"));
    auto* SetMonitor = Named(new QPushButton, QStringLiteral("btnSetMonitor"), QStringLiteral("设置屏体参数"));
    auto* Alter = Named(new QPushButton, QStringLiteral("btnAlter"), QStringLiteral("修改卡IP"));
    // The tool is checked once, when the dialog is built. If it is missing, the button stays
    // disabled and shows the tool's tip; otherwise each click starts a fresh tool.
    const TExternalTool AddressTool = TExternalTool::CardAddress();
    Alter->setEnabled(AddressTool.Available());
    if (!AddressTool.Available())
        Alter->setToolTip(AddressTool.MissingTip());
    // Save and exit closes with a rejected result, while the screen-parameters button accepts, so
    // the caller tells them apart by the modal result. Either way, the found card has already been
    // written into the screen.
    connect(Save, &QPushButton::clicked, this, &QDialog::reject);
    connect(SetMonitor, &QPushButton::clicked, this, &QDialog::accept);
    connect(Alter, &QPushButton::clicked, this, [] { TExternalTool::CardAddress().Start(); });
    auto* SuccessLayout = new QVBoxLayout(Success);
    SuccessLayout->addWidget(Named(new QLabel, QStringLiteral("LabelSearchSuccess"), QStringLiteral("查找成功！")));
    auto* Found = new QFormLayout;
    Found->addRow(Named(new QLabel, QStringLiteral("LabelType"), QStringLiteral("通讯方式：")), FType);
    Found->addRow(Named(new QLabel, QStringLiteral("LabelPort"), QStringLiteral("通讯端口：")), FPort);
    Found->addRow(Named(new QLabel, QStringLiteral("LabelCardType"), QStringLiteral("控制卡型号：")), FCardType);
    Found->addRow(FCardIpCaption, FCardIp);
    SuccessLayout->addLayout(Found);
    SuccessLayout->addStretch();
    auto* SuccessButtons = new QHBoxLayout;
    SuccessButtons->addWidget(Alter);
    SuccessButtons->addStretch();
    SuccessButtons->addWidget(Save);
    SuccessButtons->addWidget(SetMonitor);
    SuccessLayout->addLayout(SuccessButtons);

    auto* Fail = new QWidget;
    Fail->setObjectName(QStringLiteral("failPage"));
    auto* Again = Named(new QPushButton, QStringLiteral("btnSearchAgain"), QStringLiteral("重新搜索"));
    auto* Manual = Named(new QPushButton, QStringLiteral("btnManualSetting"), QStringLiteral("自定义"));
    connect(Again, &QPushButton::clicked, this, &TDlgSearchCard::btnSearchAgainClick);
    // Closes with KRetry, a result distinct from both accepted and rejected.
    connect(Manual, &QPushButton::clicked, this, [this] { done(KRetry); });
    auto* FailLayout = new QVBoxLayout(Fail);
    FailLayout->addWidget(Named(new QLabel, QStringLiteral("LabelSearchFail"), QStringLiteral("查找失败！")));
    auto* FailForm = new QFormLayout;
    FailForm->addRow(Again, Named(new QLabel, QStringLiteral("MemoIncDelayRetry"),
                                      QStringLiteral("系统将自动增大时延后再次尝试扫描所有端口")));
    FailForm->addRow(Manual, Named(new QLabel, QStringLiteral("MemoManualSetInfo"), QStringLiteral("手工指定通讯参数")));
    FailLayout->addLayout(FailForm);
    FailLayout->addStretch();

    // Pages are added in TPage order, so setCurrentIndex with SearchingPage, SuccessPage or
    // FailPage shows the matching page.
    for (QWidget* Page : {Searching, Success, Fail})
        FPages->addWidget(Page);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(FPages);
    TFormTranslator().TranslateForm(this);
}

TDlgSearchCard::~TDlgSearchCard()
{
    // Cancels and waits for any running attempt before the members those attempts report to are
    // destroyed.
    CancelAll();
}

void TDlgSearchCard::SetMonitorInfo(TMonitorInfo* AScreen)
{
    FScreen = AScreen;
}

void TDlgSearchCard::SetSearchTargets(const QStringList& APorts, const QStringList& ALocalAddresses)
{
    FTargetsSet = true;
    FPorts = APorts;
    FLocalAddresses = ALocalAddresses;
}

void TDlgSearchCard::showEvent(QShowEvent* Event)
{
    TCardDialog::showEvent(Event);
    // Showing the dialog again does not restart the search; only search again, or a direct call to
    // Search, does.
    if (FSearchStarted)
        return;
    // The short timer lets the searching page paint first. With the dialog as the timer's context,
    // the call is dropped if the dialog is destroyed before it fires.
    FSearchStarted = true;
    // The search starts once the dialog shows.
    QTimer::singleShot(10, this, &TDlgSearchCard::Search);
}

void TDlgSearchCard::Search()
{
    // Earlier attempts are cancelled and dropped first, so their reports find no attempt in
    // Reported and are ignored.
    CancelAll();
    FFound = false;
    // The card IP row is shown again only when a network card answers.
    FCardIpCaption->hide();
    FCardIp->hide();
    FPages->setCurrentIndex(SearchingPage);
    // Without SetSearchTargets, the system's serial ports and local addresses are read anew on
    // every search.
    if (!FTargetsSet) {
        FPorts = TDlgNetworkSetting::GetComPorts();
        FLocalAddresses = TDlgNetworkSetting::GetLocalAddresses();
    }
    for (const QString& Port : std::as_const(FPorts)) {
        auto Parameter = std::make_shared<TSerialPortParameterInfo>();
        Parameter->SetPortName(Port);
        StartAttempt(TProtocolType::SerialPort, Parameter, Port, QString());
    }
    for (const QString& Local : std::as_const(FLocalAddresses)) {
        // Each local address sends a broadcast to port 8888, with the local address set as gateway
        // and passed to the query, so a card on any attached network can answer.
        auto Parameter = std::make_shared<TNetWorkParameterInfo>(QStringLiteral("255.255.255.255"), 8888);
        Parameter->SetGateway(Local);
        StartAttempt(TProtocolType::DirectUdp, Parameter, QStringLiteral("8888"), Local);
    }
    // Nothing to search: the user can search again or set the link by hand.
    if (FAttempts.empty())
        FPages->setCurrentIndex(FailPage);
}

void TDlgSearchCard::StartAttempt(TProtocolType AType, std::shared_ptr<ProtocolParameterInfo> AParameter,
                                  const QString& APortText, const QString& ALocalAddress)
{
    // The parameter and port text stay with the attempt, so Reported can fill the link settings
    // from whichever attempt answered.
    auto Attempt = std::make_unique<TAttempt>();
    Attempt->Type = AType;
    Attempt->Parameter = AParameter;
    Attempt->PortText = APortText;
    Attempt->Worker = std::make_unique<SendProtocolHelper>(CardRequest::QueryCardByLink{AType, AParameter, ALocalAddress});
    TAttempt* Raw = Attempt.get();
    // The raw pointer is only compared against the list in Reported and is used only once found
    // there. The queued connection makes the report run on the dialog's thread.
    connect(Raw->Worker.get(), &SendProtocolHelper::Completed, this,
            [this, Raw](SendProtocolHelper*, TCardCommand Command, TProtocolResultPtr Result) { Reported(Raw, Command, Result); },
            Qt::QueuedConnection);
    FAttempts.push_back(std::move(Attempt));
    // The attempt is listed before its worker starts, so the list owns it for its whole run.
    Raw->Worker->start();
}

void TDlgSearchCard::CancelAll()
{
    // Every worker is asked to stop before any is destroyed, so they wind down together rather
    // than one after another.
    for (const auto& Attempt : FAttempts)
        Attempt->Worker->Cancel();
    // The workers' destructors wait for them; their reports are dropped with them.
    FAttempts.clear();
}

void TDlgSearchCard::Reported(TAttempt* AAttempt, TCardCommand Command, const TProtocolResultPtr& Result)
{
    const auto Found = std::find_if(FAttempts.begin(), FAttempts.end(),
                                    [AAttempt](const auto& Attempt) { return Attempt.get() == AAttempt; });
    if (Found == FAttempts.end())
        return;
    // Ownership moves out of the list before the wait, and the attempt is destroyed when this call
    // returns.
    const std::unique_ptr<TAttempt> Attempt = std::move(*Found);
    FAttempts.erase(Found);
    // Waits for the worker's thread to end before the attempt and its worker are freed.
    Attempt->Worker->wait();

    // Only the first card that answers counts.
    if (!FFound && Result && Result->Succeeded() && Command == TCardCommand::QueryCardByLink && FScreen) {
        FFound = true;
        // The other attempts are only asked to stop. Their reports still arrive and are retired
        // here, but FFound keeps them from changing the result.
        for (const auto& Other : FAttempts)
            Other->Worker->Cancel();
        TControlCardInfo Card;
        Card.ParseReply(ProtocolHelper::BytesToString(Result->ReplyData));
        FScreen->SetControlCardInfo(Card);
        TCommunicationParameter* Link = FScreen->CommunicationParameter();
        FType->setText(GLanguageHandler()->GetProtocolName(int(Attempt->Type)));
        FPort->setText(Attempt->PortText);
        FCardType->setText(Card.Model());
        if (Attempt->Type == TProtocolType::SerialPort) {
            Link->SerialPortParameterInfo()->SetPortName(Attempt->PortText);
            Link->SetProtocolType(TProtocolType::SerialPort);
        } else {
            // "card address;local address": the local address that reached
            // the card is kept, as the link settings do.
            const QStringList Parts = Result->Text.split(QLatin1Char(';'));
            // A Text of "A;B" shows A as the card IP and sets B, cut to 20 characters, as the
            // gateway. With no second part, the gateway stays as ResetDirectUdp left it.
            Link->SetProtocolType(TProtocolType::DirectUdp);
            Link->ResetDirectUdp();
            if (Parts.size() > 1 && !Parts[1].isEmpty())
                Link->DirectUdpParameterInfo()->SetGateway(Parts[1].left(20));
            FCardIp->setText(Parts.value(0));
            FCardIpCaption->show();
            FCardIp->show();
        }
        // A card found only at a longer delay, such as 12, marks the screen as not using default
        // parameters. At 6, that flag is left as it was.
        if (FDelay > KFirstDelay)
            FScreen->SetUseDefaultParams(false);
        Link->SetDelay(FDelay);
    }
    // Each report updates the page. A failed report with no card found shows the fail page, and a
    // success later in the same search replaces it with the success page.
    FPages->setCurrentIndex(FFound ? SuccessPage : FailPage);
    Q_EMIT AttemptReported();
}

void TDlgSearchCard::btnCancelClick()
{
    // Only asks the workers to stop. The attempts stay listed until Reported retires them or
    // CancelAll clears them.
    for (const auto& Attempt : FAttempts)
        Attempt->Worker->Cancel();
}

void TDlgSearchCard::btnSearchAgainClick()
{
    // 6 becomes 12, 12 becomes 18, and 18 stays 18.
    FDelay = std::min(FDelay + KFirstDelay, KLastDelay);
    Search();
}

void TDlgSearchCard::done(int Result)
{
    // Attempts are cancelled and awaited before the base closes the dialog, so no worker keeps
    // running after it.
    CancelAll();
    TCardDialog::done(Result);
}
