#include "ui/mainwindow/mainform.h"

#include "common/colour/colorfilter.h"
#include "common/core/common.h"
#include "common/text/languagehandler.h"
#include "common/core/ledexception.h"
#include "common/log/loghandler.h"
#include "common/core/messageboxes.h"
#include "common/config/systemconfighandler.h"
#include "common/config/scansetcatalogue.h"
#include "model/colony/colonyconfigfiles.h"
#include "model/colony/gprscolonysettingsinfo.h"
#include "model/project/projectdocument.h"
#include "model/screen/cardmodelinfohandler.h"
#include "model/screen/controlcardinfo.h"
#include "model/screen/ledfactory.h"
#include "model/screen/ledfactorylist.h"
#include "model/screen/monitorinfo.h"
#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "model/regionkinds/pictureregioninfo.h"
#include "model/regions/regiontype.h"
#include "model/regions/regioninfo.h"
#include "model/regions/regionlist.h"
#include "model/regions/regionviewfactory.h"
#include "render/pictures/emftobmp.h"
#include "render/tables/gridctrllib.h"
#include "render/pictures/resourcehelper.h"
#include "ui/app/bannerarchive.h"
#include "ui/mainwindow/devicecontroller.h"
#include "ui/app/formtranslator.h"
#include "ui/app/listmessage.h"
#include "ui/app/programpicture.h"
#include "ui/app/qttranslations.h"
#include "ui/app/statusrelay.h"
#include "ui/canvas/framemonitor.h"
#include "ui/mainwindow/insertcontroller.h"
#include "ui/colony/colonycontroller.h"
#include "ui/options/frameoptionchar.h"
#include "ui/mainwindow/outputcontroller.h"
#include "ui/options/frameoptionpicture.h"
#include "ui/options/optionframe.h"
#include "ui/options/regionoptionpanel.h"
#include "ui/mainwindow/projectcontroller.h"
#include "ui/mainwindow/projecttree.h"
#include "ui/canvas/regionimage.h"
#include "ui/controls/selectablelabel.h"
#include "ui/controls/windowfit.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QCoreApplication>
#include <QEvent>
#include <QBuffer>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMovie>
#include <QUrl>
#include <QPixmap>
#include <QProgressBar>
#include <QTimer>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

const QString KFormClass = QStringLiteral("TMainForm");
// The loading bar runs from 0 to its maximum in steps, then starts again.
constexpr int KLoadingMaximum = 1000;
constexpr int KLoadingStep = 10;
// The picture library in the left panel: still pictures (categories 0..7)
// and animations (8, 9). Node texts name the pictures made from them, so
// they hold no "_".
constexpr const char* KPictureCategories[ResourceHelper::CategoryCount] = {
    "箭头", "边框", "形状", "符号", "数字", "文字横幅", "背景", "分隔线", "动画形状", "动画特效",
};

} // namespace

