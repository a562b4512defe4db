/*
 * Collects the USB-export options for one screen (clock, brightness, timed on and off), lists the
 * removable disks, and writes the screen's files through a TExportFilesThread into a chosen disk
 * or local folder. SetLedFactory loads the stored choices into the widgets, and Choices() reads
 * them back. StartExport checks a copy of the screen's parameters with those choices applied, then
 * hands a working copy to the worker. The worker's Completed signal leads to ExportDone, which
 * stores the choices into the real screen only when the files were written. FIdle is false while a
 * worker runs and gates the buttons, the disk refresh and the prompt; FitToScreen resizes the
 * scrolling options each time what is shown changes.
 */
#include "ui/send/dlgusbform.h"

#include "card/send/exportfilesthread.h"
#include "card/send/screenfileset.h"
#include "card/send/screensender.h"
#include "common/core/common.h"
#include "common/text/languagehandler.h"
#include "common/config/systemconfighandler.h"
#include "model/screen/displayinfo.h"
#include "model/screen/ledfactory.h"
#include "model/screen/monitorinfo.h"
#include "model/screen/monitorsettingrules.h"
#include "ui/app/formtranslator.h"
#include "ui/controls/windowfit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>
#include <optional>

namespace {

constexpr const char* KFormClass = "TDlgUsbForm";
// How often the mounted disks are looked at again (ms).
constexpr int KDriveWatchMs = 1500;

// Sizes below 1 GiB are given in MiB and larger ones in GiB, each with two decimals: 1572864 gives
// "1.50M", 524288 gives "0.50M", 3221225472 gives "3.00G", and 0 or a negative size gives "0M".
QString ByteSizeText(qint64 ABytes)
{
    constexpr double MiB = 1024.0 * 1024.0;
    constexpr double GiB = MiB * 1024.0;
    if (ABytes <= 0)
        return QStringLiteral("0M");
    if (ABytes < qint64(GiB))
        return QString::asprintf("%.2fM", double(ABytes) / MiB);
    return QString::asprintf("%.2fG", double(ABytes) / GiB);
}

// Brightness levels run from 0 to 15; the spin box clamps AValue into that range.
QSpinBox* LevelEdit(QWidget* Parent, int AValue)
{
    auto* Edit = new QSpinBox(Parent);
    Edit->setRange(0, 15);
    Edit->setValue(AValue);
    return Edit;
}

QTimeEdit* TimeEdit(QWidget* Parent)
{
    auto* Edit = new QTimeEdit(Parent);
    Edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return Edit;
}

} // namespace

TDlgUsbForm::TDlgUsbForm(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QString::fromLatin1(KFormClass));
    setWindowTitle(QStringLiteral("导入U盘"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);
    // Defaults for the disk lister and the folder chooser; both are held as callables so they can
    // be replaced (SetDriveLister for the lister).
    FDriveLister = [] { return TRemovableDrives::List(); };
    FFolderChooser = [](QWidget* AParent, const QString& ACaption) {
        return QFileDialog::getExistingDirectory(AParent, ACaption);
    };
    BuildForm();
    TFormTranslator().TranslateForm(this);
    // The timer is started only at the first show (showEvent), so no disk polling happens before
    // the dialog is on screen.
    FDriveWatch = new QTimer(this);
    FDriveWatch->setInterval(KDriveWatchMs);
    connect(FDriveWatch, &QTimer::timeout, this, [this] {
        // Only a change of the mounted disks refills the list.
        if (FIdle && FDriveLister && FDriveLister() != FDriveList)
            LoadUsbDrives();
    });
}

TDlgUsbForm::~TDlgUsbForm()
{
    // The worker is cancelled and waited for, so the thread has ended before the unique_ptr
    // deletes it.
    if (FWorker) {
        FWorker->Cancel();
        FWorker->wait();
    }
}

QString TDlgUsbForm::Text(const QString& Key, const QString& Default) const
{
    // Every text is looked up under the form's class name, with Default passed along.
    return GLanguageHandler()->GetText(QString::fromLatin1(KFormClass), Key, Default);
}

