#include "ui/mainwindow/projecttree.h"

#include "common/core/common.h"
#include "common/text/languagehandler.h"
#include "common/core/ledexception.h"
#include "common/core/messageboxes.h"
#include "common/text/textformat.h"
#include "model/colony/colonyconfigfiles.h"
#include "model/screen/cardmodelinfo.h"
#include "model/screen/ledfactory.h"
#include "model/screen/ledfactorylist.h"
#include "model/screen/monitorinfo.h"
#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "model/project/projectdocument.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regioninfo.h"
#include "model/regions/regionlist.h"
#include "model/regions/regiontype.h"

#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QSet>
#include <exception>

namespace
{

const QString KFormClass = QStringLiteral("TMainForm");
constexpr int KDataRole = Qt::UserRole;

// Image index per region type code 0..7.
constexpr int KRegionImages[RegionTypeCount] = {4, 3, 6, 7, 5, 8, 9, 10};

struct TRegionNameText
{
    const char* Key;
    const char* Default;
};

const TRegionNameText KRegionNames[RegionTypeCount] = {
    {"Messages.RegionNameText", "字幕%d"},       {"Messages.RegionNamePicture", "图文%d"},
    {"Messages.RegionNameClock", "时钟%d"},      {"Messages.RegionNameWatch", "表盘%d"},
    {"Messages.RegionNameFlashText", "炫动字%d"}, {"Messages.RegionNameTiming", "计时%d"},
    {"Messages.RegionNameTemperature", "温度%d"}, {"Messages.RegionNameVariant", "变量区域%d"},
};

// The texts of the children of AParent (the top-level nodes of ATree when null).
QSet<QString> SiblingTexts(const QTreeWidget* ATree, const QTreeWidgetItem* AParent)
{
    QSet<QString> Result;
    const int Count = AParent ? AParent->childCount() : ATree->topLevelItemCount();
    for (int I = 0; I < Count; ++I)
        Result.insert((AParent ? AParent->child(I) : ATree->topLevelItem(I))->text(0));
    return Result;
}

// AFormat with ANumber; a format that takes no number (or does not format)
// gets the number appended.
QString FormatNumbered(const QString& AFormat, int ANumber)
{
    QString First;
    QString Second;
    if (TryFormatText(AFormat, {ANumber}, First) && TryFormatText(AFormat, {ANumber + 1}, Second) && First != Second)
        return First;
    return AFormat + QString::number(ANumber);
}

QString ErrorText(const std::exception& AError)
{
    if (const auto* Led = dynamic_cast<const ELedException*>(&AError))
        return Led->Message();
    return QString::fromUtf8(AError.what());
}

} // namespace

TProjectTree::TProjectTree(QWidget* AParent)
    : QTreeWidget(AParent)
{
    setColumnCount(1);
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    // Programs and regions are dragged within their level; the drop itself
    // is ours (DropNode), so the model's order follows the tree.
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);

    // The menu's items are named after their components; the main window's
    // translation gives them their texts.
    FMenu = new QMenu(this);
    FMenu->setObjectName(QStringLiteral("PopupMenuProgramList"));
    FActMoveUp = FMenu->addAction(QStringLiteral("上移"));
    FActMoveUp->setObjectName(QStringLiteral("mnuTreeProgramListMoveUp"));
    connect(FActMoveUp, &QAction::triggered, this, [this] { MoveNodeUp(); });
    FActMoveDown = FMenu->addAction(QStringLiteral("下移"));
    FActMoveDown->setObjectName(QStringLiteral("mnuTreeProgramListMoveDown"));
    connect(FActMoveDown, &QAction::triggered, this, [this] { MoveNodeDown(); });
    FActDelete = FMenu->addAction(QStringLiteral("删除"));
    FActDelete->setObjectName(QStringLiteral("mnuTreeProgramListDelete"));
    connect(FActDelete, &QAction::triggered, this, [this] { DeleteNode(); });
    FMenu->addSeparator();
    FActCopy = FMenu->addAction(QStringLiteral("复制"));
    FActCopy->setObjectName(QStringLiteral("mnuTreeProgramListCopy"));
    connect(FActCopy, &QAction::triggered, this, [this] { CopyNode(); });
    FActPaste = FMenu->addAction(QStringLiteral("粘贴"));
    FActPaste->setObjectName(QStringLiteral("mnuTreeProgramListPaste"));
    connect(FActPaste, &QAction::triggered, this, [this] { PasteNode(); });
    FMenu->addSeparator();
    FActExpand = FMenu->addAction(QStringLiteral("展开"));
    FActExpand->setObjectName(QStringLiteral("mnuTreeProgramListExpand"));
    connect(FActExpand, &QAction::triggered, this, [this] {
        if (QTreeWidgetItem* Node = currentItem())
            Node->setExpanded(true);
    });
    FActCollapse = FMenu->addAction(QStringLiteral("收起"));
    FActCollapse->setObjectName(QStringLiteral("mnuTreeProgramListCollapse"));
    connect(FActCollapse, &QAction::triggered, this, [this] {
        if (QTreeWidgetItem* Node = currentItem())
            Node->setExpanded(false);
    });
    FActRename = FMenu->addAction(QStringLiteral("重命名"));
    FActRename->setObjectName(QStringLiteral("mnuTreeProgramListRename"));
    connect(FActRename, &QAction::triggered, this, [this] { StartRename(); });
    FActCloneScreen = FMenu->addAction(QStringLiteral("克隆屏幕"));
    FActCloneScreen->setObjectName(QStringLiteral("mnuCopyLedFactory"));
    connect(FActCloneScreen, &QAction::triggered, this, [this] { CloneCurrentScreen(); });

    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* ACurrent, QTreeWidgetItem*) { CurrentNodeChanged(ACurrent); });
    connect(this, &QTreeWidget::itemChanged, this, &TProjectTree::NodeTextChanged);
}