TMainForm::TMainForm(QWidget* Parent)
    : QMainWindow(Parent), FDocument(std::make_unique<TProjectDocument>())
{
    FTitle = QStringLiteral("LED图文编辑软件");
    // The designed size where the free area of the screen has room for it,
    // else that room: the size the window has when it is shown, also the one
    // it comes back to from maximised.
    resize(QSize(1104, 673).boundedTo(WindowFit::ClientRoom(this)));
    // The menu bar first: making it loads the style's icons and the image
    // plugins, which needs no font, while the font list is still being read
    // on a worker; the panes below measure their texts at once.
    menuBar();

    // The canvas, centred in its scroll area while it is smaller than the
    // area, at the top left (with scroll bars) when larger.
    FScrollBoxMonitor = new QScrollArea;
    FScrollBoxMonitor->setObjectName(QStringLiteral("ScrollBoxMonitor"));
    FScrollBoxMonitor->setWidgetResizable(false);
    FScrollBoxMonitor->setAlignment(Qt::AlignCenter);
    QPalette AreaColours = FScrollBoxMonitor->viewport()->palette();
    AreaColours.setColor(QPalette::Window, QColor(0xA0, 0xA0, 0xA0));
    FScrollBoxMonitor->viewport()->setPalette(AreaColours);
    FFrameMonitor = new TFrameMonitor;
    FScrollBoxMonitor->setWidget(FFrameMonitor);

    // Below the canvas: what the current screen is.
    FPanelMonitorParams = new QWidget;
    FPanelMonitorParams->setObjectName(QStringLiteral("PanelMonitorParams"));
    auto* Info = new QFormLayout(FPanelMonitorParams);
    const auto AddInfo = [Info](const char* AName, const char* ALabelName, const char* ADesigned) {
        auto* Value = new TSelectableLabel;
        Value->setObjectName(QString::fromLatin1(AName));
        auto* Caption = new QLabel(QString::fromUtf8(ADesigned));
        Caption->setObjectName(QString::fromLatin1(ALabelName));
        Info->addRow(Caption, Value);
        return Value;
    };
    FTxtCardModel = AddInfo("txtCardModel", "LabelCardModel", "控制卡型号：");
    FTxtMonitorWidth = AddInfo("txtMonitorWidth", "LabelMonitorWidth", "屏幕宽度：");
    FTxtMonitorHeight = AddInfo("txtMonitorHeight", "LabelMonitorHeight", "屏幕高度：");
    FTxtMonitorColorMode = AddInfo("txtMonitorColorMode", "LabelMonitorColorMode", "颜色：");
    FTxtMonitorConnectMode = AddInfo("txtMonitorConnectMode", "LabelMonitorConnectMode", "通讯方式：");
    FTxtMonitorConnectPort = AddInfo("txtMonitorConnectPort", "LabelMonitorConnectPort", "通讯端口：");

    // Below the canvas either the screen's information or, for a selected
    // program or region, its option panel.
    auto* PanelBottom = new QWidget;
    PanelBottom->setObjectName(QStringLiteral("PanelBottom"));
    FPanelBottom = PanelBottom;
    FBottomLayout = new QVBoxLayout(PanelBottom);
    FBottomLayout->setContentsMargins(0, 0, 0, 0);
    FBottomLayout->addWidget(FPanelMonitorParams);
    // The option panel is built when a program or region is first selected
    // (RegionOptions): a start that only shows the screen does not build it.

    // The panes are translated before they join a splitter: a splitter
    // measures its panes at once, and measured with the designed captions
    // they would load a CJK font for texts that are replaced right after.
    const TFormTranslator Translator;
    Translator.TranslateComponent(KFormClass, PanelBottom);
    auto* SplitterBottom = new QSplitter(Qt::Vertical);
    SplitterBottom->setObjectName(QStringLiteral("SplitterBottom"));
    SplitterBottom->addWidget(FScrollBoxMonitor);
    SplitterBottom->addWidget(PanelBottom);
    SplitterBottom->setStretchFactor(0, 1);
    SplitterBottom->setSizes({380, 250});

    CreateLeftPanel();
    Translator.TranslateComponent(KFormClass, FPanelLeft);
    FSplitterLeft = new QSplitter(Qt::Horizontal);
    FSplitterLeft->setObjectName(QStringLiteral("SplitterLeft"));
    FSplitterLeft->addWidget(FPanelLeft);
    FSplitterLeft->addWidget(SplitterBottom);
    FSplitterLeft->setStretchFactor(1, 1);
    FSplitterLeft->setSizes({169, 935});
    setCentralWidget(FSplitterLeft);

    // The status text takes the bar's free width (at least 300 pixels);
    // where the window is too narrow for it, its tip holds the whole text.
    FStatusPanel = new QLabel(this);
    FStatusPanel->setMinimumWidth(300);
    statusBar()->addWidget(FStatusPanel, 1);

    // The loading indicator: a running bar while content is laid out.
    FPanelLoadProgress = new QWidget(this);
    FPanelLoadProgress->setObjectName(QStringLiteral("PanelLoadProgress"));
    auto* LoadLayout = new QHBoxLayout(FPanelLoadProgress);
    LoadLayout->setContentsMargins(0, 0, 0, 0);
    FProgressBarLoading = new QProgressBar(FPanelLoadProgress);
    FProgressBarLoading->setObjectName(QStringLiteral("ProgressBarLoading"));
    FProgressBarLoading->setRange(0, KLoadingMaximum);
    FProgressBarLoading->setTextVisible(false);
    FProgressBarLoading->setFixedWidth(200);
    LoadLayout->addWidget(FProgressBarLoading);
    statusBar()->addPermanentWidget(FPanelLoadProgress);
    FPanelLoadProgress->hide();
    FTimerLoading = new QTimer(this);
    FTimerLoading->setObjectName(QStringLiteral("TimerLoading"));
    FTimerLoading->setInterval(200);
    connect(FTimerLoading, &QTimer::timeout, this, &TMainForm::TimerLoadingTimer);

    FProject = std::make_unique<TProjectController>(*this, *FDocument);
    FInsert = std::make_unique<TInsertController>(*this, *FDocument);
    connect(FInsert.get(), &TInsertController::DynamicBackgroundRequested, this,
            [this] { RegionOptions()->ShowDynamicBackgroundHighlight(); });
    FDevice = std::make_unique<TDeviceController>(*this, *FDocument);
    FOutput = std::make_unique<TOutputController>(*this, *FDocument);
    // A send and a USB export build the screen's font file from the font and
    // text chosen in the variable-text frame.
    FOutput->SetVariableTextSource([this] { return RegionOptions()->CharFrame()->SendTextSettings(); });
    FColony = std::make_unique<TColonyController>(*this, *FDocument);
    CreateMenus();
}

