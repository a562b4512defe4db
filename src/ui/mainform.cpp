/*
 * Builds the main window: a left panel switching between the project tree and a picture library,
 * the canvas (TFrameMonitor) in a scroll area above the current screen's parameters, and the
 * project and insert commands. FormCreate makes the language table, the screen list FScreens and
 * the notifier through which the tree, canvas, title and screen panel follow project changes;
 * showEvent opens the last project once, and only when FScreens exists. FCurrentScreen is the
 * screen the title, panel and card limits refer to, and IsBusy (that screen previewing) blocks
 * deleting, adding and saving. Texts are set through Translated, which keeps each setter for
 * TranslateForm.
 */
#include "ui/mainform.h"

#include "common/colorfilter.h"
#include "common/common.h"
#include "common/languagehandler.h"
#include "common/ledexception.h"
#include "common/loghandler.h"
#include "common/messageboxes.h"
#include "common/systemconfighandler.h"
#include "model/screen/cardmodelinfohandler.h"
#include "model/screen/communicationparameter.h"
#include "model/screen/controlcardinfo.h"
#include "model/storage/dm.h"
#include "model/screen/gprsparameterinfo.h"
#include "model/screen/ledfactory.h"
#include "model/screen/ledfactorylist.h"
#include "model/screen/monitorinfo.h"
#include "model/screen/monitorsettingrules.h"
#include "model/regionkinds/pictureregioninfo.h"
#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "model/project/projecthandler.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regioninfo.h"
#include "model/regions/regionlist.h"
#include "model/regions/regiontype.h"
#include "model/regions/regionviewfactory.h"
#include "render/emftobmp.h"
#include "render/gridctrllib.h"
#include "render/resourcehelper.h"
#include "ui/dlgmonitorsetting.h"
#include "ui/dlgsystemresources.h"
#include "ui/framemonitor.h"
#include "ui/projecttree.h"
#include "ui/regionimage.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// The language table's form class for every WindowText lookup and for the title caption.
const QString KFormClass = QStringLiteral("TMainForm");
// Upper bound of NextFreeRegionIndex's search: indexes 0 to 100 are tried, 101 in all.
constexpr int KMaxFreeRegionIndex = 100;

// Path when no file is there; else the first "name_N.ext" beside it that is free.
QString FreeFileName(const QString& Path)
{
    if (!QFileInfo::exists(Path))
        return Path;
    const QFileInfo Info(Path);
    const QString Stem = Info.absolutePath() + QLatin1Char('/') + Info.completeBaseName();
    // A file without suffix gets none appended: /p/a gives /p/a_1.
    const QString Suffix = Info.suffix().isEmpty() ? QString() : QLatin1Char('.') + Info.suffix();
    // Counts up from 1 until a name is free; e.g. /p/a.ledprj with a_1.ledprj present gives
    // /p/a_2.ledprj, and completeBaseName keeps inner dots, so x.tar.gz gives x.tar_1.gz.
    for (int N = 1;; ++N) {
        const QString Candidate = QStringLiteral("%1_%2%3").arg(Stem).arg(N).arg(Suffix);
        if (!QFileInfo::exists(Candidate))
            return Candidate;
    }
}

bool SamePath(const QString& A, const QString& B)
{
    // Compares absolute paths as strings, so a relative name equals its absolute form; links are
    // not resolved.
    return QFileInfo(A).absoluteFilePath() == QFileInfo(B).absoluteFilePath();
}

// The insert commands: name, caption key default, shortcut, region type (-1
// program, -2 screen), shown on the tool bar.
struct TInsertAction
{
    const char* Name;
    const char* Caption;
    const char* Shortcut;
    int Type;
    bool OnToolBar;
};

// The array order is the menu and tool bar order; an empty shortcut string sets no shortcut (see
// Make in CreateActions).
constexpr TInsertAction KInsertActions[] = {
    {"ActionAddMonitor", "添加显示屏", "", -2, false},
    {"ActionAddProgram", "节目", "Ctrl+0", -1, true},
    {"ActionAddText", "字幕", "Ctrl+2", 0, true},
    {"ActionAddPicture", "图文", "Ctrl+3", 1, true},
    {"ActionAddClock", "时钟", "Ctrl+5", 2, true},
    {"ActionAddWatch", "表盘", "Ctrl+6", 3, true},
    {"ActionAddTiming", "计时", "Ctrl+7", 5, true},
    {"ActionAddTemperature", "温度", "Ctrl+8", 6, false},
    {"ActionAddChar", "变量", "Ctrl+9", 7, false},
};

// The picture library in the left panel: still pictures (categories 0..7)
// and animations (8, 9). Node texts name the pictures made from them, so
// they hold no "_".
struct TPictureCategoryText
{
    const char* Key;
    const char* Default;
};

// Indexed by category number, so entry N names category N; its size is tied to
// ResourceHelper::CategoryCount.
constexpr TPictureCategoryText KPictureCategories[ResourceHelper::CategoryCount] = {
    {"treePictures.Category0", "箭头"},     {"treePictures.Category1", "边框"},
    {"treePictures.Category2", "形状"},     {"treePictures.Category3", "符号"},
    {"treePictures.Category4", "数字"},     {"treePictures.Category5", "文字横幅"},
    {"treePictures.Category6", "背景"},     {"treePictures.Category7", "分隔线"},
    {"treePictures.Category8", "动画形状"}, {"treePictures.Category9", "动画特效"},
};

} // namespace

TMainForm::TMainForm(QWidget* Parent)
    : QMainWindow(Parent)
{
    // The built-in title until FormCreate reads the translated caption.
    FTitle = QStringLiteral("LED图文编辑软件");
    resize(1104, 673);

    // The canvas, centred in its scroll area while it is smaller than the
    // area, at the top left (with scroll bars) when larger.
    FScrollBoxMonitor = new QScrollArea;
    FScrollBoxMonitor->setObjectName(QStringLiteral("ScrollBoxMonitor"));
    FScrollBoxMonitor->setWidgetResizable(false);
    FScrollBoxMonitor->setAlignment(Qt::AlignCenter);
    QPalette AreaColours = FScrollBoxMonitor->viewport()->palette();
    // The grey is set on the viewport's palette, so only the area around the canvas is coloured.
    AreaColours.setColor(QPalette::Window, QColor(0xA0, 0xA0, 0xA0));
    FScrollBoxMonitor->viewport()->setPalette(AreaColours);
    FFrameMonitor = new TFrameMonitor;
    FScrollBoxMonitor->setWidget(FFrameMonitor);

    // Below the canvas: what the current screen is.
    FPanelMonitorParams = new QWidget;
    FPanelMonitorParams->setObjectName(QStringLiteral("PanelMonitorParams"));
    auto* Info = new QFormLayout(FPanelMonitorParams);
    // Each row pairs a caption label, whose setter Translated keeps for later language switches,
    // with a value label the user can select and copy; the value label is returned for
    // ShowScreenInfo to fill.
    const auto AddInfo = [this, Info](const char* AName, const char* ALabelKey, const char* ADefault) {
        auto* Value = new QLabel;
        Value->setObjectName(QString::fromLatin1(AName));
        Value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto* Caption = new QLabel;
        Info->addRow(Caption, Value);
        Translated([this, Caption, ALabelKey, ADefault] {
            Caption->setText(WindowText(QString::fromLatin1(ALabelKey), QString::fromUtf8(ADefault)));
        });
        return Value;
    };
    FTxtCardModel = AddInfo("txtCardModel", "LabelCardModel.Caption", "控制卡型号：");
    FTxtMonitorWidth = AddInfo("txtMonitorWidth", "LabelMonitorWidth.Caption", "屏幕宽度：");
    FTxtMonitorHeight = AddInfo("txtMonitorHeight", "LabelMonitorHeight.Caption", "屏幕高度：");
    FTxtMonitorColorMode = AddInfo("txtMonitorColorMode", "LabelMonitorColorMode.Caption", "颜色：");
    FTxtMonitorConnectMode = AddInfo("txtMonitorConnectMode", "LabelMonitorConnectMode.Caption", "通讯方式：");
    FTxtMonitorConnectPort = AddInfo("txtMonitorConnectPort", "LabelMonitorConnectPort.Caption", "通讯端口：");

    auto* SplitterBottom = new QSplitter(Qt::Vertical);
    SplitterBottom->setObjectName(QStringLiteral("SplitterBottom"));
    SplitterBottom->addWidget(FScrollBoxMonitor);
    SplitterBottom->addWidget(FPanelMonitorParams);
    // Only the canvas grows with the window; the parameter panel keeps its height, and 430 and 200
    // are the starting heights.
    SplitterBottom->setStretchFactor(0, 1);
    SplitterBottom->setSizes({430, 200});

    CreateLeftPanel();
    FSplitterLeft = new QSplitter(Qt::Horizontal);
    FSplitterLeft->setObjectName(QStringLiteral("SplitterLeft"));
    FSplitterLeft->addWidget(FPanelLeft);
    FSplitterLeft->addWidget(SplitterBottom);
    // Only the right side grows with the window; the left panel starts 169 wide and can shrink to
    // its 60 minimum.
    FSplitterLeft->setStretchFactor(1, 1);
    FSplitterLeft->setSizes({169, 935});
    setCentralWidget(FSplitterLeft);

    FStatusPanel = new QLabel(this);
    // A fixed width keeps status texts of different lengths from shifting the status bar.
    FStatusPanel->setFixedWidth(300);
    statusBar()->addWidget(FStatusPanel);

    // The actions come last because the delete command's handler uses FTree, made by
    // CreateLeftPanel.
    CreateActions();
}