TProjectTree::~TProjectTree()
{
    if (FNotifier)
        FNotifier->Unsubscribe(FSubscription);
    // The model may outlive the tree: no callback may reach it afterwards.
    if (FScreens) {
        for (TLedFactory* Screen : *FScreens)
            for (TProgramInfo* Program : *Screen->Programs())
                for (TRegionInfo* Region : *Program->Regions()) {
                    Region->SetOnSelect({});
                    Region->SetOnDblClick({});
                }
    }
}

void TProjectTree::SetDocument(TProjectDocument* ADocument)
{
    if (FNotifier)
        FNotifier->Unsubscribe(FSubscription);
    FDocument = ADocument;
    FNotifier = ADocument ? &ADocument->Notifier() : nullptr;
    FScreens = ADocument ? &ADocument->Screens() : nullptr;
    FSubscription = 0;
    if (FNotifier)
        FSubscription = FNotifier->Subscribe([this](const TChangeEvent& AEvent) { ProjectChanged(AEvent); });
    Rebuild();
}

void TProjectTree::ProjectChanged(const TChangeEvent& AEvent)
{
    if (!AEvent.Has(TChangedProperty::Name))
        return;
    if (const TLedFactory* Screen = AEvent.As<TLedFactory>()) {
        if (QTreeWidgetItem* Node = NodeOfScreen(Screen))
            SetNodeText(Node, Screen->MonitorInfo()->Name());
    } else if (const TProgramInfo* Program = AEvent.As<TProgramInfo>()) {
        if (QTreeWidgetItem* Node = NodeOfProgram(Program))
            SetNodeText(Node, Program->Name());
    } else if (const TRegionInfo* Region = AEvent.As<TRegionInfo>()) {
        if (QTreeWidgetItem* Node = NodeOfRegion(Region))
            SetNodeText(Node, Region->BaseInfo()->Name());
    }
}

// Building ----------------------------------------------------------------------

void TProjectTree::Rebuild()
{
    FUpdating = true;
    clear();
    FCopySource = nullptr;
    FCurrentScreen = nullptr;
    if (FScreens) {
        int Counter = 0;
        for (TLedFactory* Screen : *FScreens)
            AddScreenNodes(Screen, Counter);
    }
    FUpdating = false;
}

QTreeWidgetItem* TProjectTree::AddScreenNodes(TLedFactory* AScreen, int& ACounter)
{
    const bool WasUpdating = FUpdating;
    FUpdating = true;
    auto* Node = new QTreeWidgetItem(this);
    Node->setText(0, AScreen->MonitorInfo()->Name());
    Node->setIcon(0, NodeIcon(ImageScreen));
    // Screens are not dragged; nothing is dropped into a node.
    Node->setFlags((Node->flags() | Qt::ItemIsEditable) & ~(Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled));
    Node->setData(0, KDataRole, ++ACounter);
    int ProgramCounter = 0;
    for (TProgramInfo* Program : *AScreen->Programs())
        AddProgramNode(Node, Program, ProgramCounter);
    FUpdating = WasUpdating;
    return Node;
}

QTreeWidgetItem* TProjectTree::AddProgramNode(QTreeWidgetItem* AScreenNode, TProgramInfo* AProgram, int& ACounter)
{
    const bool WasUpdating = FUpdating;
    FUpdating = true;
    auto* Node = new QTreeWidgetItem(AScreenNode);
    Node->setText(0, AProgram->Name());
    Node->setIcon(0, NodeIcon(ImageProgram));
    Node->setFlags((Node->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled) & ~Qt::ItemIsDropEnabled);
    Node->setData(0, KDataRole, ++ACounter);
    int RegionCounter = 0;
    for (TRegionInfo* Region : *AProgram->Regions())
        AddRegionNode(Node, Region, RegionCounter);
    FUpdating = WasUpdating;
    return Node;
}

QTreeWidgetItem* TProjectTree::AddRegionNode(QTreeWidgetItem* AProgramNode, TRegionInfo* ARegion, int& ACounter)
{
    const bool WasUpdating = FUpdating;
    FUpdating = true;
    auto* Node = new QTreeWidgetItem(AProgramNode);
    Node->setText(0, ARegion->BaseInfo()->Name());
    Node->setIcon(0, NodeIcon(GetRegionImageIndex(int(ARegion->Type()))));
    Node->setFlags((Node->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled) & ~Qt::ItemIsDropEnabled);
    Node->setData(0, KDataRole, ++ACounter);
    HookRegion(ARegion);
    FUpdating = WasUpdating;
    return Node;
}

void TProjectTree::HookRegion(TRegionInfo* ARegion)
{
    // The region's control is selected on the canvas (a click or a double
    // click): the region's node is selected.
    ARegion->SetOnSelect([this](TRegionInfo* ARegionSelected, bool AValue) {
        if (AValue && ARegionSelected)
            SelectNode(NodeOfRegion(ARegionSelected));
    });
    // A double click on it selects the node too and opens the region's content.
    ARegion->SetOnDblClick([this](TRegionInfo* ARegionClicked) {
        SelectNode(NodeOfRegion(ARegionClicked));
        Q_EMIT RegionDoubleClicked(ARegionClicked);
    });
}

