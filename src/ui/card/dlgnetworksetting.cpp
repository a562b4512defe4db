/*
 * A wizard for choosing and testing the link to a card. Page 0 picks serial, network, direct
 * network or GPRS plus the reply delay and frame length; Next shows that type's page, whose Test
 * button queries the card and leads to the result page. SetMonitorInfo must run first: it copies
 * the screen into FWork, and every edit, type choice and test result goes into that copy only.
 * Save copies the link, card info and name suffix back to the screen; Set Monitor assigns the
 * whole copy. A direct-network test tries the local addresses one at a time, each attempt limited
 * by a one-shot timer.
 */
#include "ui/card/dlgnetworksetting.h"

#include "card/protocol/protocolhelper.h"
#include "card/protocol/links/linkmodule.h"
#include "card/protocol/links/serialportprocessor.h"
#include "common/core/common.h"
#include "common/text/languagehandler.h"
#include "common/text/textformat.h"
#include "model/screen/communicationparameter.h"
#include "model/screen/controlcardinfo.h"
#include "model/screen/gprsparameterinfo.h"
#include "model/screen/networkparameterinfo.h"
#include "model/screen/serialportparameterinfo.h"
#include "ui/app/externaltool.h"
#include "ui/app/formtranslator.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace
{

// How long one direct-network attempt may run before the timer gives it up and moves on to the
// next local address.
constexpr int KDirectAttemptMs = 1000;
// The fixed target and port of each direct-network query; the local address varies per attempt.
const QString KBroadcast = QStringLiteral("255.255.255.255");
constexpr int KDirectPort = 8888;

QSpinBox* PortBox(const QString& AName)
{
    auto* Box = new QSpinBox;
    Box->setObjectName(AName);
    // The whole range of a 16-bit port number.
    Box->setRange(0, 65535);
    return Box;
}

QLineEdit* Edit(const QString& AName)
{
    auto* Line = new QLineEdit;
    Line->setObjectName(AName);
    return Line;
}

} // namespace

