/*
 * Builds a brightness dialog whose controls are loaded from a bound screen and whose edits return
 * to it by two routes. SetMonitorInfo fills the controls and creates the working copy. The sensor
 * and manual options and the level slider write only that copy, while the period editors are read
 * out only when CollectTimeBright runs. CopyBrightness then moves the copy's sensor flag and level
 * into the screen. EnableTimeBright and UpdatePeriod keep a period's editors usable only while the
 * time option is on and that period is ticked, and a send keeps the buttons disabled until
 * WorkerDone.
 */
#include "ui/card/dlgprotocolsetlight.h"

#include "card/files/dcfbinaryfile.h"
#include "model/screen/monitorinfo.h"
#include "ui/app/formtranslator.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace
{

// Every level slider runs from 0 to 15. QSlider clamps a stored level outside that range when it
// is loaded, and the clamped value is what a later collect writes back.
QSlider* Level(const QString& AName)
{
    auto* Slider = new QSlider(Qt::Horizontal);
    Slider->setObjectName(AName);
    Slider->setRange(0, 15);
    Slider->setTickPosition(QSlider::TicksBelow);
    return Slider;
}

// A stored time that is not a valid clock time shows as midnight instead: hour 25 with minute 0
// gives 00:00:00, and a later collect writes that midnight back.
QTime PeriodTime(qint8 AHour, qint8 AMinute, qint8 ASecond)
{
    const QTime Time(AHour, AMinute, ASecond);
    return Time.isValid() ? Time : QTime(0, 0);
}

} // namespace

TDlgProtocolSetLight::TDlgProtocolSetLight(QWidget* AOwner)
    : TCardDialog(QStringLiteral("TDlgProtocolSetLight"), AOwner)
{
    setWindowTitle(QStringLiteral("亮度调节"));
    FAuto = Named(new QRadioButton, QStringLiteral("optAuto"), QStringLiteral("自动感应"));
    FManual = Named(new QRadioButton, QStringLiteral("optManual"), QStringLiteral("手动调节"));
    FTimeBrightOption = Named(new QRadioButton, QStringLiteral("optTimeBright"), QStringLiteral("分时亮度"));
    // The group makes the three options exclusive. Manual is the mode shown before any screen is
    // bound.
    auto* Group = new QButtonGroup(this);
    for (QRadioButton* Option : {FAuto, FManual, FTimeBrightOption})
        Group->addButton(Option);
    FManual->setChecked(true);
    FLightValue = Level(QStringLiteral("tbLightValue"));
    FLabelDefault = Named(new QLabel, QStringLiteral("LabelDefault"), QStringLiteral("默认亮度："));
    FDefault = Level(QStringLiteral("tbDefault"));

    auto* Periods = new QGridLayout;
    // Object names come from this table and from counters, so the form translator can find each
    // control. Period 0 gets chkDSone, DateTimePicker1 and 2, and TrackBar1; period 3 gets
    // chkDSFour, DateTimePicker7 and 8, and TrackBar4.
    const char* const Boxes[] = {"chkDSone", "chkDSTwo", "chkDSThree", "chkDSFour"};
    for (int Index = 0; Index < TTimeBrightInfo::PeriodCount; ++Index) {
        TPeriodControls& Controls = FPeriods[size_t(Index)];
        Controls.Enabled = Named(new QCheckBox, QString::fromLatin1(Boxes[Index]), QStringLiteral("启用"));
        Controls.Start = new QTimeEdit;
        Controls.Start->setObjectName(QStringLiteral("DateTimePicker%1").arg(2 * Index + 1));
        Controls.End = new QTimeEdit;
        Controls.End->setObjectName(QStringLiteral("DateTimePicker%1").arg(2 * Index + 2));
        for (QTimeEdit* Edit : {Controls.Start, Controls.End})
            Edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        Controls.Bright = Level(QStringLiteral("TrackBar%1").arg(Index + 1));
        Periods->addWidget(Controls.Enabled, Index, 0);
        Periods->addWidget(Controls.Start, Index, 1);
        Periods->addWidget(Controls.End, Index, 2);
        Periods->addWidget(Controls.Bright, Index, 3);
        // Index is captured by value, so each box refreshes only its own period's editors.
        connect(Controls.Enabled, &QCheckBox::toggled, this, [this, Index] { UpdatePeriod(Index); });
    }

    auto* Hint = Named(new QLabel, QStringLiteral("LabelHint"), QStringLiteral("使用自动亮度需要搭配亮度传感器"));
    FOk = Named(new QPushButton, QStringLiteral("btnOK"), QStringLiteral("发送(&S)"));
    FOk->setDefault(true);
    FCancel = Named(new QPushButton, QStringLiteral("btnCancel"), QStringLiteral("取消(&C)"));
    FSave = Named(new QPushButton, QStringLiteral("btnSave"), QStringLiteral("&u盘保存"));

    auto* Options = new QHBoxLayout;
    Options->addWidget(FAuto);
    Options->addWidget(FManual);
    Options->addWidget(FTimeBrightOption);
    auto* Defaults = new QHBoxLayout;
    Defaults->addWidget(FLabelDefault);
    Defaults->addWidget(FDefault);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(FSave);
    Buttons->addWidget(FOk);
    Buttons->addWidget(FCancel);
    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(Options);
    Layout->addWidget(FLightValue);
    Layout->addLayout(Defaults);
    Layout->addLayout(Periods);
    Layout->addWidget(Hint);
    Layout->addLayout(Buttons);

    connect(FAuto, &QRadioButton::clicked, this, &TDlgProtocolSetLight::optAutoClick);
    connect(FManual, &QRadioButton::clicked, this, &TDlgProtocolSetLight::optManualClick);
    connect(FTimeBrightOption, &QRadioButton::clicked, this, &TDlgProtocolSetLight::optTimeBrightClick);
    // Only a bound working copy takes the level. While SetMonitorInfo loads the slider, no copy is
    // installed yet, so loading writes nothing back.
    connect(FLightValue, &QSlider::valueChanged, this, [this](int AValue) {
        if (FWork)
            FWork->DisplayInfo()->SetBrightValue(AValue);
    });
    connect(FOk, &QPushButton::clicked, this, &TDlgProtocolSetLight::btnOKClick);
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(FSave, &QPushButton::clicked, this, &TDlgProtocolSetLight::btnSaveClick);
    // Starts with the period editors, the default level and its caption disabled, which matches
    // the manual option checked above.
    EnableTimeBright(false);
    // Runs last, so every named control exists when the translator walks the form.
    TFormTranslator().TranslateForm(this);
}

