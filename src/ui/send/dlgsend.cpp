/*
 * Drives one send of a screen to its card and mirrors its progress in the dialog. The first show
 * event schedules StartSend. StartSend creates a TScreenSender over the screen and a TSendProgress
 * seeded from the baud rate, routes the sender's Status, Progress, Building and Finished signals
 * to the dialog's slots, and starts it. SendFinished keeps the outcome for the opener and, in
 * batch mode or after a clean send, closes the dialog after a short pause. Every close goes
 * through done or the destructor, and both call StopSend, which cancels a sender that is still
 * running.
 */
#include "ui/send/dlgsend.h"

#include "card/send/screensender.h"
#include "card/send/sendprogress.h"
#include "common/text/languagehandler.h"
#include "model/screen/communicationparameter.h"
#include "model/screen/ledfactory.h"
#include "model/screen/monitorinfo.h"
#include "model/screen/serialportparameterinfo.h"
#include "ui/app/formtranslator.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr const char* KFormClass = "TDlgSend";
// The pause between the end of a send and the dialog closing itself (ms).
constexpr int KCloseDelayMs = 200;

QString Message(const QString& Key, const QString& Default)
{
    return GLanguageHandler()->GetMessage(Key, Default);
}

} // namespace

TDlgSend::TDlgSend(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QString::fromLatin1(KFormClass));
    setWindowTitle(QStringLiteral("数据发送"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    FMemoStatus = new QPlainTextEdit(this);
    FMemoStatus->setObjectName(QStringLiteral("MemoStatus"));
    FMemoStatus->setReadOnly(true);
    FMemoStatus->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FProgressBar = new QProgressBar(this);
    FProgressBar->setObjectName(QStringLiteral("ProgressBar1"));
    FProgressBar->setRange(0, 100);
    FProgressBar->setValue(0);
    FProgressBar->setTextVisible(false);
    FLabelStatus = new QLabel(this);
    FLabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    FLabelStatus->setWordWrap(true);
    FLabelProgress = new QLabel(this);
    FLabelProgress->setObjectName(QStringLiteral("LabelProgress"));
    FLabelProgress->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for the widest percentage text, so the wrapping status text
    // beside it never squeezes it.
    FLabelProgress->setMinimumWidth(
        FLabelProgress->fontMetrics().horizontalAdvance(
            Message(QStringLiteral("Comm.ProgressPrompt"), QStringLiteral("进度比例：")) + QStringLiteral("100%")) + 8);

    auto* Panel1 = new QHBoxLayout;
    Panel1->addWidget(FLabelStatus, 1);
    Panel1->addWidget(FLabelProgress);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(FMemoStatus, 1);
    Layout->addLayout(Panel1);
    Layout->addWidget(FProgressBar);
    resize(460, 320);
    TFormTranslator().TranslateForm(this);
}

TDlgSend::~TDlgSend()
{
    StopSend();
}

void TDlgSend::SetLedFactory(TLedFactory* AScreen)
{
    FLedFactory = AScreen;
    if (AScreen)
        setWindowTitle(windowTitle() + QStringLiteral(" - ") + AScreen->MonitorInfo()->Name());
}

void TDlgSend::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // FStarted is never cleared, so showing the dialog again never starts a second send.
    if (!FStarted) {
        FStarted = true;
        // The send starts once the dialog is on screen.
        QTimer::singleShot(10, this, &TDlgSend::StartSend);
    }
}

