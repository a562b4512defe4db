/*
 * Shows the project document's screens as a three-level tree: screens at the top, their programs
 * below them, and the programs' regions below those. The tree subscribes to the document's change
 * notifier. A change to a list's children is reconciled node by node (FollowMembers), and a name
 * change updates the node's text. Each node keeps the member it was made for, used for matching,
 * and its 1-based position in its list, used to reach the model member (ScreenOfNode,
 * ProgramOfNode, RegionOfNode). Rename, delete, move, drag, paste and clone change only the
 * model's lists; the nodes follow through the notifications. FUpdating keeps the selection and
 * rename handlers quiet while nodes are changed in code.
 */
#include "ui/mainwindow/projecttree.h"
#include "ui/mainwindow/projecticons.h"

#include "common/core/common.h"
#include "common/text/languagehandler.h"
#include "common/core/ledexception.h"
#include "common/core/messageboxes.h"
#include "model/colony/colonyconfigfiles.h"
#include "model/screen/ledfactory.h"
#include "model/screen/ledfactorylist.h"
#include "model/screen/monitorinfo.h"
#include "model/program/programinfo.h"
#include "model/program/programlist.h"
#include "model/project/projectdocument.h"
#include "model/project/projectlist.h"
#include "model/regions/regionbaseinfo.h"
#include "model/regions/regioninfo.h"
#include "model/regions/regionlist.h"
#include "model/regions/regiontype.h"

#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <exception>

namespace
{

// Texts are looked up under the main form's class name, so the tree shares the form's
// translations.
const QString KFormClass = QStringLiteral("TMainForm");
// Holds the node's 1-based index in its list. FollowMembers rewrites it after every change, and
// the lookups subtract 1 from it.
constexpr int KDataRole = Qt::UserRole;

// The member a node was made for, kept to find the node of a member and to
// match nodes and members when a list changes; only compared, never followed.
constexpr int KObjectRole = Qt::UserRole + 1;

// Gives 0 for a node without a stored member, such as the invisible root, so such a node matches
// no member.
quintptr ObjectOfNode(const QTreeWidgetItem* ANode)
{
    return ANode->data(0, KObjectRole).value<quintptr>();
}

// The node made for AObject among ANode and the nodes below it; null when none.
QTreeWidgetItem* FindNode(QTreeWidgetItem* ANode, quintptr AObject)
{
    // Searches depth first. Starting from the invisible root, it finds screens, programs and
    // regions alike, because members are told apart only by their addresses.
    if (ObjectOfNode(ANode) == AObject)
        return ANode;
    for (int I = 0; I < ANode->childCount(); ++I)
        if (QTreeWidgetItem* Found = FindNode(ANode->child(I), AObject))
            return Found;
    return nullptr;
}

// True when ANode is AAncestor or lies below it.
bool IsWithin(const QTreeWidgetItem* ANode, const QTreeWidgetItem* AAncestor)
{
    // The walk goes up through the parents. A null ANode gives false, which FollowMembers relies
    // on when there is no copy source or no current node.
    for (; ANode; ANode = ANode->parent())
        if (ANode == AAncestor)
            return true;
    return false;
}

QString ErrorText(const std::exception& AError)
{
    // Project exceptions carry their own message. Any other exception shows its what() text.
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
    // is ours (DropNode): the model's list moves the member, the nodes follow.
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);

