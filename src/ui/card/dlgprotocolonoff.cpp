/*
 * Builds the on/off dialog and drives it. SetMonitorInfo loads a working copy of the screen into
 * the time edits and the check box, and the check box and time edits write back into that copy.
 * Each button sends one card command through a worker that runs on the copy. Start disables the
 * controls and blocks closing until WorkerDone enables them again, so one command runs at a time.
 * ApplySettings is the only path by which the timed switches, weekday masks and times reach the
 * screen itself.
 */
#include "ui/card/dlgprotocolonoff.h"

#include "model/screen/displayinfo.h"
#include "model/screen/monitorinfo.h"
#include "ui/app/formtranslator.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

TDlgProtocolOnOff::TDlgProtocolOnOff(QWidget* AOwner)
    : TCardDialog(QStringLiteral("TDlgProtocolOnOff"), AOwner)
{
    setWindowTitle(QStringLiteral("软件开关屏"));
    auto* PanelManual = new QWidget;
    PanelManual->setObjectName(QStringLiteral("PanelManual"));
    FOn = Named(new QPushButton, QStringLiteral("btnOn"), QStringLiteral("开屏"));
    FOff = Named(new QPushButton, QStringLiteral("btnOff"), QStringLiteral("关屏"));
    auto* Manual = new QHBoxLayout(PanelManual);
    Manual->addWidget(FOn);
    Manual->addWidget(FOff);

    FAuto = Named(new QCheckBox, QStringLiteral("chkAutoOnOff"), QStringLiteral("定时开关"));
    FPanelAuto = new QWidget;
    FPanelAuto->setObjectName(QStringLiteral("PanelAuto"));
    // Stays disabled until showEvent runs chkAutoOnOffClick, because loading the check state in
    // SetMonitorInfo emits no clicked signal.
    FPanelAuto->setEnabled(false);
    // Both edits start at the current time, and SetMonitorInfo replaces each one only when the
    // screen holds a valid time for it.
    FOnTime = new QTimeEdit(QTime::currentTime());
    FOnTime->setObjectName(QStringLiteral("tmOn"));
    FOffTime = new QTimeEdit(QTime::currentTime());
    FOffTime->setObjectName(QStringLiteral("tmOff"));
    for (QTimeEdit* Edit : {FOnTime, FOffTime})
        Edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    auto* Times = new QFormLayout(FPanelAuto);
    Times->addRow(Named(new QLabel, QStringLiteral("LabelOn"), QStringLiteral("开机时间")), FOnTime);
    Times->addRow(Named(new QLabel, QStringLiteral("LabelOff"), QStringLiteral("关机时间")), FOffTime);

    FOk = Named(new QPushButton, QStringLiteral("btnOK"), QStringLiteral("发送(&S)"));
    FCancel = Named(new QPushButton, QStringLiteral("btnCancel"), QStringLiteral("取消(&C)"));
    FSave = Named(new QPushButton, QStringLiteral("btnSave"), QStringLiteral("&u盘保存"));
    FSave->hide();
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(FSave);
    Buttons->addWidget(FOk);
    Buttons->addWidget(FCancel);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(PanelManual);
    Layout->addWidget(FAuto);
    Layout->addWidget(FPanelAuto);
    Layout->addLayout(Buttons);

    connect(FOn, &QPushButton::clicked, this, &TDlgProtocolOnOff::btnOnClick);
    connect(FOff, &QPushButton::clicked, this, &TDlgProtocolOnOff::btnOffClick);
    connect(FOk, &QPushButton::clicked, this, &TDlgProtocolOnOff::btnOKClick);
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(FSave, &QPushButton::clicked, this, &TDlgProtocolOnOff::btnSaveClick);
    connect(FAuto, &QCheckBox::clicked, this, &TDlgProtocolOnOff::chkAutoOnOffClick);
    // An edit reaches the working copy only once a copy exists. The date part is always today's
    // date, so only the time of day from the edit is kept.
    connect(FOnTime, &QTimeEdit::timeChanged, this, [this](QTime ATime) {
        if (FWork)
            FWork->DisplayInfo()->SetAutoOpenScreenTime(QDateTime(QDate::currentDate(), ATime));
    });
    connect(FOffTime, &QTimeEdit::timeChanged, this, [this](QTime ATime) {
        if (FWork)
            FWork->DisplayInfo()->SetAutoCloseScreenTime(QDateTime(QDate::currentDate(), ATime));
    });
    TFormTranslator().TranslateForm(this);
}