void TDlgProtocolSetLight::SetMonitorInfo(TMonitorInfo* AScreen)
{
    FScreen = AScreen;
    // The old copy is dropped first. A null screen therefore leaves no copy, and every handler
    // that checks FWork then does nothing.
    FWork.reset();
    if (!AScreen)
        return;
    // The copy is installed in FWork only after the controls are loaded, so the slider's change
    // handler cannot write the loaded level back into it.
    auto Work = std::make_unique<TMonitorInfo>();
    Work->Assign(*AScreen);
    const TDisplayInfo* Display = AScreen->DisplayInfo();
    const TTimeBrightInfo& Record = Display->TimeBright();
    FLightValue->setValue(Display->BrightValue());
    FDefault->setValue(Record.DefaultBright);
    for (int Index = 0; Index < TTimeBrightInfo::PeriodCount; ++Index) {
        const TTimeBrightPeriod& Period = Record.Periods[Index];
        TPeriodControls& Controls = FPeriods[size_t(Index)];
        Controls.Start->setTime(PeriodTime(Period.StartHour, Period.StartMinute, Period.StartSecond));
        Controls.End->setTime(PeriodTime(Period.EndHour, Period.EndMinute, Period.EndSecond));
        Controls.Bright->setValue(Period.Bright);
        // Bit Index of Flags ticks period Index: Flags 5 (binary 0101) ticks periods 0 and 2.
        // While the time option is off, UpdatePeriod still keeps those editors disabled.
        Controls.Enabled->setChecked((Record.Flags >> Index) & 1);
    }
    FWork = std::move(Work);
    if (Display->TimeBrightEnable() != 0) {
        // setChecked does not emit clicked, so loading never runs the option handlers; the mode is
        // applied by the explicit calls here instead.
        FTimeBrightOption->setChecked(true);
        EnableTimeBright(true);
        // The boxes show the stored flags again (switching on kept them).
        for (int Index = 0; Index < TTimeBrightInfo::PeriodCount; ++Index)
            FPeriods[size_t(Index)].Enabled->setChecked((Record.Flags >> Index) & 1);
    } else {
        (Display->AutoBright() ? FAuto : FManual)->setChecked(true);
        // Switching off unticks every period box. Until the time option is picked again, a collect
        // therefore records Flags 0.
        EnableTimeBright(false);
    }
}