TMainForm::~TMainForm()
{
    // The regions own their controls, which are children of the canvas: the
    // project's screens go while the canvas is still there (the list frees
    // them without change notifications), and the views forget them first.
    FDevice.reset();
    if (FRegionOptions) {
        FRegionOptions->Unbind();
        FRegionOptions->SetDocument(nullptr);
    }
    FTree->SetDocument(nullptr);
    FFrameMonitor->SetDocument(nullptr);
    FFrameMonitor->Detach();
    FCurrentScreen = nullptr;
    FDocument.reset();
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

    FBtnProgramList = new QPushButton(QStringLiteral("节目管理"));
    FBtnProgramList->setObjectName(QStringLiteral("btnProgramList"));
    FBtnPictures = new QPushButton(QStringLiteral("图片资源库"));
    FBtnPictures->setObjectName(QStringLiteral("btnPictures"));

    FTree = new TProjectTree;
    FTree->setObjectName(QStringLiteral("treeProgramList"));
    connect(FTree, &TProjectTree::ScreenSelected, this, &TMainForm::ShowScreen);
    connect(FTree, &TProjectTree::ProgramSelected, this, &TMainForm::ShowProgram);
    connect(FTree, &TProjectTree::RegionSelected, this, &TMainForm::ShowRegion);
    connect(FTree, &TProjectTree::RegionDoubleClicked, this, &TMainForm::OpenRegionContent);
    connect(FTree, &TProjectTree::NodeDeleting, this, &TMainForm::NodeDeleting);
    // New and renamed nodes may need more room than the panel has.
    connect(FTree->model(), &QAbstractItemModel::rowsInserted, this, &TMainForm::FitLeftPanel, Qt::QueuedConnection);
    connect(FTree->model(), &QAbstractItemModel::dataChanged, this, &TMainForm::FitLeftPanel, Qt::QueuedConnection);
    FTree->SetEditGuard([this] { return !FProject || !FProject->IsWorking(); });
    FTree->SetOnBeforePaste([this] { FProject->ActionSaveProjectExecute(); });
    FTree->SetOnColonyCardRenamed([this] { FProject->ActionSaveProjectExecute(); });

    FTreePictures = new QTreeWidget;
    FTreePictures->setObjectName(QStringLiteral("treePictures"));
    FTreePictures->setHeaderHidden(true);
    auto* Still = new QTreeWidgetItem(FTreePictures, {QStringLiteral("静态图片")});
    auto* Animated = new QTreeWidgetItem(FTreePictures, {QStringLiteral("动画图片")});
    for (int Category = 0; Category < ResourceHelper::CategoryCount; ++Category)
        new QTreeWidgetItem(ResourceHelper::IsGifCategory(Category) ? Animated : Still,
                            {QString::fromUtf8(KPictureCategories[Category])});
    // Expanded item by item: the tree lays these out when it first shows;
    // expandAll would measure them now (loading a CJK font at start).
    FTreePictures->hide();
    Still->setExpanded(true);
    Animated->setExpanded(true);
    connect(FTreePictures, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* ANode, int) { FInsert->PictureCategoryChosen(ANode); });

    // The project tree button on top; the library button below the tree
    // while it shows, on top under the first button while the library shows.
    Layout->addWidget(FBtnProgramList);
    Layout->addWidget(FTree, 1);
    Layout->addWidget(FTreePictures, 1);
    Layout->addWidget(FBtnPictures);
    connect(FBtnProgramList, &QPushButton::clicked, this, &TMainForm::btnProgramListClick);
    connect(FBtnPictures, &QPushButton::clicked, this, &TMainForm::btnPicturesClick);
}

void TMainForm::FitLeftPanel()
{
    QList<int> Sizes = FSplitterLeft->sizes();
    if (Sizes.size() < 2 || FPanelLeft->isHidden())
        return;
    const int Wanted = std::min(Sizes[0] + FTree->WidthNeeded() - FTree->width(), width() / 4);
    if (Wanted <= Sizes[0])
        return;
    Sizes[1] -= Wanted - Sizes[0];
    Sizes[0] = Wanted;
    FSplitterLeft->setSizes(Sizes);
}