TDlgNetworkSetting::TDlgNetworkSetting(QWidget* AOwner)
    : TCardDialog(QStringLiteral("TDlgNetworkSetting"), AOwner)
{
    setWindowTitle(QStringLiteral("通讯参数"));
    FPages = new QStackedWidget;
    FPages->setObjectName(QStringLiteral("NotebookNetworks"));
    // Each page needs its own button, since a widget has only one parent; every one returns to
    // page 0.
    const auto Previous = [this] {
        auto* Button = Named(new QPushButton, QStringLiteral("btnPrevious"), QStringLiteral("上一步"));
        connect(Button, &QPushButton::clicked, this, [this] { ShowPage(ChooseTypePage); });
        return Button;
    };
    // Each page's test button is made here and kept in FTestButtons.
    const auto Test = [this] {
        auto* Button = Named(new QPushButton, QStringLiteral("btnTest"), QStringLiteral("通讯测试"));
        connect(Button, &QPushButton::clicked, this, &TDlgNetworkSetting::btnTestClick);
        FTestButtons.append(Button);
        return Button;
    };
    // Lays the buttons out right-aligned behind a stretch.
    const auto Buttons = [](std::initializer_list<QPushButton*> AButtons) {
        auto* Row = new QHBoxLayout;
        Row->addStretch();
        for (QPushButton* Button : AButtons)
            Row->addWidget(Button);
        return Row;
    };

    // Page 0: the link type, the reply delay and the frame length.
    auto* Choose = new QWidget;
    Choose->setObjectName(QStringLiteral("ChooseTypePage"));
    FSerial = Named(new QRadioButton, QStringLiteral("optSerialPort"), QStringLiteral("串口"));
    FNet = Named(new QRadioButton, QStringLiteral("optNet"), QStringLiteral("网口"));
    FDirectNet = Named(new QRadioButton, QStringLiteral("optDirectNet"), QStringLiteral("网口直连"));
    FGprs = Named(new QRadioButton, QStringLiteral("optGprs"), QStringLiteral("GPRS"));
    auto* Types = new QButtonGroup(this);
    // The button ids are the protocol type values, so idClicked's id converts straight back into a
    // TProtocolType.
    Types->addButton(FSerial, int(TProtocolType::SerialPort));
    Types->addButton(FNet, int(TProtocolType::Udp));
    Types->addButton(FDirectNet, int(TProtocolType::DirectUdp));
    Types->addButton(FGprs, int(TProtocolType::Gprs));
    connect(Types, &QButtonGroup::idClicked, this, [this](int AId) { SelectType(TProtocolType(AId)); });
    FDelay = new QSpinBox;
    FDelay->setObjectName(QStringLiteral("edtDelay"));
    // The link's delay is limited to 1 to 60.
    FDelay->setRange(1, 60);
    FFrameLength = new QComboBox;
    FFrameLength->setObjectName(QStringLiteral("cmbFrameLength"));
    // Only these three lengths exist; SetMonitorInfo picks by text, so any other stored length
    // leaves no item selected.
    FFrameLength->addItems({QStringLiteral("256"), QStringLiteral("512"), QStringLiteral("1024")});
    auto* Next = Named(new QPushButton, QStringLiteral("btnChooseTypeNextStep"), QStringLiteral("下一步"));
    connect(Next, &QPushButton::clicked, this, &TDlgNetworkSetting::btnChooseTypeNextStepClick);
    auto* ChooseLayout = new QVBoxLayout(Choose);
    for (QRadioButton* Option : {FSerial, FNet, FDirectNet, FGprs})
        ChooseLayout->addWidget(Option);
    auto* Advanced = new QFormLayout;
    Advanced->addRow(Named(new QLabel, QStringLiteral("LabelDelay"), QStringLiteral("时延(秒)：")), FDelay);
    Advanced->addRow(Named(new QLabel, QStringLiteral("LabelFrameLength"), QStringLiteral("帧长：")), FFrameLength);
    ChooseLayout->addLayout(Advanced);
    ChooseLayout->addLayout(Buttons({Next}));

    // Page 1: serial port.
    auto* Serial = new QWidget;
    Serial->setObjectName(QStringLiteral("SerialPortPage"));
    FComs = new QComboBox;
    FComs->setObjectName(QStringLiteral("cmbSerialPortComs"));
    // The system's ports to choose from; a device the system does not list
    // (an adapter without a driver entry, a pseudo-terminal) is typed in.
    FComs->setEditable(true);
    // NoInsert keeps a typed name out of the list; the edit text still reaches the copy through
    // currentTextChanged.
    FComs->setInsertPolicy(QComboBox::NoInsert);
    FComs->addItems(GetComPorts());
    auto* SerialLayout = new QVBoxLayout(Serial);
    auto* SerialForm = new QFormLayout;
    SerialForm->addRow(Named(new QLabel, QStringLiteral("LabelSerialPort"), QStringLiteral("串口号：")), FComs);
    SerialLayout->addLayout(SerialForm);
    SerialLayout->addStretch();
    SerialLayout->addLayout(Buttons({Previous(), Test()}));

    // Page 2: network.
    auto* Net = new QWidget;
    Net->setObjectName(QStringLiteral("Net"));
    FNetIp = Edit(QStringLiteral("edtNetIp"));
    FNetPort = PortBox(QStringLiteral("edtNetPort"));
    // The card's address is changed by the card address tool, this
    // computer's by the system's network connections editor.
    const auto ToolButton = [this](const QString& AName, const QString& ADefault, TExternalTool (*ATool)()) {
        auto* Button = Named(new QPushButton, AName, ADefault);
        // Whether the tool is available is checked once, when the dialog is built; a click makes
        // the tool again and starts it.
        const TExternalTool Tool = ATool();
        Button->setEnabled(Tool.Available());
        if (!Tool.Available())
            Button->setToolTip(Tool.MissingTip());
        connect(Button, &QPushButton::clicked, this, [ATool] { ATool().Start(); });
        return Button;
    };
    auto* ChangeIp = ToolButton(QStringLiteral("btnChangeIP"), QStringLiteral("修改卡IP"), &TExternalTool::CardAddress);
    auto* ChangeSelf =
        ToolButton(QStringLiteral("btnChangeSelf"), QStringLiteral("修改本机IP"), &TExternalTool::NetworkConnections);
    auto* Reset = Named(new QPushButton, QStringLiteral("btnReset"), QStringLiteral("恢复默认值"));
    connect(Reset, &QPushButton::clicked, this, &TDlgNetworkSetting::btnResetClick);
    auto* NetLayout = new QVBoxLayout(Net);
    auto* NetForm = new QFormLayout;
    NetForm->addRow(Named(new QLabel, QStringLiteral("LabelNetIp"), QStringLiteral("控制卡IP：")), FNetIp);
    NetForm->addRow(Named(new QLabel, QStringLiteral("LabelNetPort"), QStringLiteral("端口：")), FNetPort);
    NetLayout->addLayout(NetForm);
    auto* NetTools = new QHBoxLayout;
    NetTools->addWidget(ChangeIp);
    NetTools->addWidget(Reset);
    NetTools->addWidget(ChangeSelf);
    NetTools->addStretch();
    NetLayout->addLayout(NetTools);
    NetLayout->addStretch();
    NetLayout->addLayout(Buttons({Previous(), Test()}));

    // Page 3: direct network.
    auto* Direct = new QWidget;
    Direct->setObjectName(QStringLiteral("DirectNet"));
    FLocalIps = new QListWidget;
    FLocalIps->setObjectName(QStringLiteral("lstLocalIps"));
    auto* DirectLayout = new QVBoxLayout(Direct);
    DirectLayout->addWidget(Named(new QLabel, QStringLiteral("LabelLocalIps"), QStringLiteral("将使用以下IP地址探测：")));
    DirectLayout->addWidget(FLocalIps);
    DirectLayout->addLayout(Buttons({Previous(), Test()}));

    // Page 4: GPRS.
    auto* Gprs = new QWidget;
    Gprs->setObjectName(QStringLiteral("Gprs"));
    FGprsId = Edit(QStringLiteral("edtId"));
    FGprsIp = Edit(QStringLiteral("edtGprsIp"));
    FGprsPort = PortBox(QStringLiteral("edtGprsPort"));
    auto* GprsLayout = new QVBoxLayout(Gprs);
    auto* GprsForm = new QFormLayout;
    GprsForm->addRow(Named(new QLabel, QStringLiteral("LabelId"), QStringLiteral("设备ID")), FGprsId);
    GprsForm->addRow(Named(new QLabel, QStringLiteral("LabelGprsIp"), QStringLiteral("服务器IP：")), FGprsIp);
    GprsForm->addRow(Named(new QLabel, QStringLiteral("LabelGprsPort"), QStringLiteral("端口：")), FGprsPort);
    GprsLayout->addLayout(GprsForm);
    GprsLayout->addStretch();
    GprsLayout->addLayout(Buttons({Previous(), Test()}));

    // Page 5: the test's result.
    auto* Result = new QWidget;
    Result->setObjectName(QStringLiteral("testResultPage"));
    const auto Value = [](const char* AName) {
        auto* Label = new QLabel;
        Label->setObjectName(QString::fromLatin1(AName));
        return Label;
    };
    FResult = Value("LabelTestResult");
    FResult->setWordWrap(true);
    FResultType = Value("LabelTestResult_Type");
    FResultPort = Value("LabelTestResult_Port");
    FResultCard = Value("LabelTestResult_Card");
    FResultIp = Value("LabelTestResult_IP");
    FResultIpCaption = Named(new QLabel, QStringLiteral("LabelTestResultIP"), QStringLiteral("控制卡IP："));
    FSave = Named(new QPushButton, QStringLiteral("btnSave"), QStringLiteral("保存并退出"));
    FSetMonitor = Named(new QPushButton, QStringLiteral("btnSetMonitor"), QStringLiteral("设置屏体参数"));
    FTestExit = Named(new QPushButton, QStringLiteral("btnTestExit"), QStringLiteral("返回"));
    connect(FSave, &QPushButton::clicked, this, &TDlgNetworkSetting::btnSaveClick);
    connect(FSetMonitor, &QPushButton::clicked, this, &TDlgNetworkSetting::btnSetMonitorClick);
    connect(FTestExit, &QPushButton::clicked, this, [this] { ShowPage(ChooseTypePage); });
    auto* ResultLayout = new QVBoxLayout(Result);
    ResultLayout->addWidget(FResult);
    auto* ResultForm = new QFormLayout;
    ResultForm->addRow(Named(new QLabel, QStringLiteral("LabelTestResultType"), QStringLiteral("通讯方式：")), FResultType);
    ResultForm->addRow(Named(new QLabel, QStringLiteral("LabelTestResultPort"), QStringLiteral("通讯端口：")), FResultPort);
    ResultForm->addRow(Named(new QLabel, QStringLiteral("LabelTestResultCard"), QStringLiteral("控制卡型号：")), FResultCard);
    ResultForm->addRow(FResultIpCaption, FResultIp);
    ResultLayout->addLayout(ResultForm);
    ResultLayout->addStretch();
    ResultLayout->addLayout(Buttons({FSave, FSetMonitor, FTestExit}));

    // The pages get indices 0 to 5 in this order, the numbers the page constants passed to
    // ShowPage stand for.
    for (QWidget* Page : {Choose, Serial, Net, Direct, Gprs, Result})
        FPages->addWidget(Page);
    FCancelTest = Named(new QPushButton, QStringLiteral("btnCancelTest"), QStringLiteral("取消"));
    // Shown only while a test runs; SetControlsEnabled toggles it.
    FCancelTest->hide();
    connect(FCancelTest, &QPushButton::clicked, this, &TDlgNetworkSetting::btnCancelTestClick);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(FPages);
    Layout->addLayout(Buttons({FCancelTest}));

    FAttemptTimer = new QTimer(this);
    // Single-shot: StartDirectAttempt restarts it for each address.
    FAttemptTimer->setSingleShot(true);
    connect(FAttemptTimer, &QTimer::timeout, this, [this] {
        // An attempt that has not ended within its time is given up; its
        // report is dropped and the next address is tried.
        if (FDirectAttempt < 0)
            return;
        // The cancel moves the generation on, so a late reply from the abandoned address is
        // dropped.
        CancelWorker();
        StartDirectAttempt(FDirectAttempt + 1);
    });

    // Edits write through to the working copy.
    connect(FComs, &QComboBox::currentTextChanged, this, [this](const QString& AName) {
        if (FWork)
            FWork->CommunicationParameter()->SerialPortParameterInfo()->SetPortName(AName.trimmed());
    });
    connect(FNetIp, &QLineEdit::textChanged, this, [this](const QString& AText) {
        if (FWork)
            FWork->CommunicationParameter()->NetWorkParameterInfo()->SetIp(AText.trimmed());
    });
    connect(FNetPort, &QSpinBox::valueChanged, this, [this](int AValue) {
        if (FWork)
            FWork->CommunicationParameter()->NetWorkParameterInfo()->SetPort(AValue);
    });
    connect(FDelay, &QSpinBox::valueChanged, this, [this](int AValue) {
        if (FWork)
            FWork->CommunicationParameter()->SetDelay(AValue);
    });
    connect(FFrameLength, &QComboBox::currentTextChanged, this, [this](const QString& AText) {
        // Skips the empty text of a cleared combo and leaves an unchanged length unwritten.
        if (FWork && !AText.isEmpty() && FWork->CommunicationParameter()->FrameLength() != AText.toInt())
            FWork->CommunicationParameter()->SetFrameLength(AText.toInt());
    });
    // Runs last, after every component has been created and named.
    TFormTranslator().TranslateForm(this);
}