void TDlgUsbForm::BuildForm()
{
    // Each text is the designed one of the component it names.
    const auto Named = [](auto* AWidget, const char* AName) {
        // Returns the widget it was given, so a new expression can be wrapped and named in place.
        AWidget->setObjectName(QString::fromLatin1(AName));
        return AWidget;
    };

    // Target disk.
    FDrives = new QComboBox(this);
    FDrives->setObjectName(QStringLiteral("cmbUsbDrivers"));
    FFreeSize = new QLabel(this);
    FFileSystem = new QLabel(this);
    auto* DriveForm = new QFormLayout;
    DriveForm->addRow(Named(new QLabel(QStringLiteral("选择USB驱动器")), "LabelSelectUsb"), FDrives);
    DriveForm->addRow(Named(new QLabel(QStringLiteral("可用容量：")), "LabelUsbFreeSize"), FFreeSize);
    DriveForm->addRow(Named(new QLabel(QStringLiteral("文件格式：")), "LabelUsbFileSystem"), FFileSystem);
    // Each change of disk shows that disk's free space and file system.
    connect(FDrives, &QComboBox::currentIndexChanged, this, &TDlgUsbForm::DriveChanged);

    // Clock.
    FCheckTime = Named(new QCheckBox(QStringLiteral("校时："), this), "chkCheckTime");
    FDateTimeGroup = new QGroupBox(this);
    FManualTiming = Named(new QRadioButton(QStringLiteral("手动"), FDateTimeGroup), "optManualTiming");
    FAutoTiming = Named(new QRadioButton(QStringLiteral("系统时间"), FDateTimeGroup), "optAutoTiming");
    // The system time is the preselected clock source.
    FAutoTiming->setChecked(true);
    FDate = new QDateEdit(QDate::currentDate(), FDateTimeGroup);
    FDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    FTime = TimeEdit(FDateTimeGroup);
    FTime->setTime(QTime::currentTime());
    FTime->setTime(QTime::currentTime());
    auto* DateTimeLayout = new QHBoxLayout(FDateTimeGroup);
    DateTimeLayout->addWidget(FManualTiming);
    DateTimeLayout->addWidget(FDate);
    DateTimeLayout->addWidget(FTime);
    DateTimeLayout->addWidget(FAutoTiming);
    FDateTimeNoChange = Named(new QLabel(QStringLiteral("保持不变"), this), "LabelDateTimeNoChange");

    // Brightness.
    FAlertLight = Named(new QCheckBox(QStringLiteral("亮度调节："), this), "chkAlertLight");
    FLightGroup = new QGroupBox(this);
    auto* LightLayout = new QGridLayout(FLightGroup);
    FManualLight = Named(new QRadioButton(QStringLiteral("手动"), FLightGroup), "optManualLight");
    FManualLight->setChecked(true);
    FLight = LevelEdit(FLightGroup, 15);
    LightLayout->addWidget(FManualLight, 0, 0);
    LightLayout->addWidget(FLight, 0, 1);
    FTimeBright = Named(new QRadioButton(QStringLiteral("分时亮度"), FLightGroup), "optTimeBright");
    LightLayout->addWidget(FTimeBright, 1, 0);
    for (int K = 0; K < 4; ++K) {
        FPeriodEnabled[K] = Named(new QCheckBox(QStringLiteral("启用"), FLightGroup), "chkDS");
        FPeriodStart[K] = TimeEdit(FLightGroup);
        FPeriodEnd[K] = TimeEdit(FLightGroup);
        FPeriodLevel[K] = LevelEdit(FLightGroup, 15);
        LightLayout->addWidget(FPeriodEnabled[K], 2 + K, 0);
        LightLayout->addWidget(FPeriodStart[K], 2 + K, 1);
        LightLayout->addWidget(FPeriodEnd[K], 2 + K, 2);
        LightLayout->addWidget(FPeriodLevel[K], 2 + K, 3);
        // Ticking or unticking a period re-enables or disables its start, end and level fields.
        connect(FPeriodEnabled[K], &QCheckBox::toggled, this, &TDlgUsbForm::SetTimeEnabled);
    }
    FDefaultLabel = Named(new QLabel(QStringLiteral("默认亮度"), FLightGroup), "LabelDefault");
    FDefault = LevelEdit(FLightGroup, 0);
    LightLayout->addWidget(FDefaultLabel, 6, 0);
    LightLayout->addWidget(FDefault, 6, 1);
    FAutoLight = Named(new QRadioButton(QStringLiteral("自动"), FLightGroup), "optAutoLight");
    LightLayout->addWidget(FAutoLight, 7, 0);
    LightLayout->addWidget(Named(new QLabel(QStringLiteral("使用自动亮度需要搭配亮度传感器"), FLightGroup), "LabelHint"), 7, 1, 1, 3);
    FLightNoChange = Named(new QLabel(QStringLiteral("保持不变"), this), "LabelLightNoChange");
    // Switching the brightness mode re-runs SetTimeEnabled, which enables the periods only for
    // time-based brightness.
    for (QRadioButton* Option : {FManualLight, FTimeBright, FAutoLight})
        connect(Option, &QRadioButton::toggled, this, &TDlgUsbForm::SetTimeEnabled);

    // Timed on and off.
    FTimeOnOff = Named(new QCheckBox(QStringLiteral("定时开关屏："), this), "chkTimeOnOff");
    FOnOffGroup = new QGroupBox(this);
    FOn = TimeEdit(FOnOffGroup);
    FOff = TimeEdit(FOnOffGroup);
    auto* OnOffLayout = new QFormLayout(FOnOffGroup);
    OnOffLayout->addRow(Named(new QLabel(QStringLiteral("开机时间")), "LabelOn"), FOn);
    OnOffLayout->addRow(Named(new QLabel(QStringLiteral("关机时间")), "LabelOff"), FOff);
    FOnOffNoChange = Named(new QLabel(QStringLiteral("常亮"), this), "LabelOnOffNoChange");
    FOnOffNoChange->setStyleSheet(QStringLiteral("color: red"));

    // Each section's check box swaps its group for its "unchanged" label and refits the dialog.
    for (QCheckBox* Box : {FCheckTime, FAlertLight, FTimeOnOff})
        connect(Box, &QCheckBox::toggled, this, &TDlgUsbForm::UpdateGroups);

    // Outcome and buttons.
    FRunningBar = new QProgressBar(this);
    // A 0..0 range makes the bar show busy rather than a percentage.
    FRunningBar->setRange(0, 0);
    FRunningBar->setTextVisible(false);
    FPrompt = new QLabel(this);
    FPrompt->setObjectName(QStringLiteral("LabelPrompt"));
    FPrompt->setWordWrap(true);
    FExport = Named(new QPushButton(QStringLiteral("导入U盘"), this), "btnExport");
    FCancel = Named(new QPushButton(QStringLiteral("取消"), this), "btnCancel");
    FExportToLocal = Named(new QPushButton(QStringLiteral("导入本地盘"), this), "btnExportToLocal");
    FExportToLocal->setVisible(false);
    connect(FExport, &QPushButton::clicked, this, &TDlgUsbForm::btnExportClick);
    connect(FCancel, &QPushButton::clicked, this, &TDlgUsbForm::btnCancelClick);
    connect(FExportToLocal, &QPushButton::clicked, this, &TDlgUsbForm::btnExportToLocalClick);
    // With auto-default off, Enter in an editor presses none of the three buttons.
    FExport->setAutoDefault(false);
    FCancel->setAutoDefault(false);
    FExportToLocal->setAutoDefault(false);
    // Ctrl+L shows or hides the export into a local folder.
    auto* ToggleLocal = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this);
    connect(ToggleLocal, &QShortcut::activated, this,
            [this] { FExportToLocal->setVisible(!FExportToLocal->isVisible()); });

    auto* Buttons = new QHBoxLayout;
    Buttons->addWidget(FExportToLocal);
    Buttons->addStretch(1);
    Buttons->addWidget(FExport);
    Buttons->addWidget(FCancel);

    // The options grow as they are ticked; they scroll where the screen is
    // too small for them (FitToScreen), the buttons always in view.
    FOptions = Named(new QScrollArea(this), "ScrollBoxOptions");
    FOptions->setFrameShape(QFrame::NoFrame);
    FOptions->setWidgetResizable(true);
    auto* OptionsBody = Named(new QWidget, "PanelOptions");
    auto* Options = new QVBoxLayout(OptionsBody);
    Options->setContentsMargins(0, 0, 0, 0);
    // The sections stack in this order, each group directly followed by the label that stands in
    // for it when its box is unticked.
    for (QWidget* Option : std::initializer_list<QWidget*>{FCheckTime, FDateTimeGroup, FDateTimeNoChange, FAlertLight,
                                                            FLightGroup, FLightNoChange, FTimeOnOff, FOnOffGroup,
                                                            FOnOffNoChange})
        Options->addWidget(Option);
    FOptions->setWidget(OptionsBody);

    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(DriveForm);
    Layout->addWidget(FOptions);
    Layout->addWidget(FRunningBar);
    Layout->addWidget(FPrompt);
    Layout->addLayout(Buttons);
    // A fixed border: the dialog takes the size of what it shows.
    Layout->setSizeConstraint(QLayout::SetFixedSize);

    // The bar and the prompt stay hidden until an export runs or an outcome is reported.
    FRunningBar->setVisible(false);
    FPrompt->setVisible(false);
    // Brings the groups and the period fields in line with the initial check states.
    UpdateGroups();
    SetTimeEnabled();
}