TMainForm::~TMainForm()
{
    // The regions own their controls, which are children of the canvas: the
    // screens go while the canvas is still there (the list frees them
    // without change notifications), and the tree forgets them first.
    FTree->SetScreens(nullptr);
    FTree->SetNotifier(nullptr);
    FFrameMonitor->SetNotifier(nullptr);
    FFrameMonitor->Detach();
    FCurrentScreen = nullptr;
    FScreens.reset();
    TRegionViewFactory::Install({});
}

void TMainForm::CreateLeftPanel()
{
    FPanelLeft = new QWidget;
    FPanelLeft->setObjectName(QStringLiteral("PanelLeft"));
    FPanelLeft->setMinimumWidth(60);
    auto* Layout = new QVBoxLayout(FPanelLeft);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(1);

    FBtnProgramList = new QPushButton;
    FBtnProgramList->setObjectName(QStringLiteral("btnProgramList"));
    FBtnPictures = new QPushButton;
    FBtnPictures->setObjectName(QStringLiteral("btnPictures"));
    Translated([this] {
        FBtnProgramList->setText(WindowText(QStringLiteral("btnProgramList.Caption"), QStringLiteral("节目管理")));
        FBtnPictures->setText(WindowText(QStringLiteral("btnPictures.Caption"), QStringLiteral("图片资源库")));
    });

    FTree = new TProjectTree;
    FTree->setObjectName(QStringLiteral("treeProgramList"));
    connect(FTree, &TProjectTree::ScreenSelected, this, &TMainForm::ShowScreen);
    connect(FTree, &TProjectTree::ProgramSelected, this, &TMainForm::ShowProgram);
    connect(FTree, &TProjectTree::RegionSelected, this, &TMainForm::ShowRegion);
    connect(FTree, &TProjectTree::NodeDeleting, this, &TMainForm::NodeDeleting);
    // Before a paste the tree calls back here, so the project is first saved to its file; while
    // previewing ActionSaveProjectExecute saves nothing.
    FTree->SetOnBeforePaste([this] { ActionSaveProjectExecute(); });

    FTreePictures = new QTreeWidget;
    FTreePictures->setObjectName(QStringLiteral("treePictures"));
    FTreePictures->setHeaderHidden(true);
    auto* Still = new QTreeWidgetItem(FTreePictures);
    auto* Animated = new QTreeWidgetItem(FTreePictures);
    QList<QTreeWidgetItem*> Categories;
    // Categories that IsGifCategory reports go under the animated node, the rest under the still
    // one; Categories keeps them in category order for the texts below.
    for (int Category = 0; Category < ResourceHelper::CategoryCount; ++Category)
        Categories.append(new QTreeWidgetItem(ResourceHelper::IsGifCategory(Category) ? Animated : Still));
    Translated([this, Still, Animated, Categories] {
        Still->setText(0, WindowText(QStringLiteral("treePictures.Still"), QStringLiteral("静态图片")));
        Animated->setText(0, WindowText(QStringLiteral("treePictures.Animated"), QStringLiteral("动画图片")));
        for (int Category = 0; Category < Categories.size(); ++Category)
            Categories[Category]->setText(0, WindowText(QString::fromLatin1(KPictureCategories[Category].Key),
                                                        QString::fromUtf8(KPictureCategories[Category].Default)));
    });
    // Expanded before hiding, so the library opens with every category visible.
    FTreePictures->expandAll();
    FTreePictures->hide();
    // A click on a group node does nothing, since PictureCategoryChosen requires a node with a
    // parent.
    connect(FTreePictures, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* ANode, int) { PictureCategoryChosen(ANode); });

    // The project tree button on top; the library button below the tree
    // while it shows, on top under the first button while the library shows.
    Layout->addWidget(FBtnProgramList);
    Layout->addWidget(FTree, 1);
    Layout->addWidget(FTreePictures, 1);
    Layout->addWidget(FBtnPictures);
    connect(FBtnProgramList, &QPushButton::clicked, this, &TMainForm::btnProgramListClick);
    connect(FBtnPictures, &QPushButton::clicked, this, &TMainForm::btnPicturesClick);
}