void TDlgProtocolOnOff::SetMonitorInfo(TMonitorInfo* AScreen)
{
    FScreen = AScreen;
    // FWork stays null while the edits are loaded below, so their timeChanged handlers skip the
    // copy. The copy then keeps the screen's stored date-times instead of today's date with the
    // edited time, which is why it is set last.
    FWork.reset();
    if (!AScreen)
        return;
    auto Work = std::make_unique<TMonitorInfo>();
    Work->Assign(*AScreen);
    const TDisplayInfo* Display = Work->DisplayInfo();
    // An invalid stored time leaves the edit at what it already showed, which is the current time
    // for a fresh dialog.
    if (Display->AutoOpenScreenTime().isValid())
        FOnTime->setTime(Display->AutoOpenScreenTime().time());
    if (Display->AutoCloseScreenTime().isValid())
        FOffTime->setTime(Display->AutoCloseScreenTime().time());
    FAuto->setChecked(Display->EnableAutoOpenScreen());
    FWork = std::move(Work);
}

void TDlgProtocolOnOff::showEvent(QShowEvent* Event)
{
    TCardDialog::showEvent(Event);
    // Each time the dialog shows, this matches the panel and the copy's switches to the check box.
    // When the box is ticked, it also resets both weekday masks of the copy to KAllWeekdays.
    chkAutoOnOffClick();
}

void TDlgProtocolOnOff::chkAutoOnOffClick()
{
    const bool On = FAuto->isChecked();
    FPanelAuto->setEnabled(On);
    // Without a working copy, only the panel follows the box.
    if (!FWork)
        return;
    TDisplayInfo* Display = FWork->DisplayInfo();
    Display->SetEnableAutoOpenScreen(On);
    Display->SetEnableAutoCloseScreen(On);
    // Unticking keeps the masks the copy had; only ticking sets them.
    if (On) {
        Display->SetAutoOpenScreenBitControl(KAllWeekdays);
        Display->SetAutoCloseScreenBitControl(KAllWeekdays);
    }
}

void TDlgProtocolOnOff::ApplySettings()
{
    // FWork exists only when FScreen was bound, and both are checked so an unbound dialog changes
    // nothing.
    if (!FScreen || !FWork)
        return;
    TDisplayInfo* Work = FWork->DisplayInfo();
    const bool On = FAuto->isChecked();
    Work->SetEnableAutoOpenScreen(On);
    Work->SetEnableAutoCloseScreen(On);
    // Reads the controls again so the copy holds them even when a timeChanged write was skipped.
    // For example, an edit showing 07:30:00 stores today at 07:30:00.
    Work->SetAutoOpenScreenTime(QDateTime(QDate::currentDate(), FOnTime->time()));
    Work->SetAutoCloseScreenTime(QDateTime(QDate::currentDate(), FOffTime->time()));
    // Only these six values pass to the screen; the open-screen flag that btnOnClick and
    // btnOffClick set on the copy is not carried over.
    TDisplayInfo* Screen = FScreen->DisplayInfo();
    Screen->SetEnableAutoOpenScreen(Work->EnableAutoOpenScreen());
    Screen->SetEnableAutoCloseScreen(Work->EnableAutoCloseScreen());
    Screen->SetAutoOpenScreenBitControl(Work->AutoOpenScreenBitControl());
    Screen->SetAutoCloseScreenBitControl(Work->AutoCloseScreenBitControl());
    Screen->SetAutoOpenScreenTime(Work->AutoOpenScreenTime());
    Screen->SetAutoCloseScreenTime(Work->AutoCloseScreenTime());
}