void TDlgProtocolSetLight::EnableTimeBright(bool AOn)
{
    // Set before the loop, because UpdatePeriod reads it to decide each period's editors.
    FTimeBrightOn = AOn;
    for (int Index = 0; Index < TTimeBrightInfo::PeriodCount; ++Index) {
        TPeriodControls& Controls = FPeriods[size_t(Index)];
        // Unticking emits toggled, which runs UpdatePeriod as well. The explicit call below covers
        // boxes whose state did not change.
        if (!AOn)
            Controls.Enabled->setChecked(false);
        Controls.Enabled->setEnabled(AOn);
        UpdatePeriod(Index);
    }
    FLabelDefault->setEnabled(AOn);
    FDefault->setEnabled(AOn);
}

void TDlgProtocolSetLight::UpdatePeriod(int AIndex)
{
    TPeriodControls& Controls = FPeriods[size_t(AIndex)];
    // When this is false, the times and level are disabled but keep their values.
    const bool On = FTimeBrightOn && Controls.Enabled->isChecked();
    Controls.Start->setEnabled(On);
    Controls.End->setEnabled(On);
    Controls.Bright->setEnabled(On);
}

void TDlgProtocolSetLight::optAutoClick()
{
    // Only the working copy changes here; the screen takes the sensor flag in CopyBrightness. The
    // time-brightness switch in the records changes only when CollectTimeBright writes
    // FTimeBrightOn.
    if (FWork)
        FWork->DisplayInfo()->SetAutoBright(true);
    EnableTimeBright(false);
}

void TDlgProtocolSetLight::optManualClick()
{
    if (FWork)
        FWork->DisplayInfo()->SetAutoBright(false);
    EnableTimeBright(false);
}

void TDlgProtocolSetLight::optTimeBrightClick()
{
    // Leaves the copy's sensor flag as the previous option set it.
    EnableTimeBright(true);
}

void TDlgProtocolSetLight::CollectTimeBright()
{
    if (!FScreen)
        return;
    // Starts from the screen's current record, so any field not set below keeps its stored value.
    TTimeBrightInfo Record = FScreen->DisplayInfo()->TimeBright();
    Record.Count = TTimeBrightInfo::PeriodCount;
    Record.Flags = 0;
    for (int Index = 0; Index < TTimeBrightInfo::PeriodCount; ++Index) {
        const TPeriodControls& Controls = FPeriods[size_t(Index)];
        TTimeBrightPeriod& Period = Record.Periods[Index];
        const QTime Start = Controls.Start->time();
        const QTime End = Controls.End->time();
        Period.StartHour = qint8(Start.hour());
        Period.StartMinute = qint8(Start.minute());
        Period.StartSecond = qint8(Start.second());
        Period.EndHour = qint8(End.hour());
        Period.EndMinute = qint8(End.minute());
        Period.EndSecond = qint8(End.second());
        Period.Bright = qint16(Controls.Bright->value());
        // Flags is rebuilt from the boxes alone: ticking periods 1 and 3 gives 2 | 8 = 10.
        if (Controls.Enabled->isChecked())
            Record.Flags = qint8(Record.Flags | (1 << Index));
    }
    Record.DefaultBright = qint16(FDefault->value());
    // The same record and switch go to the screen and, when one exists, to the working copy, so
    // the copy sent later agrees with the screen.
    for (TMonitorInfo* Target : {FScreen, FWork.get()}) {
        if (!Target)
            continue;
        Target->DisplayInfo()->SetTimeBright(Record);
        Target->DisplayInfo()->SetTimeBrightEnable(FTimeBrightOn ? 1 : 0);
    }
}