// Nodes and the model -------------------------------------------------------------

int TProjectTree::GetNodeLevel(const QTreeWidgetItem* ANode)
{
    int Level = 0;
    for (const QTreeWidgetItem* Node = ANode; Node; Node = Node->parent())
        ++Level;
    return Level;
}

int TProjectTree::NodeData(const QTreeWidgetItem* ANode)
{
    return ANode ? ANode->data(0, KDataRole).toInt() : 0;
}

int TProjectTree::GetRegionImageIndex(int ARegionType)
{
    return IsKnownRegionType(ARegionType) ? KRegionImages[ARegionType] : KRegionImages[0];
}

TLedFactory* TProjectTree::ScreenOfNode(const QTreeWidgetItem* ANode) const
{
    if (!ANode || !FScreens)
        return nullptr;
    while (ANode->parent())
        ANode = ANode->parent();
    const int Index = NodeData(ANode) - 1;
    return Index >= 0 && Index < FScreens->Count() ? FScreens->GetItem(Index) : nullptr;
}

TProgramInfo* TProjectTree::ProgramOfNode(const QTreeWidgetItem* ANode) const
{
    const int Level = GetNodeLevel(ANode);
    if (Level < LevelProgram)
        return nullptr;
    const QTreeWidgetItem* Node = Level == LevelRegion ? ANode->parent() : ANode;
    TLedFactory* Screen = ScreenOfNode(Node);
    const int Index = NodeData(Node) - 1;
    if (!Screen || Index < 0 || Index >= Screen->Programs()->Count())
        return nullptr;
    return Screen->Programs()->GetItem(Index);
}

TRegionInfo* TProjectTree::RegionOfNode(const QTreeWidgetItem* ANode) const
{
    if (GetNodeLevel(ANode) != LevelRegion)
        return nullptr;
    TProgramInfo* Program = ProgramOfNode(ANode);
    const int Index = NodeData(ANode) - 1;
    if (!Program || Index < 0 || Index >= Program->Regions()->Count())
        return nullptr;
    return Program->Regions()->GetItem(Index);
}

QTreeWidgetItem* TProjectTree::NodeOfScreen(const TLedFactory* AScreen) const
{
    for (int I = 0; I < topLevelItemCount(); ++I)
        if (ScreenOfNode(topLevelItem(I)) == AScreen)
            return topLevelItem(I);
    return nullptr;
}

QTreeWidgetItem* TProjectTree::NodeOfProgram(const TProgramInfo* AProgram) const
{
    for (int I = 0; I < topLevelItemCount(); ++I) {
        QTreeWidgetItem* ScreenNode = topLevelItem(I);
        for (int J = 0; J < ScreenNode->childCount(); ++J)
            if (ProgramOfNode(ScreenNode->child(J)) == AProgram)
                return ScreenNode->child(J);
    }
    return nullptr;
}

QTreeWidgetItem* TProjectTree::NodeOfRegion(const TRegionInfo* ARegion) const
{
    for (int I = 0; I < topLevelItemCount(); ++I) {
        QTreeWidgetItem* ScreenNode = topLevelItem(I);
        for (int J = 0; J < ScreenNode->childCount(); ++J) {
            QTreeWidgetItem* ProgramNode = ScreenNode->child(J);
            for (int K = 0; K < ProgramNode->childCount(); ++K)
                if (RegionOfNode(ProgramNode->child(K)) == ARegion)
                    return ProgramNode->child(K);
        }
    }
    return nullptr;
}

void TProjectTree::SelectNode(QTreeWidgetItem* ANode)
{
    if (!ANode)
        return;
    show();
    setFocus();
    // The view may have made a node current on its own while it was added
    // (no change signal then): the selection handlers run all the same.
    if (currentItem() == ANode)
        CurrentNodeChanged(ANode);
    else
        setCurrentItem(ANode);
}

QStringList TProjectTree::GetScreenNames() const
{
    QStringList Names;
    for (int I = 0; I < topLevelItemCount(); ++I)
        Names.append(topLevelItem(I)->text(0));
    return Names;
}

TLedFactory* TProjectTree::FindScreenByName(const QString& AName) const
{
    if (!FScreens)
        return nullptr;
    for (TLedFactory* Screen : *FScreens)
        if (Screen->MonitorInfo()->Name() == AName)
            return Screen;
    return nullptr;
}

void TProjectTree::CurrentNodeChanged(QTreeWidgetItem* ACurrent)
{
    if (FUpdating)
        return;
    TLedFactory* Screen = ScreenOfNode(ACurrent);
    switch (GetNodeLevel(ACurrent)) {
    case LevelScreen:
        if (Screen)
            FCurrentScreen = Screen;
        Q_EMIT ScreenSelected(Screen);
        break;
    case LevelProgram: {
        TProgramInfo* Program = ProgramOfNode(ACurrent);
        if (Screen && Program) {
            FCurrentScreen = Screen;
            Screen->SetCurrentProgramIndex(NodeData(ACurrent) - 1);
        }
        Q_EMIT ProgramSelected(Screen, Program);
        break;
    }
    case LevelRegion: {
        TProgramInfo* Program = ProgramOfNode(ACurrent);
        TRegionInfo* Region = RegionOfNode(ACurrent);
        if (Screen && Program && Region) {
            FCurrentScreen = Screen;
            Screen->SetCurrentProgramIndex(NodeData(ACurrent->parent()) - 1);
            Program->Regions()->SelectRegion(NodeData(ACurrent) - 1);
        }
        Q_EMIT RegionSelected(Screen, Program, Region);
        break;
    }
    default:
        Q_EMIT ScreenSelected(nullptr);
        break;
    }
}