QStringList TDlgNetworkSetting::GetComPorts()
{
    // Sorted so the list order does not depend on the order the system reports its ports.
    QStringList Names = SerialPortProcessor::AvailablePorts();
    std::sort(Names.begin(), Names.end());
    return Names;
}

QString TDlgNetworkSetting::DefaultComPort(const QStringList& APorts)
{
    // The fallback when the system lists no port.
    return APorts.isEmpty() ? QStringLiteral("/dev/ttyS0") : APorts.first();
}

QStringList TDlgNetworkSetting::GetLocalAddresses()
{
    QStringList Addresses;
    for (const TNetworkAdapter& Adapter : LinkModule::NetworkAdapters()) {
        if (!Adapter.Up || Adapter.Loopback)
            continue;
        for (const TIpv4Endpoint& Address : Adapter.Addresses) {
            if (Address.IsLoopback())
                continue;
            if (Address.AddressText() != QStringLiteral("0.0.0.0"))
                Addresses.append(Address.AddressText());
            break;
        }
    }
    return Addresses;
}

QString TDlgNetworkSetting::ResultText(ResultCodeType ACode)
{
    return ResultCodeText(ACode);
}

void TDlgNetworkSetting::SetMonitorInfo(TMonitorInfo* AScreen)
{
    FScreen = AScreen;
    // FWork stays null while the widgets are filled below, so their change signals write nothing;
    // the copy already holds these values.
    FWork.reset();
    if (!AScreen)
        return;
    auto Work = std::make_unique<TMonitorInfo>();
    Work->Assign(*AScreen);
    // The name suffix is set on the copy separately from Assign.
    Work->SetNameSuffix(AScreen->NameSuffix());
    const TCommunicationParameter* Link = Work->CommunicationParameter();
    switch (Link->ProtocolType()) {
    case TProtocolType::Udp: FNet->setChecked(true); break;
    case TProtocolType::DirectUdp: FDirectNet->setChecked(true); break;
    case TProtocolType::Gprs: FGprs->setChecked(true); break;
    // Any type not handled above is shown as serial.
    default: FSerial->setChecked(true); break;
    }
    // A port the system does not list now is shown as it was typed.
    const QString PortName = Link->SerialPortParameterInfo()->PortName();
    // findText gives -1 for an unlisted name, which clears the selection; the edit text is then
    // set to the stored name.
    FComs->setCurrentIndex(FComs->findText(PortName));
    if (FComs->currentIndex() < 0)
        FComs->setEditText(PortName);
    FShownIp = Link->NetWorkParameterInfo()->Ip();
    FShownPort = Link->NetWorkParameterInfo()->Port();
    FNetIp->setText(FShownIp);
    FNetPort->setValue(FShownPort);
    const TGprsParameterInfo* Gprs = Link->GprsParameterInfo();
    FGprsId->setText(Gprs->ModemId());
    FGprsIp->setText(Gprs->Ip());
    FGprsPort->setValue(Gprs->Port());
    // The box clamps a stored delay outside 1 to 60; the copy keeps the stored value until the
    // user changes the box.
    FDelay->setValue(Link->Delay());
    FFrameLength->setCurrentIndex(FFrameLength->findText(QString::number(Link->FrameLength())));
    FWork = std::move(Work);
}