void TMainForm::CreateMenus()
{
    // Null entries of a controller's list are separators.
    const auto Place = [](QWidget* ATarget, const QList<QAction*>& AActions) {
        for (QAction* Action : AActions) {
            if (!Action) {
                auto* Separator = new QAction(ATarget);
                Separator->setSeparator(true);
                ATarget->addAction(Separator);
            } else {
                ATarget->addAction(Action);
            }
        }
    };
    QMenu* FileMenu = menuBar()->addMenu(QStringLiteral("工程(&F)"));
    FileMenu->setObjectName(QStringLiteral("mnuProject"));
    Place(FileMenu, FProject->MenuActions());
    FileMenu->addSeparator();
    connect(AddAction(QStringLiteral("ActionExit"), QStringLiteral("退出")), &QAction::triggered, this, [this] { close(); });
    FileMenu->addAction(Action(QStringLiteral("ActionExit")));

    QMenu* InsertMenu = menuBar()->addMenu(QStringLiteral("添加(&A)"));
    InsertMenu->setObjectName(QStringLiteral("mnuInsert"));
    FToolBarMain = addToolBar(QStringLiteral("工具栏"));
    FToolBarMain->setObjectName(QStringLiteral("ToolBarMain"));
    FToolBarMain->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    FToolBarMain->setIconSize(QSize(32, 32));
    FToolBarMain->setMovable(false);
    Place(InsertMenu, FInsert->MenuActions());
    Place(FToolBarMain, FInsert->ToolBarActions());
    FToolBarMain->addSeparator();
    Place(FToolBarMain, FDevice->ToolBarActions());

    QMenu* DeviceMenu = menuBar()->addMenu(QStringLiteral("设置(&S)"));
    DeviceMenu->setObjectName(QStringLiteral("mnuDevice"));
    Place(DeviceMenu, FDevice->MenuActions());
    QMenu* OutputMenu = menuBar()->addMenu(QStringLiteral("输出(&O)"));
    OutputMenu->setObjectName(QStringLiteral("mnuOutput"));
    Place(OutputMenu, FOutput->MenuActions());
    OutputMenu->addSeparator();
    Place(OutputMenu, FColony->MenuActions());
    FToolBarMain->addSeparator();
    Place(FToolBarMain, FOutput->ToolBarActions());
    QMenu* LanguageMenu = menuBar()->addMenu(QStringLiteral("语言(&L)"));
    LanguageMenu->setObjectName(QStringLiteral("mnuLanguage"));
    FDevice->BuildLanguageMenu(LanguageMenu);
    QMenu* HelpMenu = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    HelpMenu->setObjectName(QStringLiteral("mnuHelp"));
    FDevice->BuildHelpMenu(HelpMenu);

    // The canvas tool bar, with the selected region's page information.
    FToolBarClient = new QToolBar(QStringLiteral("画布工具栏"));
    FToolBarClient->setObjectName(QStringLiteral("ToolBarClient"));
    FToolBarClient->setMovable(false);
    // In the window before it gets its buttons, as the main tool bar: a
    // tool bar joining the window measures its buttons at once, with their
    // designed captions (loading a CJK font for texts translated right after).
    addToolBar(Qt::TopToolBarArea, FToolBarClient);
    Place(FToolBarClient, FDevice->CanvasActions());
    FToolBarClient->addWidget(FDevice->LabelRegionPageInfos());
    FImageProductInfo = new QLabel;
    FImageProductInfo->setObjectName(QStringLiteral("ImageProductInfo"));
    FToolBarMain->addWidget(FImageProductInfo);
    // The banner sits at the right end of the tool bar.
    auto* Spacer = new QWidget;
    Spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    FToolBarMain->addWidget(Spacer);
    FImageAdvertisement = new QLabel;
    FImageAdvertisement->setObjectName(QStringLiteral("ImageAdvertisement"));
    FImageAdvertisement->setFixedSize(200, 68);
    FImageAdvertisement->setCursor(Qt::PointingHandCursor);
    FImageAdvertisement->installEventFilter(this);
    FPanelAdvertisement = FToolBarMain->addWidget(FImageAdvertisement);
    FPanelAdvertisement->setVisible(false);
}

void TMainForm::ShowAdvertisement()
{
    FPanelAdvertisement->setVisible(false);
    FAdvertisementTarget.clear();
    const QString Archive = GSystemConfigHandler()->GetProgramConfigFolder() + QStringLiteral("banner.zip");
    if (!QFileInfo::exists(Archive))
        return;
    const QMap<QString, QByteArray> Entries = TBannerArchive::ReadEntries(
        Archive, GSystemConfigHandler()->GetParametersModeValue(QStringLiteral("AdvertisementPassword"), QString()),
        {QStringLiteral("banner.gif"), QStringLiteral("banner.txt")});
    const QByteArray Picture = Entries.value(QStringLiteral("banner.gif"));
    if (Picture.isEmpty())
        return;
    // The movie reads from a buffer it owns, so nothing is left on disk.
    auto* Data = new QBuffer(FImageAdvertisement);
    Data->setData(Picture);
    auto* Movie = new QMovie(Data, "gif", FImageAdvertisement);
    if (!Movie->isValid()) {
        delete Movie;
        delete Data;
        return;
    }
    FImageAdvertisement->setMovie(Movie);
    Movie->start();
    const QString Target = QString::fromUtf8(Entries.value(QStringLiteral("banner.txt"))).trimmed();
    if (!Target.isEmpty())
        FAdvertisementTarget = Target;
    FPanelAdvertisement->setVisible(true);
}