void TDlgProtocolOnOff::SetControlsEnabled(bool AEnabled)
{
    for (QWidget* Control : {static_cast<QWidget*>(FOn), static_cast<QWidget*>(FOff), static_cast<QWidget*>(FOk),
                             static_cast<QWidget*>(FCancel), static_cast<QWidget*>(FSave),
                             static_cast<QWidget*>(FAuto)})
        Control->setEnabled(AEnabled);
    // The time panel is enabled only when the controls are enabled and the box is ticked. For
    // example, re-enabling after a worker with the box unticked keeps the panel disabled.
    FPanelAuto->setEnabled(AEnabled && FAuto->isChecked());
    // CanClose returns this flag, so done ignores every close request from Start until WorkerDone.
    FMayClose = AEnabled;
}

void TDlgProtocolOnOff::Start(TCardCommand Command)
{
    SetControlsEnabled(false);
    PostStatus(1);
    // The worker runs on the working copy, not on the screen.
    StartWorker(CardRequest::OnScreen{Command}, FWork.get());
}

void TDlgProtocolOnOff::btnOnClick()
{
    // With no copy or a running worker, the click does nothing.
    if (!FWork || WorkerRunning())
        return;
    FWork->DisplayInfo()->SetOpenScreen(true);
    Start(TCardCommand::ScreenOn);
}

void TDlgProtocolOnOff::btnOffClick()
{
    if (!FWork || WorkerRunning())
        return;
    FWork->DisplayInfo()->SetOpenScreen(false);
    Start(TCardCommand::ScreenOff);
}

void TDlgProtocolOnOff::btnOKClick()
{
    if (!FWork || WorkerRunning())
        return;
    // Pulls the controls into the copy so the worker sends the times now shown, and passes them to
    // the screen before the send starts.
    ApplySettings();
    Start(TCardCommand::SendTimedOnOff);
}

void TDlgProtocolOnOff::WorkerDone(std::optional<TCardCommand> Command, const TProtocolResult& Result)
{
    // This re-enables before the accept below, because accept goes through done, which refuses
    // while FMayClose is false.
    SetControlsEnabled(true);
    if (!Result.Succeeded()) {
        // FScreen is non-null whenever FWork is, since SetMonitorInfo makes a copy only for a
        // bound screen. The failure status is set on both only when timed switching is on in the
        // copy.
        if (FWork->DisplayInfo()->EnableAutoOpenScreen()) {
            FWork->SetOcStatus(2);
            FScreen->SetOcStatus(2);
        }
        PostStatus(5);
        return;
    }
    PostStatus(4);
    // A report without a command falls back to QueryCard and so to the default case, which adds
    // nothing after status 4.
    switch (Command.value_or(TCardCommand::QueryCard)) {
    case TCardCommand::ScreenOn:
        PostStatus(6);
        ApplySettings();
        break;
    case TCardCommand::ScreenOff:
        PostStatus(7);
        ApplySettings();
        break;
    case TCardCommand::SendTimedOnOff:
        PostStatus(8);
        FWork->SetOcStatus(1);
        FScreen->SetOcStatus(1);
        ApplySettings();
        // Only the timed-settings command closes the dialog; switching the screen on or off leaves
        // it open.
        accept();
        break;
    default:
        break;
    }
}

void TDlgProtocolOnOff::btnSaveClick()
{
    // There is no running-worker check here. With no bound screen, ApplySettings does nothing and
    // the dialog still closes.
    ApplySettings();
    accept();
}

void TDlgProtocolOnOff::done(int Result)
{
    // While a worker runs, the close is refused and the status is not cleared either.
    if (!CanClose())
        return;
    TCardDialog::done(Result);
    PostStatus(0);
}