// Names ------------------------------------------------------------------------------

QString TProjectTree::MakeUniqueName(const QString& AFormat, int AFirstNumber, const QTreeWidgetItem* AParent) const
{
    const QSet<QString> Taken = SiblingTexts(this, AParent);
    QString Name = FormatNumbered(AFormat, AFirstNumber);
    // Distinct numbers give distinct names, so one of the first Count + 1
    // numbers is free.
    for (int Number = 1; Taken.contains(Name) && Number <= Taken.size() + 1; ++Number)
        Name = FormatNumbered(AFormat, Number);
    return Name;
}

QString TProjectTree::NumberedName(const QString& AFormat, int ANumber)
{
    return FormatNumbered(AFormat, ANumber);
}

QString TProjectTree::MakeCopyName(const QString& AName, const QTreeWidgetItem* AParent) const
{
    const QSet<QString> Taken = SiblingTexts(this, AParent);
    const QString Prefix = Text(QStringLiteral("Messages.CloneAddText"), QStringLiteral("复件"));
    QString Name = Prefix + QLatin1Char(' ') + AName;
    for (int Number = 2; Taken.contains(Name); ++Number)
        Name = Prefix + QStringLiteral(" (") + QString::number(Number) + QStringLiteral(") ") + AName;
    return Name;
}

QString TProjectTree::MakeRegionName(int ARegionType, const QTreeWidgetItem* AProgramNode) const
{
    const QString Format =
        IsKnownRegionType(ARegionType)
            ? Text(QString::fromLatin1(KRegionNames[ARegionType].Key), QString::fromUtf8(KRegionNames[ARegionType].Default))
            : Text(QStringLiteral("Messages.RegionNameDefault"), QStringLiteral("区域%d"));
    int SameType = 0;
    if (AProgramNode) {
        const int Image = GetRegionImageIndex(ARegionType);
        for (int I = 0; I < AProgramNode->childCount(); ++I) {
            const TRegionInfo* Region = RegionOfNode(AProgramNode->child(I));
            if (Region && GetRegionImageIndex(int(Region->Type())) == Image)
                ++SameType;
        }
    }
    return MakeUniqueName(Format, SameType + 1, AProgramNode);
}

// Renaming ----------------------------------------------------------------------------

QString TProjectTree::ModelName(const QTreeWidgetItem* ANode) const
{
    switch (GetNodeLevel(ANode)) {
    case LevelScreen:
        if (TLedFactory* Screen = ScreenOfNode(ANode))
            return Screen->MonitorInfo()->Name();
        break;
    case LevelProgram:
        if (TProgramInfo* Program = ProgramOfNode(ANode))
            return Program->Name();
        break;
    case LevelRegion:
        if (TRegionInfo* Region = RegionOfNode(ANode))
            return Region->BaseInfo()->Name();
        break;
    }
    return ANode ? ANode->text(0) : QString();
}

void TProjectTree::SetNodeText(QTreeWidgetItem* ANode, const QString& AText)
{
    const bool WasUpdating = FUpdating;
    FUpdating = true;
    ANode->setText(0, AText);
    FUpdating = WasUpdating;
}

void TProjectTree::NodeTextChanged(QTreeWidgetItem* ANode, int AColumn)
{
    if (FUpdating || AColumn != 0)
        return;
    RenameNode(ANode, ANode->text(0));
}

bool TProjectTree::RenameNode(QTreeWidgetItem* ANode, const QString& ANewText)
{
    if (!ANode)
        return false;
    if (!CanEdit()) {
        SetNodeText(ANode, ModelName(ANode));
        return false;
    }
    const QString OldName = ModelName(ANode);
    bool Stored = false;
    if (!ANewText.isEmpty() && ANewText != OldName) {
        switch (GetNodeLevel(ANode)) {
        case LevelScreen: {
            bool Repeated = false;
            for (int I = 0; I < topLevelItemCount(); ++I)
                if (topLevelItem(I) != ANode && topLevelItem(I)->text(0) == ANewText)
                    Repeated = true;
            if (Repeated) {
                SetNodeText(ANode, OldName);
                Warn(QStringLiteral("ScreenNameRepeat"), QStringLiteral("屏幕名称不允许重复!"));
                return false;
            }
            TLedFactory* Screen = ScreenOfNode(ANode);
            if (!Screen)
                break;
            // A screen that is a card of the GPRS group file is renamed there
            // first; the project is then saved, so that both keep one name.
            // When the group file cannot take the new name, neither does the
            // screen.
            TColonyConfigFiles* Colony = GColonyConfigFiles();
            const bool ColonyCard = Colony->IsColonyCardName(OldName);
            if (ColonyCard && !Colony->RenameColonyCard(OldName, ANewText)) {
                SetNodeText(ANode, OldName);
                Warn(QStringLiteral("Messages.RenameColonyCardFail"),
                     QStringLiteral("无法在GPRS集群文件中重命名该屏幕，屏幕名称未更改。"));
                return false;
            }
            Screen->MonitorInfo()->SetName(ANewText);
            Stored = true;
            if (ColonyCard && FOnColonyCardRenamed)
                FOnColonyCardRenamed();
            break;
        }
        case LevelProgram:
            if (TProgramInfo* Program = ProgramOfNode(ANode)) {
                Program->SetName(ANewText);
                Stored = true;
            }
            break;
        case LevelRegion:
            if (TRegionInfo* Region = RegionOfNode(ANode)) {
                Region->SetName(ANewText);
                Stored = true;
            }
            break;
        }
    }
    SetNodeText(ANode, ModelName(ANode));
    return Stored;
}