bool TMainForm::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FImageAdvertisement && Event->type() == QEvent::MouseButtonRelease && !FAdvertisementTarget.isEmpty()) {
        const QUrl Target = QUrl::fromUserInput(FAdvertisementTarget);
        if (Target.isValid())
            QDesktopServices::openUrl(Target);
        return true;
    }
    return QMainWindow::eventFilter(Watched, Event);
}

void TMainForm::SetEditEnabled(bool AEnabled)
{
    // The option panel below the canvas too: the frame threads draw the
    // regions it edits.
    FPanelBottom->setEnabled(AEnabled);
    FPanelLeft->setEnabled(AEnabled);
    menuBar()->setEnabled(AEnabled);
    FFrameMonitor->PanelProgramMonitor()->setEnabled(AEnabled);
    QAction* Preview = Action(QStringLiteral("ActionPreview"));
    for (QToolBar* Bar : {FToolBarMain, FToolBarClient})
        for (QAction* Command : Bar->actions())
            if (Command != Preview && !Command->isSeparator())
                Command->setEnabled(AEnabled);
    // The menus' commands (their shortcuts too) follow, except the preview.
    for (QAction* Command : std::as_const(FActions))
        if (Command != Preview)
            Command->setEnabled(AEnabled);
    if (!AEnabled)
        return;
    // Enabled again, the menu bar enables its menus and the loops above every
    // command: the rules that keep some of them disabled apply again.
    FInsert->UpdateCardActions();
    FDevice->ApplyCommandRules();
    Action(QStringLiteral("ToolButtonDelete"))->setEnabled(FRegionUpdates == 0);
}

void TMainForm::ShowLoading(bool AOn)
{
    if (AOn) {
        if (!FPanelLoadProgress->isHidden())
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        FPanelLoadProgress->show();
        FProgressBarLoading->setValue(0);
        FProgressBarLoading->repaint();
        FTimerLoading->start();
        return;
    }
    if (FPanelLoadProgress->isHidden())
        return;
    FTimerLoading->stop();
    FPanelLoadProgress->hide();
    QApplication::restoreOverrideCursor();
}

void TMainForm::TimerLoadingTimer()
{
    const int Next = FProgressBarLoading->value() + KLoadingStep;
    FProgressBarLoading->setValue(Next >= KLoadingMaximum ? 0 : Next);
}

void TMainForm::Retranslate()
{
    FTitle = GLanguageHandler()->GetFormCaption(KFormClass, QStringLiteral("LED图文编辑软件"));
    TranslateForm();
    // A list keeps the smallest width it measured for its first texts; a
    // style change makes it measure the translated ones, so that a squeezed
    // option panel does not cut them off.
    for (QComboBox* List : findChildren<QComboBox*>()) {
        QEvent Changed(QEvent::StyleChange);
        QCoreApplication::sendEvent(List, &Changed);
    }
    UpdateTitle();
    // The screen's colour and link below the canvas are words of the
    // language, and so is the status bar's message.
    ShowScreenInfo();
    ShowStatusCode(FStatusCode);
    LoadProductPicture();
    FitLeftPanel();
}

void TMainForm::LoadProductPicture()
{
    FImageProductInfo->clear();
    if (!GLanguageHandler()->GetLanguageCode().contains(QStringLiteral("zh")))
        return;
    const QImage Picture = TProgramPicture::Read(QStringLiteral("product.png"));
    if (!Picture.isNull())
        FImageProductInfo->setPixmap(QPixmap::fromImage(Picture));
}

QAction* TMainForm::AddAction(const QString& AName, const QString& ADefault, const QString& AShortcut)
{
    auto* Action = new QAction(ADefault, this);
    Action->setObjectName(AName);
    if (!AShortcut.isEmpty())
        Action->setShortcut(QKeySequence(AShortcut));
    FActions.insert(AName, Action);
    // Connected first, so it runs before the command's own handlers.
    connect(Action, &QAction::triggered, this, &TMainForm::ApplyPendingEdits);
    return Action;
}

void TMainForm::ApplyPendingEdits()
{
    if (FRegionOptions)
        FRegionOptions->ApplyPendingEdits();
}

