#include "card/send/screensender.h"

#include "card/send/screenfileset.h"
#include "card/send/senddatathread.h"
#include "model/screen/cardmodelinfohandler.h"
#include "model/screen/controlcardinfo.h"
#include "model/screen/displayinfo.h"
#include "model/screen/ledfactory.h"
#include "model/screen/monitorinfo.h"
#include "model/screen/monitorsettingrules.h"

#include <QLocale>
#include <algorithm>
#include <exception>

TScreenSender::TScreenSender(TLedFactory& AScreen, QObject* Parent) : QObject(Parent), FScreen(AScreen) {}

TScreenSender::~TScreenSender()
{
    if (FWorker) {
        FWorker->Cancel();
        FWorker->wait();
    }
}

std::unique_ptr<TMonitorInfo> TScreenSender::CopyForWorker(const TMonitorInfo& AScreen)
{
    auto Copy = std::make_unique<TMonitorInfo>();
    // Neither the copy nor what is derived into it switches the shared
    // colour filter the window shows with.
    Copy->SetDrivesColorFilter(false);
    Copy->Assign(AScreen);
    // Assign leaves these to the screen's own rules; the card files need them.
    Copy->SetDotFrequencyAuto(AScreen.DotFrequencyAuto());
    Copy->SetLineBlankingAuto(AScreen.LineBlankingAuto());
    return Copy;
}

void TScreenSender::ApplyDerivedParameters(TMonitorInfo& AScreen, const TMonitorSettingValues& AValues)
{
    AScreen.SetWidth(AValues.Width);
    AScreen.SetHeight(AValues.Height);
    AScreen.SetColorMode(AValues.ColorMode);
    AScreen.SetColorGrayed(std::max(AValues.ColorGrayed, 0));
    TControlCardInfo Card;
    Card.Assign(*AScreen.ControlCardInfo());
    Card.SetModel(AValues.CardModel);
    Card.SetColorCount(AValues.ColorCount);
    Card.SetGreyScale(std::max(AValues.ColorGrayed, 0));
    AScreen.SetControlCardInfo(Card);
    // The derived board type by its name where the list holds it now; none
    // derived (the screen's own is gone, which the callers refuse) keeps it.
    if (AValues.ScanSetIndex >= 0)
        AScreen.TakeBoardType(AValues.ScanSet, AValues.ScanSetIndex);
    AScreen.SetThreshold(AValues.Threshold);
    AScreen.SetDotFrequency(AValues.DotFrequency);
    AScreen.SetDotFrequencyAuto(AValues.DotFrequencyAuto);
    AScreen.SetLineBlanking(AValues.LineBlanking);
    AScreen.SetLineBlankingAuto(AValues.LineBlankingAuto);
    AScreen.SetInterlaceControl(AValues.InterlaceControl);
    AScreen.SetGammaReviseValue(AValues.GammaReviseValue);
    AScreen.SetUseAdvancedConfig(AValues.UseAdvancedConfig);
}

QString TScreenSender::CheckScanFileVersion(bool AScanFile, const QString& AVersion)
{
    if (!AScanFile || AVersion.isEmpty())
        return {};
    bool IsNumber = false;
    double Version = QLocale().toDouble(AVersion.trimmed(), &IsNumber);
    if (!IsNumber)
        Version = QLocale::c().toDouble(AVersion.trimmed(), &IsNumber);
    if (!IsNumber)
        return TSendDataThread::SendFailText(TSendDataThread::TextFmt(
            QStringLiteral("Comm.VersionNotNumber"), QStringLiteral("控制卡版本“%s”不是数字"), {AVersion}));
    if (Version < 3)
        return TSendDataThread::Text(QStringLiteral("Comm.ProtocolInvalidVersion"),
                                     QStringLiteral("当前产品版本过低，不支持该扫描方式！"));
    return {};
}

void TScreenSender::Start()
{
    if (FRunning)
        return;
    FRunning = true;
    FFailed = false;
    FFailureText.clear();
    FLeftOut.clear();
    FNotices.clear();
    FAnswered.reset();
    FDerived.reset();
    FOldModel = FScreen.MonitorInfo()->ControlCardInfo()->Model();
    const int Run = ++FRuns;
    // What the card cannot hold goes no further: the card is not even asked.
    // The refusal is told once the caller is back in its event loop, as every
    // other end of a send (unless the send was cancelled meanwhile).
    const QString Refusal = TScreenFileSet::CheckFitsCard(FScreen);
    if (!Refusal.isEmpty()) {
        QMetaObject::invokeMethod(
            this,
            [this, Run, Refusal] {
                if (Run != FRuns || !FRunning)
                    return;
                Q_EMIT Status(Refusal);
                Finish(true, Refusal);
            },
            Qt::QueuedConnection);
        return;
    }
    StartWorker(new TSendDataThread(CopyForWorker(*FScreen.MonitorInfo())));
}

void TScreenSender::StartWorker(TSendDataThread* AWorker)
{
    FWorker.reset(AWorker);
    AWorker->Manager().SetMillisecondsPerSecond(FMillisecondsPerSecond);
    connect(AWorker, &TSendDataThread::Status, this, &TScreenSender::Status);
    connect(AWorker, &TSendDataThread::Progress, this, &TScreenSender::Progress);
    connect(AWorker, &TSendDataThread::Building, this, &TScreenSender::Building);
    // A report of a worker that was cancelled and dropped meanwhile is ignored.
    connect(AWorker, &TSendDataThread::Completed, this, [this, AWorker](bool Failed, const QString& Message) {
        if (FWorker.get() != AWorker)
            return;
        AWorker->wait();
        if (AWorker->Stage() == TSendDataThread::TStage::Query)
            QueryDone(AWorker, Failed, Message);
        else
            TransferDone(AWorker, Failed, Message);
    });
    AWorker->start();
}

