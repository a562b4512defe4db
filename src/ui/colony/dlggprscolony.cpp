/*
 * Manages a set of terminals sorted into groups and runs one of six commands on the checked rows.
 * The list shows the cards of the group chosen in the combo box, and the combo's indexes run
 * parallel to FCards->Groups. The user adds, edits and deletes groups and terminals; each change
 * sets FModified, and done saves the changes through FScreens.SaveGroups. A command hands FRunner
 * a provider lambda, which FRunner calls for one step at a time. The runner's Status,
 * StepCompleted, StepDone and Finished signals fill the status and online columns and the progress
 * bar, and at the end they make the dialog idle again. Screen clones live in FClones while a
 * command needs them.
 */
#include "ui/colony/dlggprscolony.h"

#include "card/colony/colonymanager.h"
#include "card/files/cardfilemessages.h"
#include "card/files/rcfbinaryfile.h"
#include "card/files/scfbinaryfile.h"
#include "card/protocol/protocolhelper.h"
#include "common/core/common.h"
#include "common/text/languagehandler.h"
#include "common/core/messageboxes.h"
#include "common/config/scansetcatalogue.h"
#include "common/config/systemconfighandler.h"
#include "model/colony/colonycardinfo.h"
#include "model/colony/gprscolonycardgroupsinfo.h"
#include "model/colony/gprscolonysettingsinfo.h"
#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "model/regions/regioninfo.h"
#include "model/regions/regionlist.h"
#include "model/screen/cardmodelinfohandler.h"
#include "model/screen/communicationparameter.h"
#include "model/screen/displayinfo.h"
#include "model/screen/gprsparameterinfo.h"
#include "model/screen/ledfactory.h"
#include "model/screen/monitorinfo.h"
#include "model/screen/networkparameterinfo.h"
#include "ui/colony/dlgcolonyadddevice.h"
#include "ui/app/formtranslator.h"
#include "ui/app/listmessage.h"
#include "ui/controls/listviewhelper.h"
#include "ui/controls/windowfit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>
#include <deque>
#include <exception>
#include <utility>

namespace {

// Used both as the dialog's object name and as the section for every text lookup through Text and
// GetTextFmt.
const QString KSection = QStringLiteral("TDlgGprsColony");
// The reply wait of a cloned screen's send (seconds).
constexpr int KCloneDelaySeconds = 20;

// The status values of a terminal that a status reply may change. The
// reply's board type is the card's own number (a scan-file pair's running
// number, or the place the board type had when the card was sent to), no
// place in the list as it is now: it replaces the place only of a terminal
// known by its place alone, never the board type a terminal names.
void CopyStatusFields(const TColonyCardInfo& AFrom, TColonyCardInfo& ATo)
{
    ATo.Model = AFrom.Model;
    ATo.Width = AFrom.Width;
    ATo.Height = AFrom.Height;
    if (ATo.ScanSet.KnownByPlaceOnly())
        ATo.ScanSetIndex = AFrom.ScanSetIndex;
    ATo.BrightValue = AFrom.BrightValue;
    ATo.IsTimingSwitchScreen = AFrom.IsTimingSwitchScreen;
    ATo.Capacity = AFrom.Capacity;
}

} // namespace