bool TProjectTree::CanEdit() const
{
    return !FCanEdit || FCanEdit();
}

void TProjectTree::StartRename()
{
    QTreeWidgetItem* Node = currentItem();
    if (!Node) {
        Warn(QStringLiteral("AskToSelectOneTreeNode"), QStringLiteral("请选择一个节点！"));
        return;
    }
    editItem(Node, 0);
}

// Deleting -------------------------------------------------------------------------------

bool TProjectTree::DeleteNode(QTreeWidgetItem* ANode, bool AAsk)
{
    QTreeWidgetItem* Node = ANode ? ANode : currentItem();
    if (!Node || !FScreens || !CanEdit())
        return false;
    const int Level = GetNodeLevel(Node);
    if (Level == LevelScreen && FScreens->Count() <= 1) {
        Warn(QStringLiteral("Messages.WarnOnDeleteOneMonitor"), QStringLiteral("不能删除，工程必须至少存在一个屏幕！"));
        return false;
    }
    if (AAsk && ShowQuestionBox(this, Text(QStringLiteral("Messages.ConfDeleteProgramListNode"), QStringLiteral("确认要删除吗？")),
                                Caption()) != idYes)
        return false;

    TLedFactory* Screen = ScreenOfNode(Node);
    TProgramInfo* Program = ProgramOfNode(Node);
    TRegionInfo* Region = RegionOfNode(Node);
    const int Data = NodeData(Node);
    Q_EMIT NodeDeleting(Level, Screen, Program, Region);

    FUpdating = true;
    switch (Level) {
    case LevelScreen:
        if (Screen) {
            if (FCurrentScreen == Screen)
                FCurrentScreen = nullptr;
            FScreens->Delete(Data - 1);
        }
        break;
    case LevelProgram:
        if (Screen && Program)
            Screen->Programs()->Delete(Data - 1);
        break;
    case LevelRegion:
        if (Program && Region)
            Program->Regions()->Delete(Data - 1);
        break;
    }

    // The later siblings move up one place in the model's list.
    QTreeWidgetItem* Parent = Node->parent();
    const int Count = Parent ? Parent->childCount() : topLevelItemCount();
    for (int I = 0; I < Count; ++I) {
        QTreeWidgetItem* Sibling = Parent ? Parent->child(I) : topLevelItem(I);
        if (NodeData(Sibling) > Data)
            Sibling->setData(0, KDataRole, NodeData(Sibling) - 1);
    }
    Node->setData(0, KDataRole, 0);
    // The copy source goes with the node, also when it lies below it.
    for (QTreeWidgetItem* Item = FCopySource; Item; Item = Item->parent())
        if (Item == Node) {
            FCopySource = nullptr;
            break;
        }
    const int Position = Parent ? Parent->indexOfChild(Node) : indexOfTopLevelItem(Node);
    delete Node;
    FUpdating = false;

    if (Parent && Parent->childCount() > 0)
        setCurrentItem(Parent->child(qMin(Position, Parent->childCount() - 1)));
    else if (Parent)
        setCurrentItem(Parent);
    else
        CurrentNodeChanged(currentItem());
    return true;
}

// Moving ------------------------------------------------------------------------------------

bool TProjectTree::MoveNodeUp(QTreeWidgetItem* ANode)
{
    return MoveNode(ANode, -1);
}

bool TProjectTree::MoveNodeDown(QTreeWidgetItem* ANode)
{
    return MoveNode(ANode, 1);
}

bool TProjectTree::MoveNode(QTreeWidgetItem* ANode, int ADelta)
{
    if (!CanEdit())
        return false;
    QTreeWidgetItem* Node = ANode ? ANode : currentItem();
    if (!Node) {
        Warn(QStringLiteral("Messages.AskToSelectOneTreeNode"), QStringLiteral("请选择一个节点！"));
        return false;
    }
    QTreeWidgetItem* Parent = Node->parent();
    const int Count = Parent ? Parent->childCount() : topLevelItemCount();
    const int From = Parent ? Parent->indexOfChild(Node) : indexOfTopLevelItem(Node);
    const int To = From + ADelta;
    if (To < 0 || To >= Count)
        return false;
    QTreeWidgetItem* Other = Parent ? Parent->child(To) : topLevelItem(To);
    const int DataA = NodeData(Node);
    const int DataB = NodeData(Other);

    // The model's list changes with the tree, so the tree always shows the
    // order the card plays and the project stores.
    if (DataA > 0 && DataB > 0) {
        switch (GetNodeLevel(Node)) {
        case LevelScreen:
            FScreens->Exchange(DataA - 1, DataB - 1);
            FScreens->ChangeTarget().Announce(TChangedProperty::Children);
            break;
        case LevelProgram:
            if (TLedFactory* Screen = ScreenOfNode(Node)) {
                Screen->Programs()->Exchange(DataA - 1, DataB - 1);
                Screen->Programs()->ChangeTarget().Announce(TChangedProperty::Children);
            }
            break;
        case LevelRegion:
            if (TProgramInfo* Program = ProgramOfNode(Node)) {
                Program->Regions()->Exchange(DataA - 1, DataB - 1);
                Program->Regions()->ChangeTarget().Announce(TChangedProperty::Children);
            }
            break;
        }
        Node->setData(0, KDataRole, DataB);
        Other->setData(0, KDataRole, DataA);
    }

    const bool WasCurrent = currentItem() == Node;
    const bool Expanded = Node->isExpanded();
    FUpdating = true;
    if (Parent) {
        Parent->takeChild(From);
        Parent->insertChild(To, Node);
    } else {
        takeTopLevelItem(From);
        insertTopLevelItem(To, Node);
    }
    Node->setExpanded(Expanded);
    FUpdating = false;
    if (WasCurrent) {
        setCurrentItem(Node);
        // The model's current program follows the node's new index.
        CurrentNodeChanged(Node);
    }
    return true;
}