void TDlgUsbForm::SetDriveLister(TDriveLister ALister)
{
    FDriveLister = std::move(ALister);
}

void TDlgUsbForm::SetLedFactory(TLedFactory* AScreen)
{
    // A null screen is ignored, and any screen set earlier stays.
    if (!AScreen)
        return;
    FLedFactory = AScreen;
    const TUsbExportChoices Choices = TUsbExportChoices::LoadFrom(*AScreen->MonitorInfo());
    FCheckTime->setChecked(Choices.CheckTime);
    // A screen that never stored a manual time holds the zero date; the
    // fields then keep today's date and the current time.
    if (Choices.DateTime.isValid() && Choices.DateTime != ZeroDateTime()) {
        FDate->setDate(Choices.DateTime.date());
        FTime->setTime(Choices.DateTime.time());
    }
    FAlertLight->setChecked(Choices.AlertLight);
    FLight->setValue(Choices.LightValue);
    FDefault->setValue(Choices.DefaultLevel);
    FTimeOnOff->setChecked(Choices.TimeOnOff);
    FOn->setTime(Choices.OnTime.time());
    FOff->setTime(Choices.OffTime.time());
    // The radio buttons share a parent and exclude each other: if both flags are stored true,
    // TimeBright wins because it is set last, and if neither is true, the manual option checked in
    // BuildForm stays.
    FAutoLight->setChecked(Choices.AutoLight);
    FTimeBright->setChecked(Choices.TimeBright);
    for (int K = 0; K < 4; ++K) {
        FPeriodStart[K]->setTime(Choices.Periods[K].Start);
        FPeriodEnd[K]->setTime(Choices.Periods[K].End);
        FPeriodLevel[K]->setValue(Choices.Periods[K].Level);
        // Periods are ticked after their times; SetTimeEnabled below then unticks all four unless
        // time-based brightness is chosen.
        FPeriodEnabled[K]->setChecked(Choices.Periods[K].Enabled);
    }
    UpdateGroups();
    SetTimeEnabled();
}