void TMainForm::TranslateForm()
{
    // Qt's own texts (the standard buttons of every box) follow as well.
    TQtTranslations::Follow(GLanguageHandler()->GetLanguageCode());
    TFormTranslator().TranslateForm(this);
    // The dialogs the window keeps (those of its frames) follow its language.
    for (QDialog* Dialog : findChildren<QDialog*>())
        TFormTranslator().TranslateForm(Dialog);
    if (!FRegionOptions)
        return;
    FRegionOptions->FillSpeedLists();
    // The picture frame's list names its items' kinds in the language (a
    // frame not built yet names them when it is).
    if (TFrameOptionPicture* Picture = FRegionOptions->BuiltPictureFrame())
        Picture->RefreshCaptions();
}

TRegionOptionPanel* TMainForm::RegionOptions()
{
    if (FRegionOptions)
        return FRegionOptions;
    FRegionOptions = new TRegionOptionPanel;
    FRegionOptions->SetMonitorParamsPanel(FPanelMonitorParams);
    FRegionOptions->hide();
    FBottomLayout->addWidget(FRegionOptions);
    connect(FRegionOptions, &TRegionOptionPanel::LoadingChanged, this, &TMainForm::ShowLoading);
    // The panel, and every frame it builds on first use, takes the window's
    // language as the window's own translation would have given it, dialogs
    // they keep included.
    const auto Translate = [](QWidget* APart) {
        if (!GLanguageHandler()->DocumentActive())
            return;
        const TFormTranslator Translator;
        Translator.TranslateComponent(KFormClass, APart);
        for (QDialog* Dialog : APart->findChildren<QDialog*>())
            Translator.TranslateForm(Dialog);
    };
    connect(FRegionOptions, &TRegionOptionPanel::FrameBuilt, this, Translate);
    Translate(FRegionOptions);
    FRegionOptions->FillSpeedLists();
    if (FDocumentBound)
        FRegionOptions->SetDocument(FDocument.get());
    if (TLedFactory* Shown = FFrameMonitor->LedFactory())
        FRegionOptions->ApplyScreen(Shown);
    return FRegionOptions;
}

QAction* TMainForm::Action(const QString& AName) const
{
    return FActions.value(AName);
}

void TMainForm::FreeScreens()
{
    if (FRegionOptions)
        FRegionOptions->ShowParamsPanel(nullptr, nullptr);
    FFrameMonitor->Detach();
    FCurrentScreen = nullptr;
    FTree->SetDocument(nullptr);
    FDocument->Screens().DeleteAll();
    if (FDocumentBound)
        FTree->SetDocument(FDocument.get());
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
    return FCurrentScreen && FCurrentScreen->Previewing();
}

bool TMainForm::CommandsLocked() const
{
    return IsBusy() || FProject->IsWorking();
}

// Start-up and shutdown ----------------------------------------------------------------

