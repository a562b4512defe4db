// The project tree of the main window: the screens of the project with their
// programs and the programs' regions, in the order the card plays them and
// the project stores them. It is the editor's navigation (selecting a node
// makes its screen current and selects the program or region in the model)
// and a view of the project: it follows the project's change events (members
// added, removed or moved, names changed). Its commands (rename, move up and
// down, drag, delete, copy and paste, cloning a screen) ask the questions and
// check the card model's limits, then call the model's operations, which
// announce the edit; the nodes follow the announcement.
//
// Node data: the 1-based index of the node's object in its parent's list
// (screens, programs of the screen, regions of the program); 0 marks a node
// without an object. Every look-up from a node into the model goes through
// these indexes. Each node also keeps the address of the object it was made
// for, to find the node of an object.
//
// Ownership: the tree never owns the project document (SetDocument) nor any
// model object. Runs on the user-interface thread.
#pragma once

#include "model/project/projectnotifier.h"

#include <QString>
#include <QTreeWidget>
#include <functional>

class QAction;
class QMenu;
class TLedFactory;
class TLedFactoryList;
class TProgramInfo;
class TProjectDocument;
class TRegionInfo;
template <typename T>
class TProjectList;

class TProjectTree : public QTreeWidget
{
    Q_OBJECT

public:
    // Node levels (GetNodeLevel).
    static constexpr int LevelNone = 0;
    static constexpr int LevelScreen = 1;
    static constexpr int LevelProgram = 2;
    static constexpr int LevelRegion = 3;

    explicit TProjectTree(QWidget* AParent = nullptr);
    ~TProjectTree() override;

    // The project the tree shows (not owned; null: none): its screens, and
    // its notifier, whose events the nodes follow (members added, removed
    // and moved, names changed; the previous document is left). Copies are
    // made through its database. Rebuilds. The document must outlive this
    // (the owner sets null first).
    void SetDocument(TProjectDocument* ADocument);
    TProjectDocument* Document() const { return FDocument; }
    TLedFactoryList* Screens() const { return FScreens; }
    // Clears the tree and adds the nodes of every screen in list order; the
    // copy source and the current screen are forgotten.
    void Rebuild();

    // Nodes and the model ------------------------------------------------------
    // 0 for null, 1 screen, 2 program, 3 region.
    static int GetNodeLevel(const QTreeWidgetItem* ANode);
    // The node's 1-based index in its parent's list; 0 for null.
    static int NodeData(const QTreeWidgetItem* ANode);
    // The screen / program / region the node (or its ancestor) stands for;
    // null when the node's data does not index an object.
    TLedFactory* ScreenOfNode(const QTreeWidgetItem* ANode) const;
    TProgramInfo* ProgramOfNode(const QTreeWidgetItem* ANode) const;
    TRegionInfo* RegionOfNode(const QTreeWidgetItem* ANode) const;
    // The node made for a model object; null when the object is not in the
    // tree.
    QTreeWidgetItem* NodeOfScreen(const TLedFactory* AScreen) const;
    QTreeWidgetItem* NodeOfProgram(const TProgramInfo* AProgram) const;
    QTreeWidgetItem* NodeOfRegion(const TRegionInfo* ARegion) const;
    // The screen of the node selected last (null: none).
    TLedFactory* CurrentScreen() const { return FCurrentScreen; }
    // Makes ANode the current node (null: nothing); the tree gets the focus.
    void SelectNode(QTreeWidgetItem* ANode);
    // Number of screen nodes; their texts in tree order.
    int GetScreenCount() const { return topLevelItemCount(); }
    QStringList GetScreenNames() const;
    // The first screen whose name is exactly AName; null when none.
    TLedFactory* FindScreenByName(const QString& AName) const;

    // Editing (the popup menu's actions; ANode null means the current node) --
    // Applies a rename of ANode to ANewText. An empty text keeps the old name;
    // a screen name that another screen has is refused with a warning. The
    // node shows the model's name afterwards. True when the name was stored.
    bool RenameNode(QTreeWidgetItem* ANode, const QString& ANewText);
    // Starts in-place editing; warns without a selection.
    void StartRename();
    // Deletes the node and its object after the question (AAsk false: at
    // once). The last screen is never deleted (warning). True when deleted.
    bool DeleteNode(QTreeWidgetItem* ANode = nullptr, bool AAsk = true);
    // Moves the node's object before its previous sibling / after its next
    // one in the model's list. Warns without a selection; false when nothing
    // moved.
    bool MoveNodeUp(QTreeWidgetItem* ANode = nullptr);
    bool MoveNodeDown(QTreeWidgetItem* ANode = nullptr);
    // Dragging: programs and regions only. A drag over ATarget is accepted
    // when ATarget is on the level of ADragged's parent and is not that
    // parent, or on ADragged's own level and is not ADragged.
    static bool CanDragOver(const QTreeWidgetItem* ADragged, const QTreeWidgetItem* ATarget);
    // A drop counts only on another node of the same level with the same
    // parent: ADragged's object moves just before ATarget's in the model's
    // list. True when something moved.
    bool DropNode(QTreeWidgetItem* ADragged, QTreeWidgetItem* ATarget);
    // Remembers a program or region node as the copy source.
    void CopyNode(QTreeWidgetItem* ANode = nullptr);
    QTreeWidgetItem* CopySource() const { return FCopySource; }
    // Pastes a copy of the copy source under ATarget (a region into the
    // selected program or the selected region's program; a program into the
    // selected node's screen). Needs the open project database. Returns the
    // new node, or null when nothing was pasted (limits, wrong target).
    QTreeWidgetItem* PasteNode(QTreeWidgetItem* ATarget = nullptr);
    // Copies the current screen through the project database and appends the
    // copy; returns its node (null on failure, after an error box).
    QTreeWidgetItem* CloneCurrentScreen();