TUsbExportChoices TDlgUsbForm::Choices() const
{
    TUsbExportChoices Choices;
    Choices.CheckTime = FCheckTime->isChecked();
    Choices.ManualTiming = FManualTiming->isChecked();
    // The date and time fields are read whatever clock source is chosen; ManualTiming tells which
    // source applies.
    Choices.DateTime = QDateTime(FDate->date(), FTime->time());
    Choices.AlertLight = FAlertLight->isChecked();
    Choices.AutoLight = FAutoLight->isChecked();
    Choices.TimeBright = FTimeBright->isChecked();
    Choices.LightValue = FLight->value();
    Choices.DefaultLevel = FDefault->value();
    for (int K = 0; K < 4; ++K)
        Choices.Periods[K] = {FPeriodEnabled[K]->isChecked(), FPeriodStart[K]->time(), FPeriodEnd[K]->time(),
                              FPeriodLevel[K]->value()};
    Choices.TimeOnOff = FTimeOnOff->isChecked();
    // Only the time part of the on and off fields is edited, so the date comes from the screen's
    // stored auto-open time, or 2000-01-01 when there is no screen or that date is invalid.
    const QDate Day = FLedFactory ? FLedFactory->MonitorInfo()->DisplayInfo()->AutoOpenScreenTime().date() : QDate();
    Choices.OnTime = QDateTime(Day.isValid() ? Day : QDate(2000, 1, 1), FOn->time());
    Choices.OffTime = QDateTime(Day.isValid() ? Day : QDate(2000, 1, 1), FOff->time());
    return Choices;
}