bool TMainForm::FormCreate()
{
    FFirstShow = true;
    FCurrentScreen = nullptr;

    // Start-up makes the handler before the window (see TStartup::Run).
    TLanguageHandler* Texts = TLanguageHandler::EnsureGlobal();
    FTitle = Texts->GetFormCaption(KFormClass, QStringLiteral("LED图文编辑软件"));
    TranslateForm();
    FDevice->RebuildMenus();

    // From now on the programs and regions make their controls on the canvas.
    InstallRegionControls(FFrameMonitor->PanelProgramMonitor());
    FDocument->Screens().SetViewOwner(FFrameMonitor->PanelProgramMonitor());
    // The tree, the canvas, the title and the screen information follow the
    // project's changes; the title its file name too.
    FTree->SetDocument(FDocument.get());
    FFrameMonitor->SetDocument(FDocument.get());
    if (FRegionOptions)
        FRegionOptions->SetDocument(FDocument.get());
    FDocument->Notifier().Subscribe([this](const TChangeEvent& AEvent) { ProjectChanged(AEvent); });
    FDocument->Notifier().Subscribe([this](const TChangeEvent& AEvent) { ScreenChanged(AEvent); });
    connect(FDocument.get(), &TProjectDocument::StateChanged, this, &TMainForm::UpdateTitle);
    FDocumentBound = true;

    TSystemConfigHandler* Config = GSystemConfigHandler();
    connect(Config, &TSystemConfigHandler::LastProjectNotKept, this, &TMainForm::TellLastProjectNotKept,
            Qt::UniqueConnection);
    if (!Config->Init()) {
        TLogHandler::Log(QStringLiteral("The system configuration could not be read or created"));
        ShowWarningBox(this, Text(QStringLiteral("Comm.InitFail"), QStringLiteral("初始化失败！")), FTitle);
        return false;
    }
    // The colony's settings, id filters, server login and terminal names.
    TColonyConfigFiles* Colony = GColonyConfigFiles();
    Colony->LoadGprsColonySettings(*GetGprsColonySettings());
    Colony->LoadGprsIdFilters();
    Colony->LoadColonyClientInfo();
    Colony->LoadColonyCardNames();
    // Settings the user may have changed (the project key among them) are
    // the defaults again: the user learns it and where each old file is.
    // A colony file that could not be read is named too.
    QStringList Notices = Colony->TakeNotices();
    if (!Config->DamagedConfigCopy().isEmpty())
        Notices.prepend(TSystemConfigHandler::DamagedFileNotice(Config->DamagedConfigCopy()));
    for (const QString& Notice : Notices)
        ShowWarningBox(this, Notice, FTitle);
    // Scan-file pairs that cannot be board types were left out of the list.
    TListMessage::WarnWithLines(this, FTitle, TScanSetCatalogue::LeftOutScanFilesHeading(),
                                Config->ScanSets().GetScanFileProblems());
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
    connect(GStatusRelay(), &TStatusRelay::StatusPosted, this, &TMainForm::ShowStatusCode, Qt::QueuedConnection);

    FDocument->SetModified(false);
    UpdateTitle();
    LoadProductPicture();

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

void TMainForm::TellLastProjectNotKept(const QString& AWhy)
{
    if (FLastProjectNotKeptTold.contains(AWhy))
        return;
    FLastProjectNotKeptTold.insert(AWhy);
    ShowWarningBox(this,
                   GLanguageHandler()->GetTextFmt(KFormClass, QStringLiteral("Messages.LastProjectNotKept"),
                                                  QStringLiteral("无法记录当前的工程，下次启动时不会打开它：%s"), {AWhy}),
                   FTitle);
}

void TMainForm::showEvent(QShowEvent* Event)
{
    QMainWindow::showEvent(Event);
    if (FFirstShow && FDocumentBound) {
        FFirstShow = false;
        ShowAdvertisement();
        FProject->OpenLastProject();
        ShowScreenInfo();
    }
}

void TMainForm::closeEvent(QCloseEvent* Event)
{
    // Text typed moments ago is a change too.
    ApplyPendingEdits();
    // The preview stops before the question is shown, as the preview switch
    // stops it: a close the user cancels leaves a window that takes input.
    FDevice->StopPreview();
    // A save or an open under way finishes first; the user may close then.
    if (FProject->IsWorking() || (FDocumentBound && FProject->AskSaveChanges() == idCancel)) {
        Event->ignore();
        return;
    }
    // The project's changes go with the window: the user declined or saved them.
    FDocument->SetModified(false);
    Event->accept();
}

// Tree selection and the canvas --------------------------------------------------------

void TMainForm::ApplyScreen(TLedFactory* AScreen, int AProgramIndex, bool AResizeOnly, int ARegionIndex)
{
    if (!AScreen)
        return;
    FFrameMonitor->SetLedFactory(AScreen, AProgramIndex, ARegionIndex, AResizeOnly);
    const TMonitorInfo* Info = AScreen->MonitorInfo();
    GetColorFilter().SetColorMode(Info->ColorMode() + 1, Info->ColorGrayed());
    if (FRegionOptions)
        FRegionOptions->ApplyScreen(AScreen);
    FFrameMonitor->SetZoom(AScreen->Zoom());
    FFrameMonitor->show();
}

void TMainForm::ShowScreen(TLedFactory* AScreen)
{
    if (AScreen) {
        ApplyScreen(AScreen, AScreen->CurrentProgramIndex(), false, 0);
        FCurrentScreen = AScreen;
        FInsert->UpdateCardActions();
        ShowScreenInfo();
    }
    if (FRegionOptions)
        FRegionOptions->ShowParamsPanel(nullptr, nullptr);
    UpdateTitle();
}

void TMainForm::ShowProgram(TLedFactory* AScreen, TProgramInfo* AProgram)
{
    if (!AScreen || !AProgram)
        return;
    const int Index = AScreen->Programs()->IndexOf(AProgram);
    if (FFrameMonitor->LedFactory() != AScreen)
        ApplyScreen(AScreen, Index, false, 0);
    else if (Index >= 0)
        FFrameMonitor->SelectProgram(Index, 0);
    const bool ScreenChanged = FCurrentScreen != AScreen;
    FCurrentScreen = AScreen;
    AScreen->SetCurrentProgramIndex(Index);
    if (ScreenChanged) {
        FInsert->UpdateCardActions();
        ShowScreenInfo();
    }
    RegionOptions()->ShowParamsPanel(AProgram, nullptr);
    UpdateTitle();
}

void TMainForm::OpenRegionContent(TRegionInfo* ARegion)
{
    // As a double click on the picture frame's list: its selected entry is
    // the region's current item once the node is selected.
    TFrameOptionPicture* Frame = FRegionOptions ? FRegionOptions->BuiltPictureFrame() : nullptr;
    if (ARegion && ARegion->Type() == TRegionType::Picture && Frame && Frame->RegionInfo() == ARegion && !IsBusy())
        Frame->OpenSelectedItem();
}

void TMainForm::ShowRegion(TLedFactory* AScreen, TProgramInfo* AProgram, TRegionInfo* ARegion)
{
    if (!AScreen || !AProgram || !ARegion)
        return;
    const int ProgramIndex = AScreen->Programs()->IndexOf(AProgram);
    const int RegionIndex = AProgram->Regions()->IndexOf(ARegion);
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
        FInsert->UpdateCardActions();
        ShowScreenInfo();
    }
    // Long region updates lock the delete command (a preview that ends
    // meanwhile leaves it locked).
    ARegion->SetOnBeginUpdate([this](TRegionInfo*) {
        ++FRegionUpdates;
        if (!IsBusy())
            Action(QStringLiteral("ToolButtonDelete"))->setEnabled(false);
    });
    ARegion->SetOnEndUpdate([this](TRegionInfo*) {
        FRegionUpdates = std::max(0, FRegionUpdates - 1);
        if (!IsBusy())
            Action(QStringLiteral("ToolButtonDelete"))->setEnabled(FRegionUpdates == 0);
    });
    RegionOptions()->ShowParamsPanel(AProgram, ARegion);
    UpdateTitle();
}