// Dragging ------------------------------------------------------------------------------------

bool TProjectTree::CanDragOver(const QTreeWidgetItem* ADragged, const QTreeWidgetItem* ATarget)
{
    if (!ADragged || !ATarget || !ADragged->parent())
        return false;
    const int Level = GetNodeLevel(ADragged);
    const int TargetLevel = GetNodeLevel(ATarget);
    return (TargetLevel == Level - 1 && ATarget != ADragged->parent()) || (TargetLevel == Level && ATarget != ADragged);
}

bool TProjectTree::DropNode(QTreeWidgetItem* ADragged, QTreeWidgetItem* ATarget)
{
    if (!ADragged || !ATarget || ADragged == ATarget || !ADragged->parent() ||
        GetNodeLevel(ADragged) != GetNodeLevel(ATarget) || ADragged->parent() != ATarget->parent())
        return false;
    QTreeWidgetItem* Parent = ADragged->parent();
    const int From = Parent->indexOfChild(ADragged);
    const int Before = Parent->indexOfChild(ATarget);
    // Step by step through the neighbours, so the model's list and the node
    // data change exactly as with the move commands.
    const int To = From < Before ? Before - 1 : Before;
    bool Moved = false;
    for (int Index = From; Index < To; ++Index)
        Moved = MoveNode(ADragged, 1) || Moved;
    for (int Index = From; Index > To; --Index)
        Moved = MoveNode(ADragged, -1) || Moved;
    return Moved;
}

void TProjectTree::dragEnterEvent(QDragEnterEvent* AEvent)
{
    if (AEvent->source() == this && currentItem() && currentItem()->parent())
        AEvent->acceptProposedAction();
    else
        AEvent->ignore();
}

void TProjectTree::dragMoveEvent(QDragMoveEvent* AEvent)
{
    QTreeWidgetItem* Target = itemAt(AEvent->position().toPoint());
    if (AEvent->source() == this && CanDragOver(currentItem(), Target))
        AEvent->acceptProposedAction();
    else
        AEvent->ignore();
}

void TProjectTree::dropEvent(QDropEvent* AEvent)
{
    QTreeWidgetItem* Dragged = currentItem();
    QTreeWidgetItem* Target = itemAt(AEvent->position().toPoint());
    if (AEvent->source() == this)
        DropNode(Dragged, Target);
    // The tree's own move never runs: the nodes were moved above.
    AEvent->setDropAction(Qt::IgnoreAction);
    AEvent->accept();
}

// Copying and pasting --------------------------------------------------------------------------

void TProjectTree::CopyNode(QTreeWidgetItem* ANode)
{
    QTreeWidgetItem* Node = ANode ? ANode : currentItem();
    if (Node && Node->parent())
        FCopySource = Node;
}

QTreeWidgetItem* TProjectTree::PasteNode(QTreeWidgetItem* ATarget)
{
    QTreeWidgetItem* Target = ATarget ? ATarget : currentItem();
    if (!FCopySource || !Target || !CanEdit())
        return nullptr;
    if (FOnBeforePaste)
        FOnBeforePaste();
    try {
        return GetNodeLevel(FCopySource) == LevelRegion ? PasteRegion(Target) : PasteProgram(Target);
    } catch (const std::exception& Error) {
        FCopySource = nullptr;
        ShowErrorBox(this, ErrorText(Error), Caption());
        return nullptr;
    }
}

QTreeWidgetItem* TProjectTree::PasteRegion(QTreeWidgetItem* ATarget)
{
    const int TargetLevel = GetNodeLevel(ATarget);
    if (TargetLevel == LevelScreen)
        return nullptr; // the copy source stays for a better target
    const TRegionInfo* Source = RegionOfNode(FCopySource);
    QTreeWidgetItem* ProgramNode = TargetLevel == LevelRegion ? ATarget->parent() : ATarget;
    TLedFactory* Screen = ScreenOfNode(ProgramNode);
    TProgramInfo* Program = ProgramOfNode(ProgramNode);
    FCopySource = nullptr;
    // The limits are those of the program that receives the copy.
    if (!Source || !Screen || !Program || !CanAddRegions(Screen, Program, 1) ||
        !CanAddRegionsOfType(Screen, Program, int(Source->Type()), 1))
        return nullptr;

    std::unique_ptr<TRegionInfo> Copy = Source->Clone(FDocument->Database());
    if (!Copy)
        return nullptr;
    Copy->SetName(MakeCopyName(Source->BaseInfo()->Name(), ProgramNode));
    Copy->SetScreen(Screen->MonitorInfo());
    TRegionInfo* Region = Copy.release();
    Program->Regions()->Add(Region);
    int Counter = Program->Regions()->Count() - 1;
    QTreeWidgetItem* Node = AddRegionNode(ProgramNode, Region, Counter);
    SelectNode(Node);
    Region->UpdateFromEditor(nullptr);
    return Node;
}