    // The menu's items are named after their components; the main window's
    // translation gives them their texts.
    FMenu = new QMenu(this);
    FMenu->setObjectName(QStringLiteral("PopupMenuProgramList"));
    // Each item is connected to its handler through this tree as context, so no handler runs once
    // the tree is gone.
    const auto AddItem = [this](const char* AName, const QString& AText, auto AHandler) {
        QAction* Item = FMenu->addAction(AText);
        Item->setObjectName(QString::fromLatin1(AName));
        connect(Item, &QAction::triggered, this, AHandler);
        return Item;
    };
    // Acts on the current node only. With no current node the command does nothing.
    const auto Expand = [this](bool AValue) {
        if (QTreeWidgetItem* Node = currentItem())
            Node->setExpanded(AValue);
    };
    FActMoveUp = AddItem("mnuTreeProgramListMoveUp", QStringLiteral("上移"), [this] { MoveNodeUp(); });
    FActMoveDown = AddItem("mnuTreeProgramListMoveDown", QStringLiteral("下移"), [this] { MoveNodeDown(); });
    FActDelete = AddItem("mnuTreeProgramListDelete", QStringLiteral("删除"), [this] { DeleteNode(); });
    FMenu->addSeparator();
    FActCopy = AddItem("mnuTreeProgramListCopy", QStringLiteral("复制"), [this] { CopyNode(); });
    FActPaste = AddItem("mnuTreeProgramListPaste", QStringLiteral("粘贴"), [this] { PasteNode(); });
    FMenu->addSeparator();
    FActExpand = AddItem("mnuTreeProgramListExpand", QStringLiteral("展开"), [Expand] { Expand(true); });
    FActCollapse = AddItem("mnuTreeProgramListCollapse", QStringLiteral("收起"), [Expand] { Expand(false); });
    FActRename = AddItem("mnuTreeProgramListRename", QStringLiteral("重命名"), [this] { StartRename(); });
    FActCloneScreen = AddItem("mnuCopyLedFactory", QStringLiteral("克隆屏幕"), [this] { CloneCurrentScreen(); });

    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* ACurrent, QTreeWidgetItem*) { CurrentNodeChanged(ACurrent); });
    // Fires both for the user's edits and for text set in code. SetNodeText sets FUpdating around
    // its own writes so that they are not taken as renames.
    connect(this, &QTreeWidget::itemChanged, this, &TProjectTree::NodeTextChanged);
}

TProjectTree::~TProjectTree()
{
    // The subscription is dropped first, so that no change event reaches a tree that is half
    // destroyed.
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
    // The old document's subscription is dropped before the pointers change. Passing null leaves
    // an empty tree that listens to nothing.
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
    // Only the list that changed is reconciled: the top level for the screen list, a screen's node
    // for its programs, and a program's node for its regions. A member without a node is ignored.
    if (AEvent.Has(TChangedProperty::Children) && FScreens) {
        if (AEvent.As<TLedFactoryList>() == FScreens) {
            FollowMembers(nullptr, *FScreens);
            // A removed screen must not stay current, because CloneCurrentScreen would otherwise
            // copy a member that is gone.
            if (FCurrentScreen && !FScreens->Contains(FCurrentScreen))
                FCurrentScreen = nullptr;
        } else if (const TLedFactory* Screen = AEvent.As<TLedFactory>()) {
            if (QTreeWidgetItem* Node = NodeOfScreen(Screen))
                FollowMembers(Node, *Screen->Programs());
        } else if (const TProgramInfo* Program = AEvent.As<TProgramInfo>()) {
            if (QTreeWidgetItem* Node = NodeOfProgram(Program))
                FollowMembers(Node, *Program->Regions());
        }
    }
    // One event can carry both flags: the children are reconciled first, then the name.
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
    // clear() deletes every node, so the copy source and current screen would point at freed or
    // stale data. They are reset before the tree is rebuilt from the list.
    FUpdating = true;
    clear();
    FCopySource = nullptr;
    FCurrentScreen = nullptr;
    if (FScreens)
        FollowMembers(nullptr, *FScreens);
    FUpdating = false;
}