void TDlgNetworkSetting::showEvent(QShowEvent* Event)
{
    // The local addresses are read again at every show; the first is selected, and the wizard
    // restarts at page 0.
    TCardDialog::showEvent(Event);
    FLocalIps->clear();
    FLocalIps->addItems(GetLocalAddresses());
    FLocalIps->setCurrentRow(0);
    ShowPage(ChooseTypePage);
}

void TDlgNetworkSetting::done(int Result)
{
    // The direct-attempt chain is ended before the base class cancels the worker, so the timer
    // cannot start a new attempt.
    FDirectAttempt = -1;
    FAttemptTimer->stop();
    TCardDialog::done(Result);
    PostStatus(0);
}

void TDlgNetworkSetting::SelectType(TProtocolType AType)
{
    if (!FWork)
        return;
    TCommunicationParameter* Link = FWork->CommunicationParameter();
    Link->SetProtocolType(AType);
    // Choosing direct network resets its settings in the copy, so they do not carry over from
    // before.
    if (AType == TProtocolType::DirectUdp)
        Link->ResetDirectUdp();
}

void TDlgNetworkSetting::ShowPage(int APage)
{
    FPages->setCurrentIndex(APage);
    // The card IP row of the result page is shown only for a direct-network link.
    const bool Direct = FWork && FWork->CommunicationParameter()->ProtocolType() == TProtocolType::DirectUdp;
    FResultIpCaption->setVisible(Direct);
    FResultIp->setVisible(Direct);
}