void TMainForm::CreateActions()
{
    // Each action is owned by the window, named, stored in FActions under its name for Action(),
    // and its caption is looked up as name + ".Caption" now and on every TranslateForm.
    const auto Make = [this](const QString& AName, const QString& ADefault, const QString& AShortcut) {
        auto* Action = new QAction(this);
        Action->setObjectName(AName);
        Translated([this, Action, AName, ADefault] { Action->setText(WindowText(AName + QStringLiteral(".Caption"), ADefault)); });
        if (!AShortcut.isEmpty())
            Action->setShortcut(QKeySequence(AShortcut));
        FActions.insert(AName, Action);
        return Action;
    };

    QMenu* FileMenu = menuBar()->addMenu(QString());
    Translated([this, FileMenu] { FileMenu->setTitle(WindowText(QStringLiteral("mnuProject.Caption"), QStringLiteral("工程(&F)"))); });
    // AHandler is either a member function or a lambda; connect accepts both forms.
    const auto AddFile = [&](const char* AName, const char* ADefault, const QString& AShortcut, auto AHandler) {
        QAction* Action = Make(QString::fromLatin1(AName), QString::fromUtf8(ADefault), AShortcut);
        connect(Action, &QAction::triggered, this, AHandler);
        FileMenu->addAction(Action);
        return Action;
    };
    AddFile("ActionNewProject", "新建工程", QString(), &TMainForm::ActionNewProjectExecute);
    AddFile("ActionOpenProject", "打开工程", QString(), &TMainForm::ActionOpenProjectExecute);
    AddFile("ActionSaveProject", "保存工程", QStringLiteral("Ctrl+S"), [this] { ActionSaveProjectExecute(); });
    AddFile("ActionSaveAsProject", "工程另存为", QString(), &TMainForm::ActionSaveAsProjectExecute);
    FileMenu->addSeparator();
    AddFile("ActionImportProject", "导入工程", QString(), &TMainForm::ActionImportProjectExecute);
    AddFile("ActionExportProject", "导出工程", QString(), &TMainForm::ActionExportProjectExecute);
    AddFile("ActionReset", "恢复默认工程", QString(), &TMainForm::ActionResetExecute);
    FileMenu->addSeparator();
    AddFile("ActionExit", "退出", QString(), [this] { close(); });

    QMenu* InsertMenu = menuBar()->addMenu(QString());
    FToolBarMain = addToolBar(QString());
    Translated([this, InsertMenu] {
        InsertMenu->setTitle(WindowText(QStringLiteral("mnuInsert.Caption"), QStringLiteral("添加(&A)")));
        FToolBarMain->setWindowTitle(WindowText(QStringLiteral("ToolBarMain.Caption"), QStringLiteral("工具栏")));
    });
    FToolBarMain->setObjectName(QStringLiteral("ToolBarMain"));
    FToolBarMain->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    FToolBarMain->setIconSize(QSize(32, 32));
    FToolBarMain->setMovable(false);
    // Type -2 is the add screen command, -1 the add program command, and any other value a region
    // type handed to ActionAddRegionExecute; the value is copied into the lambda.
    for (const TInsertAction& Entry : KInsertActions) {
        QAction* Action = Make(QString::fromLatin1(Entry.Name), QString::fromUtf8(Entry.Caption), QString::fromLatin1(Entry.Shortcut));
        const int Type = Entry.Type;
        if (Type == -2) {
            Action->setIcon(TProjectTree::NodeIcon(TProjectTree::ImageScreen));
            connect(Action, &QAction::triggered, this, &TMainForm::ActionAddMonitorExecute);
        } else if (Type == -1) {
            Action->setIcon(TProjectTree::NodeIcon(TProjectTree::ImageProgram));
            connect(Action, &QAction::triggered, this, &TMainForm::ActionAddProgramExecute);
        } else {
            Action->setIcon(TProjectTree::NodeIcon(TProjectTree::GetRegionImageIndex(Type)));
            connect(Action, &QAction::triggered, this, [this, Type] { ActionAddRegionExecute(Type); });
        }
        InsertMenu->addAction(Action);
        // In the menu a separator splits the add screen command from the rest; on the tool bar
        // separators follow the program command and the picture region (type 1).
        if (Type == -2)
            InsertMenu->addSeparator();
        if (Entry.OnToolBar) {
            FToolBarMain->addAction(Action);
            if (Type == -1 || Type == 1)
                FToolBarMain->addSeparator();
        }
    }
    // The delete command appears on the tool bar only and does nothing while the current screen
    // previews.
    QAction* Delete = Make(QStringLiteral("ToolButtonDelete"), QStringLiteral("删除"), QString());
    connect(Delete, &QAction::triggered, this, [this] {
        if (!IsBusy())
            FTree->DeleteNode();
    });
    FToolBarMain->addSeparator();
    FToolBarMain->addAction(Delete);
}

// Runs the setter at once so the control has a text from the start, then keeps it; TranslateForm
// reruns every kept setter in the order they were added.
void TMainForm::Translated(std::function<void()> ASetText)
{
    ASetText();
    FTranslations.push_back(std::move(ASetText));
}

void TMainForm::TranslateForm()
{
    for (const std::function<void()>& SetText : FTranslations)
        SetText();
    // The tree's context menu has its own texts, which the tree translates itself.
    FTree->TranslateMenu();
}

QAction* TMainForm::Action(const QString& AName) const
{
    return FActions.value(AName);
}

void TMainForm::FreeScreens()
{
    // The canvas lets go of the current screen and the tree of the list before the list is
    // emptied, so neither points at a freed screen; the tree then gets the now empty list back,
    // and FScreens may still be null before FormCreate.
    FFrameMonitor->Detach();
    FCurrentScreen = nullptr;
    FTree->SetScreens(nullptr);
    if (FScreens)
        FScreens->Clear();
    FTree->SetScreens(FScreens.get());
}

QString TMainForm::Text(const QString& Key, const QString& Default) const
{
    return GLanguageHandler()->GetMessage(Key, Default);
}

QString TMainForm::WindowText(const QString& Key, const QString& Default) const
{
    return GLanguageHandler()->GetText(KFormClass, Key, Default);
}

bool TMainForm::IsBusy() const
{
    // Busy means the current screen is showing a preview; with no current screen nothing is busy.
    return FCurrentScreen && FCurrentScreen->Previewing();
}

// Start-up and shutdown ----------------------------------------------------------------

bool TMainForm::FormCreate()
{
    // FFirstShow lets showEvent open the last project exactly once.
    FNewProjectMode = false;
    FFirstShow = true;
    FCurrentScreen = nullptr;

    TLanguageHandler* Texts = TLanguageHandler::CreateGlobal();
    // The language table must exist before TranslateForm reruns every kept setter with its texts.
    FTitle = Texts->GetFormCaption(KFormClass, QStringLiteral("LED图文编辑软件"));
    TranslateForm();

    // From now on the programs and regions make their controls on the canvas.
    InstallRegionControls(FFrameMonitor->PanelProgramMonitor());
    // The screen list places its screens' views on the same canvas panel and reports their changes
    // to FNotifier.
    FScreens = std::make_unique<TLedFactoryList>();
    FScreens->SetViewOwner(FFrameMonitor->PanelProgramMonitor());
    FScreens->SetNotifier(&FNotifier);
    FTree->SetScreens(FScreens.get());
    // The tree, the canvas, the title and the screen information follow the
    // project's changes.
    FTree->SetNotifier(&FNotifier);
    FFrameMonitor->SetNotifier(&FNotifier);
    // Two subscribers: ProjectChanged marks the project modified and retitles on a name change,
    // ScreenChanged refreshes the screen panel.
    FNotifier.Subscribe([this](const TChangeEvent& AEvent) { ProjectChanged(AEvent); });
    FNotifier.Subscribe([this](const TChangeEvent& AEvent) { ScreenChanged(AEvent); });

    TSystemConfigHandler* Config = GSystemConfigHandler();
    // Each failure below logs, tells the user and returns false before the later steps run.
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
    // Runs on the first show only, and not at all when FormCreate never made FScreens.
    if (FFirstShow && FScreens) {
        FFirstShow = false;
        OpenLastProject();
        ShowScreenInfo();
    }
}

void TMainForm::closeEvent(QCloseEvent* Event)
{
    // The preview stops before the question is shown.
    if (IsBusy())
        FCurrentScreen->SetPreview(false);
    // Without FScreens the window closes without asking; Yes and No both let it close, only Cancel
    // keeps it open.
    if (FScreens && AskSaveChanges() == idCancel) {
        Event->ignore();
        return;
    }
    Event->accept();
}

int TMainForm::AskSaveChanges()
{
    // An unmodified project counts as Yes without asking, so callers go on.
    if (!FModified)
        return idYes;
    // Yes saves, No discards; both clear FModified so a second call does not ask again, while
    // Cancel leaves everything as it was.
    const int Answer = ShowQuestionBoxEx(this, Text(QStringLiteral("Comm.ProjectChangedPrompt"), QStringLiteral("工程内容也改变，保存吗？")),
                                         FTitle, true, true);
    if (Answer == idYes)
        ActionSaveProjectExecute();
    if (Answer != idCancel)
        FModified = false;
    return Answer;
}

