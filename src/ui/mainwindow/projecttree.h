// The project tree of the main window: the screens of the project with their
// programs and the programs' regions, in the order the card plays them and
// the project stores them. It is the editor's navigation (selecting a node
// makes its screen current and selects the program or region in the model)
// and edits the project's structure: rename, move up and down, delete, copy
// and paste of programs and regions, cloning a screen.
//
// Node data: the 1-based index of the node's object in its parent's list
// (screens, programs of the screen, regions of the program); 0 marks a node
// without an object. Every look-up from a node into the model goes through
// these indexes. Each model object remembers its node (the item pointer).
//
// Ownership: the tree never owns the project document (SetDocument) nor any
// model object. Runs on the user-interface thread.
#pragma once

#include "model/project/projectnotifier.h"

#include <QIcon>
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

class TProjectTree : public QTreeWidget
{
    Q_OBJECT

public:
    // Node levels (GetNodeLevel).
    static constexpr int LevelNone = 0;
    static constexpr int LevelScreen = 1;
    static constexpr int LevelProgram = 2;
    static constexpr int LevelRegion = 3;
    // Indexes of the node images.
    static constexpr int ImageScreen = 0;
    static constexpr int ImageProgram = 1;
    static constexpr int ImageDynamicBackground = 2;
    static constexpr int ImageCount = 11;

    explicit TProjectTree(QWidget* AParent = nullptr);
    ~TProjectTree() override;

    // The project the tree shows (not owned; null: none): its screens, and
    // its notifier, which the tree listens to for names changed elsewhere
    // (the previous document is left). Copies are made through its
    // database. Rebuilds. The document must outlive this (the owner sets
    // null first).
    void SetDocument(TProjectDocument* ADocument);
    TProjectDocument* Document() const { return FDocument; }
    TLedFactoryList* Screens() const { return FScreens; }
    // Clears the tree and adds the nodes of every screen in list order; the
    // copy source and the current screen are forgotten.
    void Rebuild();

    // Building ---------------------------------------------------------------
    // A top-level node for AScreen (data := ++ACounter), then its programs.
    QTreeWidgetItem* AddScreenNodes(TLedFactory* AScreen, int& ACounter);
    // A child of AScreenNode for AProgram (data := ++ACounter), then its regions.
    QTreeWidgetItem* AddProgramNode(QTreeWidgetItem* AScreenNode, TProgramInfo* AProgram, int& ACounter);
    // A child of AProgramNode for ARegion (data := ++ACounter); the region's
    // select-node and select callbacks select this node.
    QTreeWidgetItem* AddRegionNode(QTreeWidgetItem* AProgramNode, TRegionInfo* ARegion, int& ACounter);

    // Nodes and the model ------------------------------------------------------
    // 0 for null, 1 screen, 2 program, 3 region.
    static int GetNodeLevel(const QTreeWidgetItem* ANode);
    // The node's 1-based index in its parent's list; 0 for null.
    static int NodeData(const QTreeWidgetItem* ANode);
    // The image index of a region type code (text 4, picture 3, ...); 4 for
    // an unknown code.
    static int GetRegionImageIndex(int ARegionType);
    // The screen / program / region the node (or its ancestor) stands for;
    // null when the node's data does not index an object.
    TLedFactory* ScreenOfNode(const QTreeWidgetItem* ANode) const;
    TProgramInfo* ProgramOfNode(const QTreeWidgetItem* ANode) const;
    TRegionInfo* RegionOfNode(const QTreeWidgetItem* ANode) const;
    // The node of a model object, found through the nodes' data; null when
    // the object is not in the tree.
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

    // Names -------------------------------------------------------------------
    // AFormat formatted with the first number; while a child of AParent (the
    // top-level nodes when null) has exactly that text, the numbers 1, 2, 3
    // ... are tried in turn. A format without a number placeholder gets the
    // number appended. The search always ends.
    QString MakeUniqueName(const QString& AFormat, int AFirstNumber, const QTreeWidgetItem* AParent) const;
    // AFormat formatted with ANumber (appended when the format takes none).
    static QString NumberedName(const QString& AFormat, int ANumber);
    // "复件 " + AName, then "复件 (2) " + AName, "复件 (3) " ... until no
    // child of AParent (the top-level nodes when null) has that text.
    QString MakeCopyName(const QString& AName, const QTreeWidgetItem* AParent) const;
    // The default name of a new region of ARegionType under AProgramNode:
    // the type's format with 1 + the number of sibling regions of that type.
    QString MakeRegionName(int ARegionType, const QTreeWidgetItem* AProgramNode) const;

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
    // Moves the node before its previous sibling / after its next one; the
    // model's list changes the same way. Warns without a selection; false
    // when nothing moved.
    bool MoveNodeUp(QTreeWidgetItem* ANode = nullptr);
    bool MoveNodeDown(QTreeWidgetItem* ANode = nullptr);
    // Dragging: programs and regions only. A drag over ATarget is accepted
    // when ATarget is on the level of ADragged's parent and is not that
    // parent, or on ADragged's own level and is not ADragged.
    static bool CanDragOver(const QTreeWidgetItem* ADragged, const QTreeWidgetItem* ATarget);
    // A drop counts only on another node of the same level with the same
    // parent: ADragged moves just before ATarget, in the model's list too.
    // True when something moved.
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

    // The image list: screen 0, program 1, regions 3..10.
    static QIcon NodeIcon(int AImageIndex);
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
    // A project change: a new name is shown on its node.
    void ProjectChanged(const TChangeEvent& AEvent);
    bool MoveNode(QTreeWidgetItem* ANode, int ADelta);
    // The model name of ANode's object.
    QString ModelName(const QTreeWidgetItem* ANode) const;
    // Sets the node text without running the rename handler.
    void SetNodeText(QTreeWidgetItem* ANode, const QString& AText);
    void HookRegion(TRegionInfo* ARegion);
    bool CanAddPrograms(TLedFactory* AScreen, int ACount);
    bool CanAddRegions(TLedFactory* AScreen, const TProgramInfo* AProgram, int ACount);
    bool CanAddRegionsOfType(TLedFactory* AScreen, const TProgramInfo* AProgram, int AType, int ACount);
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