void TDlgProtocolSetLight::CopyBrightness()
{
    if (!FScreen || !FWork)
        return;
    FScreen->DisplayInfo()->SetAutoBright(FWork->DisplayInfo()->AutoBright());
    FScreen->DisplayInfo()->SetBrightValue(FWork->DisplayInfo()->BrightValue());
}

void TDlgProtocolSetLight::SetButtonsEnabled(bool AEnabled)
{
    FOk->setEnabled(AEnabled);
    FSave->setEnabled(AEnabled);
}

void TDlgProtocolSetLight::btnOKClick()
{
    // Nothing happens without a screen and a working copy, or while a worker from an earlier send
    // is still running.
    if (!FScreen || !FWork || WorkerRunning())
        return;
    // The edits are collected and copied before anything is sent. The screen therefore holds them
    // even if sending fails, and the file built below includes the periods.
    CollectTimeBright();
    CopyBrightness();
    // The buttons stay disabled until WorkerDone, which blocks a second send.
    SetButtonsEnabled(false);
    PostStatus(1);
    if (!FTimeBrightOption->isChecked()) {
        StartWorker(CardRequest::OnScreen{TCardCommand::SendBrightnessAndSave}, FWork.get());
        return;
    }
    // The file is built here from the screen as it stands now; the worker
    // queries the card through the working copy, then sends the file.
    QByteArray File;
    try {
        File = DCFBinaryFile(FScreen).BuildBytes();
    } catch (const std::exception&) {
        // A file that cannot be built ends the send before any worker starts. The buttons are
        // restored and status 5 is posted, the same status a failed send posts.
        SetButtonsEnabled(true);
        PostStatus(5);
        return;
    }
    // File is captured by value, so the job owns its bytes. A failed or empty query result is
    // returned as it is, and the file is not sent.
    StartJob(*FWork, [File](ProtocolManager& Manager, TMonitorInfo& Work) {
        ProtocolManager::TResult Query = Manager.GetControlCardInfo(Work);
        if (!Query || !Query->Succeeded())
            return Query;
        return Manager.SendFile(Work, ProtocolManager::FileDisplayControl, File, QStringLiteral("ALL.DCF"));
    });
}

void TDlgProtocolSetLight::WorkerDone(std::optional<TCardCommand> Command, const TProtocolResult& Result)
{
    // Runs only after btnOKClick, whose guard ensured that both the screen and the working copy
    // exist.
    SetButtonsEnabled(true);
    if (!Result.Succeeded()) {
        // Only the brightness command marks the brightness status on both objects; a report with
        // any other command, or none, leaves the status unchanged.
        if (Command == TCardCommand::SendBrightnessAndSave) {
            FWork->SetBrightnessStatus(2);
            FScreen->SetBrightnessStatus(2);
        }
        PostStatus(5);
        return;
    }
    PostStatus(4);
    if (Command == TCardCommand::SendBrightnessAndSave) {
        FWork->SetBrightnessStatus(1);
        FScreen->SetBrightnessStatus(1);
        // Copies again once the card has accepted the brightness, so the screen matches what was
        // sent.
        CopyBrightness();
    }
    // Success closes with an accepted result; a failure keeps the dialog open for another try.
    accept();
}

void TDlgProtocolSetLight::btnSaveClick()
{
    // Stored for a later USB export as the close box stores it: the time
    // periods with the brightness.
    CollectTimeBright();
    CopyBrightness();
    accept();
}

void TDlgProtocolSetLight::closeEvent(QCloseEvent* Event)
{
    // The periods are stored only when the base's CanClose allows the close.
    if (CanClose())
        CollectTimeBright();
    TCardDialog::closeEvent(Event);
}

void TDlgProtocolSetLight::done(int Result)
{
    TCardDialog::done(Result);
    // Status 0 is posted only if the dialog is actually hidden after the base has handled the
    // result.
    if (!isVisible())
        PostStatus(0);
}