void TMainForm::OpenLastProject()
{
    TSystemConfigHandler* Config = GSystemConfigHandler();
    // The last project is loaded only when its name is set and the file exists.
    FProjectFileName = Config->GetLastProjectFileName();
    bool Loaded = false;
    if (!FProjectFileName.isEmpty() && QFileInfo::exists(FProjectFileName))
        Loaded = LoadProject(FProjectFileName);

    if (!Loaded) {
        // A file that failed to load stays as it was: the user may still rescue it.
        FProjectFileName = Config->GetDefaultProjectFile();
        // A default file that exists but fails to load is kept untouched and a free name beside it
        // becomes the project file; the empty project is then given a screen and saved below.
        if (QFileInfo::exists(FProjectFileName) && !LoadProject(FProjectFileName))
            FProjectFileName = FreeFileName(FProjectFileName);
        Config->SetLastProjectFileName(FProjectFileName);
    }
    // Applies the scan set of the first screen again so the screen holds the
    // entry as it is now.
    if (FCurrentScreen) {
        try {
            TMonitorInfo* Info = FCurrentScreen->MonitorInfo();
            const qint32 Index = Info->ScanSetIndex();
            // Setting -1 first makes the second call differ from the current index, so the entry
            // is applied even though Index itself is unchanged.
            Info->SetScanSetIndex(-1);
            Info->SetScanSetIndex(Index);
        } catch (const ELedException& E) {
            // A failure is only logged; start-up goes on with the screen as loaded.
            TLogHandler::Log(QStringLiteral("The scan set of the first screen could not be applied: %1").arg(E.Message()));
        }
    }

    // An empty project gets one screen with default settings, no dialog, selected, and is saved at
    // once so the project file exists.
    if (FScreens->Count() == 0) {
        AddScreen(true, true, false);
        ActionSaveProjectExecute();
    }
    // The added screen and the reapplied scan set do not count as the user's changes.
    FModified = false;
    UpdateTitle();
}

bool TMainForm::LoadProject(const QString& FileName, bool AKeepOnFailure)
{
    // The file is read into a list of its own first: a file that does not
    // open can leave the open project as it was.
    TLedFactoryList Loaded;
    Loaded.SetViewOwner(FFrameMonitor->PanelProgramMonitor());
    try {
        // OpenProject fills only Loaded; the screens reach FScreens only after it succeeded.
        GetProjectHandler()->OpenProject(Loaded, FileName);
    } catch (const ELedException& E) {
        TLogHandler::Log(QStringLiteral("The project %1 could not be opened: %2").arg(FileName, E.Message()));
        ShowWarningBox(this, E.Message() + QStringLiteral("\r\n>>") + FileName, FTitle);
        if (AKeepOnFailure) {
            // The open project's database stays the connected one.
            if (!FProjectFileName.isEmpty() && FScreens->Count() > 0)
                dm().OpenDatabase(FProjectFileName);
        } else {
            // Without AKeepOnFailure the open project is dropped, leaving an empty list.
            FreeScreens();
        }
        return false;
    }
    // The screens are moved one by one from the front of Loaded into FScreens, leaving Loaded
    // empty when it goes out of scope, and the tree is rebuilt once from the full list.
    FreeScreens();
    while (Loaded.Count() > 0)
        FScreens->Add(Loaded.ExtractAt(0));
    FTree->Rebuild();
    FScreens->SetNotifier(&FNotifier);
    if (FScreens->Count() > 0) {
        // The first region of the first program, else that program, else the screen.
        QTreeWidgetItem* Node = FTree->topLevelItem(0);
        if (Node->childCount() > 0) {
            Node = Node->child(0);
            if (Node->childCount() > 0)
                Node = Node->child(0);
        }
        FTree->SelectNode(Node);
        // FCurrentScreen is set here only when the selection above did not already set it.
        if (!FCurrentScreen)
            FCurrentScreen = FScreens->GetItem(0);
    }
    FModified = false;
    return true;
}

// Tree selection and the canvas --------------------------------------------------------

void TMainForm::ApplyScreen(TLedFactory* AScreen, int AProgramIndex, bool AResizeOnly, int ARegionIndex)
{
    // A null screen leaves the canvas as it is.
    if (!AScreen)
        return;
    FFrameMonitor->SetLedFactory(AScreen, AProgramIndex, ARegionIndex, AResizeOnly);
    const TMonitorInfo* Info = AScreen->MonitorInfo();
    // The screen's colour mode is passed plus one, so its mode 0 is the filter's 1.
    GetColorFilter().SetColorMode(Info->ColorMode() + 1, Info->ColorGrayed());
    FFrameMonitor->SetZoom(AScreen->Zoom());
    FFrameMonitor->show();
}

void TMainForm::ShowScreen(TLedFactory* AScreen)
{
    if (AScreen) {
        // The canvas shows the screen's current program starting at its first region, fully
        // rebuilt since AResizeOnly is false.
        ApplyScreen(AScreen, AScreen->CurrentProgramIndex(), false, 0);
        FCurrentScreen = AScreen;
        UpdateCardActions();
        ShowScreenInfo();
    }
    // The title is refreshed even for a null screen, which leaves the current screen as it was.
    UpdateTitle();
}

void TMainForm::ShowProgram(TLedFactory* AScreen, TProgramInfo* AProgram)
{
    if (!AScreen || !AProgram)
        return;
    const int Index = AScreen->Programs()->IndexOf(AProgram);
    // A different screen is swapped onto the canvas whole; on the screen already shown only the
    // program switches, and an Index of -1 switches nothing.
    if (FFrameMonitor->LedFactory() != AScreen)
        ApplyScreen(AScreen, Index, false, 0);
    else if (Index >= 0)
        FFrameMonitor->SelectProgram(Index, 0);
    const bool ScreenChanged = FCurrentScreen != AScreen;
    FCurrentScreen = AScreen;
    // The screen remembers the program, which ShowScreen shows when the screen is chosen again.
    AScreen->SetCurrentProgramIndex(Index);
    // The card-dependent actions and the screen panel change only when the current screen did.
    if (ScreenChanged) {
        UpdateCardActions();
        ShowScreenInfo();
    }
    UpdateTitle();
}

void TMainForm::ShowRegion(TLedFactory* AScreen, TProgramInfo* AProgram, TRegionInfo* ARegion)
{
    if (!AScreen || !AProgram || !ARegion)
        return;
    const int ProgramIndex = AScreen->Programs()->IndexOf(AProgram);
    const int RegionIndex = AProgram->Regions()->IndexOf(ARegion);
    // On the screen already shown a different program is switched to with the region selected;
    // within the shown program only the region selection changes.
    if (FFrameMonitor->LedFactory() == AScreen) {
        if (ProgramIndex != FFrameMonitor->ShownProgram())
            FFrameMonitor->SelectProgram(ProgramIndex, RegionIndex);
        else
            AProgram->Regions()->SelectRegion(RegionIndex);
    } else {
        ApplyScreen(AScreen, ProgramIndex, false, RegionIndex);
    }
    const bool ScreenChanged = FCurrentScreen != AScreen;
    FCurrentScreen = AScreen;
    if (ScreenChanged) {
        UpdateCardActions();
        ShowScreenInfo();
    }
    // Long region updates lock the delete command.
    ARegion->SetOnBeginUpdate([this](TRegionInfo*) {
        if (!IsBusy())
            Action(QStringLiteral("ToolButtonDelete"))->setEnabled(false);
    });
    ARegion->SetOnEndUpdate([this](TRegionInfo*) {
        if (!IsBusy())
            Action(QStringLiteral("ToolButtonDelete"))->setEnabled(true);
    });
    UpdateTitle();
}