void TDlgUsbForm::UpdateGroups()
{
    FDateTimeGroup->setVisible(FCheckTime->isChecked());
    FDateTimeNoChange->setVisible(!FCheckTime->isChecked());
    FLightGroup->setVisible(FAlertLight->isChecked());
    FLightNoChange->setVisible(!FAlertLight->isChecked());
    FOnOffGroup->setVisible(FTimeOnOff->isChecked());
    FOnOffNoChange->setVisible(!FTimeOnOff->isChecked());
    // Showing or hiding a group changes the needed height, so the dialog is refitted each time.
    FitToScreen();
}

void TDlgUsbForm::FitToScreen()
{
    // The options whole first: the dialog's size beside them is what the
    // disk, the outcome, the buttons and the margins take.
    const QSize Unbounded(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QSize Whole = WindowFit::ScrollAreaSize(FOptions, Unbounded);
    FOptions->setFixedSize(Whole);
    QLayout* Dialog = layout();
    Dialog->invalidate();
    const QSize Needed = Dialog->totalSizeHint();
    const QMargins Margins = Dialog->contentsMargins();

    const QSize Room = WindowFit::ClientRoom(this);
    const int MaxWidth = std::max(1, Room.width() - Margins.left() - Margins.right());
    // Example: with 500 px of room, a dialog needing 700 and options of 500, the rest takes 200,
    // so the options are bounded to 300 high; with 800 px of room, the bound is 600 and the whole
    // 500 fits. max(1, …) keeps the bound positive when the rest alone exceeds the room.
    const int MaxHeight = std::max(1, Room.height() - (Needed.height() - Whole.height()));
    const QSize Size = WindowFit::ScrollAreaSize(FOptions, QSize(MaxWidth, MaxHeight));
    // As wide as the rest of the dialog, as the options were before they
    // scrolled.
    const int Others = Needed.width() - Margins.left() - Margins.right();
    // The width is at least the rest of the dialog's width, capped at the room.
    FOptions->setFixedSize(std::max(Size.width(), std::min(Others, MaxWidth)), Size.height());
    // The fixed-size layout takes the new size now, not at the next event.
    Dialog->activate();
    // After resizing, the window is moved so it lies inside the room.
    WindowFit::MoveInside(this);
}

void TDlgUsbForm::SetTimeEnabled()
{
    const bool ByTime = FTimeBright->isChecked();
    for (int K = 0; K < 4; ++K) {
        FPeriodEnabled[K]->setEnabled(ByTime);
        // Leaving time-based brightness unticks every period, so Choices() then reports them all
        // disabled.
        if (!ByTime)
            FPeriodEnabled[K]->setChecked(false);
        const bool On = ByTime && FPeriodEnabled[K]->isChecked();
        FPeriodStart[K]->setEnabled(On);
        FPeriodEnd[K]->setEnabled(On);
        FPeriodLevel[K]->setEnabled(On);
    }
    FDefaultLabel->setEnabled(ByTime);
    FDefault->setEnabled(ByTime);
}

void TDlgUsbForm::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // The disk load and the polling start happen only on the first show; later shows only refit.
    if (!FShown) {
        FShown = true;
        FRunningBar->setVisible(false);
        FPrompt->setVisible(false);
        LoadUsbDrives();
        FDriveWatch->start();
    }
    // On its screen now, with its frame: the room is known.
    FitToScreen();
}

