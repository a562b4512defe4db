/*
 * Picks a date and time and sends it to the card of the bound screen. StoreDateTime writes the
 * pickers into the screen itself, and btnOKClick then starts a SendDateTime worker on that screen.
 * The controls stay disabled until WorkerDone, which records timing status 1 and closes on
 * success, or records status 2 and stays open on failure.
 */
#include "ui/card/dlgprotocolsetdatetime.h"

#include "common/core/common.h"
#include "model/screen/displayinfo.h"
#include "model/screen/monitorinfo.h"
#include "ui/app/formtranslator.h"

#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

TDlgProtocolSetDateTime::TDlgProtocolSetDateTime(QWidget* AOwner)
    : TCardDialog(QStringLiteral("TDlgProtocolSetDateTime"), AOwner)
{
    setWindowTitle(QStringLiteral("校时..."));
    FDate = new QDateEdit;
    FDate->setObjectName(QStringLiteral("dtDate"));
    FDate->setCalendarPopup(true);
    FDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    FTime = new QTimeEdit;
    FTime->setObjectName(QStringLiteral("dtTime"));
    FTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    FSystemTime = Named(new QPushButton, QStringLiteral("btnGetSystemTime"), QStringLiteral("系统时间"));
    auto* Help = Named(new QLabel, QStringLiteral("MemoHelp"),
                       QStringLiteral("如使用U盘调整亮度/校时/定时开关，请在导出USB时设置参数"));
    Help->setWordWrap(true);
    FOk = Named(new QPushButton, QStringLiteral("btnOK"), QStringLiteral("发送(&S)"));
    // Pressing Enter sends.
    FOk->setDefault(true);
    FCancel = Named(new QPushButton, QStringLiteral("btnCancel"), QStringLiteral("取消(&C)"));
    FSave = Named(new QPushButton, QStringLiteral("btnSave"), QStringLiteral("&u盘保存"));
    FSave->hide();

    auto* Pickers = new QGridLayout;
    Pickers->addWidget(FDate, 0, 0);
    Pickers->addWidget(FTime, 0, 1);
    Pickers->addWidget(FSystemTime, 0, 2);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(FSave);
    Buttons->addWidget(FOk);
    Buttons->addWidget(FCancel);
    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(Pickers);
    Layout->addWidget(Help);
    Layout->addLayout(Buttons);

    connect(FOk, &QPushButton::clicked, this, &TDlgProtocolSetDateTime::btnOKClick);
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(FSave, &QPushButton::clicked, this, &TDlgProtocolSetDateTime::btnSaveClick);
    connect(FSystemTime, &QPushButton::clicked, this, &TDlgProtocolSetDateTime::btnGetSystemTimeClick);
    // Fills the pickers with the computer's clock so they hold a value before any screen is bound.
    btnGetSystemTimeClick();
    TFormTranslator().TranslateForm(this);
}

void TDlgProtocolSetDateTime::SetMonitorInfo(TMonitorInfo* AScreen)
{
    FScreen = AScreen;
    // An unbound screen also shows the current time.
    const QDateTime Timing = AScreen ? AScreen->DisplayInfo()->Timing() : QDateTime();
    // A screen whose clock was never set holds the zero date.
    const QDateTime Shown = Timing.isValid() && Timing != ZeroDateTime() ? Timing : QDateTime::currentDateTime();
    FDate->setDate(Shown.date());
    FTime->setTime(Shown.time());
}

void TDlgProtocolSetDateTime::StoreDateTime()
{
    // The screen's value changes at once, with no working copy, so if the send then fails this
    // time stays in the screen.
    if (FScreen)
        FScreen->DisplayInfo()->SetTiming(QDateTime(FDate->date(), FTime->time()));
}

void TDlgProtocolSetDateTime::SetControlsEnabled(bool AEnabled)
{
    // Cancel is not in this list, so it stays enabled while the worker runs.
    for (QWidget* Control : {static_cast<QWidget*>(FDate), static_cast<QWidget*>(FTime), static_cast<QWidget*>(FOk),
                             static_cast<QWidget*>(FSave), static_cast<QWidget*>(FSystemTime)})
        Control->setEnabled(AEnabled);
}

void TDlgProtocolSetDateTime::btnOKClick()
{
    // A second click while the worker runs is ignored.
    if (!FScreen || WorkerRunning())
        return;
    // The worker reads the time from the screen, so it must be stored before the worker starts.
    StoreDateTime();
    SetControlsEnabled(false);
    PostStatus(1);
    StartWorker(CardRequest::OnScreen{TCardCommand::SendDateTime}, FScreen);
}

void TDlgProtocolSetDateTime::WorkerDone(std::optional<TCardCommand> Command, const TProtocolResult& Result)
{
    SetControlsEnabled(true);
    // FScreen is set here, since only btnOKClick starts the worker and it returns when no screen
    // is bound.
    if (!Result.Succeeded()) {
        FScreen->SetTimingStatus(2);
        PostStatus(5);
        return;
    }
    PostStatus(4);
    // A successful report of any other command leaves the dialog open and the timing status
    // unchanged.
    if (Command == TCardCommand::SendDateTime) {
        FScreen->SetTimingStatus(1);
        accept();
    }
}

void TDlgProtocolSetDateTime::btnGetSystemTimeClick()
{
    const QDateTime Now = QDateTime::currentDateTime();
    FDate->setDate(Now.date());
    // Date and time come from one reading, so the two values cannot fall on opposite sides of
    // midnight.
    FTime->setTime(Now.time());
}

void TDlgProtocolSetDateTime::btnSaveClick()
{
    // No worker runs here. With no bound screen, nothing is stored and the dialog still closes.
    StoreDateTime();
    accept();
}