QTreeWidgetItem* TProjectTree::PasteProgram(QTreeWidgetItem* ATarget)
{
    const TProgramInfo* Source = ProgramOfNode(FCopySource);
    QTreeWidgetItem* ScreenNode = ATarget;
    while (ScreenNode->parent())
        ScreenNode = ScreenNode->parent();
    TLedFactory* Screen = ScreenOfNode(ScreenNode);
    if (!Source || !Screen || !CanAddPrograms(Screen, 1)) {
        FCopySource = nullptr;
        return nullptr;
    }
    // The copy brings its regions along: the program as it stands must fit
    // the target screen's card model, each region counted once.
    if (!CanAddRegions(Screen, Source, 0)) {
        FCopySource = nullptr;
        return nullptr;
    }
    for (const TRegionInfo* Region : *Source->Regions())
        if (!CanAddRegionsOfType(Screen, Source, int(Region->Type()), 0))
            return nullptr; // the copy source stays

    std::unique_ptr<TProgramInfo> Copy = Source->Clone(FDocument->Database(), Screen->ID());
    FCopySource = nullptr;
    if (!Copy || Copy->ID() == 0)
        throw ELedException(GLanguageHandler()->GetMessage(QStringLiteral("Comm.SaveProjectFail"), QStringLiteral("保存工程失败！")));
    TMonitorInfo* Parameters = Screen->MonitorInfo();
    Copy->SetScreen(Parameters);
    for (TRegionInfo* Region : *Copy->Regions())
        Region->SetScreen(Parameters);
    Copy->SetSize(Parameters->Width(), Parameters->Height());
    for (TRegionInfo* Region : *Copy->Regions())
        Region->UpdateImageBounds();
    Copy->SetVisible(false);
    Copy->SetName(MakeCopyName(Source->Name(), ScreenNode));
    TProgramInfo* Program = Copy.release();
    Screen->Programs()->Add(Program);
    int Counter = Screen->Programs()->Count() - 1;
    QTreeWidgetItem* Node = AddProgramNode(ScreenNode, Program, Counter);
    SelectNode(Node);
    return Node;
}

QTreeWidgetItem* TProjectTree::CloneCurrentScreen()
{
    if (!FCurrentScreen || !FScreens || !CanEdit())
        return nullptr;
    std::unique_ptr<TLedFactory> Copy;
    try {
        Copy = FCurrentScreen->Clone(FDocument->Database(), true);
    } catch (const std::exception& Error) {
        ShowErrorBox(this, ErrorText(Error), Caption());
        return nullptr;
    }
    if (!Copy)
        return nullptr;
    const QString Name = MakeCopyName(FCurrentScreen->MonitorInfo()->Name(), nullptr);
    TLedFactory* Screen = Copy.release();
    FScreens->Add(Screen);
    Screen->MonitorInfo()->SetName(Name);
    int Counter = FScreens->Count() - 1;
    QTreeWidgetItem* Node = AddScreenNodes(Screen, Counter);
    QTreeWidgetItem* Selected = Node;
    if (Node->childCount() > 0) {
        Selected = Node->child(0);
        if (Selected->childCount() > 0)
            Selected = Selected->child(0);
    }
    SelectNode(Selected);
    return Node;
}

// Limits -----------------------------------------------------------------------------------

bool TProjectTree::CanAddPrograms(TLedFactory* AScreen, int ACount)
{
    if (!AScreen->IsProgramLimitExceeded(ACount))
        return true;
    ShowWarningBox(this,
                   GLanguageHandler()->GetTextFmt(KFormClass, QStringLiteral("Messages.MaxProgramCountInfo"),
                                                  QStringLiteral("最大支持%d个节目！"),
                                                  {AScreen->MonitorInfo()->GetCardModelInfo().MaxProgramCount}),
                   Caption());
    return false;
}

bool TProjectTree::CanAddRegions(TLedFactory* AScreen, const TProgramInfo* AProgram, int ACount)
{
    if (!AScreen->IsRegionLimitExceeded(AProgram, ACount))
        return true;
    ShowWarningBox(this,
                   GLanguageHandler()->GetTextFmt(KFormClass, QStringLiteral("Messages.MaxRegionCountInfo"),
                                                  QStringLiteral("最大支持%d个区域！"),
                                                  {AScreen->MonitorInfo()->GetCardModelInfo().MaxRegionCount}),
                   Caption());
    return false;
}

bool TProjectTree::CanAddRegionsOfType(TLedFactory* AScreen, const TProgramInfo* AProgram, int AType, int ACount)
{
    qint32 MaxCount = 0;
    if (!AScreen->IsRegionTypeLimitExceeded(AProgram, quint8(AType), ACount, MaxCount))
        return true;
    ShowWarningBox(this,
                   GLanguageHandler()->GetTextFmt(KFormClass, QStringLiteral("Messages.MaxRegionDetailCountInfo"),
                                                  QStringLiteral("该区域最大支持%d个！"), {MaxCount}),
                   Caption());
    return false;
}