void TDlgUsbForm::changeEvent(QEvent* Event)
{
    QDialog::changeEvent(Event);
    // Another font asks for another size.
    if (Event->type() == QEvent::FontChange && FOptions)
        FitToScreen();
}

void TDlgUsbForm::LoadUsbDrives()
{
    // The list is kept so the poll timer can compare a fresh listing against it.
    FDriveList = FDriveLister ? FDriveLister() : QList<TRemovableDrive>();
    const QString Selected = FDrives->currentText();
    // Signals are blocked so clearing and refilling do not fire DriveChanged once per item; it is
    // called once below.
    FDrives->blockSignals(true);
    FDrives->clear();
    for (const TRemovableDrive& Drive : FDriveList)
        FDrives->addItem(QDir::toNativeSeparators(Drive.RootPath));
    const int Keep = FDrives->findText(Selected);
    // The disk selected before stays selected if it is still listed, otherwise the first disk is
    // taken, or none when there are none. Example: with E: selected and then removed while F:
    // remains, F: is taken.
    FDrives->setCurrentIndex(Keep >= 0 ? Keep : (FDriveList.isEmpty() ? -1 : 0));
    FDrives->blockSignals(false);
    if (FDriveList.isEmpty()) {
        FFreeSize->clear();
        FFileSystem->clear();
        // While an export runs, its prompt is not overwritten by the missing-disk message.
        if (FIdle)
            ShowOutcome(false, Text(QStringLiteral("Messages.NoUsb"), QStringLiteral("未找到U盘，请插入U盘！")));
    } else {
        if (FIdle) {
            FRunningBar->setVisible(false);
            FPrompt->setVisible(false);
        }
        DriveChanged();
    }
    // Export is available only with at least one disk and no export running.
    FExport->setEnabled(!FDriveList.isEmpty() && FIdle);
}

void TDlgUsbForm::DriveChanged()
{
    const int Index = FDrives->currentIndex();
    // With no disk selected (index -1), the size and file-system labels keep what they showed.
    if (Index < 0 || Index >= FDriveList.size())
        return;
    FFreeSize->setText(ByteSizeText(FDriveList[Index].FreeBytes));
    FFileSystem->setText(FDriveList[Index].FileSystem);
}

void TDlgUsbForm::btnExportClick()
{
    const int Index = FDrives->currentIndex();
    // Ignored while an export runs or when no disk is selected.
    if (!FIdle || Index < 0 || Index >= FDriveList.size())
        return;
    const TRemovableDrive& Drive = FDriveList[Index];
    // A disk whose file system could not be read is refused before the FAT check.
    if (Drive.FileSystem.isEmpty()) {
        ShowWarningBox(this, Text(QStringLiteral("Messages.ReadUsbFileSystemFail"), QStringLiteral("无法识别U盘的文件系统！")),
                       windowTitle());
        return;
    }
    if (!TRemovableDrives::IsFatFileSystem(Drive.FileSystem)) {
        ShowWarningBox(this,
                       Text(QStringLiteral("Messages.InvalidUsbFileSystemFail"),
                            QStringLiteral("只能使用FAT或FAT32格式化的U盘！")),
                       windowTitle());
        return;
    }
    // The files go into the root of the chosen disk.
    StartExport(Drive.RootPath);
}