void TMainForm::NodeDeleting(int ALevel, TLedFactory* AScreen, TProgramInfo* AProgram, TRegionInfo*)
{
    // Called before the tree deletes a node: a screen about to go leaves the canvas and stops
    // being current, so neither keeps a pointer to it.
    switch (ALevel) {
    case TProjectTree::LevelScreen:
        if (FFrameMonitor->LedFactory() == AScreen)
            FFrameMonitor->Detach();
        if (FCurrentScreen == AScreen)
            FCurrentScreen = nullptr;
        break;
    case TProjectTree::LevelProgram:
        // The canvas shows no program until another node is selected.
        if (FFrameMonitor->LedFactory() == AScreen && AScreen &&
            AScreen->Programs()->IndexOf(AProgram) == FFrameMonitor->ShownProgram())
            FFrameMonitor->SelectProgram(-1, 0);
        break;
    default:
        break;
    }
}

void TMainForm::ShowScreenInfo()
{
    // With no current screen all six value labels are emptied.
    if (!FCurrentScreen) {
        for (QLabel* Label : {FTxtCardModel, FTxtMonitorWidth, FTxtMonitorHeight, FTxtMonitorColorMode, FTxtMonitorConnectMode,
                              FTxtMonitorConnectPort})
            Label->clear();
        return;
    }
    const TMonitorInfo* Info = FCurrentScreen->MonitorInfo();
    FTxtCardModel->setText(Info->ControlCardInfo()->Model());
    FTxtMonitorWidth->setText(QString::number(Info->Width()));
    FTxtMonitorHeight->setText(QString::number(Info->Height()));
    FTxtMonitorColorMode->setText(Info->GetColorModeName());
    const TCommunicationParameter* Link = Info->CommunicationParameter();
    // The protocol's enum value is used as its index into the language table's protocol names.
    FTxtMonitorConnectMode->setText(GLanguageHandler()->GetProtocolName(int(Link->ProtocolType())));
    FTxtMonitorConnectPort->setText(Link->GetPortText());
}

void TMainForm::btnProgramListClick()
{
    if (!FTree->isHidden())
        return;
    FTreePictures->hide();
    FTree->show();
    // The library button goes back below the tree.
    auto* Layout = static_cast<QVBoxLayout*>(FPanelLeft->layout());
    // Removing and adding again puts the button last in the layout.
    Layout->removeWidget(FBtnPictures);
    Layout->addWidget(FBtnPictures);
}

void TMainForm::btnPicturesClick()
{
    if (!FTreePictures->isHidden())
        return;
    FTree->hide();
    FTreePictures->show();
    // The library button moves up under the project button.
    auto* Layout = static_cast<QVBoxLayout*>(FPanelLeft->layout());
    Layout->removeWidget(FBtnPictures);
    Layout->insertWidget(1, FBtnPictures);
}

void TMainForm::PictureCategoryChosen(QTreeWidgetItem* ANode)
{
    // Only category nodes, those with a parent, are acted on, and nothing while previewing.
    if (!ANode || !ANode->parent() || IsBusy())
        return;
    // The category is the node's position among all category nodes.
    int Category = -1;
    // The outer loop stops once the node is found; Counted runs on across groups, so with eight
    // still categories the second child of the second group is 8 + 1 = 9.
    for (int Top = 0, Counted = 0; Top < FTreePictures->topLevelItemCount() && Category < 0; ++Top) {
        QTreeWidgetItem* Group = FTreePictures->topLevelItem(Top);
        for (int Child = 0; Child < Group->childCount(); ++Child, ++Counted)
            if (Group->child(Child) == ANode) {
                Category = Counted;
                break;
            }
    }
    if (Category < 0)
        return;
    // The resource dialog opens on that category; nothing is added unless the user accepts.
    TDlgSystemResources Dialog(this, Category);
    if (Dialog.exec() != QDialog::Accepted)
        return;
    const QList<int> Pictures = Dialog.SelectedIndexes();
    // A new picture region is added and selected; a refused addition or a region of another kind
    // gives null, and then no items are added.
    auto* Region = dynamic_cast<TPictureRegionInfo*>(AddRegion(int(TRegionType::Picture), true));
    if (Region) {
        // Each item's name joins the node text, category and picture index with "_", e.g. text T,
        // category 2 and index 5 give T_2_5; the last flag is true only for the last chosen index.
        for (const int Index : Pictures)
            Region->AddItem(3, QStringLiteral("%1_%2_%3").arg(ANode->text(0)).arg(Category).arg(Index), false,
                            Index == Pictures.last());
    }
    // The project tree is shown again, also when no region was added.
    btnProgramListClick();
}

// Status bar and title ------------------------------------------------------------------------

void TMainForm::ShowStatusCode(int Code)
{
    bool IsError = false;
    bool Known = false;
    // Codes the configuration does not know leave the status bar unchanged.
    const QString Status = TSystemConfigHandler::GetStatusText(Code, &IsError, &Known);
    if (!Known)
        return;
    QPalette Colours = FStatusPanel->palette();
    // Code 0 is shown black, an error red, any other known code blue.
    const QColor Colour = Code == 0 ? QColor(Qt::black) : IsError ? QColor(Qt::red) : QColor(Qt::blue);
    Colours.setColor(QPalette::WindowText, Colour);
    FStatusPanel->setPalette(Colours);
    FStatusPanel->setText(Status);
}

void TMainForm::ProjectChanged(const TChangeEvent& AEvent)
{
    // Every change event marks the project modified, whatever it touched; the title changes only
    // for the current screen's name.
    FModified = true;
    if (FCurrentScreen && AEvent.As<TLedFactory>() == FCurrentScreen && AEvent.Has(TChangedProperty::Name))
        UpdateTitle();
}

void TMainForm::ScreenChanged(const TChangeEvent& AEvent)
{
    // Only size, colour mode or settings changes of the current screen refresh the panel; any one
    // of the three flags is enough.
    constexpr TChangedProperties Shown = TChangedProperty::ScreenSize | TChangedProperty::ColorMode
                                         | TChangedProperty::ScreenSettings;
    if (FCurrentScreen && AEvent.As<TLedFactory>() == FCurrentScreen && (AEvent.Properties & Shown))
        ShowScreenInfo();
}

void TMainForm::UpdateTitle()
{
    const QString ScreenName = FCurrentScreen ? FCurrentScreen->MonitorInfo()->Name() : QString();
    // Title, screen name and file name joined by " - "; with no current screen the middle part is
    // empty.
    setWindowTitle(QStringLiteral("%1 - %2 - %3").arg(FTitle, ScreenName, FProjectFileName));
}

// Project commands -------------------------------------------------------------------------------

QString TMainForm::ChooseFile(TFileDialogKind AKind, const QString& ATitle, const QString& AFilter)
{
    // A set hook replaces every file dialog and gets the kind, title and filter, so the commands
    // can run without a user.
    if (FFileDialogHook)
        return FFileDialogHook(AKind, ATitle, AFilter);
    // Every dialog starts in the project folder.
    const QString Folder = GSystemConfigHandler()->GetProjectFolder();
    switch (AKind) {
    case TFileDialogKind::Open:
    case TFileDialogKind::Import:
        return QFileDialog::getOpenFileName(this, ATitle, Folder, AFilter);
    case TFileDialogKind::SaveAs: {
        QString Name = QFileDialog::getSaveFileName(this, ATitle, Folder, AFilter);
        // A name typed without a suffix gets ".ledprj": "show" becomes "show.ledprj", while
        // "show.v2" stays as it is.
        if (!Name.isEmpty() && QFileInfo(Name).suffix().isEmpty())
            Name += QStringLiteral(".ledprj");
        return Name;
    }
    case TFileDialogKind::Export:
        // Export asks for a save name without filter; ActionExportProjectExecute uses it as the
        // target folder.
        return QFileDialog::getSaveFileName(this, ATitle, Folder);
    }
    return QString();
}