template <typename T>
void TProjectTree::FollowMembers(QTreeWidgetItem* AParent, const TProjectList<T>& AMembers)
{
    // FollowMembers is called again from MakeNode for each new node's own list. The outer value is
    // restored so that a nested call does not end the outer call's quiet period.
    const bool WasUpdating = FUpdating;
    FUpdating = true;
    QTreeWidgetItem* Current = currentItem();
    const auto Count = [&] { return AParent ? AParent->childCount() : topLevelItemCount(); };
    const auto ChildAt = [&](int AIndex) { return AParent ? AParent->child(AIndex) : topLevelItem(AIndex); };
    const auto Take = [&](int AIndex) { return AParent ? AParent->takeChild(AIndex) : takeTopLevelItem(AIndex); };
    const auto Insert = [&](int AIndex, QTreeWidgetItem* ANode) {
        AParent ? AParent->insertChild(AIndex, ANode) : insertTopLevelItem(AIndex, ANode);
    };
    // The nodes of members that left the list go, and the copy source with them.
    for (int Index = Count() - 1; Index >= 0; --Index) {
        QTreeWidgetItem* Node = ChildAt(Index);
        // The node's stored address is compared only. It is never dereferenced, since the member
        // may already be freed.
        if (AMembers.Contains(reinterpret_cast<const T*>(ObjectOfNode(Node))))
            continue;
        if (IsWithin(FCopySource, Node))
            FCopySource = nullptr;
        if (IsWithin(Current, Node))
            Current = nullptr;
        // Deleting a node also deletes the nodes below it, which is why the copy source and the
        // current node are checked with IsWithin and not by identity.
        delete Node;
    }
    // Then node by node in the members' order: a node found further down
    // moves up into place (keeping its expansion), a new member gets one.
    for (int Index = 0; Index < AMembers.Count(); ++Index) {
        T* Member = AMembers.Items(Index);
        int Found = Index;
        // Positions before Index already match the members, so the search starts at Index. For
        // example, with nodes [A,B,C] and members [C,A,B], C is found at 2 and moved to 0; A and B
        // are then already in place.
        while (Found < Count() && ObjectOfNode(ChildAt(Found)) != quintptr(Member))
            ++Found;
        QTreeWidgetItem* Node = Found < Count() ? ChildAt(Found) : nullptr;
        if (!Node) {
            Node = MakeNode(Member);
            Insert(Index, Node);
        } else if (Found != Index) {
            const bool Expanded = Node->isExpanded();
            Insert(Index, Take(Found));
            Node->setExpanded(Expanded);
        }
        // The index is rewritten for every member, including nodes that did not move, because
        // removals and moves shift the positions of the others.
        Node->setData(0, KDataRole, Index + 1);
    }
    // Taking a node out lets the view make another one current.
    if (Current && currentItem() != Current)
        setCurrentItem(Current);
    FUpdating = WasUpdating;
}

QTreeWidgetItem* TProjectTree::NewNode(const void* AObject, const QString& AText, int AImageIndex, bool ADraggable)
{
    auto* Node = new QTreeWidgetItem;
    Node->setText(0, AText);
    Node->setIcon(0, TProjectIcons::Icon(AImageIndex));
    // Nothing is dropped into a node; screens are not dragged.
    Qt::ItemFlags Flags = Node->flags() | Qt::ItemIsEditable;
    Flags.setFlag(Qt::ItemIsDragEnabled, ADraggable);
    Flags.setFlag(Qt::ItemIsDropEnabled, false);
    Node->setFlags(Flags);
    Node->setData(0, KObjectRole, QVariant::fromValue(quintptr(AObject)));
    return Node;
}

QTreeWidgetItem* TProjectTree::MakeNode(TLedFactory* AScreen)
{
    // A screen node is built with all its programs and their regions at once, through the nested
    // FollowMembers calls.
    QTreeWidgetItem* Node = NewNode(AScreen, AScreen->MonitorInfo()->Name(), TProjectIcons::ImageScreen, false);
    FollowMembers(Node, *AScreen->Programs());
    return Node;
}

QTreeWidgetItem* TProjectTree::MakeNode(TProgramInfo* AProgram)
{
    QTreeWidgetItem* Node = NewNode(AProgram, AProgram->Name(), TProjectIcons::ImageProgram, true);
    FollowMembers(Node, *AProgram->Regions());
    return Node;
}

QTreeWidgetItem* TProjectTree::MakeNode(TRegionInfo* ARegion)
{
    // Each new region node hooks its region's callbacks again, replacing earlier ones, so canvas
    // clicks reach this tree.
    HookRegion(ARegion);
    return NewNode(ARegion, ARegion->BaseInfo()->Name(), TProjectIcons::RegionImageIndex(int(ARegion->Type())),
                   true);
}