void TScreenSender::QueryDone(TSendDataThread* AWorker, bool AFailed, const QString& AMessage)
{
    if (AFailed) {
        Finish(true, AMessage);
        return;
    }
    // The card's answer, and what the rules derive from the model it reports,
    // go into a copy of the screen's parameters; the checks and the files
    // take that copy, and the screen only once the send has succeeded.
    FAnswered = CopyForWorker(*FScreen.MonitorInfo());
    TMonitorInfo& Answered = *FAnswered;
    Answered.SetControlCardInfo(*AWorker->Screen().ControlCardInfo());
    FPeer = AWorker->Manager().BroadcastPeer();
    FWorker.reset();

    // The screen keeps its own model, in its own spelling.
    const auto KeepOwnModel = [this, &Answered] {
        TControlCardInfo Card;
        Card.Assign(*Answered.ControlCardInfo());
        Card.SetModel(FOldModel);
        Answered.SetControlCardInfo(Card);
    };
    std::unique_ptr<TLedFactory> Copy;
    TScreenFileSet::TBuildSettings Settings;
    QString Failure;
    try {
        // A model is named letter case aside, as the card-model table names it.
        const QString Reported = Answered.ControlCardInfo()->Model();
        TMonitorSettingValues Values;
        std::optional<TMonitorSettingValues> Derived;
        if (Reported.compare(FOldModel, Qt::CaseInsensitive) == 0) {
            KeepOwnModel();
        } else if (TMonitorSettingRules::RederiveHidden(Answered, Values)) {
            Derived = Values;
        } else {
            // A model the rules do not offer has no choices to derive from:
            // the screen keeps its own model and settings, and the user is
            // told what the card reported and why it is not taken.
            KeepOwnModel();
            TCardModelInfo Record;
            const QString Notice =
                GCardModelInfoHandler()->FindCardModelInfo(Reported, Record)
                    ? TSendDataThread::TextFmt(
                          QStringLiteral("Comm.CardModelNotOffered"),
                          QStringLiteral("控制卡报告的型号“%s”不在可选的控制卡型号中，屏幕保留自己的型号，仍按 %s 的参数发送。"),
                          {Reported, FOldModel})
                    : TSendDataThread::TextFmt(
                          QStringLiteral("Comm.CardModelUnknown"),
                          QStringLiteral("控制卡报告的型号“%s”不在型号表中，屏幕仍按 %s 的参数发送。"),
                          {Reported, FOldModel});
            FNotices << Notice;
            Q_EMIT Status(Notice);
        }
        // The screen's own board type, where the list (read again by a
        // re-derivation) holds it now: one the list no longer holds fails the
        // send, naming it, instead of going out as the board type that took
        // its place or as the first one.
        const QString BoardType = TScreenFileSet::ScanSetRefusal(Answered);
        if (!BoardType.isEmpty()) {
            Failure = TSendDataThread::SendFailText(BoardType);
        } else if (Derived) {
            ApplyDerivedParameters(Answered, *Derived);
            FDerived = Derived;
        }
        const bool ScanFile = Answered.ScanSetIndex() >= 0 && Answered.ScanSet().IsScanFile();
        if (Failure.isEmpty())
            Failure = CheckScanFileVersion(ScanFile, Answered.ControlCardInfo()->Version());
        if (Failure.isEmpty()) {
            // The worker builds the files from a copy of its own, with the
            // settings read here: the editor's screen is not read once it runs.
            Copy = FScreen.MakeWorkingCopy(&Answered);
            // The card's own model may hold less than the one the screen was made for.
            if (FDerived)
                Failure = TScreenFileSet::CheckFitsCard(*Copy);
            Settings = TScreenFileSet::SettingsForCard(*Copy);
        }
    } catch (const std::exception& Error) {
        Failure = TSendDataThread::SendFailText(QString::fromUtf8(Error.what()));
    }
    if (!Failure.isEmpty()) {
        Q_EMIT Status(Failure);
        Finish(true, Failure);
        return;
    }
    auto* Worker = new TSendDataThread(std::move(Copy), std::move(Settings));
    Worker->Manager().SetBroadcastPeer(FPeer);
    StartWorker(Worker);
}

void TScreenSender::TransferDone(TSendDataThread* AWorker, bool AFailed, const QString& AMessage)
{
    TMonitorInfo& Monitor = *FScreen.MonitorInfo();
    // The time the card was set to, when the transfer got that far.
    TDisplayInfo* Display = Monitor.DisplayInfo();
    const QDateTime& Sent = AWorker->Screen().DisplayInfo()->Timing();
    if (Sent != Display->Timing())
        Display->SetTiming(Sent);
    FLeftOut = AWorker->LeftOut();
    FWorker.reset();
    if (!AFailed && FAnswered) {
        Monitor.SetControlCardInfo(*FAnswered->ControlCardInfo());
        if (FDerived)
            ApplyDerivedParameters(Monitor, *FDerived);
    }
    Finish(AFailed, AMessage);
}

void TScreenSender::Cancel()
{
    if (!FRunning)
        return;
    if (FWorker) {
        FWorker->Cancel();
        FWorker->wait();
        FWorker.reset();
    }
    Finish(true, TSendDataThread::SendFailText(
                     TSendDataThread::Text(QStringLiteral("Comm.SendCancelled"), QStringLiteral("发送已取消"))));
}

void TScreenSender::Finish(bool AFailed, const QString& AFailureText)
{
    if (!FRunning)
        return;
    FRunning = false;
    FFailed = AFailed;
    FFailureText = AFailed ? AFailureText : QString();
    Q_EMIT Finished(AFailed);
}