void TDlgNetworkSetting::btnChooseTypeNextStepClick()
{
    // With no option checked, Next stays on page 0.
    if (FSerial->isChecked())
        ShowPage(SerialPortPage);
    else if (FNet->isChecked())
        ShowPage(NetPage);
    else if (FDirectNet->isChecked())
        ShowPage(DirectNetPage);
    else if (FGprs->isChecked())
        ShowPage(GprsPage);
}

void TDlgNetworkSetting::btnResetClick()
{
    // Restores the values read in SetMonitorInfo, not factory ones; the change signals write them
    // through to the copy.
    FNetIp->setText(FShownIp);
    FNetPort->setValue(FShownPort);
}

void TDlgNetworkSetting::SetControlsEnabled(bool AEnabled)
{
    // The pages are disabled for the whole test, and only the cancel button stays usable.
    FPages->setEnabled(AEnabled);
    FCancelTest->setVisible(!AEnabled);
}

QString TDlgNetworkSetting::PortText() const
{
    return FWork ? FWork->CommunicationParameter()->GetPortText() : QString();
}

void TDlgNetworkSetting::btnTestClick()
{
    // One test at a time: a running worker or a direct-attempt chain blocks another.
    if (!FWork || WorkerRunning() || FDirectAttempt >= 0)
        return;
    TCommunicationParameter* Link = FWork->CommunicationParameter();
    switch (Link->ProtocolType()) {
    case TProtocolType::SerialPort:
        // Only the text is checked here; the port name already reached the copy through the
        // combo's signal.
        if (FComs->currentText().trimmed().isEmpty()) {
            ShowInfoBox(this, Text(QStringLiteral("Messages.AskToSelectComPort"), QStringLiteral("请选择串口号！")), windowTitle());
            return;
        }
        break;
    case TProtocolType::Udp:
        if (FNetIp->text().trimmed().isEmpty()) {
            ShowWarningBox(this, Text(QStringLiteral("Messages.ErrorIp"), QStringLiteral("无效IP地址！")), windowTitle());
            return;
        }
        break;
    case TProtocolType::Gprs: {
        TGprsParameterInfo* Gprs = Link->GprsParameterInfo();
        // The GPRS fields have no write-through, so they are copied into the copy only when a test
        // starts.
        Gprs->SetIp(FGprsIp->text().trimmed());
        Gprs->SetPort(FGprsPort->value());
        const QString Id = FGprsId->text();
        // The ID must be under 16 characters, all ASCII letters or digits: "AB12" passes, 16
        // digits fail, and an empty ID passes.
        const bool Valid = Id.size() < 16 && std::all_of(Id.begin(), Id.end(), [](QChar C) {
                               return C.unicode() < 128 && (C.isDigit() || C.isLetter());
                           });
        if (!Valid) {
            ShowWarningBox(this,
                           GLanguageHandler()->GetMessage(QStringLiteral("Comm.GprsImeiError"),
                                                          QStringLiteral("使用GPRS通讯时，屏幕名称必须是小于等于15位的数字或字母。")),
                           windowTitle());
            return;
        }
        Gprs->SetModemId(Id);
        // The ID also becomes the copy's name suffix, which Save and Set Monitor carry to the
        // screen.
        FWork->SetNameSuffix(Id);
        break;
    }
    case TProtocolType::DirectUdp:
        // Without any local address the test does not start, and nothing changes on screen.
        if (FLocalIps->count() == 0)
            return;
        break;
    }
    SetControlsEnabled(false);
    PostStatus(1);
    FTestCancelled = false;
    // A direct test clears the address kept from an earlier test and starts with the first local
    // address.
    if (Link->ProtocolType() == TProtocolType::DirectUdp) {
        FBoundIp.clear();
        StartDirectAttempt(0);
        return;
    }
    StartWorker(CardRequest::QueryCardByLink::Of(*Link));
}