TDlgGprsColony::TDlgGprsColony(TScreenAccess AScreens, std::unique_ptr<TGprsColonyCardGroupsInfo> ACards,
                               QWidget* AOwner)
    : QDialog(AOwner), FScreens(std::move(AScreens)), FCards(std::move(ACards))
{
    // A null card set is replaced by an empty one, so every later member can dereference FCards
    // without a check.
    if (!FCards)
        FCards = std::make_unique<TGprsColonyCardGroupsInfo>();
    setObjectName(KSection);
    setWindowTitle(QStringLiteral("GPRS集群发送管理"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    // The layout must exist before the runner's signals are connected and before LoadGroups,
    // because LoadGroups fills FGroups and the row model.
    BuildLayout();
    connect(&FRunner, &TColonyCommandRunner::Status, this, &TDlgGprsColony::SetRowStatus);
    connect(&FRunner, &TColonyCommandRunner::StepCompleted, this, &TDlgGprsColony::CommandStepCompleted);
    connect(&FRunner, &TColonyCommandRunner::StepDone, this, [this](int ADone) { FProgress->setValue(ADone); });
    // When a command ends, its clones are dropped, the controls are enabled again, and the
    // terminals whose content left something out are reported, all before CommandFinished is
    // emitted.
    connect(&FRunner, &TColonyCommandRunner::Finished, this, [this] {
        FClones.clear();
        SetIdle(true);
        ReportLeftOut();
        Q_EMIT CommandFinished();
    });
    LoadGroups();
    if (FScreens.Names)
        FCloneScreens->addItems(FScreens.Names());
    // With no screens the index is -1, which CloneSend treats as having no master screen.
    FCloneScreens->setCurrentIndex(FCloneScreens->count() > 0 ? 0 : -1);
    TFormTranslator().TranslateForm(this);
    // The note shows only when the language has one.
    FNote->setVisible(!FNote->toPlainText().isEmpty());
    // Columns are sized after translation, so that they are widened to the translated headings.
    SizeColumns();
}

void TDlgGprsColony::showEvent(QShowEvent* Event)
{
    // The bottom rows are fitted before the base class shows the dialog.
    WindowFit::FitRows(this, FBottomRows);
    QDialog::showEvent(Event);
}

void TDlgGprsColony::SizeColumns()
{
    ListViewHelper::AutoSizeListViewColumn(FList);
    ListViewHelper::WidenColumnsToTitles(FList);
}

TDlgGprsColony::~TDlgGprsColony()
{
    // Any running command is cancelled before the dialog's members go away.
    FRunner.Cancel();
}

QString TDlgGprsColony::Text(const QString& AKey, const QString& ADefault) const
{
    return GLanguageHandler()->GetText(KSection, AKey, ADefault);
}

void TDlgGprsColony::BuildLayout()
{
    // Sets the object name and the default text and returns the widget with its own type, so the
    // call can be used in place.
    auto Named = [](auto* AWidget, const QString& AName, const QString& ADesigned) {
        AWidget->setObjectName(AName);
        AWidget->setText(ADesigned);
        return AWidget;
    };
    FPanelTop = new QWidget;
    FPanelTop->setObjectName(QStringLiteral("PanelTop"));
    auto* Top = new QHBoxLayout(FPanelTop);
    Top->addWidget(Named(new QLabel, QStringLiteral("LabelGroups"), QStringLiteral("群组：")));
    FGroups = new QComboBox;
    FGroups->setObjectName(QStringLiteral("cmbGroups"));
    FGroups->setMinimumWidth(140);
    Top->addWidget(FGroups);
    FSelectAll = Named(new QCheckBox, QStringLiteral("chkSelectAll"), QStringLiteral("全选"));
    Top->addWidget(FSelectAll);
    auto* AddGroup = Named(new QPushButton, QStringLiteral("btnAddGroup"), QStringLiteral("添加群组"));
    auto* DeleteGroup = Named(new QPushButton, QStringLiteral("btnDeleteGroup"), QStringLiteral("删除群组"));
    auto* AddDevice = Named(new QPushButton, QStringLiteral("btnAddDevice"), QStringLiteral("添加终端"));
    auto* EditDevice = Named(new QPushButton, QStringLiteral("btnEditDevice"), QStringLiteral("修改终端"));
    auto* DeleteDevice = Named(new QPushButton, QStringLiteral("btnDeleteDevice"), QStringLiteral("删除终端"));
    for (QPushButton* Button : {AddGroup, DeleteGroup, AddDevice, EditDevice, DeleteDevice})
        Top->addWidget(Button);
    Top->addStretch();

    FPanelClient = new QWidget;
    FPanelClient->setObjectName(QStringLiteral("PanelClient"));
    auto* Client = new QHBoxLayout(FPanelClient);
    FRows = new TColonyCardListModel(ColumnHeadings(), this);
    FList = new QTableView;
    FList->setObjectName(QStringLiteral("ListViewCards"));
    FList->setModel(FRows);
    FList->setSelectionBehavior(QAbstractItemView::SelectRows);
    FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FList->verticalHeader()->hide();
    FList->setContextMenuPolicy(Qt::CustomContextMenu);
    Client->addWidget(FList, 1);
    FNote = new QPlainTextEdit;
    FNote->setObjectName(QStringLiteral("MemoNote"));
    FNote->setReadOnly(true);
    FNote->setMaximumWidth(200);
    Client->addWidget(FNote);

    FPanelBottom = new QWidget;
    FPanelBottom->setObjectName(QStringLiteral("PanelBottom"));
    FBottomRows = new QBoxLayout(QBoxLayout::LeftToRight, FPanelBottom);
    auto* Choices = new QHBoxLayout;
    auto* Run = new QHBoxLayout;
    FBottomRows->addLayout(Choices);
    FBottomRows->addLayout(Run);
    // The order of these entries must match TCommand. SelectCommand indexes FCommands by the enum
    // value, and btnSendProtocolClick turns the index of the checked button back into a TCommand.
    const std::vector<std::pair<QString, QString>> Commands{
        {QStringLiteral("optRegularSend"), QStringLiteral("常规组发送")},
        {QStringLiteral("optCloneSend"), QStringLiteral("克隆组发送")},
        {QStringLiteral("optOpenScreen"), QStringLiteral("软件开机")},
        {QStringLiteral("optCloseScreen"), QStringLiteral("软件关机")},
        {QStringLiteral("optTiming"), QStringLiteral("校时")},
        {QStringLiteral("optQueryStatus"), QStringLiteral("查询状态")}};
    auto* Group = new QButtonGroup(this);
    for (const auto& [Name, Default] : Commands) {
        auto* Option = Named(new QRadioButton, Name, Default);
        Group->addButton(Option);
        Choices->addWidget(Option);
        FCommands.push_back(Option);
    }
    // The group is exclusive, so from here on exactly one command is checked. This is what lets
    // btnSendProtocolClick's search always stop inside the list.
    FCommands.front()->setChecked(true);
    Run->addWidget(Named(new QLabel, QStringLiteral("LabelCloneScreens"), QStringLiteral("指定主屏幕：")));
    FCloneScreens = new QComboBox;
    FCloneScreens->setObjectName(QStringLiteral("cmbCloneScreens"));
    Run->addWidget(FCloneScreens);
    Run->addStretch();
    FSend = Named(new QPushButton, QStringLiteral("btnSendProtocol"), QStringLiteral("执行命令"));
    Run->addWidget(FSend);

    FPanelProgress = new QWidget;
    FPanelProgress->setObjectName(QStringLiteral("PanelProgress"));
    auto* ProgressLayout = new QHBoxLayout(FPanelProgress);
    FProgress = new QProgressBar;
    FProgress->setObjectName(QStringLiteral("ProgressBar"));
    ProgressLayout->addWidget(FProgress);
    FPanelProgress->hide();

    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(FPanelTop);
    Layout->addWidget(FPanelClient, 1);
    Layout->addWidget(FPanelProgress);
    Layout->addWidget(FPanelBottom);
    resize(900, 500);

    FPopup = new QMenu(this);
    FPopup->setObjectName(QStringLiteral("PopupMenuListView"));
    // The menu items reuse the texts the buttons have at this point.
    FPopup->addAction(AddDevice->text(), this, &TDlgGprsColony::btnAddDeviceClick)->setObjectName(QStringLiteral("mnuAddDevice"));
    FMenuEdit = FPopup->addAction(EditDevice->text(), this, &TDlgGprsColony::btnEditDeviceClick);
    FMenuEdit->setObjectName(QStringLiteral("mnuEditDevice"));
    FMenuDelete = FPopup->addAction(DeleteDevice->text(), this, &TDlgGprsColony::btnDeleteDeviceClick);
    FMenuDelete->setObjectName(QStringLiteral("mnuDeleteDevice"));
    FPopup->addSeparator();
    const QStringList MenuNames{QStringLiteral("mnuRegularSend"), QStringLiteral("mnuCloneSend"),
                                QStringLiteral("mnuOpenScreen"),  QStringLiteral("mnuCloseScreen"),
                                QStringLiteral("mnuTiming"),      QStringLiteral("mnuQueryStatus")};
    // Each menu item checks its command's radio button and then runs it. MenuNames lists six names
    // in the same order as FCommands.
    for (size_t Index = 0; Index < FCommands.size(); ++Index) {
        QAction* Item = FPopup->addAction(FCommands[Index]->text(), this, [this, Index] {
            SelectCommand(TCommand(Index));
            btnSendProtocolClick();
        });
        Item->setObjectName(MenuNames[int(Index)]);
    }

    connect(FGroups, &QComboBox::currentIndexChanged, this, &TDlgGprsColony::cmbGroupsChange);
    connect(FSelectAll, &QCheckBox::clicked, this, &TDlgGprsColony::chkSelectAllClick);
    connect(AddGroup, &QPushButton::clicked, this, &TDlgGprsColony::btnAddGroupClick);
    connect(DeleteGroup, &QPushButton::clicked, this, &TDlgGprsColony::btnDeleteGroupClick);
    connect(AddDevice, &QPushButton::clicked, this, &TDlgGprsColony::btnAddDeviceClick);
    connect(EditDevice, &QPushButton::clicked, this, &TDlgGprsColony::btnEditDeviceClick);
    connect(DeleteDevice, &QPushButton::clicked, this, &TDlgGprsColony::btnDeleteDeviceClick);
    connect(FSend, &QPushButton::clicked, this, &TDlgGprsColony::btnSendProtocolClick);
    connect(FList, &QTableView::doubleClicked, this, &TDlgGprsColony::btnEditDeviceClick);
    connect(FList, &QWidget::customContextMenuRequested, this, [this](const QPoint& APoint) {
        // Edit and Delete are enabled only when a row is selected, so the menu matches the
        // selection at the moment it opens.
        UpdateMenu();
        FPopup->popup(FList->viewport()->mapToGlobal(APoint));
    });
    connect(FRows, &TColonyCardListModel::CheckChanged, this, &TDlgGprsColony::RowCheckChanged);
}

// Rows ----------------------------------------------------------------------

QStringList TDlgGprsColony::ColumnHeadings()
{
    // There are twelve headings, from the row number to the status column.
    return {QStringLiteral("序号"),   QStringLiteral("在线状态"), QStringLiteral("屏幕名称"),
            QStringLiteral("设备ID"), QStringLiteral("设备名称"), QStringLiteral("卡型号"),
            QStringLiteral("屏宽"),   QStringLiteral("屏高"),     QStringLiteral("单元板类型"),
            QStringLiteral("亮度"),   QStringLiteral("定时开关"), QStringLiteral("操作")};
}


QStringList TDlgGprsColony::RowTexts(const TColonyCardInfo& ACard)
{
    // The list shows the row's columns from the online status on; the row
    // number is the view's own.
    TColonyCardRow Row;
    TColonyManager::UpdateCardRow(Row, ACard);
    // UpdateCardRow fills every column of a TColonyCardRow. Only the texts from ColOnline onwards
    // are kept, so the first returned text belongs to the online column.
    return Row.Columns.mid(TColonyCardRow::ColOnline);
}

void TDlgGprsColony::AddCardRow(const TColonyCardInfo& ACard)
{
    // A new row takes the state of the select-all box, so a list that is fully checked stays fully
    // checked.
    FRows->AppendRow(ACard.Id, RowTexts(ACard), FSelectAll->isChecked());
}

void TDlgGprsColony::UpdateCardRow(int ARow, const TColonyCardInfo& ACard)
{
    const QStringList Texts = RowTexts(ACard);
    // Copies the columns from the screen name up to, but not including, the status column. Texts
    // begins at ColOnline, so the column index is shifted back by ColOnline. value() yields an
    // empty text for a missing entry. The online column is left alone, and the status is cleared
    // afterwards.
    for (int Column = TColonyCardListModel::ColScreenName; Column < TColonyCardListModel::ColStatus; ++Column)
        FRows->SetCell(ARow, Column, Texts.value(Column - TColonyCardListModel::ColOnline));
    FRows->SetCell(ARow, TColonyCardListModel::ColStatus, QString());
}

QString TDlgGprsColony::StatusText(TColonySendStatus AStatus) const
{
    switch (AStatus) {
    case TColonySendStatus::Sending: return Text(QStringLiteral("Messages.SendStatusSending"), QStringLiteral("发送中"));
    case TColonySendStatus::Success: return Text(QStringLiteral("Messages.SendStatusSuccess"), QStringLiteral("成功"));
    case TColonySendStatus::ScreenParamFail:
        return Text(QStringLiteral("Messages.SendStatusScreenParamFail"), QStringLiteral("屏参失败"));
    case TColonySendStatus::ConnectFail:
        return Text(QStringLiteral("Messages.SendStatusConnectFail"), QStringLiteral("连接失败"));
    case TColonySendStatus::Offline: break;
    }
    // The Offline status, and any value the switch does not name, shows the offline text.
    return Text(QStringLiteral("Messages.StatusOffline"), QStringLiteral("不在线"));
}

void TDlgGprsColony::SetRowStatus(const QString& AId, TColonySendStatus AStatus)
{
    // A terminal that got its content is told at the end when the content
    // left something out, not as a plain success.
    const auto LeftOut = FLeftOut.constFind(AId);
    // A left-out note is added only on success, and only for a terminal that BuildPostFiles
    // recorded in FLeftOut during this command.
    if (AStatus == TColonySendStatus::Success && LeftOut != FLeftOut.constEnd())
        FLeftOutSent << GLanguageHandler()->GetTextFmt(KSection, QStringLiteral("Messages.TerminalLeftOut"),
                                                       QStringLiteral("终端 %s：%s"),
                                                       {AId, CardFileMessages::RegionsLeftOut(*LeftOut)});
    FRows->SetCell(FRows->RowOf(AId), TColonyCardListModel::ColStatus, StatusText(AStatus));
}

void TDlgGprsColony::RowCheckChanged()
{
    // FSelectAllReady guards against re-entry. Changing the rows from the select-all box emits
    // CheckChanged, and changing the box from the rows must not feed back into the rows, so each
    // handler turns the flag off while it works.
    if (!FSelectAllReady)
        return;
    FSelectAllReady = false;
    FSelectAll->setChecked(FRows->AllChecked());
    FSelectAllReady = true;
}

void TDlgGprsColony::chkSelectAllClick()
{
    if (!FSelectAllReady)
        return;
    FSelectAllReady = false;
    FRows->SetAllChecked(FSelectAll->isChecked());
    FSelectAllReady = true;
}

std::vector<int> TDlgGprsColony::SelectedRows() const
{
    std::vector<int> Rows;
    for (const QModelIndex& Index : FList->selectionModel()->selectedRows())
        Rows.push_back(Index.row());
    // Sorted ascending, so callers can take the first selected row, or delete from the back
    // without shifting the indexes they have not yet reached.
    std::sort(Rows.begin(), Rows.end());
    return Rows;
}

void TDlgGprsColony::UpdateMenu()
{
    const bool Selected = !SelectedRows().empty();
    FMenuEdit->setEnabled(Selected);
    FMenuDelete->setEnabled(Selected);
}

QStringList TDlgGprsColony::CheckedIds() const
{
    QStringList Ids;
    for (const int Row : FRows->CheckedRows())
        Ids << FRows->RowId(Row);
    return Ids;
}

// Groups --------------------------------------------------------------------

void TDlgGprsColony::LoadGroups()
{
    const QString AllScreens = Text(QStringLiteral("Messages.AllScreens"), QStringLiteral("全部屏幕"));
    // Group id 0 is the group that shows every card. It is renamed to the current language's text,
    // or inserted at the front if the set has none.
    const int Zero = FCards->IndexOfGroup(0);
    if (Zero >= 0)
        FCards->Groups[Zero].Name = AllScreens;
    else
        FCards->Groups.prepend({0, AllScreens});
    // The blocker keeps the refill from triggering cmbGroupsChange once per item. The list is then
    // filled with a single explicit call.
    const QSignalBlocker Quiet(FGroups);
    FGroups->clear();
    for (const TColonyCardGroupInfo& Group : FCards->Groups)
        FGroups->addItem(Group.Name);
    FGroups->setCurrentIndex(0);
    cmbGroupsChange();
}

void TDlgGprsColony::cmbGroupsChange()
{
    FRows->Clear();
    const int Index = FGroups->currentIndex();
    // With no valid current group the list stays empty after Clear.
    if (Index < 0 || Index >= FCards->Groups.size())
        return;
    const qint32 GroupId = FCards->Groups[Index].Id;
    for (TColonyCardInfo* Card : FCards->CardList())
        if (GroupId == 0 || Card->GroupId == GroupId)
            AddCardRow(*Card);
    SizeColumns();
}

void TDlgGprsColony::btnAddGroupClick()
{
    for (;;) {
        bool Ok = false;
        const QString Name = QInputDialog::getText(this, Text(QStringLiteral("Messages.AddGroupCaption"), QStringLiteral("添加群组")),
                                                   Text(QStringLiteral("Messages.AddGroupPrompt"), QStringLiteral("请输入群组名称：")),
                                                   QLineEdit::Normal, QString(), &Ok);
        if (!Ok || Name.isEmpty())
            return;
        // Only an exact, case-sensitive match counts as a duplicate. After the warning the dialog
        // asks again, until the user gives a new name, an empty name or cancels.
        if (FGroups->findText(Name, Qt::MatchFixedString | Qt::MatchCaseSensitive) >= 0) {
            ShowWarningBox(this, Text(QStringLiteral("Messages.AddGroupExists"), QStringLiteral("群组名称已存在！")),
                           windowTitle());
            continue;
        }
        FCards->AddGroup(Name);
        FGroups->addItem(Name);
        // Selecting the new last item fires cmbGroupsChange, which shows the new, empty group.
        FGroups->setCurrentIndex(FGroups->count() - 1);
        FModified = true;
        return;
    }
}

void TDlgGprsColony::btnDeleteGroupClick()
{
    const int Index = FGroups->currentIndex();
    // Index 0, the group of all cards, cannot be deleted. Neither can an index outside the group
    // list.
    if (Index <= 0 || Index >= FCards->Groups.size())
        return;
    if (ShowQuestionBox(this, Text(QStringLiteral("Messages.ConfDeleteGroup"), QStringLiteral("确认要删除该群组吗？")),
                        windowTitle()) != idYes)
        return;
    FCards->RemoveGroup(FCards->Groups[Index].Id);
    {
        const QSignalBlocker Quiet(FGroups);
        FGroups->removeItem(Index);
        // The selection stays at the same index, which now holds the next group, or moves to the
        // last group. For example, deleting index 2 of three groups leaves two, and min(2, 1)
        // selects index 1.
        FGroups->setCurrentIndex(std::min(Index, FGroups->count() - 1));
    }
    // Called once, explicitly, because the blocker kept the combo box from reporting its change.
    cmbGroupsChange();
    FModified = true;
}

// Terminals -----------------------------------------------------------------

void TDlgGprsColony::FillCardFromDialog(TColonyCardInfo& ACard, const TDlgColonyAddDevice& ADialog,
                                        bool AScreenFacts)
{
    ACard.Id = ADialog.DeviceId();
    ACard.CardName = ADialog.DeviceName();
    ACard.IsIp = ADialog.IsIp();
    ACard.Port = ADialog.DevicePort();
    const int Group = ADialog.GroupIndex();
    // A group index outside the list leaves the card's GroupId unchanged.
    if (Group >= 0 && Group < FCards->Groups.size())
        ACard.GroupId = FCards->Groups[Group].Id;
    ACard.Name = ADialog.ScreenName();
    TLedFactory* Screen = FScreens.Find ? FScreens.Find(ACard.Name) : nullptr;
    // The screen's facts are copied only when they are asked for and a screen of that name exists.
    // Otherwise the card keeps the model, size and board values it had.
    if (AScreenFacts && Screen) {
        const TMonitorInfo* Monitor = Screen->MonitorInfo();
        ACard.Model = Monitor->ControlCardInfo()->Model();
        ACard.Width = Monitor->Width();
        ACard.Height = Monitor->Height();
        // The screen's board type itself beside the place the list holds it
        // at now, so that a clone send finds it wherever the list holds it then.
        const qint32 Listed = Monitor->ListedScanSetIndex();
        ACard.ScanSetIndex = Listed >= 0 ? Listed : Monitor->ScanSetIndex();
        ACard.ScanSet = Monitor->ScanSet();
        ACard.CommunicationType = int(Monitor->CommunicationParameter()->ProtocolType());
        ACard.BrightValue = Monitor->DisplayInfo()->BrightValue();
        ACard.IsTimingSwitchScreen = Monitor->DisplayInfo()->EnableAutoOpenScreen() ? 1 : 0;
        ACard.Capacity = Monitor->ControlCardInfo()->Capacity();
    }
    // The GPRS connection values always come from the global colony settings, whether or not the
    // screen's facts were copied.
    const GprsColonySettingsInfo* Settings = GetGprsColonySettings();
    TGprsParameterInfo* Gprs = ACard.GprsParameter.get();
    Gprs->SetIp(Settings->Ip);
    Gprs->SetPort(Settings->Port);
    Gprs->SetAccount(Settings->Account);
    Gprs->SetPassword(Settings->Password);
    Gprs->SetEnableAuth(Settings->EnableAuthen);
}

bool TDlgGprsColony::EditDevice(TDlgColonyAddDevice& ADialog)
{
    return ADialog.exec() == QDialog::Accepted;
}

void TDlgGprsColony::btnAddDeviceClick()
{
    const QStringList Screens = FScreens.Names ? FScreens.Names() : QStringList();
    // A terminal must be tied to a screen, so without any screen the add dialog does not open.
    if (Screens.isEmpty()) {
        ShowWarningBox(this, Text(QStringLiteral("Messages.NoScreen"), QStringLiteral("无屏幕可添加！")), windowTitle());
        return;
    }
    TDlgColonyAddDevice Dialog(this);
    QStringList Groups;
    for (const TColonyCardGroupInfo& Group : FCards->Groups)
        Groups << Group.Name;
    Dialog.SetGroups(Groups, FGroups->currentIndex());
    Dialog.SetScreens(Screens, 0, [this](const QString& AName) {
        TLedFactory* Screen = FScreens.Find ? FScreens.Find(AName) : nullptr;
        return Screen ? Screen->MonitorInfo()->NameSuffix() : QString();
    });
    // The same dialog is shown again, keeping what the user typed, until the ID is unused or the
    // user cancels.
    for (;;) {
        if (!EditDevice(Dialog))
            return;
        if (!FCards->FindCard(Dialog.DeviceId()))
            break;
        ShowWarningBox(this, Text(QStringLiteral("Messages.DeviceIdExists"), QStringLiteral("终端ID已存在！")),
                       windowTitle());
    }
    auto Card = std::make_unique<TColonyCardInfo>();
    FillCardFromDialog(*Card, Dialog, true);
    Card->Selected = false;
    // The new row is appended to the list as it is now.
    AddCardRow(*FCards->AddCard(std::move(Card)));
    SizeColumns();
    FModified = true;
}

void TDlgGprsColony::btnEditDeviceClick()
{
    const std::vector<int> Selected = SelectedRows();
    if (Selected.empty())
        return;
    // Only the first selected row is edited, even when several rows are selected.
    const int Row = Selected.front();
    const QString OldId = FRows->RowId(Row);
    TColonyCardInfo* Card = FCards->FindCard(OldId);
    if (!Card)
        return;
    TDlgColonyAddDevice Dialog(this);
    QStringList Groups;
    for (const TColonyCardGroupInfo& Group : FCards->Groups)
        Groups << Group.Name;
    Dialog.SetGroups(Groups, FCards->IndexOfGroup(Card->GroupId));
    // The screen cannot be changed here: the dialog is offered only the card's current screen
    // name.
    Dialog.SetScreens({Card->Name}, 0, {});
    Dialog.SetDevice(Card->Id, Card->CardName, Card->Port, Card->IsIp);
    if (!EditDevice(Dialog))
        return;
    const TColonyCardInfo* Other = FCards->FindCard(Dialog.DeviceId());
    // A clash with another card is refused after the dialog has closed, and the card is left
    // unchanged.
    if (Other && Other != Card) {
        ShowWarningBox(this, Text(QStringLiteral("Messages.DeviceIdExists"), QStringLiteral("终端ID已存在！")),
                       windowTitle());
        return;
    }
    FillCardFromDialog(*Card, Dialog, true);
    // The card set is re-keyed from the old ID and the row takes the new ID. This keeps later
    // lookups by row ID finding the card.
    FCards->UpdateCardId(OldId, Card);
    FRows->SetRowId(Row, Card->Id);
    UpdateCardRow(Row, *Card);
    FModified = true;
}

void TDlgGprsColony::btnDeleteDeviceClick()
{
    if (FRows->rowCount() == 0)
        return;
    const std::vector<int> Selected = SelectedRows();
    if (Selected.empty()) {
        ShowInfoBox(this, Text(QStringLiteral("Messages.NoItemSelected"), QStringLiteral("请选择终端！(鼠标点击所在行选择)")),
                    windowTitle());
        return;
    }
    if (ShowQuestionBox(this, Text(QStringLiteral("Messages.ConfDeleteDevice"), QStringLiteral("确认要删除选择的终端吗？")),
                        windowTitle()) != idYes)
        return;
    // Rows are removed from the highest index down, so the lower indexes still to be removed do
    // not shift. For example, with rows 1 and 3 selected, row 3 goes first and row 1 is still row
    // 1.
    for (auto Row = Selected.rbegin(); Row != Selected.rend(); ++Row) {
        FCards->RemoveCard(FRows->RowId(*Row));
        FRows->RemoveRow(*Row);
    }
    FModified = true;
}

// Busy display and closing ---------------------------------------------------

void TDlgGprsColony::SetIdle(bool AIdle)
{
    for (QWidget* Panel : {FPanelTop, FPanelBottom, FPanelClient})
        Panel->setEnabled(AIdle);
    // While this is false, done, closeEvent and btnSendProtocolClick all refuse to act, so the
    // dialog cannot close or start a second command during a run.
    FClosable = AIdle;
    FPanelProgress->setVisible(!AIdle);
}

void TDlgGprsColony::done(int Result)
{
    // Closing through Esc, OK or Cancel also passes through done, so a running command blocks it
    // here.
    if (!FClosable)
        return;
    if (FModified && FScreens.SaveGroups) {
        QString Error;
        if (!FScreens.SaveGroups(*FCards, &Error)) {
            // The file may stay unwritable (a read-only folder, a folder in
            // its place): the user may then leave without these changes
            // rather than be held in this window.
            const QString Question =
                GLanguageHandler()->GetTextFmt(KSection, QStringLiteral("Messages.SaveGroupsFail"),
                                               QStringLiteral("保存终端和群组失败：%s"), {Error})
                + QLatin1Char('\n')
                + Text(QStringLiteral("Messages.DropGroupChanges"), QStringLiteral("放弃对终端和群组的修改并关闭窗口吗？"));
            // Answering no keeps the dialog open with FModified still set. Answering yes closes
            // without saving, and FModified is cleared.
            if (ShowQuestionBox(this, Question, windowTitle()) != idYes)
                return;
        }
        FModified = false;
    }
    // FProjectChanged is set by CloneScreen, so the project is saved after any command that made a
    // clone.
    if (FProjectChanged && FScreens.SaveProject) {
        FScreens.SaveProject();
        FProjectChanged = false;
    }
    QDialog::done(Result);
}

void TDlgGprsColony::closeEvent(QCloseEvent* Event)
{
    if (!FClosable) {
        Event->ignore();
        return;
    }
    QDialog::closeEvent(Event);
}

// Commands ------------------------------------------------------------------

void TDlgGprsColony::SelectCommand(TCommand ACommand)
{
    FCommands[size_t(ACommand)]->setChecked(true);
}

void TDlgGprsColony::btnSendProtocolClick()
{
    // Nothing starts while busy, which also covers a menu item chosen during a run.
    if (!FClosable || FRunner.Running())
        return;
    if (FRows->CheckedRows().empty()) {
        ShowInfoBox(this, Text(QStringLiteral("Messages.NoItemChecked"), QStringLiteral("请选择终端！(使用选择框选择)")),
                    windowTitle());
        return;
    }
    // The status column and the left-out records of the previous command are cleared before the
    // new one starts.
    FRows->SetColumn(TColonyCardListModel::ColStatus, QString());
    FLeftOut.clear();
    FLeftOutSent.clear();
    size_t Checked = 0;
    // The search stops at the checked radio button. Its index is the command, as laid out in
    // BuildLayout.
    while (Checked < FCommands.size() && !FCommands[Checked]->isChecked())
        ++Checked;
    switch (TCommand(Checked)) {
    case TCommand::RegularSend: RegularSend(); break;
    case TCommand::CloneSend: CloneSend(); break;
    case TCommand::OpenScreen: SendPower(true); break;
    case TCommand::CloseScreen: SendPower(false); break;
    case TCommand::Timing: SendTime(); break;
    case TCommand::QueryStatus: QueryStatus(); break;
    }
}

void TDlgGprsColony::StartCommand(TColonyCommandRunner::TStepProvider ANext, int ACount)
{
    SetIdle(false);
    // QProgressBar shows a busy indicator when both ends of its range are 0. The upper end is
    // therefore at least 1: a count of 0 gives the range 0..1.
    FProgress->setRange(0, std::max(ACount, 1));
    FProgress->setValue(0);
    FRunner.Run(std::move(ANext));
}

void TDlgGprsColony::ReportLeftOut()
{
    // The list is taken and emptied in one step, so the next command starts from an empty list.
    const QStringList Sent = std::exchange(FLeftOutSent, {});
    FLeftOut.clear();
    TListMessage::WarnWithLines(this, windowTitle(), QString(), Sent, TListMessage::TOf::Items);
}

void TDlgGprsColony::AimAt(TMonitorInfo& AScreen, const TColonyCardInfo& ACard)
{
    TCommunicationParameter* Link = AScreen.CommunicationParameter();
    // The card's GPRS values are copied in and its ID becomes the modem ID. For an IP terminal the
    // ID is also used as the IP address, together with the card's port, and the link becomes UDP;
    // any other terminal uses GPRS.
    Link->GprsParameterInfo()->Assign(*ACard.GprsParameter);
    Link->GprsParameterInfo()->SetModemId(ACard.Id);
    if (ACard.IsIp) {
        Link->SetProtocolType(TProtocolType::Udp);
        Link->NetWorkParameterInfo()->SetIp(ACard.Id);
        Link->NetWorkParameterInfo()->SetPort(ACard.Port);
    } else {
        Link->SetProtocolType(TProtocolType::Gprs);
    }
}

std::unique_ptr<TLedFactory> TDlgGprsColony::CloneScreen(TLedFactory& AScreen)
{
    // Without a clone callback, or when the callback gives nothing, no clone is made and the
    // project is not marked as changed.
    if (!FScreens.Clone)
        return nullptr;
    std::unique_ptr<TLedFactory> Clone = FScreens.Clone(AScreen);
    if (!Clone)
        return nullptr;
    FProjectChanged = true;
    // Every clone uses a 20-second reply wait, whatever its source screen had.
    Clone->MonitorInfo()->CommunicationParameter()->SetDelay(KCloneDelaySeconds);
    return Clone;
}

std::optional<TColonyCommandRunner::TStep> TDlgGprsColony::BuildPostFiles(TLedFactory& AClone)
{
    TMonitorInfo* Monitor = AClone.MonitorInfo();
    // The card is found through the clone's name suffix, so every caller sets the suffix to the
    // card's ID before calling.
    const TColonyCardInfo* Card = FCards->FindCard(Monitor->NameSuffix());
    if (!Card)
        return std::nullopt;
    Monitor->CommunicationParameter()->GprsParameterInfo()->Assign(*Card->GprsParameter);
    Monitor->CommunicationParameter()->GprsParameterInfo()->SetModemId(Card->Id);
    // A board type the list no longer holds fails the terminal, naming it,
    // as a screen's send does, rather than going out as another board's.
    const QString BoardType = Monitor->ScanSetRefusal();
    if (!BoardType.isEmpty()) {
        SetRowStatus(Card->Id, TColonySendStatus::ScreenParamFail);
        ShowWarningBox(this,
                       GLanguageHandler()->GetTextFmt(KSection, QStringLiteral("Messages.TerminalLeftOut"),
                                                      QStringLiteral("终端 %s：%s"), {Card->Id, BoardType}),
                       windowTitle());
        return std::nullopt;
    }
    // The card model's record decides the word order of the binary files.
    const TCardModelInfo Record = GCardModelInfoHandler()->GetCardModelInfo(Card->Model, 1, 0);
    TBinaryFileBuildOptions Options;
    Options.ForUsbDisk = false;
    Options.BigEndianWords = Record.WordOrder != 0;
    const RCFBinaryFile Rcf(&AClone, Options);
    // Content larger than the card's capacity fails the terminal with a warning naming its ID, and
    // no step is built.
    if (Card->Capacity < Rcf.GetContentSize()) {
        const QString Warning = GLanguageHandler()->GetMessageFmt(
            QStringLiteral("Comm.ColonyCommandOutofCapacity"),
            QStringLiteral("执行命令失败，名称为%s的屏幕生成的数据大小超出了卡容量大小。"), {Card->Id});
        ShowWarningBox(this, Warning, windowTitle());
        return std::nullopt;
    }
    // The regions left out of the content are recorded here, and SetRowStatus reports them once
    // the terminal reports success.
    if (!Rcf.LeftOut().isEmpty())
        FLeftOut.insert(Card->Id, Rcf.LeftOut());
    SCFBinaryFile Scf(Monitor, 1);
    TColonyCommandRunner::TStep Step;
    Step.Id = Card->Id;
    Step.Scf = Scf.BuildBytes();
    // The step carries its own copy of the monitor, named after the card, so it does not depend on
    // the clone once FClones is cleared.
    auto Copy = std::make_shared<TMonitorInfo>();
    Copy->SetDrivesColorFilter(false);
    Copy->Assign(*Monitor);
    Copy->SetNameSuffix(Card->Id);
    Step.Screen = std::move(Copy);
    const QStringList& Names = Rcf.FileNames();
    const QByteArrayList& Buffers = Rcf.Buffers();
    // Names and buffers are paired by index up to the shorter of the two lists.
    for (int Index = 0; Index < Names.size() && Index < Buffers.size(); ++Index)
        Step.Files.push_back({Names[Index], Buffers[Index]});
    return Step;
}

void TDlgGprsColony::RegularSend()
{
    // Each checked row's own screen: a row whose terminal or screen is gone
    // is left out, the others keep their pairing.
    std::vector<std::pair<TColonyCardInfo*, TLedFactory*>> Pairs;
    bool AnyScreen = false;
    for (const int Row : FRows->CheckedRows()) {
        TLedFactory* Screen = FScreens.Find ? FScreens.Find(FRows->Cell(Row, TColonyCardListModel::ColScreenName)) : nullptr;
        // A checked row whose screen exists counts here even if its card is gone. The warning
        // below therefore appears only when no checked row has a screen.
        AnyScreen = AnyScreen || Screen;
        TColonyCardInfo* Card = FCards->FindCard(FRows->RowId(Row));
        if (Screen && Card)
            Pairs.emplace_back(Card, Screen);
    }
    if (!AnyScreen) {
        ShowWarningBox(this, GLanguageHandler()->GetMessage(QStringLiteral("Comm.PromptSelectColonyCommandItem"),
                                                            QStringLiteral("请选择需要执行命令的条目。")),
                       windowTitle());
        return;
    }
    auto Steps = std::make_shared<std::deque<TColonyCommandRunner::TStep>>();
    // Every step is built before anything is sent. A missing clone skips that terminal, but a
    // terminal whose files cannot be made, or any exception, ends the command before it starts.
    try {
        // The board types are listed again, so that one whose files went
        // away is refused by name.
        GSystemConfigHandler()->ScanSets().ReloadScanSetInfos();
        for (const auto& [Card, Screen] : Pairs) {
            std::unique_ptr<TLedFactory> Clone = CloneScreen(*Screen);
            if (!Clone)
                continue;
            Clone->MonitorInfo()->SetNameSuffix(Card->Id);
            AimAt(*Clone->MonitorInfo(), *Card);
            if (!Card->IsIp)
                Screen->MonitorInfo()->SetNameSuffix(Card->Id);
            std::optional<TColonyCommandRunner::TStep> Step = BuildPostFiles(*Clone);
            FClones.push_back(std::move(Clone));
            // A terminal whose files cannot be made ends the command before anything is sent.
            if (!Step) {
                FClones.clear();
                return;
            }
            Steps->push_back(std::move(*Step));
        }
    } catch (const std::exception& Error) {
        FClones.clear();
        ShowWarningBox(this, QString::fromUtf8(Error.what()), windowTitle());
        return;
    }
    const int Count = int(Steps->size());
    // The shared queue keeps the prebuilt steps alive inside the provider, and each call pops the
    // next one. The count is the number of steps actually built.
    StartCommand([Steps]() -> std::optional<TColonyCommandRunner::TStep> {
        if (Steps->empty())
            return std::nullopt;
        TColonyCommandRunner::TStep Step = std::move(Steps->front());
        Steps->pop_front();
        return Step;
    }, Count);
}

bool TDlgGprsColony::CheckCloneRegions(const TLedFactory& AScreen)
{
    const TProgramList* Programs = AScreen.Programs();
    // Each program may hold at most one region. That region must be text or a picture and must
    // cover exactly the program's client rectangle. For example, a region of 64x32 at (0,0) passes
    // on a 64x32 client area, while a 64x16 region fails.
    for (int P = 0; P < Programs->Count(); ++P) {
        const TProgramInfo* Program = Programs->GetItem(P);
        const TRegionList* Regions = Program->Regions();
        if (Regions->Count() > 1)
            return false;
        if (Regions->Count() == 0)
            continue;
        const TRegionInfo* Region = Regions->GetItem(0);
        if (Region->Type() != TRegionType::Text && Region->Type() != TRegionType::Picture)
            return false;
        const QRect Client = Program->GetClientRect();
        if (Region->GetX() != Client.x() || Region->GetY() != Client.y() || Region->GetWidth() != Client.width()
            || Region->GetHeight() != Client.height())
            return false;
    }
    return true;
}

void TDlgGprsColony::CloneSend()
{
    // The master is the screen named by the combo box's current text. An index of -1, or no find
    // callback, leaves no master.
    TLedFactory* Master = FScreens.Find && FCloneScreens->currentIndex() >= 0 ? FScreens.Find(FCloneScreens->currentText())
                                                                               : nullptr;
    if (!Master) {
        ShowWarningBox(this, GLanguageHandler()->GetMessage(QStringLiteral("Comm.PromptSelectColonyCommandItem"),
                                                            QStringLiteral("请选择需要执行命令的条目。")),
                       windowTitle());
        return;
    }
    if (!CheckCloneRegions(*Master)) {
        ShowWarningBox(this, GLanguageHandler()->GetMessage(
                                 QStringLiteral("Comm.PromptColonyCloneOnlyOneRegion"),
                                 QStringLiteral("在子屏自适应主屏模式下，只能创建一个图文区域或者一个字幕区域，而且区域大小必须为屏幕可用的最大尺寸。")),
                       windowTitle());
        return;
    }
    // The checked IDs are taken now, in row order. Each step looks its card up again when its turn
    // comes.
    auto Ids = std::make_shared<std::deque<QString>>();
    for (const QString& Id : CheckedIds())
        Ids->push_back(Id);
    const int Count = int(Ids->size());
    // The board types are listed again, so that each terminal's is found
    // where the list holds it now and one whose files went away is refused
    // by name.
    GSystemConfigHandler()->ScanSets().ReloadScanSetInfos();
    // Each terminal's files are made when its turn comes; a terminal that
    // is gone or whose files cannot be made (its board type gone among
    // them) ends the command.
    StartCommand([this, Master, Ids]() -> std::optional<TColonyCommandRunner::TStep> {
        // Each call drops the previous step's clone, so at most one clone is held at a time.
        FClones.clear();
        if (Ids->empty())
            return std::nullopt;
        const QString Id = Ids->front();
        Ids->pop_front();
        const TColonyCardInfo* Card = FCards->FindCard(Id);
        if (!Card)
            return std::nullopt;
        try {
            std::unique_ptr<TLedFactory> Clone = CloneScreen(*Master);
            if (!Clone)
                return std::nullopt;
            TMonitorInfo* Monitor = Clone->MonitorInfo();
            Monitor->SetNameSuffix(Id);
            AimAt(*Monitor, *Card);
            // The terminal's own board type, found by its name where the
            // list holds it now; one known by its place alone at its place.
            Monitor->TakeBoardType(Card->ScanSet, Card->ScanSetIndex);
            // Only a terminal that is not IP and is not the master's own terminal is resized, and
            // only if its stored size differs from the master's. Its regions are then refitted to
            // the new size.
            if (!Card->IsIp && Id != Master->MonitorInfo()->NameSuffix()
                && (Card->Width != Monitor->Width() || Card->Height != Monitor->Height())) {
                Monitor->SetWidth(Card->Width);
                Monitor->SetHeight(Card->Height);
                Clone->FitRegionsToScreen();
            }
            std::optional<TColonyCommandRunner::TStep> Step = BuildPostFiles(*Clone);
            FClones.push_back(std::move(Clone));
            return Step;
        } catch (const std::exception& Error) {
            ShowWarningBox(this, QString::fromUtf8(Error.what()), windowTitle());
            return std::nullopt;
        }
    }, Count);
}

void TDlgGprsColony::SendPower(bool AOn)
{
    // The same screen-on command switches the screens on or off, depending on the open-screen
    // value set on each step's monitor.
    SendToChecked(TCardCommand::ScreenOn, [AOn](TMonitorInfo& AScreen) { AScreen.DisplayInfo()->SetOpenScreen(AOn); });
}

void TDlgGprsColony::SendTime()
{
    // The time is read as each step is built, that is, just before that terminal's turn, not when
    // the command was clicked.
    SendToChecked(TCardCommand::SendDateTime,
                  [](TMonitorInfo& AScreen) { AScreen.DisplayInfo()->SetTiming(QDateTime::currentDateTime()); });
}

void TDlgGprsColony::SendToChecked(TCardCommand ACommand, const std::function<void(TMonitorInfo&)>& APrepare)
{
    const QStringList Ids = CheckedIds();
    auto Queue = std::make_shared<std::deque<QString>>(Ids.begin(), Ids.end());
    // Each step takes the next checked terminal that still exists when the
    // previous one has reported.
    StartCommand([this, Queue, ACommand, APrepare]() -> std::optional<TColonyCommandRunner::TStep> {
        while (!Queue->empty()) {
            const QString Id = Queue->front();
            Queue->pop_front();
            const TColonyCardInfo* Card = FCards->FindCard(Id);
            if (!Card)
                continue;
            TColonyCommandRunner::TStep Step;
            Step.Id = Id;
            Step.Request = CardRequest::OnScreen{ACommand};
            // Each step sends from a fresh monitor carrying only the prepared value and the
            // terminal's link, not from a project screen.
            Step.Screen = std::make_shared<TMonitorInfo>();
            Step.Screen->SetNameSuffix(Id);
            APrepare(*Step.Screen);
            AimAt(*Step.Screen, *Card);
            return Step;
        }
        return std::nullopt;
    }, int(Ids.size()));
}

void TDlgGprsColony::QueryStatus()
{
    // FCurrentRow is the provider's cursor through the rows, and it restarts at the top for each
    // query. The online column is cleared so that only the rows answered in this run show a state.
    FCurrentRow = 0;
    FRows->SetColumn(TColonyCardListModel::ColOnline, QString());
    // Each step finds the next checked row when the previous one has reported.
    StartCommand([this]() -> std::optional<TColonyCommandRunner::TStep> {
        for (; FCurrentRow < FRows->rowCount(); ++FCurrentRow) {
            if (!FRows->IsChecked(FCurrentRow))
                continue;
            TColonyCardInfo* Card = FCards->FindCard(FRows->RowId(FCurrentRow));
            if (!Card)
                continue;
            // The cursor moves past the row being returned, so the next call starts at the row
            // after it.
            const int Row = FCurrentRow++;
            TColonyCommandRunner::TStep Step;
            Step.Id = FRows->RowId(Row);
            Card->GprsParameter->SetModemId(Card->Id);
            if (Card->IsIp) {
                // An IP terminal's network values are created when first needed and filled from
                // its ID and port. The request gets its own copy.
                if (!Card->NetworkParameter)
                    Card->NetworkParameter = std::make_unique<TNetWorkParameterInfo>();
                Card->NetworkParameter->SetIp(Card->Id);
                Card->NetworkParameter->SetPort(Card->Port);
                auto Link = std::make_shared<TNetWorkParameterInfo>();
                Link->Assign(*Card->NetworkParameter);
                Step.Request = CardRequest::QueryCardByLink{TProtocolType::Udp, Link, QString()};
            } else {
                // For a GPRS terminal the global settings are written into the card's own
                // parameters. The request gets a clone of them.
                const GprsColonySettingsInfo* Settings = GetGprsColonySettings();
                TGprsParameterInfo* Gprs = Card->GprsParameter.get();
                Gprs->SetIp(Settings->Ip);
                Gprs->SetPort(Settings->Port);
                Gprs->SetAccount(Settings->Account);
                Gprs->SetPassword(Settings->Password);
                Gprs->SetEnableAuth(Settings->EnableAuthen);
                Step.Request = CardRequest::QueryGprsCard{std::shared_ptr<TGprsParameterInfo>(Gprs->Clone())};
            }
            return Step;
        }
        return std::nullopt;
    }, int(FRows->CheckedRows().size()));
}

void TDlgGprsColony::CommandStepCompleted(const QString& AId, TCardCommand ACommand, const TProtocolResultPtr& AResult)
{
    // Only the two query commands carry a status reply. The results of other commands are shown
    // through the Status signal.
    if (ACommand != TCardCommand::QueryCardByLink && ACommand != TCardCommand::QueryGprsCard)
        return;
    const int Row = FRows->RowOf(AId);
    TColonyCardInfo* Card = FCards->FindCard(AId);
    bool Online = AResult->Succeeded() && Card;
    if (Online) {
        // The reply goes into a scratch copy first: a reply with a value
        // that is not a number changes nothing and counts as a failure.
        TColonyCardInfo Scratch;
        // The scratch copy starts from the card's current values, so the card itself changes only
        // once the whole reply has been parsed.
        CopyStatusFields(*Card, Scratch);
        try {
            Scratch.ParseStatusText(ProtocolHelper::BytesToString(AResult->ReplyData));
            CopyStatusFields(Scratch, *Card);
            UpdateCardRow(Row, *Card);
        } catch (const std::exception&) {
            Online = false;
            // A reply that cannot be parsed marks the row offline in both the status and the
            // online column.
            FRows->SetCell(Row, TColonyCardListModel::ColStatus, StatusText(TColonySendStatus::Offline));
        }
    }
    FRows->SetCell(Row, TColonyCardListModel::ColOnline,
                   Online ? Text(QStringLiteral("Messages.StatusOnline"), QStringLiteral("在线"))
                          : Text(QStringLiteral("Messages.StatusOffline"), QStringLiteral("不在线")));
}