void TDlgUsbForm::btnExportToLocalClick()
{
    if (!FIdle || !FFolderChooser)
        return;
    const QString Folder =
        FFolderChooser(this, Text(QStringLiteral("Messages.ExportToLocalCaption"), QStringLiteral("选择保存路径：")));
    // An empty folder means the chooser was cancelled.
    if (Folder.isEmpty())
        return;
    StartExport(Folder);
}

void TDlgUsbForm::btnCancelClick()
{
    // When idle, Cancel closes the dialog; during an export, it only cancels the worker, and the
    // dialog stays to report the outcome through ExportDone.
    if (FIdle) {
        reject();
        return;
    }
    if (FWorker)
        FWorker->Cancel();
}

void TDlgUsbForm::StartExport(const QString& AFolder)
{
    if (!FLedFactory)
        return;
    // Cleared first, so a check that fails below leaves nothing to store into the screen.
    FStoreIntoScreen = nullptr;
    std::unique_ptr<TLedFactory> Copy;
    TScreenFileSet::TBuildSettings Settings;
    try {
        // The parameters are re-derived as the screen-parameter dialog would
        // (a card model the rules do not offer keeps the screen as it is),
        // which lists the board types again; the screen's own board type is
        // then taken again where the list holds it now (one the list no
        // longer holds fails the export, naming it, before anything is
        // written), and the choices are stored: in a copy of the screen's
        // parameters, which the checks and the files take. The screen takes
        // the same only when the files are written.
        auto Parameters = TScreenSender::CopyForWorker(*FLedFactory->MonitorInfo());
        std::optional<TMonitorSettingValues> Derived;
        TMonitorSettingValues Values;
        // The derived values are carried only when RederiveHidden reports success; otherwise the
        // store step leaves those parameters as they are.
        if (TMonitorSettingRules::RederiveHidden(*Parameters, Values))
            Derived = Values;
        // A non-empty result names the board type and stops the export before anything is built.
        const QString BoardType = TScreenFileSet::ScanSetRefusal(*Parameters);
        if (!BoardType.isEmpty()) {
            ShowOutcome(false, Text(QStringLiteral("Messages.ExportToUsbFail"), QStringLiteral("导入U盘失败。")) +
                                   QLatin1Char(' ') + BoardType);
            return;
        }
        const TUsbExportChoices Chosen = Choices();
        const QDateTime Now = QDateTime::currentDateTime();
        // Everything is captured by value, so the same store can run twice: now on the copy, and
        // later in ExportDone on the real screen with the same timestamp.
        const auto Store = [Derived, Chosen, Now](TMonitorInfo& AScreen) {
            AScreen.RetakeScanSet();
            if (Derived)
                TScreenSender::ApplyDerivedParameters(AScreen, *Derived);
            Chosen.ApplyTo(AScreen, Now);
        };
        // Applied to the copy now so the region and card-size checks below see the chosen
        // settings.
        Store(*Parameters);
        // The worker builds from a copy of its own, with the settings read
        // here, so the dialog stays live and a cancel reaches the build.
        Copy = FLedFactory->MakeWorkingCopy(Parameters.get());

        QString Overlap;
        if (!Copy->ValidateRegions(Overlap)) {
            ShowOutcome(false, Overlap);
            return;
        }
        // Nothing is written of what the card cannot hold.
        const QString Refusal = TScreenFileSet::CheckFitsCard(*Copy);
        if (!Refusal.isEmpty()) {
            ShowOutcome(false, Refusal);
            return;
        }
        Settings = TScreenFileSet::SettingsForUsbDisk(*Copy);
        // Set only after every check has passed, so just an export that actually started can store
        // into the screen.
        FStoreIntoScreen = Store;
    } catch (const std::exception& Error) {
        ShowOutcome(false, Text(QStringLiteral("Messages.ExportToUsbFail"), QStringLiteral("导入U盘失败。")) +
                               QLatin1Char(' ') + QString::fromUtf8(Error.what()));
        return;
    }
    ShowRunning(Text(QStringLiteral("Messages.ExportToUsbRunning"), QStringLiteral("正在生成，请稍后...")));
    // Marked busy only once the worker is sure to start, so the early returns above leave the
    // dialog idle.
    FIdle = false;
    FExport->setEnabled(false);
    FExportToLocal->setEnabled(false);
    // The worker takes ownership of the working copy and the build settings.
    auto* Worker = new TExportFilesThread(AFolder, std::move(Copy), std::move(Settings));
    FWorker.reset(Worker);
    connect(Worker, &TExportFilesThread::Building, this, [this, Worker](int ADone, int ACount) {
        // Signals from a worker that has since been replaced or dropped are ignored.
        if (FWorker.get() != Worker)
            return;
        // The first build report turns the busy bar into a determinate one.
        FRunningBar->setRange(0, ACount);
        FRunningBar->setValue(ADone);
    });
    connect(Worker, &TExportFilesThread::Completed, this, [this, Worker](int Code, const QString& Message) {
        if (FWorker.get() != Worker)
            return;
        // The thread must have ended before its LeftOut is read and before reset deletes it.
        Worker->wait();
        const bool Whole = Worker->LeftOut().isEmpty();
        FWorker.reset();
        ExportDone(Code, Message, Whole);
    });
    Worker->start();
}