bool TMainForm::ActionSaveProjectExecute()
{
    // While previewing nothing is saved and false is returned.
    if (IsBusy())
        return false;
    try {
        // On failure the project stays marked modified and the last project entry unchanged.
        GetProjectHandler()->SaveProject(*FScreens, FProjectFileName);
    } catch (const ELedException& E) {
        TLogHandler::Log(QStringLiteral("The project %1 could not be saved: %2").arg(FProjectFileName, E.Message()));
        ShowWarningBox(this, E.Message(), FTitle);
        return false;
    }
    GSystemConfigHandler()->SetLastProjectFileName(FProjectFileName);
    FModified = false;
    UpdateTitle();
    return true;
}

void TMainForm::ActionSaveAsProjectExecute()
{
    // An empty project is not saved under a new name.
    if (FScreens->Count() == 0) {
        ShowInfoBox(this, Text(QStringLiteral("Comm.ProjectNull"), QStringLiteral("没有内容可保存！")), FTitle);
        return;
    }
    const QString FileName = ChooseFile(TFileDialogKind::SaveAs,
                                        WindowText(QStringLiteral("dlgSave.SaveAsProject.Title"), QStringLiteral("另存工程为...")),
                                        GSystemConfigHandler()->GetProjectFileFilter());
    if (FileName.isEmpty())
        return;
    try {
        // FProjectFileName changes only after the save succeeded, so a failed save-as keeps the
        // old file as the project.
        GetProjectHandler()->SaveProject(*FScreens, FileName);
    } catch (const ELedException& E) {
        TLogHandler::Log(QStringLiteral("The project %1 could not be saved: %2").arg(FileName, E.Message()));
        ShowWarningBox(this, E.Message(), FTitle);
        return;
    }
    FProjectFileName = FileName;
    GSystemConfigHandler()->SetLastProjectFileName(FileName);
    FModified = false;
    UpdateTitle();
}

void TMainForm::ActionOpenProjectExecute()
{
    // Cancel at the save question ends the command before any file dialog.
    if (AskSaveChanges() == idCancel)
        return;
    const QString FileName = ChooseFile(TFileDialogKind::Open,
                                        WindowText(QStringLiteral("dlgOpen.OpenProject.Title"), QStringLiteral("打开工程...")),
                                        GSystemConfigHandler()->GetProjectFileFilter());
    // Choosing the file already open does nothing, not even a reload.
    if (FileName.isEmpty() || SamePath(FileName, FProjectFileName))
        return;
    // A file that does not open leaves the open project and its folder as they were.
    const QString OldFolder = GSystemConfigHandler()->GetProjectFolderOverride();
    GSystemConfigHandler()->SetProjectFolderOverride(QFileInfo(FileName).absolutePath());
    // With AKeepOnFailure the open project's screens stay, and only the folder override needs
    // putting back.
    if (!LoadProject(FileName, true)) {
        GSystemConfigHandler()->SetProjectFolderOverride(OldFolder);
        return;
    }
    FProjectFileName = FileName;
    GSystemConfigHandler()->SetLastProjectFileName(FileName);
    FModified = false;
    UpdateTitle();
    ShowScreenInfo();
}

void TMainForm::ActionNewProjectExecute()
{
    if (AskSaveChanges() == idCancel)
        return;
    // FNewProjectMode makes AddScreen drop the old screens and take the default file name once the
    // dialog is accepted; it is reset right after, so later additions add a screen to the project.
    FNewProjectMode = true;
    TLedFactory* Screen = AddScreen(false, true, false);
    FNewProjectMode = false;
    // A cancelled dialog leaves the open project as it was.
    if (Screen)
        ActionSaveProjectExecute();
}

void TMainForm::ActionResetExecute()
{
    if (AskSaveChanges() == idCancel)
        return;
    // The screens go first, so the reset project holds just the one screen added below.
    FreeScreens();
    FProjectFileName = GSystemConfigHandler()->GetDefaultProjectFile();
    // The default file may hold another project the user did not choose to
    // replace: a free name beside it is taken then.
    if (QFileInfo::exists(FProjectFileName))
        FProjectFileName = FreeFileName(FProjectFileName);
    FModified = false;
    // AHidden takes derived default values without showing the screen dialog (see
    // RunScreenDialog).
    AddScreen(false, true, true);
    ActionSaveProjectExecute();
    ShowScreenInfo();
}

void TMainForm::ActionExportProjectExecute()
{
    const QString Folder =
        ChooseFile(TFileDialogKind::Export, WindowText(QStringLiteral("Messages.ExportProjectPrompt"), QStringLiteral("导出工程到...")), QString());
    if (Folder.isEmpty())
        return;
    // Copies the project folder's files into the chosen folder; a cancelled dialog copies nothing.
    CopyFolderFiles(GSystemConfigHandler()->GetProjectFolder(), Folder);
}

void TMainForm::ActionImportProjectExecute()
{
    const QString FileName = ChooseFile(TFileDialogKind::Import, WindowText(QStringLiteral("Messages.ImportProjectPrompt"), QStringLiteral("导入")),
                                        GSystemConfigHandler()->GetProjectFileFilter());
    if (FileName.isEmpty())
        return;
    const QString ProjectFolder = GSystemConfigHandler()->GetProjectFolder();
    const QDir Source = QFileInfo(FileName).absoluteDir();
    // A project already in the project folder is loaded in place; one elsewhere has its folder's
    // files copied in first.
    const bool SameFolder = SamePath(Source.absolutePath(), ProjectFolder);
    if (!SameFolder) {
        // Files of the same name in the project folder are replaced only
        // when the user agrees.
        bool Overwrites = false;
        // Overwrites becomes true when any file of the source folder, hidden ones included, exists
        // under the same name in the project folder.
        for (const QString& Name : Source.entryList(QDir::Files | QDir::Hidden))
            Overwrites = Overwrites || QFileInfo::exists(QDir(ProjectFolder).filePath(Name));
        if (Overwrites &&
            ShowQuestionBox(this,
                            WindowText(QStringLiteral("Messages.ImportOverwritePrompt"),
                                 QStringLiteral("工程文件夹中已有同名文件，导入将覆盖它们。继续吗？")),
                            FTitle) != idYes)
            return;
    }
    // The open project is dropped and the database given an empty name before the copy replaces
    // files in the project folder.
    FreeScreens();
    dm().OpenDatabase(QString());
    if (!SameFolder)
        CopyFolderFiles(Source.absolutePath(), ProjectFolder);
    const QString Target = QDir(ProjectFolder).filePath(QFileInfo(FileName).fileName());
    // The copy in the project folder is loaded, not the file the user chose.
    LoadProject(Target);
    FProjectFileName = Target;
    GSystemConfigHandler()->SetLastProjectFileName(Target);
    FModified = false;
    UpdateTitle();
    ShowScreenInfo();
}

// Insert commands -------------------------------------------------------------------------

void TMainForm::ActionAddMonitorExecute()
{
    // Each insert command does nothing while the current screen previews.
    if (!IsBusy())
        AddScreen(false, true, false);
}