// Texts, keys and the menu ---------------------------------------------------------------------

QString TProjectTree::Text(const QString& AKey, const QString& ADefault) const
{
    return GLanguageHandler()->GetText(KFormClass, AKey, ADefault);
}

QString TProjectTree::Caption() const
{
    return window() ? window()->windowTitle() : QString();
}

void TProjectTree::Warn(const QString& AKey, const QString& ADefault)
{
    ShowWarningBox(this, Text(AKey, ADefault), Caption());
}

void TProjectTree::keyPressEvent(QKeyEvent* AEvent)
{
    if (AEvent->key() == Qt::Key_Delete && state() != QAbstractItemView::EditingState) {
        DeleteNode();
        AEvent->accept();
        return;
    }
    QTreeWidget::keyPressEvent(AEvent);
}

void TProjectTree::contextMenuEvent(QContextMenuEvent* AEvent)
{
    // The right button selects the node under the mouse first.
    if (QTreeWidgetItem* Node = itemAt(viewport()->mapFromGlobal(AEvent->globalPos())))
        setCurrentItem(Node);
    UpdateMenu();
    FMenu->exec(AEvent->globalPos());
}

void TProjectTree::UpdateMenu()
{
    QTreeWidgetItem* Node = currentItem();
    const bool Has = Node != nullptr;
    const bool HasParent = Has && Node->parent();
    FActMoveUp->setEnabled(Has);
    FActMoveDown->setEnabled(Has);
    FActDelete->setEnabled(HasParent || (Has && FScreens && FScreens->Count() > 1));
    FActCopy->setEnabled(HasParent);
    FActPaste->setEnabled(Has && FCopySource);
    FActExpand->setEnabled(Has && Node->childCount() > 0 && !Node->isExpanded());
    FActCollapse->setEnabled(Has && Node->childCount() > 0 && Node->isExpanded());
    FActRename->setEnabled(Has);
    FActCloneScreen->setEnabled(Has && !HasParent);
}

// Images ---------------------------------------------------------------------------------------

int TProjectTree::WidthNeeded() const
{
    const int ScrollBar = verticalScrollBar()->isVisible() ? verticalScrollBar()->width() : 0;
    return sizeHintForColumn(0) + 2 * frameWidth() + ScrollBar;
}

QIcon TProjectTree::NodeIcon(int AImageIndex)
{
    // Drawn once: a screen (dark frame with lit dots), a program (a page) and
    // one coloured badge per region kind.
    static const QList<QIcon> Icons = [] {
        QList<QIcon> Result;
        const QColor RegionColors[] = {QColor(200, 60, 60),  QColor(60, 140, 60), QColor(60, 90, 200),
                                       QColor(200, 130, 30), QColor(160, 60, 180), QColor(30, 150, 160),
                                       QColor(220, 90, 20),  QColor(110, 110, 110)};
        for (int Index = 0; Index < ImageCount; ++Index) {
            QPixmap Pixmap(16, 16);
            Pixmap.fill(Qt::transparent);
            QPainter Painter(&Pixmap);
            Painter.setRenderHint(QPainter::Antialiasing);
            if (Index == ImageScreen) {
                Painter.setBrush(QColor(40, 40, 40));
                Painter.setPen(QColor(20, 20, 20));
                Painter.drawRect(1, 3, 13, 9);
                Painter.setPen(Qt::NoPen);
                Painter.setBrush(QColor(255, 60, 60));
                for (int X = 3; X < 14; X += 3)
                    for (int Y = 5; Y < 12; Y += 3)
                        Painter.drawEllipse(QPointF(X + 0.5, Y + 0.5), 1, 1);
            } else if (Index == ImageProgram) {
                Painter.setBrush(Qt::white);
                Painter.setPen(QColor(40, 80, 160));
                Painter.drawRect(3, 1, 10, 13);
                Painter.drawLine(5, 5, 11, 5);
                Painter.drawLine(5, 8, 11, 8);
                Painter.drawLine(5, 11, 9, 11);
            } else if (Index == ImageDynamicBackground) {
                // A dark panel with a few lit elements on it.
                Painter.setBrush(QColor(30, 30, 60));
                Painter.setPen(QColor(20, 20, 40));
                Painter.drawRect(1, 2, 13, 11);
                Painter.setPen(Qt::NoPen);
                const QColor Lights[] = {QColor(255, 80, 80), QColor(255, 220, 60), QColor(80, 200, 255)};
                const QPointF Places[] = {QPointF(4.5, 5.5), QPointF(10.5, 4.5), QPointF(7.5, 10.5)};
                for (int Light = 0; Light < 3; ++Light) {
                    Painter.setBrush(Lights[Light]);
                    Painter.drawEllipse(Places[Light], 1.6, 1.6);
                }
            } else if (Index >= 3) {
                const QColor Color = RegionColors[Index - 3];
                Painter.setBrush(Color);
                Painter.setPen(Color.darker(150));
                Painter.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 2, 2);
                Painter.setPen(QPen(Qt::white, 1.5));
                Painter.drawLine(QPointF(4, 6), QPointF(12, 6));
                Painter.drawLine(QPointF(4, 10), QPointF(4 + (Index - 2), 10));
            }
            Painter.end();
            Result.append(QIcon(Pixmap));
        }
        return Result;
    }();
    return AImageIndex >= 0 && AImageIndex < Icons.size() ? Icons[AImageIndex] : QIcon();
}