void TDlgUsbForm::ExportDone(int ACode, const QString& AMessage, bool AWhole)
{
    FIdle = true;
    FLastCode = ACode;
    // Only a written export stores the choices into the real screen; a failed or cancelled one
    // leaves it unchanged.
    if (ACode == TExportFilesThread::Written && FStoreIntoScreen && FLedFactory)
        FStoreIntoScreen(*FLedFactory->MonitorInfo());
    FStoreIntoScreen = nullptr;
    ShowOutcome(ACode == TExportFilesThread::Written, AMessage, AWhole);
    // Export comes back only if a disk is listed; the local export always comes back.
    FExport->setEnabled(!FDriveList.isEmpty());
    FExportToLocal->setEnabled(true);
    // The opener gets the worker's result code.
    Q_EMIT ExportFinished(ACode);
}

void TDlgUsbForm::ShowRunning(const QString& AText)
{
    // Busy until the build tells how far it is.
    FRunningBar->setRange(0, 0);
    FRunningBar->setVisible(true);
    // Clears the colour left by an earlier outcome.
    FPrompt->setStyleSheet(QString());
    FPrompt->setText(AText);
    FPrompt->setVisible(true);
    FitToScreen();
}

void TDlgUsbForm::ShowOutcome(bool ASuccess, const QString& AText, bool AWhole)
{
    FRunningBar->setVisible(false);
    // Green only for an export that holds everything; one written without
    // some content is told in amber.
    if (!ASuccess)
        FPrompt->setStyleSheet(QStringLiteral("color: red"));
    else
        FPrompt->setStyleSheet(AWhole ? QStringLiteral("color: green") : QStringLiteral("color: #b06000"));
    FPrompt->setText(AText);
    FPrompt->setVisible(true);
    FitToScreen();
}

QString TDlgUsbForm::PromptText() const
{
    // The prompt's current text, whether it is a running message or an outcome.
    return FPrompt->text();
}

void TDlgUsbForm::done(int Result)
{
    // Closing while the worker writes cancels it and waits for its end.
    if (FWorker) {
        // ExportDone does not run on this path, so the screen never takes the choices of a
        // cancelled export.
        FWorker->Cancel();
        FWorker->wait();
        FWorker.reset();
        FIdle = true;
    }
    // The polling stops with the dialog.
    FDriveWatch->stop();
    QDialog::done(Result);
}