void TMainForm::ActionAddProgramExecute()
{
    if (!IsBusy())
        AddProgram(true);
}

void TMainForm::ActionAddRegionExecute(int AType)
{
    if (!IsBusy())
        AddRegion(AType, true);
}

TLedFactory* TMainForm::AddScreen(bool AUseDefaults, bool ASelect, bool AHidden)
{
    // The project tree is shown first so the new node is visible.
    btnProgramListClick();
    // The first free name after the screen count; counted again after a new
    // project dropped the old screens.
    const auto NewName = [this] {
        return FTree->MakeUniqueName(WindowText(QStringLiteral("Messages.MonitorName"), QStringLiteral("显示屏%d")),
                                     FTree->GetScreenCount() + 1, nullptr);
    };
    const QString Name = NewName();
    TSystemConfigHandler* Config = GSystemConfigHandler();

    TMonitorSettingValues Values;
    // AUseDefaults skips the dialog; otherwise a cancelled dialog adds nothing and returns null.
    if (!AUseDefaults) {
        if (!RunScreenDialog(Name, AHidden, Values))
            return nullptr;
        if (FNewProjectMode) {
            // The new project is this one screen, saved to the default file
            // (or a free name beside it when that holds another project).
            FreeScreens();
            FProjectFileName = Config->GetDefaultProjectFile();
            if (QFileInfo::exists(FProjectFileName))
                FProjectFileName = FreeFileName(FProjectFileName);
            FModified = false;
        }
    }

    auto Screen = std::make_unique<TLedFactory>(FScreens->ViewOwner());
    // A new screen on a GPRS project takes the first GPRS screen's server settings.
    for (TLedFactory* Other : *FScreens) {
        const TCommunicationParameter* Link = Other->MonitorInfo()->CommunicationParameter();
        // Only the first GPRS screen found is copied from.
        if (Link->ProtocolType() == TProtocolType::Gprs) {
            Screen->MonitorInfo()->CommunicationParameter()->GprsParameterInfo()->Assign(*Link->GprsParameterInfo());
            break;
        }
    }
    TMonitorInfo* Info = Screen->MonitorInfo();
    Info->SetName(FNewProjectMode ? NewName() : Name);
    // Defaults come from the configuration through ApplyDefaultScreenSettings; otherwise the
    // dialog's values are applied.
    if (AUseDefaults)
        ApplyDefaultScreenSettings(*Info);
    else
        Values.ApplyTo(*Info);
    TLedFactory* Added = Screen.get();
    // The list takes ownership from the unique_ptr; Added stays usable as a plain pointer.
    FScreens->Add(Screen.release());
    // The new screen is last in the list, so its index is Count - 1.
    int Counter = FScreens->Count() - 1;
    QTreeWidgetItem* Node = FTree->AddScreenNodes(Added, Counter);
    if (ASelect)
        FTree->SelectNode(Node);
    // A first screen becomes current even when it is not selected.
    if (!FCurrentScreen)
        FCurrentScreen = Added;
    return Added;
}

void TMainForm::ApplyDefaultScreenSettings(TMonitorInfo& AInfo)
{
    // The screen's constructor took width, height and scan set from the
    // configuration; the card model's record caps the size.
    TSystemConfigHandler* Config = GSystemConfigHandler();
    // Colour mode and the grayed flag start at 0 whatever the configuration holds.
    AInfo.SetColorMode(0);
    AInfo.SetColorGrayed(0);
    TCardModelInfo Record;
    // The card model comes from the configuration, "M4S" when unset.
    const QString Model = Config->GetParametersModeValue(QStringLiteral("CardMode"), QStringLiteral("M4S"));
    // A model the table lacks keeps the configured size rather than 0 x 0.
    if (GCardModelInfoHandler()->FindCardModelInfo(Model, Record)) {
        // A zero maximum means no cap; e.g. a configured width of 256 with MaxWidth 128 becomes
        // 128, and with MaxWidth 0 it stays 256.
        if (Record.MaxWidth > 0 && AInfo.Width() > Record.MaxWidth)
            AInfo.SetWidth(Record.MaxWidth);
        if (Record.MaxHeight > 0 && AInfo.Height() > Record.MaxHeight)
            AInfo.SetHeight(Record.MaxHeight);
        AInfo.ApplyCardModelRecord(Record);
    }
    const qint32 ScanSet = Config->GetParametersModeValue(QStringLiteral("ModuleIndex"), QStringLiteral("0")).toInt();
    // -1 first, so the configured index is applied even when it equals the current one.
    AInfo.SetScanSetIndex(-1);
    AInfo.SetScanSetIndex(ScanSet);
    AInfo.SetUseAdvancedConfig(false);
}

bool TMainForm::RunScreenDialog(const QString& AName, bool AHidden, TMonitorSettingValues& AValues)
{
    // A new screen's parameters start from the configured defaults.
    TMonitorInfo Defaults;
    // Hidden mode derives the values from the defaults without showing the dialog and always
    // succeeds.
    if (AHidden) {
        AValues = TMonitorSettingRules::DeriveHidden(Defaults);
        return true;
    }
    TdlgMonitorSetting Dialog(this, true);
    Dialog.setWindowTitle(GLanguageHandler()->GetFormCaption(QStringLiteral("TdlgMonitorSetting"), QStringLiteral("屏幕参数")) +
                          QStringLiteral(" - ") + AName);
    Dialog.LoadMonitorInfo(&Defaults);
    // A set FMonitorDialogHook decides instead of exec, so the dialog can be answered without a
    // user.
    const bool Accepted = FMonitorDialogHook ? FMonitorDialogHook(Dialog) : Dialog.exec() == QDialog::Accepted;
    // AValues stays unchanged when the dialog is cancelled.
    if (Accepted)
        AValues = Dialog.Values();
    return Accepted;
}

QTreeWidgetItem* TMainForm::TargetScreenNode()
{
    // With no screen one is made through the visible dialog; a cancel returns null.
    if (FTree->GetScreenCount() == 0) {
        if (!AddScreen(false, false, false))
            return nullptr;
        return FTree->topLevelItem(0);
    }
    QTreeWidgetItem* Node = FTree->currentItem();
    if (!Node)
        return FTree->topLevelItem(0);
    // Climbs from a program or region node to its top-level screen node.
    while (Node->parent())
        Node = Node->parent();
    return Node;
}

TProgramInfo* TMainForm::AddProgram(bool ASelect)
{
    btnProgramListClick();
    QTreeWidgetItem* ScreenNode = TargetScreenNode();
    TLedFactory* Screen = FTree->ScreenOfNode(ScreenNode);
    if (!Screen)
        return nullptr;
    // The target screen becomes current before the limit check, which reads FCurrentScreen.
    FCurrentScreen = Screen;
    if (!CanAddPrograms(1))
        return nullptr;
    // The name is made from the screen node's child count + 1.
    const QString Name = FTree->MakeUniqueName(WindowText(QStringLiteral("Messages.ProgramName"), QStringLiteral("节目")),
                                               ScreenNode->childCount() + 1, ScreenNode);
    const TMonitorInfo* Info = Screen->MonitorInfo();
    // The program is as large as the screen and takes the canvas zoom.
    auto Program = std::make_unique<TProgramInfo>(FFrameMonitor->PanelProgramMonitor(), Info->Width(), Info->Height());
    Program->SetScreen(Screen->MonitorInfo());
    Program->SetName(Name);
    Program->SetZoom(FFrameMonitor->Zoom());
    TProgramInfo* Added = Program.get();
    Screen->Programs()->Add(Program.release());
    int Counter = Screen->Programs()->Count() - 1;
    QTreeWidgetItem* Node = FTree->AddProgramNode(ScreenNode, Added, Counter);
    // When not selected, a program added to the screen on the canvas is hidden unless it is the
    // program shown.
    if (ASelect)
        FTree->SelectNode(Node);
    else if (FFrameMonitor->LedFactory() == Screen && FFrameMonitor->ShownProgram() != Screen->Programs()->IndexOf(Added))
        Added->SetVisible(false);
    return Added;
}

