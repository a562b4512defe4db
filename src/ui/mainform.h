// The main window: owns the project's screen list for the whole run, checks
// at creation that the configuration, the card model table and the content
// libraries are there, opens the last project (or makes the default one) on
// its first showing, asks to save on closing and shows the status codes
// posted by the workers in its status bar.
//
// Layout: the left panel (project tree or picture library tree, switched by
// two buttons), the canvas in its scroll area, below it the screen
// information, the status bar; the menu bar and the tool bar hold the
// project and insert commands.
//
// Runs on the user-interface thread.
#pragma once

#include "model/project/projectnotifier.h"

#include <QHash>
#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QPushButton;
class QScrollArea;
class QSplitter;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TdlgMonitorSetting;
class TFrameMonitor;
class TLedFactory;
class TLedFactoryList;
class TMonitorInfo;
struct TMonitorSettingValues;
class TProgramInfo;
class TProjectTree;
class TRegionInfo;

class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    // What a file chooser is asked for (SetFileDialogHook).
    enum class TFileDialogKind { Open, SaveAs, Import, Export };
    // Returns the chosen path, empty for Cancel.
    using TFileDialogHook = std::function<QString(TFileDialogKind AKind, const QString& ATitle, const QString& AFilter)>;
    // Runs the screen-parameter dialog in place of its modal showing; true
    // stands for OK.
    using TMonitorDialogHook = std::function<bool(TdlgMonitorSetting& ADialog)>;

    explicit TMainForm(QWidget* Parent = nullptr);
    ~TMainForm() override;

    // Builds the shared services in their order: the language handler (made
    // the global one), the screen list, the system configuration, the card
    // model table, then checks the content libraries. A step that fails shows
    // its box (owned by this window, captioned with Title()) and false is
    // returned: the program must end then.
    bool FormCreate();

    // Opens the last project of the configuration; when there is none, it is
    // missing or it fails to load (the user is told), the default project
    // file becomes the project file and the last project. A project file that
    // exists but did not load is never written: another free name beside the
    // default file is taken instead. A screen list left empty gets one screen
    // from the configured defaults, saved at once. Modified is false after.
    void OpenLastProject();

    // Without changes idYes at once; else asks Yes / No / Cancel (Yes saves).
    // Every answer but Cancel clears Modified. Returns the button id.
    int AskSaveChanges();

    // Shows the text of a status code in the status bar: red for error
    // codes, blue for the others, empty for 0; unknown codes change nothing.
    void ShowStatusCode(int Code);

    // Listener of the title: any change marks the project modified; a new
    // name of the current screen shows in the title.
    void ProjectChanged(const TChangeEvent& AEvent);
    // Listener of the screen information: changes of the current screen's
    // size, colours or settings show in the status labels.
    void ScreenChanged(const TChangeEvent& AEvent);
    // Caption: Title - current screen's name - project file.
    void UpdateTitle();

    // Project commands ---------------------------------------------------------
    // Writes the screen list into ProjectFileName and makes it the last
    // project; a failure shows its message and Modified stays. Nothing while
    // the current screen previews. True when the file was written.
    bool ActionSaveProjectExecute();
    void ActionSaveAsProjectExecute();
    void ActionOpenProjectExecute();
    void ActionNewProjectExecute();
    void ActionResetExecute();
    void ActionImportProjectExecute();
    void ActionExportProjectExecute();

    // Insert commands ------------------------------------------------------------
    void ActionAddMonitorExecute();
    void ActionAddProgramExecute();
    // Adds a region of type code 0..7 (the kinds the model builds).
    void ActionAddRegionExecute(int AType);

    // Adds a screen: from the configured defaults, or through the
    // screen-parameter dialog (AHidden: its defaults are taken without
    // showing it). Null when the dialog was cancelled.
    TLedFactory* AddScreen(bool AUseDefaults, bool ASelect, bool AHidden);
    // Adds a program to the selected screen (making a screen first when the
    // project has none); null when nothing was added.
    TProgramInfo* AddProgram(bool ASelect);
    // Adds a region of type code AType to the selected program (making the
    // screen and program it needs first); null when nothing was added.
    TRegionInfo* AddRegion(int AType, bool ASelect);
    // The card model's limits on the current screen; a refusal shows its
    // warning. False without a current screen.
    bool CanAddPrograms(int ACount);
    bool CanAddRegions(const TProgramInfo* AProgram, int ACount);
    bool CanAddRegionsOfType(const TProgramInfo* AProgram, int AType, int ACount);
    // Enables the insert commands the current screen's card model allows.
    void UpdateCardActions();

    // Project tree and canvas -------------------------------------------------------
    // Attaches AScreen to the canvas with program AProgramIndex and region
    // ARegionIndex, sets the colour filter and the zoom of the screen.
    void ApplyScreen(TLedFactory* AScreen, int AProgramIndex, bool AResizeOnly, int ARegionIndex);
    // Fills the screen information panel from the current screen.
    void ShowScreenInfo();
    // Switches the left panel to the project tree / the picture library.
    void btnProgramListClick();
    void btnPicturesClick();
    // A click on a picture library category node: the library dialog opens
    // for it and the chosen pictures go into a new picture region.
    void PictureCategoryChosen(QTreeWidgetItem* ANode);

    // Replace the file choosers and the screen dialog's modal showing (tests).
    void SetFileDialogHook(TFileDialogHook AHook) { FFileDialogHook = std::move(AHook); }
    void SetMonitorDialogHook(TMonitorDialogHook AHook) { FMonitorDialogHook = std::move(AHook); }

    bool Modified() const { return FModified; }
    const QString& Title() const { return FTitle; }
    const QString& ProjectFileName() const { return FProjectFileName; }
    TLedFactoryList& Screens() const { return *FScreens; }
    TLedFactory* CurrentScreen() const { return FCurrentScreen; }
    // True while the current screen previews: most commands do nothing then.
    bool IsBusy() const;
    // The status bar's first panel (for the status codes).
    QLabel* StatusPanel() const { return FStatusPanel; }
    // The editing canvas (owned by the scroll area ScrollBoxMonitor) and its
    // scroll area; they live as long as this window.
    TFrameMonitor* FrameMonitor() const { return FFrameMonitor; }
    QScrollArea* ScrollBoxMonitor() const { return FScrollBoxMonitor; }
    TProjectTree* ProjectTree() const { return FTree; }
    QTreeWidget* PictureTree() const { return FTreePictures; }
    // The commands by their names ("ActionAddText", ...); null when unknown.
    QAction* Action(const QString& AName) const;

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    // Opens FileName; when it opened, the project (canvas, tree, screens)
    // is replaced by it and the first region (or program, or screen) is
    // selected. False, with the message shown, when it fails: the project
    // is then emptied, or kept as it was with AKeepOnFailure.
    bool LoadProject(const QString& FileName, bool AKeepOnFailure = false);
    // Lets the canvas go of its screen, then frees every screen (with their
    // programs, regions and the regions' controls on the canvas) and clears
    // the tree.
    void FreeScreens();
    // The tree's selection handlers.
    void ShowScreen(TLedFactory* AScreen);
    void ShowProgram(TLedFactory* AScreen, TProgramInfo* AProgram);
    void ShowRegion(TLedFactory* AScreen, TProgramInfo* AProgram, TRegionInfo* ARegion);
    void NodeDeleting(int ALevel, TLedFactory* AScreen, TProgramInfo* AProgram, TRegionInfo* ARegion);
    // The node the insert commands work under (see AddProgram / AddRegion).
    QTreeWidgetItem* TargetScreenNode();
    QTreeWidgetItem* TargetProgramNode();
    // The smallest region index 0..100 no region of AType in the program
    // uses; 0 when all are taken.
    static int NextFreeRegionIndex(const TProgramInfo* AProgram, int AType);
    // Sets up a new screen from the configured defaults (card model record,
    // size capped by it, scan set, no advanced settings).
    static void ApplyDefaultScreenSettings(TMonitorInfo& AInfo);
    // The screen-parameter dialog for a new screen named AName; false when
    // the user cancelled. AHidden takes the dialog's defaults unseen.
    bool RunScreenDialog(const QString& AName, bool AHidden, TMonitorSettingValues& AValues);
    // Runs ASetText now and again whenever the window is translated.
    void Translated(std::function<void()> ASetText);
    // Sets every caption from the language handler.
    void TranslateForm();
    QString ChooseFile(TFileDialogKind AKind, const QString& ATitle, const QString& AFilter);
    void CreateActions();
    void CreateLeftPanel();
    QString Text(const QString& Key, const QString& Default) const;
    QString WindowText(const QString& Key, const QString& Default) const;

    bool FModified = false;
    bool FNewProjectMode = false;
    QString FTitle;
    QString FProjectFileName;
    TLedFactory* FCurrentScreen = nullptr;
    // The project's notifier; declared before the screens, which announce
    // through it until they go.
    TProjectNotifier FNotifier;
    std::unique_ptr<TLedFactoryList> FScreens;
    bool FFirstShow = true;
    std::vector<std::function<void()>> FTranslations;
    // The commands by name.
    QHash<QString, QAction*> FActions;
    TFileDialogHook FFileDialogHook;
    TMonitorDialogHook FMonitorDialogHook;

    QLabel* FStatusPanel = nullptr;
    QSplitter* FSplitterLeft = nullptr;
    QWidget* FPanelLeft = nullptr;
    TProjectTree* FTree = nullptr;
    QTreeWidget* FTreePictures = nullptr;
    QPushButton* FBtnProgramList = nullptr;
    QPushButton* FBtnPictures = nullptr;
    QScrollArea* FScrollBoxMonitor = nullptr;
    TFrameMonitor* FFrameMonitor = nullptr;
    QWidget* FPanelMonitorParams = nullptr;
    QLabel* FTxtCardModel = nullptr;
    QLabel* FTxtMonitorWidth = nullptr;
    QLabel* FTxtMonitorHeight = nullptr;
    QLabel* FTxtMonitorColorMode = nullptr;
    QLabel* FTxtMonitorConnectMode = nullptr;
    QLabel* FTxtMonitorConnectPort = nullptr;
    QToolBar* FToolBarMain = nullptr;
};