void TDlgSend::StartSend()
{
    // Nothing starts without a screen, while a send runs, or when the dialog was hidden again in
    // the 10 ms before the timer fired.
    if (!FLedFactory || FRunning || !isVisible())
        return;
    // A new sender replaces any earlier one, and its signals are connected afresh below.
    FSender = std::make_unique<TScreenSender>(*FLedFactory);
    FSender->SetMillisecondsPerSecond(FMillisecondsPerSecond);
    const int Baud = FLedFactory->MonitorInfo()->CommunicationParameter()->SerialPortParameterInfo()->BaudRate();
    // Seeded with the baud rate divided by 8: for example, 115200 gives 14400 and 9600 gives 1200.
    FProgress = std::make_unique<TSendProgress>(Baud / 8);
    connect(FSender.get(), &TScreenSender::Status, this, &TDlgSend::AddStatus);
    connect(FSender.get(), &TScreenSender::Progress, this, &TDlgSend::ShowProgress);
    connect(FSender.get(), &TScreenSender::Building, this, &TDlgSend::ShowBuilding);
    connect(FSender.get(), &TScreenSender::Finished, this, &TDlgSend::SendFinished);
    FRunning = true;
    FFailed = false;
    // Invalidated so the clock starts at the first upload report (ShowProgress), leaving the
    // building phase out of the elapsed time.
    FUploadClock.invalidate();
    FSender->Start();
}

void TDlgSend::AddStatus(const QString& AText)
{
    FLabelStatus->setText(AText);
    // Each step adds two lines to the log, the timestamp first and then the text.
    FMemoStatus->appendPlainText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    FMemoStatus->appendPlainText(AText);
}

void TDlgSend::ShowProgress(int ADone, int ACount, int ABytesLeft)
{
    // The first upload report starts the clock; each report passes the milliseconds since then to
    // Update.
    if (!FUploadClock.isValid())
        FUploadClock.start();
    FProgress->Update(ADone, ACount, ABytesLeft, FUploadClock.elapsed());
    const int Percent = FProgress->Percent();
    FLabelProgress->setText(Message(QStringLiteral("Comm.ProgressPrompt"), QStringLiteral("进度比例：")) +
                            QString::number(Percent) + QLatin1Char('%'));
    FProgressBar->setValue(Percent);
    FLabelStatus->setText(GLanguageHandler()->GetMessageFmt(QStringLiteral("Comm.RemainTimePrompt"),
                                                            QStringLiteral("剩余时间：约%d秒"),
                                                            {FProgress->SecondsLeft()}));
}

void TDlgSend::ShowBuilding(int ADone, int ACount)
{
    // The product is taken in 64 bits so a large ADone cannot overflow; 3 of 8 built gives 37, and
    // an ACount of 0 gives 0.
    const int Percent = ACount > 0 ? int(qint64(ADone) * 100 / ACount) : 0;
    FLabelProgress->setText(Message(QStringLiteral("Comm.ProgressPrompt"), QStringLiteral("进度比例：")) +
                            QString::number(Percent) + QLatin1Char('%'));
    FProgressBar->setValue(Percent);
}

void TDlgSend::SendFinished(bool AFailed)
{
    FRunning = false;
    FFailed = AFailed;
    // Copied out of the sender so the opener can still read them after the dialog closes; with no
    // sender, they are empty.
    FFailureText = FSender ? FSender->FailureText() : QString();
    FLeftOut = FSender ? FSender->LeftOut() : QStringList();
    FNotices = FSender ? FSender->Notices() : QStringList();
    // A send that went without some regions, or that has something else to
    // tell, stays open with its log, which names it, unless the batch lists
    // it at its end.
    if (FBatchMode || (!AFailed && FLeftOut.isEmpty() && FNotices.isEmpty()))
        QTimer::singleShot(KCloseDelayMs, this, [this] {
            // The user may have closed the dialog during the pause; done is then not called a
            // second time.
            if (isVisible())
                done(FFailed ? QDialog::Rejected : QDialog::Accepted);
        });
}

void TDlgSend::StopSend()
{
    if (FSender && FSender->Running()) {
        FSender->Cancel();
        // A cancelled send counts as failed for Failed().
        FFailed = true;
    }
    FRunning = false;
}

void TDlgSend::done(int Result)
{
    // accept and reject both end here, so every close cancels a running sender before the dialog
    // leaves the screen.
    StopSend();
    QDialog::done(Result);
}
