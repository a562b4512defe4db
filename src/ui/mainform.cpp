#include "ui/mainform.h"

#include "common/common.h"
#include "common/languagehandler.h"
#include "common/ledexception.h"
#include "common/loghandler.h"
#include "common/systemconfighandler.h"
#include "model/cardmodelinfohandler.h"
#include "model/controlcardinfo.h"
#include "model/ledfactory.h"
#include "model/ledfactorylist.h"
#include "model/monitorinfo.h"
#include "model/projecthandler.h"
#include "model/regionviewfactory.h"
#include "render/emftobmp.h"
#include "render/gridctrllib.h"
#include "ui/framemonitor.h"
#include "ui/regionimage.h"

#include <QFileInfo>
#include <QLabel>
#include <QScrollArea>
#include <QStatusBar>

namespace
{

const QString KFormClass = QStringLiteral("TMainForm");

// Path when no file is there; else the first "name_N.ext" beside it that is free.
QString FreeFileName(const QString& Path)
{
    if (!QFileInfo::exists(Path))
        return Path;
    const QFileInfo Info(Path);
    const QString Stem = Info.absolutePath() + QLatin1Char('/') + Info.completeBaseName();
    const QString Suffix = Info.suffix().isEmpty() ? QString() : QLatin1Char('.') + Info.suffix();
    for (int N = 1;; ++N) {
        const QString Candidate = QStringLiteral("%1_%2%3").arg(Stem).arg(N).arg(Suffix);
        if (!QFileInfo::exists(Candidate))
            return Candidate;
    }
}

} // namespace

TMainForm::TMainForm(QWidget* Parent)
    : QMainWindow(Parent)
{
    FTitle = QStringLiteral("LED图文编辑软件");
    resize(1104, 673);
    // The canvas, centred in its scroll area while it is smaller than the
    // area, at the top left (with scroll bars) when larger.
    FScrollBoxMonitor = new QScrollArea(this);
    FScrollBoxMonitor->setObjectName(QStringLiteral("ScrollBoxMonitor"));
    FScrollBoxMonitor->setWidgetResizable(false);
    FScrollBoxMonitor->setAlignment(Qt::AlignCenter);
    FFrameMonitor = new TFrameMonitor;
    FScrollBoxMonitor->setWidget(FFrameMonitor);
    setCentralWidget(FScrollBoxMonitor);

    FStatusPanel = new QLabel(this);
    FStatusPanel->setFixedWidth(300);
    statusBar()->addWidget(FStatusPanel);
}

TMainForm::~TMainForm()
{
    // The regions own their controls, which are children of the canvas: the
    // screens go while the canvas is still there.
    // (the list frees them without change notifications).
    FFrameMonitor->Detach();
    FCurrentScreen = nullptr;
    FScreens.reset();
    TRegionViewFactory::Install({});
}

void TMainForm::FreeScreens()
{
    FFrameMonitor->Detach();
    FCurrentScreen = nullptr;
    if (FScreens)
        FScreens->Clear();
}

QString TMainForm::Text(const QString& Key, const QString& Default) const
{
    return GLanguageHandler()->GetMessage(Key, Default);
}

bool TMainForm::FormCreate()
{
    FFirstShow = true;
    FCurrentScreen = nullptr;

    TLanguageHandler* Texts = TLanguageHandler::CreateGlobal();
    FTitle = Texts->GetFormCaption(KFormClass, QStringLiteral("LED图文编辑软件"));

    // From now on the programs and regions make their controls on the canvas.
    InstallRegionControls(FFrameMonitor->PanelProgramMonitor());
    FScreens = std::make_unique<TLedFactoryList>();
    FScreens->SetViewOwner(FFrameMonitor->PanelProgramMonitor());
    FScreens->SetOnChange([this](const void*) { ScreenListChanged(); });

    TSystemConfigHandler* Config = GSystemConfigHandler();
    if (!Config->Init()) {
        TLogHandler::Log(QStringLiteral("The system configuration could not be read or created"));
        ShowWarningBox(this, Text(QStringLiteral("Comm.InitFail"), QStringLiteral("初始化失败！")), FTitle);
        return false;
    }
    // Without card models no screen can be made or sent.
    if (TCardModelInfoHandler::CreateGlobal()->ModelNames().isEmpty()) {
        TLogHandler::Log(QStringLiteral("The card model table could not be loaded"));
        ShowErrorBox(this,
                     Texts->GetText(KFormClass, QStringLiteral("Messages.LoadSystemConfigFail"),
                                    QStringLiteral("加载系统配置失败！")),
                     FTitle);
        return false;
    }
    // Worker threads post their status codes; they are shown here in posting order.
    connect(Config, &TSystemConfigHandler::StatusPosted, this, &TMainForm::ShowStatusCode, Qt::QueuedConnection);

    FModified = false;
    UpdateTitle();

    // The metafile and table layers are needed for picture regions. The
    // document converter itself may be missing: documents then cannot be
    // imported, which is reported when the user tries.
    if (!EmfToBmpAvailable() || !TGridCtrlLib::Available()) {
        TLogHandler::Log(QStringLiteral("The metafile or table layer is not available"));
        ShowWarningBox(this, Text(QStringLiteral("Comm.InitFail"), QStringLiteral("初始化失败！")), FTitle);
        return false;
    }
    return true;
}

void TMainForm::showEvent(QShowEvent* Event)
{
    QMainWindow::showEvent(Event);
    if (FFirstShow && FScreens) {
        FFirstShow = false;
        OpenLastProject();
    }
}