QTreeWidgetItem* TMainForm::TargetProgramNode()
{
    // No screen yet: a screen (through its dialog) and a program are made, and either failing
    // returns null.
    if (FTree->GetScreenCount() == 0) {
        if (!AddScreen(false, false, false) || !AddProgram(false))
            return nullptr;
        return FTree->topLevelItem(0)->child(0);
    }
    QTreeWidgetItem* Node = FTree->currentItem();
    // A single screen without programs is the target whatever node is current.
    if (FTree->topLevelItemCount() == 1 && FTree->topLevelItem(0)->childCount() == 0)
        Node = FTree->topLevelItem(0);
    if (!Node)
        Node = FTree->topLevelItem(0);
    switch (TProjectTree::GetNodeLevel(Node)) {
    case TProjectTree::LevelScreen:
        // A screen without programs gets one first; it is selected before that, since AddProgram
        // targets the current node's screen.
        if (Node->childCount() == 0) {
            FTree->SelectNode(Node);
            if (!AddProgram(false))
                return nullptr;
        }
        return Node->child(0);
    case TProjectTree::LevelProgram:
        return Node;
    case TProjectTree::LevelRegion:
        // A region node's program is its parent.
        return Node->parent();
    default:
        return nullptr;
    }
}

TRegionInfo* TMainForm::AddRegion(int AType, bool ASelect)
{
    // Unknown or uncreatable types add nothing, before any node or screen is touched.
    if (!IsKnownRegionType(AType) || !TProgramInfo::CanCreateRegion(TRegionType(AType)))
        return nullptr;
    btnProgramListClick();
    QTreeWidgetItem* ProgramNode = TargetProgramNode();
    TProgramInfo* Program = FTree->ProgramOfNode(ProgramNode);
    TLedFactory* Screen = FTree->ScreenOfNode(ProgramNode);
    if (!Program || !Screen)
        return nullptr;
    FCurrentScreen = Screen;
    // Both the card's region count and its count for this type must allow one more.
    if (!CanAddRegions(Program, 1) || !CanAddRegionsOfType(Program, AType, 1))
        return nullptr;

    TRegionBaseInfo Template;
    Template.SetName(FTree->MakeRegionName(AType, ProgramNode));
    // A square at the top left of the area inside the program's flash
    // border, as large as that area's shorter side.
    const TMonitorInfo* Info = Screen->MonitorInfo();
    qint32 X = 0;
    qint32 Y = 0;
    // Without a current program the square takes the screen's height as its side at 0, 0.
    qint32 Side = Info->Height();
    if (const TProgramInfo* Current = Screen->GetCurrentProgram()) {
        Side = Current->GetMinClientSide();
        X = Current->GetClientRect().left();
        // Y takes the left client edge as well, so the top edge is taken as equal to it.
        Y = X;
    }
    Template.SetX(X);
    Template.SetY(Y);
    Template.SetWidth(Side);
    Template.SetHeight(Side);

    std::unique_ptr<TRegionInfo> Region =
        TProgramInfo::CreateRegion(TRegionType(AType), FFrameMonitor->PanelProgramMonitor(), Info->Width(), Info->Height(), &Template);
    if (!Region)
        return nullptr;
    // Only the Char type gets an index, the lowest one unused among the program's regions of that
    // type.
    if (AType == int(TRegionType::Char))
        Region->SetRegionIndex(NextFreeRegionIndex(Program, AType));
    Region->SetScreen(Screen->MonitorInfo());
    Region->UpdateFromEditor(nullptr);
    TRegionInfo* Added = Region.get();
    Program->Regions()->Add(Region.release());
    int Counter = Program->Regions()->Count() - 1;
    QTreeWidgetItem* Node = FTree->AddRegionNode(ProgramNode, Added, Counter);
    if (ASelect)
        FTree->SelectNode(Node);
    return Added;
}

int TMainForm::NextFreeRegionIndex(const TProgramInfo* AProgram, int AType)
{
    // Returns the first index no region of the type uses; e.g. indexes 0 and 2 taken give 1, and
    // if all 101 are taken, 0 is returned.
    for (int Index = 0; Index <= KMaxFreeRegionIndex; ++Index) {
        bool Used = false;
        for (const TRegionInfo* Region : *AProgram->Regions())
            Used = Used || (int(Region->Type()) == AType && Region->RegionIndex() == Index);
        if (!Used)
            return Index;
    }
    return 0;
}

bool TMainForm::CanAddPrograms(int ACount)
{
    if (!FCurrentScreen)
        return false;
    // Within the limit the addition is allowed silently; over it the card's maximum is shown and
    // false returned.
    if (!FCurrentScreen->IsProgramLimitExceeded(ACount))
        return true;
    const TCardModelInfo Record = FCurrentScreen->MonitorInfo()->GetCardModelInfo();
    ShowWarningBox(this,
                   GLanguageHandler()->GetTextFmt(KFormClass, QStringLiteral("Messages.MaxProgramCountInfo"), QStringLiteral("最大支持%d个节目！"),
                                                  {Record.MaxProgramCount}),
                   FTitle);
    return false;
}

bool TMainForm::CanAddRegions(const TProgramInfo* AProgram, int ACount)
{
    if (!FCurrentScreen)
        return false;
    if (!FCurrentScreen->IsRegionLimitExceeded(AProgram, ACount))
        return true;
    const TCardModelInfo Record = FCurrentScreen->MonitorInfo()->GetCardModelInfo();
    ShowWarningBox(this,
                   GLanguageHandler()->GetTextFmt(KFormClass, QStringLiteral("Messages.MaxRegionCountInfo"), QStringLiteral("最大支持%d个区域！"),
                                                  {Record.MaxRegionCount}),
                   FTitle);
    return false;
}

bool TMainForm::CanAddRegionsOfType(const TProgramInfo* AProgram, int AType, int ACount)
{
    if (!FCurrentScreen)
        return false;
    qint32 Maximum = 0;
    // The check fills Maximum with the per-type limit shown in the message.
    if (!FCurrentScreen->IsRegionTypeLimitExceeded(AProgram, quint8(AType), ACount, Maximum))
        return true;
    ShowWarningBox(this,
                   GLanguageHandler()->GetTextFmt(KFormClass, QStringLiteral("Messages.MaxRegionDetailCountInfo"),
                                                  QStringLiteral("该区域最大支持%d个！"), {Maximum}),
                   FTitle);
    return false;
}

void TMainForm::UpdateCardActions()
{
    // Without a current screen the actions keep their last state.
    if (!FCurrentScreen)
        return;
    const TCardModelInfo Record = FCurrentScreen->MonitorInfo()->GetCardModelInfo();
    // Only the text, picture, clock and watch commands follow the card's record here; the others
    // are not touched.
    Action(QStringLiteral("ActionAddText"))->setEnabled(Record.CanAddText);
    Action(QStringLiteral("ActionAddPicture"))->setEnabled(Record.CanAddPicture);
    Action(QStringLiteral("ActionAddClock"))->setEnabled(Record.CanAddClock);
    Action(QStringLiteral("ActionAddWatch"))->setEnabled(Record.CanAddWatch);
}