void TMainForm::NodeDeleting(int ALevel, TLedFactory* AScreen, TProgramInfo* AProgram, TRegionInfo*)
{
    // The option panel lets go of whatever may go with the node.
    if (FRegionOptions)
        FRegionOptions->ShowParamsPanel(nullptr, nullptr);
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

// Status bar and title ------------------------------------------------------------------------

void TMainForm::ShowStatusCode(int Code)
{
    bool IsError = false;
    bool Known = false;
    const QString Status = TStatusRelay::GetStatusText(Code, &IsError, &Known);
    if (!Known)
        return;
    FStatusCode = Code;
    QPalette Colours = FStatusPanel->palette();
    const QColor Colour = Code == 0 ? QColor(Qt::black) : IsError ? QColor(Qt::red) : QColor(Qt::blue);
    Colours.setColor(QPalette::WindowText, Colour);
    FStatusPanel->setPalette(Colours);
    FStatusPanel->setText(Status);
    FStatusPanel->setToolTip(Status);
}

void TMainForm::ProjectChanged(const TChangeEvent& AEvent)
{
    if (!FCurrentScreen || AEvent.As<TLedFactory>() != FCurrentScreen)
        return;
    // The current screen leaves the project, however it goes: the window
    // shows no screen until another is selected.
    if (AEvent.Has(TChangedProperty::Removed)) {
        FCurrentScreen = nullptr;
        ShowScreenInfo();
        UpdateTitle();
    } else if (AEvent.Has(TChangedProperty::Name)) {
        UpdateTitle();
    }
}

void TMainForm::ScreenChanged(const TChangeEvent& AEvent)
{
    constexpr TChangedProperties Shown = TChangedProperty::ScreenSize | TChangedProperty::ColorMode
                                         | TChangedProperty::ScreenSettings;
    if (FCurrentScreen && AEvent.As<TLedFactory>() == FCurrentScreen && (AEvent.Properties & Shown)) {
        ShowScreenInfo();
        if (FRegionOptions && FFrameMonitor->LedFactory() == FCurrentScreen)
            FRegionOptions->ApplyScreen(FCurrentScreen);
    }
    // The shared colour filter is the one of the screen on the canvas: a
    // screen whose colours change sets it to its own, and another screen's
    // (a send writing what its card reported into it) is undone here.
    const TLedFactory* OnCanvas = FFrameMonitor->LedFactory();
    if (OnCanvas && AEvent.Has(TChangedProperty::ColorMode) && AEvent.As<TLedFactory>() != OnCanvas) {
        const TMonitorInfo* Info = OnCanvas->MonitorInfo();
        GetColorFilter().SetColorMode(Info->ColorMode() + 1, Info->ColorGrayed());
    }
}

void TMainForm::UpdateTitle()
{
    const QString ScreenName = FCurrentScreen ? FCurrentScreen->MonitorInfo()->Name() : QString();
    setWindowTitle(QStringLiteral("%1 - %2 - %3").arg(FTitle, ScreenName, FDocument->FileName()));
}