void TProjectTree::HookRegion(TRegionInfo* ARegion)
{
    // The region's control is selected on the canvas (a click or a double
    // click): the region's node is selected.
    ARegion->SetOnSelect([this](TRegionInfo* ARegionSelected, bool AValue) {
        // Deselections are ignored, as is a null region. A region without a node gives a null
        // node, which SelectNode ignores.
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
    // Counts the node and its ancestors: 1 for a top-level node, 2 for its child, 3 for a
    // grandchild, and 0 for null.
    int Level = 0;
    for (const QTreeWidgetItem* Node = ANode; Node; Node = Node->parent())
        ++Level;
    return Level;
}

int TProjectTree::NodeData(const QTreeWidgetItem* ANode)
{
    return ANode ? ANode->data(0, KDataRole).toInt() : 0;
}

TLedFactory* TProjectTree::ScreenOfNode(const QTreeWidgetItem* ANode) const
{
    if (!ANode || !FScreens)
        return nullptr;
    while (ANode->parent())
        ANode = ANode->parent();
    // For example, the second top-level node stores 2 and gives the screen at index 1. A stale or
    // missing index gives null instead of reading past the list.
    const int Index = NodeData(ANode) - 1;
    return Index >= 0 && Index < FScreens->Count() ? FScreens->GetItem(Index) : nullptr;
}

TProgramInfo* TProjectTree::ProgramOfNode(const QTreeWidgetItem* ANode) const
{
    const int Level = GetNodeLevel(ANode);
    if (Level < LevelProgram)
        return nullptr;
    // For a region node, its parent program node is used; the screen is then found from that
    // program node.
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
    return AScreen ? FindNode(invisibleRootItem(), quintptr(AScreen)) : nullptr;
}

QTreeWidgetItem* TProjectTree::NodeOfProgram(const TProgramInfo* AProgram) const
{
    return AProgram ? FindNode(invisibleRootItem(), quintptr(AProgram)) : nullptr;
}

QTreeWidgetItem* TProjectTree::NodeOfRegion(const TRegionInfo* ARegion) const
{
    return ARegion ? FindNode(invisibleRootItem(), quintptr(ARegion)) : nullptr;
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
    // The screen lookup comes first because every level uses it. A null node falls to the default
    // case and reports no screen.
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
            // The model's current program is taken from the node's stored position, so it stays
            // right after moves.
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
            // For a region, the parent program's index is made current before the region is
            // selected within that program.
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
    // When the model lookup fails, the node's own text is kept.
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
    // While edits are locked, the typed text is reverted to the model's name and nothing is
    // stored.
    if (!CanEdit()) {
        SetNodeText(ANode, ModelName(ANode));
        return false;
    }
    const QString OldName = ModelName(ANode);
    bool Stored = false;
    // An empty name, or one equal to the old name, stores nothing; the final SetNodeText then puts
    // the model's name back.
    if (!ANewText.isEmpty() && ANewText != OldName) {
        switch (GetNodeLevel(ANode)) {
        case LevelScreen: {
            TLedFactory* Screen = ScreenOfNode(ANode);
            if (!Screen)
                break;
            // IsNameTaken is given the screen itself, so the screen's own name does not count as
            // taken.
            if (FScreens->IsNameTaken(ANewText, Screen)) {
                SetNodeText(ANode, OldName);
                Warn(QStringLiteral("ScreenNameRepeat"), QStringLiteral("屏幕名称不允许重复!"));
                return false;
            }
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
            // Stored follows what RenameScreen returns. The callback runs whenever the name in the
            // group file was changed.
            Stored = FScreens->RenameScreen(Screen, ANewText);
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
    // The node always ends showing the model's name, whether or not the new name was taken.
    SetNodeText(ANode, ModelName(ANode));
    return Stored;
}

bool TProjectTree::CanEdit() const
{
    // With no edit check installed, editing is always allowed.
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
    // The last screen is refused before the question is asked, so the user is never asked about a
    // delete that cannot happen.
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
    // Emitted while the members still exist, so receivers can let go of them before the list
    // removes them.
    Q_EMIT NodeDeleting(Level, Screen, Program, Region);

    QTreeWidgetItem* Parent = Node->parent();
    // The position is read before the removal, because the removal deletes the node.
    const int Position = Parent ? Parent->indexOfChild(Node) : indexOfTopLevelItem(Node);
    // The list announces the removal; the node goes then (ProjectChanged).
    switch (Level) {
    case LevelScreen:
        FScreens->DeleteMember(Screen);
        break;
    case LevelProgram:
        if (Screen)
            Screen->Programs()->DeleteMember(Program);
        break;
    case LevelRegion:
        if (Program)
            Program->Regions()->DeleteMember(Region);
        break;
    }

    // The new current node is the sibling now at the removed node's position, or the last sibling.
    // For example, deleting the third of three programs (position 2) selects child(1). Without
    // siblings, the parent is selected. For a screen, the handlers run on whatever node the view
    // made current.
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
    // The target is the view position plus ADelta, so moving the first node up asks the list for
    // index -1 and the list's MoveMember decides the result.
    const int From = Parent ? Parent->indexOfChild(Node) : indexOfTopLevelItem(Node);
    return MoveNodeTo(Node, From + ADelta);
}

bool TProjectTree::MoveNodeTo(QTreeWidgetItem* ANode, int ATo)
{
    // The model's list moves the member and announces it; the nodes follow
    // (ProjectChanged), so the tree always shows the order the card plays
    // and the project stores.
    const int From = NodeData(ANode) - 1;
    bool Moved = false;
    switch (GetNodeLevel(ANode)) {
    case LevelScreen:
        Moved = FScreens && FScreens->MoveMember(From, ATo);
        break;
    case LevelProgram:
        if (TLedFactory* Screen = ScreenOfNode(ANode))
            Moved = Screen->Programs()->MoveMember(From, ATo);
        break;
    case LevelRegion:
        if (TProgramInfo* Program = ProgramOfNode(ANode))
            Moved = Program->Regions()->MoveMember(From, ATo);
        break;
    }
    // The model's current program follows the current node's new index.
    if (Moved && currentItem() == ANode)
        CurrentNodeChanged(ANode);
    return Moved;
}

// Dragging ------------------------------------------------------------------------------------

bool TProjectTree::CanDragOver(const QTreeWidgetItem* ADragged, const QTreeWidgetItem* ATarget)
{
    if (!ADragged || !ATarget || !ADragged->parent())
        return false;
    const int Level = GetNodeLevel(ADragged);
    const int TargetLevel = GetNodeLevel(ATarget);
    // A program or region may hover over a sibling other than itself, or over a node one level up
    // other than its own parent. Screens are never dragged.
    return (TargetLevel == Level - 1 && ATarget != ADragged->parent()) || (TargetLevel == Level && ATarget != ADragged);
}

bool TProjectTree::DropNode(QTreeWidgetItem* ADragged, QTreeWidgetItem* ATarget)
{
    if (!CanEdit() || !ADragged || !ATarget || ADragged == ATarget || !ADragged->parent() ||
        GetNodeLevel(ADragged) != GetNodeLevel(ATarget) || ADragged->parent() != ATarget->parent())
        return false;
    QTreeWidgetItem* Parent = ADragged->parent();
    // For example, with siblings [P0,P1,P2,P3], dropping P0 on P2 moves it to index 1, giving
    // [P1,P0,P2,P3]. Dropping P3 on P1 moves it to index 1, giving [P0,P3,P1,P2].
    const int From = Parent->indexOfChild(ADragged);
    const int Before = Parent->indexOfChild(ATarget);
    // Just before the target, counted without the dragged node.
    return MoveNodeTo(ADragged, From < Before ? Before - 1 : Before);
}

void TProjectTree::dragEnterEvent(QDragEnterEvent* AEvent)
{
    // Only drags that start in this tree from a program or region node are taken; the dragged node
    // is the current one.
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
    // The tree's own move never runs: the nodes followed the model's move.
    AEvent->setDropAction(Qt::IgnoreAction);
    AEvent->accept();
}

// Copying and pasting --------------------------------------------------------------------------

void TProjectTree::CopyNode(QTreeWidgetItem* ANode)
{
    QTreeWidgetItem* Node = ANode ? ANode : currentItem();
    // Only a node pointer is kept. FollowMembers and Rebuild clear it when the node goes, and
    // screens cannot be copied.
    if (Node && Node->parent())
        FCopySource = Node;
}

QTreeWidgetItem* TProjectTree::PasteNode(QTreeWidgetItem* ATarget)
{
    QTreeWidgetItem* Target = ATarget ? ATarget : currentItem();
    if (!FCopySource || !Target || !CanEdit())
        return nullptr;
    // The hook runs before any limit check or paste.
    if (FOnBeforePaste)
        FOnBeforePaste();
    try {
        return GetNodeLevel(FCopySource) == LevelRegion ? PasteRegion(Target) : PasteProgram(Target);
    } catch (const std::exception& Error) {
        // After a failure the copy source is dropped, so a repeated paste does not retry the same
        // failure.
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
    // Cleared before the limits are checked, so a paste refused by a limit also ends the copy.
    // Only a screen target, handled above, keeps it.
    FCopySource = nullptr;
    // The limits are those of the program that receives the copy.
    if (!Source || !Screen || !Program || !WithinLimit(Screen->RegionLimitText(Program, 1)) ||
        !WithinLimit(Screen->RegionTypeLimitText(Program, quint8(Source->Type()), 1)))
        return nullptr;
    TRegionInfo* Region = Screen->PasteRegion(FDocument->Database(), *Program, *Source);
    if (!Region)
        return nullptr;
    QTreeWidgetItem* Node = NodeOfRegion(Region);
    SelectNode(Node);
    Region->UpdateFromEditor(nullptr);
    return Node;
}

QTreeWidgetItem* TProjectTree::PasteProgram(QTreeWidgetItem* ATarget)
{
    const TProgramInfo* Source = ProgramOfNode(FCopySource);
    TLedFactory* Screen = ScreenOfNode(ATarget);
    if (!Source || !Screen || !WithinLimit(Screen->ProgramLimitText(1))) {
        FCopySource = nullptr;
        return nullptr;
    }
    // The copy brings its regions along: the program as it stands must fit
    // the target screen's card model, each region counted once.
    if (!WithinLimit(Screen->RegionLimitText(Source, 0))) {
        FCopySource = nullptr;
        return nullptr;
    }
    for (const TRegionInfo* Region : *Source->Regions())
        if (!WithinLimit(Screen->RegionTypeLimitText(Source, quint8(Region->Type()), 0)))
            return nullptr; // the copy source stays
    FCopySource = nullptr;
    // The pasted program's node is looked up by address. A null result is ignored by SelectNode.
    QTreeWidgetItem* Node = NodeOfProgram(Screen->PasteProgram(FDocument->Database(), *Source));
    SelectNode(Node);
    return Node;
}

QTreeWidgetItem* TProjectTree::CloneCurrentScreen()
{
    if (!FCurrentScreen || !FScreens || !CanEdit())
        return nullptr;
    TLedFactory* Screen = nullptr;
    try {
        Screen = FScreens->CloneScreen(FDocument->Database(), *FCurrentScreen);
    } catch (const std::exception& Error) {
        ShowErrorBox(this, ErrorText(Error), Caption());
        return nullptr;
    }
    QTreeWidgetItem* Node = NodeOfScreen(Screen);
    if (!Node)
        return nullptr;
    // Its first program's first region, else that program, else the screen.
    QTreeWidgetItem* Selected = Node;
    // The deepest first node is chosen, so the new screen's first region is shown when there is
    // one.
    if (Node->childCount() > 0) {
        Selected = Node->child(0);
        if (Selected->childCount() > 0)
            Selected = Selected->child(0);
    }
    SelectNode(Selected);
    return Node;
}

// Limits -----------------------------------------------------------------------------------

bool TProjectTree::WithinLimit(const QString& AWarning)
{
    if (AWarning.isEmpty())
        return true;
    ShowWarningBox(this, AWarning, Caption());
    return false;
}

// Texts, keys and the menu ---------------------------------------------------------------------

QString TProjectTree::Text(const QString& AKey, const QString& ADefault) const
{
    // The default text is used when the language handler has no entry for the key.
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
    // While a node's name is being edited, Delete goes to the editor so it removes characters, not
    // the node.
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
    // Programs and regions can always be deleted; a screen only while more than one exists,
    // matching DeleteNode's refusal.
    FActDelete->setEnabled(HasParent || (Has && FScreens && FScreens->Count() > 1));
    FActCopy->setEnabled(HasParent);
    FActPaste->setEnabled(Has && FCopySource);
    FActExpand->setEnabled(Has && Node->childCount() > 0 && !Node->isExpanded());
    FActCollapse->setEnabled(Has && Node->childCount() > 0 && Node->isExpanded());
    FActRename->setEnabled(Has);
    FActCloneScreen->setEnabled(Has && !HasParent);
}

// Size -----------------------------------------------------------------------------------------

int TProjectTree::WidthNeeded() const
{
    const int ScrollBar = verticalScrollBar()->isVisible() ? verticalScrollBar()->width() : 0;
    // For example, a column hint of 150, a frame of 1 and a visible 17-pixel scroll bar need 170
    // pixels. A hidden scroll bar adds nothing.
    return sizeHintForColumn(0) + 2 * frameWidth() + ScrollBar;
}