bool TMainForm::LoadProject(const QString& FileName)
{
    FreeScreens();
    try {
        GetProjectHandler()->OpenProject(*FScreens, FileName);
    } catch (const ELedException& E) {
        TLogHandler::Log(QStringLiteral("The project %1 could not be opened: %2").arg(FileName, E.Message()));
        ShowErrorBox(this, E.Message() + QStringLiteral("\r\n>>") + FileName, FTitle);
        FreeScreens();
        return false;
    }
    if (FScreens->Count() > 0) {
        FCurrentScreen = FScreens->GetItem(0);
        // Applies the scan set again so the screen holds the entry as it is now.
        try {
            TMonitorInfo* Info = FCurrentScreen->MonitorInfo();
            const qint32 Index = Info->ScanSetIndex();
            Info->SetScanSetIndex(-1);
            Info->SetScanSetIndex(Index);
        } catch (const ELedException& E) {
            TLogHandler::Log(QStringLiteral("The scan set of the first screen could not be applied: %1").arg(E.Message()));
        }
    }
    return true;
}

void TMainForm::OpenLastProject()
{
    TSystemConfigHandler* Config = GSystemConfigHandler();
    FProjectFileName = Config->GetLastProjectFileName();
    bool Loaded = false;
    if (!FProjectFileName.isEmpty() && QFileInfo::exists(FProjectFileName))
        Loaded = LoadProject(FProjectFileName);

    if (!Loaded) {
        // A file that failed to load stays as it was: the user may still rescue it.
        FProjectFileName = Config->GetDefaultProjectFile();
        if (QFileInfo::exists(FProjectFileName) && !LoadProject(FProjectFileName))
            FProjectFileName = FreeFileName(FProjectFileName);
        Config->SetLastProjectFileName(FProjectFileName);
    }

    if (FScreens->Count() == 0) {
        AddDefaultScreen();
        ActionSaveProjectExecute();
    }
    ShowCurrentScreen();
    FModified = false;
    UpdateTitle();
}

void TMainForm::ShowCurrentScreen()
{
    if (FCurrentScreen)
        FFrameMonitor->SetLedFactory(FCurrentScreen, FCurrentScreen->CurrentProgramIndex(), 0, false);
}

void TMainForm::AddDefaultScreen()
{
    TSystemConfigHandler* Config = GSystemConfigHandler();
    const int N = FScreens->Count();
    const QString Name = GLanguageHandler()->GetTextFmt(KFormClass, QStringLiteral("Messages.MonitorName"),
                                                        QStringLiteral("显示屏%d"), {N + 1});

    auto Screen = std::make_unique<TLedFactory>(FScreens->ViewOwner());
    TMonitorInfo* Info = Screen->MonitorInfo();
    // The constructor took width, height and scan set from the configuration.
    Info->SetName(Name);
    TCardModelInfo Record;
    const QString Model = Config->GetParametersModeValue(QStringLiteral("CardMode"), QStringLiteral("M4S"));
    if (GCardModelInfoHandler()->FindCardModelInfo(Model, Record)) {
        if (Record.MaxWidth > 0 && Info->Width() > Record.MaxWidth)
            Info->SetWidth(Record.MaxWidth);
        if (Record.MaxHeight > 0 && Info->Height() > Record.MaxHeight)
            Info->SetHeight(Record.MaxHeight);
        TControlCardInfo Card;
        Card.Assign(*Info->ControlCardInfo());
        Card.SetModel(Record.Name);
        Card.SetColorCount(Record.ColorCount);
        Card.SetGreyScale(Record.GreyCode);
        Card.SetCapacity(Record.CapacityKB * 1024);
        Info->SetControlCardInfo(Card);
    }
    const qint32 ScanSet = Info->ScanSetIndex();
    Info->SetScanSetIndex(-1);
    Info->SetScanSetIndex(ScanSet);

    FCurrentScreen = Screen.get();
    FScreens->Add(Screen.release());
}

bool TMainForm::ActionSaveProjectExecute()
{
    try {
        GetProjectHandler()->SaveProject(*FScreens, FProjectFileName);
    } catch (const ELedException& E) {
        TLogHandler::Log(QStringLiteral("The project %1 could not be saved: %2").arg(FProjectFileName, E.Message()));
        ShowErrorBox(this, E.Message(), FTitle);
        return false;
    }
    FModified = false;
    UpdateTitle();
    return true;
}

void TMainForm::ShowStatusCode(int Code)
{
    bool IsError = false;
    bool Known = false;
    const QString Status = TSystemConfigHandler::GetStatusText(Code, &IsError, &Known);
    if (!Known)
        return;
    QPalette Colours = FStatusPanel->palette();
    const QColor Colour = Code == 0 ? QColor(Qt::black) : IsError ? QColor(Qt::red) : QColor(Qt::blue);
    Colours.setColor(QPalette::WindowText, Colour);
    FStatusPanel->setPalette(Colours);
    FStatusPanel->setText(Status);
}

void TMainForm::ScreenListChanged()
{
    FModified = true;
}

void TMainForm::UpdateTitle()
{
    const QString ScreenName = FCurrentScreen ? FCurrentScreen->MonitorInfo()->Name() : QString();
    setWindowTitle(QStringLiteral("%1 - %2 - %3").arg(FTitle, ScreenName, FProjectFileName));
}