void TDlgNetworkSetting::btnCancelTestClick()
{
    // Does nothing without a running worker; during a direct test a worker runs for each attempt.
    if (!WorkerRunning())
        return;
    // The worker stops at its current wait and reports; the report finds
    // the test cancelled. A direct-network test tries no further address.
    FTestCancelled = true;
    FAttemptTimer->stop();
    StopWorker();
}

void TDlgNetworkSetting::StartDirectAttempt(int AIndex)
{
    // Every address has been tried: the test ends as a failure with no reason.
    if (AIndex >= FLocalIps->count()) {
        FDirectAttempt = -1;
        ShowFailure(QString());
        return;
    }
    FDirectAttempt = AIndex;
    const QString Local = FLocalIps->item(AIndex)->text();
    // Each attempt sends to the fixed target with the attempt's local address both as gateway and
    // as the request's local address.
    auto Target = std::make_shared<TNetWorkParameterInfo>(KBroadcast, KDirectPort);
    Target->SetGateway(Local);
    StartWorker(CardRequest::QueryCardByLink{TProtocolType::DirectUdp, Target, Local});
    // The timer starts after the worker, timing this attempt only.
    FAttemptTimer->start(KDirectAttemptMs);
}

void TDlgNetworkSetting::ShowFailure(const QString& AReason)
{
    ShowPage(TestResultPage);
    FResultType->setText(GLanguageHandler()->GetProtocolName(int(FWork->CommunicationParameter()->ProtocolType())));
    FResultPort->setText(PortText());
    FResultCard->setText(Text(QStringLiteral("Messages.UnknownCard"), QStringLiteral("未知")));
    // Without a known card, the IP row shows the same unknown text as the model.
    FResultIp->setText(FResultCard->text());
    FResult->setText(
        JoinSentences(Text(QStringLiteral("Messages.LabelTestResult.Fail.Caption"), QStringLiteral("通讯测试失败！")), AReason));
    PostStatus(5);
    FSave->hide();
    FSetMonitor->hide();
    FTestExit->show();
    SetControlsEnabled(true);
}