    // Asked before every edit of the project's structure or names (rename,
    // delete, move, drop, paste, clone): false refuses the edit, as while
    // the project is being saved or opened. Empty allows every edit.
    void SetEditGuard(std::function<bool()> ACanEdit) { FCanEdit = std::move(ACanEdit); }
    bool CanEdit() const;
    // Run before a paste (the main window saves the project); may be empty.
    void SetOnBeforePaste(const std::function<void()>& AHandler) { FOnBeforePaste = AHandler; }
    // Run after a screen that is a card of the GPRS group file was renamed
    // there and in the project (the main window saves the project, so that
    // the two keep the same name); may be empty.
    void SetOnColonyCardRenamed(const std::function<void()>& AHandler) { FOnColonyCardRenamed = AHandler; }

    // The width the tree needs to show its widest node whole (indentation,
    // icon and text, with its frame and a vertical scroll bar when shown).
    int WidthNeeded() const;

Q_SIGNALS:
    // After a node became current; the model's current program / region is
    // already set. AScreen is null for a node without an object.
    void ScreenSelected(TLedFactory* AScreen);
    void ProgramSelected(TLedFactory* AScreen, TProgramInfo* AProgram);
    void RegionSelected(TLedFactory* AScreen, TProgramInfo* AProgram, TRegionInfo* ARegion);
    // The region's control on the canvas was double-clicked (after its node
    // was selected).
    void RegionDoubleClicked(TRegionInfo* ARegion);
    // Just before a screen, program or region leaves the model and is freed
    // (the canvas lets go of it). ALevel says which one; the objects above it
    // are given too (AProgram and ARegion null for a screen).
    void NodeDeleting(int ALevel, TLedFactory* AScreen, TProgramInfo* AProgram, TRegionInfo* ARegion);

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;
    void contextMenuEvent(QContextMenuEvent* AEvent) override;
    void dragEnterEvent(QDragEnterEvent* AEvent) override;
    void dragMoveEvent(QDragMoveEvent* AEvent) override;
    void dropEvent(QDropEvent* AEvent) override;

private:
    void CurrentNodeChanged(QTreeWidgetItem* ACurrent);
    void NodeTextChanged(QTreeWidgetItem* ANode, int AColumn);
    // A project change: the nodes follow a list's members, a new name is
    // shown on its node.
    void ProjectChanged(const TChangeEvent& AEvent);
    // Makes the children of AParent (the top-level nodes when null) show
    // AMembers in their order: nodes of members gone are deleted (and the
    // copy source with them), new members get nodes with their subtrees,
    // the others move into place; each node's data is then its index + 1.
    // The current node stays current when it stays.
    template <typename T>
    void FollowMembers(QTreeWidgetItem* AParent, const TProjectList<T>& AMembers);
    // A new node (not yet in the tree) for the object, with its members' nodes.
    QTreeWidgetItem* MakeNode(TLedFactory* AScreen);
    QTreeWidgetItem* MakeNode(TProgramInfo* AProgram);
    // Also hooks the region's select callbacks to select its node.
    QTreeWidgetItem* MakeNode(TRegionInfo* ARegion);
    static QTreeWidgetItem* NewNode(const void* AObject, const QString& AText, int AImageIndex, bool ADraggable);
    bool MoveNode(QTreeWidgetItem* ANode, int ADelta);
    // Asks the model's list to move ANode's object to ATo; the current node's
    // selection runs again when it moved.
    bool MoveNodeTo(QTreeWidgetItem* ANode, int ATo);
    // The model name of ANode's object.
    QString ModelName(const QTreeWidgetItem* ANode) const;
    // Sets the node text without running the rename handler.
    void SetNodeText(QTreeWidgetItem* ANode, const QString& AText);
    void HookRegion(TRegionInfo* ARegion);
    // True when AWarning (a limit of the card model) is empty; else shows it.
    bool WithinLimit(const QString& AWarning);
    QTreeWidgetItem* PasteRegion(QTreeWidgetItem* ATarget);
    QTreeWidgetItem* PasteProgram(QTreeWidgetItem* ATarget);
    void Warn(const QString& AKey, const QString& ADefault);
    QString Text(const QString& AKey, const QString& ADefault) const;
    QString Caption() const;
    void UpdateMenu();

    TProjectDocument* FDocument = nullptr;
    // The document's screens and notifier (null without a document).
    TLedFactoryList* FScreens = nullptr;
    TProjectNotifier* FNotifier = nullptr;
    TProjectNotifier::TSubscription FSubscription = 0;
    TLedFactory* FCurrentScreen = nullptr;
    QTreeWidgetItem* FCopySource = nullptr;
    bool FUpdating = false;
    std::function<void()> FOnBeforePaste;
    std::function<void()> FOnColonyCardRenamed;
    std::function<bool()> FCanEdit;

    QMenu* FMenu = nullptr;
    QAction* FActMoveUp = nullptr;
    QAction* FActMoveDown = nullptr;
    QAction* FActDelete = nullptr;
    QAction* FActCopy = nullptr;
    QAction* FActPaste = nullptr;
    QAction* FActExpand = nullptr;
    QAction* FActCollapse = nullptr;
    QAction* FActRename = nullptr;
    QAction* FActCloneScreen = nullptr;
};