void TDlgNetworkSetting::WorkerDone(std::optional<TCardCommand> Command, const TProtocolResult& Result)
{
    const bool Direct = FDirectAttempt >= 0;
    // A cancelled test that failed shows no result page; a success that arrives despite the cancel
    // is still shown.
    if (!Result.Succeeded() && FTestCancelled) {
        // The page the test started from stays, ready for another try.
        FTestCancelled = false;
        FDirectAttempt = -1;
        PostStatus(0);
        SetControlsEnabled(true);
        return;
    }
    if (!Result.Succeeded()) {
        // The timer is stopped first so it cannot start a second attempt alongside this one.
        if (Direct) {
            // The next local address is tried.
            FAttemptTimer->stop();
            StartDirectAttempt(FDirectAttempt + 1);
            return;
        }
        // The link's own error (a port that cannot be opened and why) follows
        // the result code's text.
        QString Reason = ResultText(Result.Status);
        if (!Result.ErrorText.isEmpty())
            Reason += QLatin1Char('\n') + Result.ErrorText;
        ShowFailure(Reason);
        // Clears the IP row that ShowFailure filled with the unknown text.
        FResultIp->clear();
        return;
    }
    FAttemptTimer->stop();
    FDirectAttempt = -1;
    QString CardAddress;
    if (Direct) {
        // "card address;local address": the local address reached the card.
        const QStringList Parts = Result.Text.split(QLatin1Char(';'));
        CardAddress = Parts.value(0);
        FBoundIp = Parts.value(1).left(20);
    }
    // Only a QueryCardByLink reply is parsed into the copy's card info, whose model the result
    // page shows.
    if (Command == TCardCommand::QueryCardByLink)
        FWork->ControlCardInfo()->ParseReply(ProtocolHelper::BytesToString(Result.ReplyData));
    ShowPage(TestResultPage);
    FResultType->setText(GLanguageHandler()->GetProtocolName(int(FWork->CommunicationParameter()->ProtocolType())));
    FResultPort->setText(PortText());
    FResultCard->setText(FWork->ControlCardInfo()->Model());
    FResult->setText(Text(QStringLiteral("Messages.LabelTestResult.Success.Caption"), QStringLiteral("通讯测试成功！")));
    FResultIp->setText(CardAddress);
    PostStatus(4);
    FSave->show();
    FSetMonitor->show();
    FTestExit->hide();
    SetControlsEnabled(true);
}

void TDlgNetworkSetting::btnSaveClick()
{
    if (!FScreen || !FWork)
        return;
    TCommunicationParameter* Link = FWork->CommunicationParameter();
    // For direct network, the local address that reached the card becomes the gateway that is
    // saved.
    if (Link->ProtocolType() == TProtocolType::DirectUdp && !FBoundIp.isEmpty())
        Link->DirectUdpParameterInfo()->SetGateway(FBoundIp);
    FScreen->CommunicationParameter()->Assign(*Link);
    FScreen->SetControlCardInfo(*FWork->ControlCardInfo());
    FScreen->SetNameSuffix(FWork->NameSuffix());
    // Saving closes with Rejected, while Set Monitor accepts, so the caller can tell the two
    // apart.
    done(QDialog::Rejected);
}

void TDlgNetworkSetting::btnSetMonitorClick()
{
    if (!FScreen || !FWork)
        return;
    TCommunicationParameter* Link = FWork->CommunicationParameter();
    if (Link->ProtocolType() == TProtocolType::DirectUdp && !FBoundIp.isEmpty())
        Link->DirectUdpParameterInfo()->SetGateway(FBoundIp);
    // Assigns the whole copy, then sets the name suffix on its own.
    FScreen->Assign(*FWork);
    FScreen->SetNameSuffix(FWork->NameSuffix());
    // accept goes through the overridden done, so the direct chain stops and CanClose and the
    // worker cancel apply.
    accept();
}
