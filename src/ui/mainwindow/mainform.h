// The main window: a shell around the open project (a TProjectDocument,
// which it owns and hands to its controllers, the project tree, the canvas
// and the option panel), the project tree, the canvas and the screen
// information. It checks at creation that the configuration, the card model
// table and the content libraries are there, has the project controller
// open the last project on its first showing, asks to save on closing and
// shows the status codes posted by the workers in its status bar.
//
// The commands live in controllers by area (TProjectController for the
// project file, TInsertController for screens, programs and regions,
// TDeviceController for the preview, the cards, the canvas tool bar and the
// language and help menus, TOutputController for sending to cards and the
// USB export, TColonyController for the GPRS colony); each owns its actions, which the shell places in the menus
// and the tool bars.
//
// Layout: the left panel (project tree or picture library tree, switched by
// two buttons), the canvas in its scroll area, below it the screen
// information, the status bar; the menu bar and the tool bar.
//
// Runs on the user-interface thread.
#pragma once

#include "model/project/changeevent.h"

#include <QHash>
#include <QMainWindow>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class TFrameMonitor;
class TColonyController;
class TDeviceController;
class TRegionOptionPanel;
class TInsertController;
class TOutputController;
class TLedFactory;
class TProgramInfo;
class TProjectController;
class TProjectDocument;
class TProjectTree;
class TRegionInfo;

class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TMainForm(QWidget* Parent = nullptr);
    ~TMainForm() override;

    // Builds the shared services in their order: the language handler (made
    // the global one), the project's bindings (the tree, the canvas, the
    // option panel and the title follow the document), the system
    // configuration, the card model table, then checks the content libraries. A step that fails shows
    // its box (owned by this window, captioned with Title()) and false is
    // returned: the program must end then.
    bool FormCreate();

    // The controllers; they live as long as this window.
    TProjectController& Project() const { return *FProject; }
    TInsertController& Insert() const { return *FInsert; }
    TDeviceController& Device() const { return *FDevice; }
    // The open project; it lives as long as this window.
    TProjectDocument& Document() const { return *FDocument; }

    // The busy rule: while a preview runs only the preview switch works.
    // Enables or disables the panel below the canvas (the option panel),
    // the left panel, the menu bar, the canvas, the canvas tool bar and
    // every main tool bar command but the preview. Enabling applies each
    // command's own rule again: what it keeps disabled (an insert command
    // the card model does not allow, a tool not installed, a menu without
    // entries, the delete command while a region updates) stays disabled.
    void SetEditEnabled(bool AEnabled);
    // The loading indicator while content is laid out: on, the wait cursor
    // and a running bar (PanelLoadProgress, stepped every 200 ms); off, both
    // go. On and off are not counted: one off ends any number of ons.
    void ShowLoading(bool AOn);
    // Steps the loading bar, back to 0 at its maximum.
    void TimerLoadingTimer();
    QWidget* PanelLoadProgress() const { return FPanelLoadProgress; }
    QProgressBar* ProgressBarLoading() const { return FProgressBarLoading; }
    // Sets every text of the window again from the language handler (after
    // a language change): captions, title and the product picture.
    void Retranslate();
    // Shows "config/product.png" beside the program while the language is
    // Chinese; nothing otherwise or when it cannot be read.
    void LoadProductPicture();
    QLabel* ImageProductInfo() const { return FImageProductInfo; }
    // The advertisement banner: "config/banner.zip" beside the program,
    // opened with the configuration's "ParametersMode" /
    // "AdvertisementPassword" (none when not set), holds "banner.gif" (shown,
    // animated) and optionally "banner.txt" (what a click opens). Without
    // the archive or its picture, or on any error, the banner stays hidden.
    void ShowAdvertisement();
    QLabel* ImageAdvertisement() const { return FImageAdvertisement; }
    const QString& AdvertisementTarget() const { return FAdvertisementTarget; }
    TOutputController& Output() const { return *FOutput; }
    TColonyController& Colony() const { return *FColony; }

    // Shows the text of a status code in the status bar: red for error
    // codes, blue for the others, empty for 0; unknown codes change nothing.
    // The code shown is kept: a language switch shows it again in the new
    // language.
    void ShowStatusCode(int Code);

    // Listener of the title: a new name of the current screen shows in the
    // title (the document marks itself modified); the current screen
    // announced Removed is let go of (no screen, no screen information).
    void ProjectChanged(const TChangeEvent& AEvent);
    // Listener of the screen information: changes of the current screen's
    // size, colours or settings show in the status labels.
    void ScreenChanged(const TChangeEvent& AEvent);
    // Caption: Title - current screen's name - project file.
    void UpdateTitle();

    // Project tree and canvas -------------------------------------------------------
    // Attaches AScreen to the canvas with program AProgramIndex and region
    // ARegionIndex, sets the colour filter and the zoom of the screen.
    void ApplyScreen(TLedFactory* AScreen, int AProgramIndex, bool AResizeOnly, int ARegionIndex);
    // Fills the screen information panel from the current screen.
    void ShowScreenInfo();
    // Lets the canvas go of its screen, then frees every screen (with their
    // programs, regions and the regions' controls on the canvas) and clears
    // the tree.
    void FreeScreens();
    // Switches the left panel to the project tree / the picture library.
    void btnProgramListClick();
    void btnPicturesClick();

    const QString& Title() const { return FTitle; }
    TLedFactory* CurrentScreen() const { return FCurrentScreen; }
    void SetCurrentScreen(TLedFactory* AScreen) { FCurrentScreen = AScreen; }
    // True while the current screen previews: most commands do nothing then.
    bool IsBusy() const;
    // True while no command may change or save the project: the current
    // screen previews, or the project is being saved or opened.
    bool CommandsLocked() const;
    // The status bar's first panel (for the status codes).
    QLabel* StatusPanel() const { return FStatusPanel; }
    // The editing canvas (owned by the scroll area ScrollBoxMonitor) and its
    // scroll area; they live as long as this window.
    TFrameMonitor* FrameMonitor() const { return FFrameMonitor; }
    QScrollArea* ScrollBoxMonitor() const { return FScrollBoxMonitor; }
    // The option panel below the canvas, built on first use (with the
    // window's language, document and shown screen).
    TRegionOptionPanel* RegionOptions();
    TProjectTree* ProjectTree() const { return FTree; }
    QTreeWidget* PictureTree() const { return FTreePictures; }
    // The commands by their names ("ActionAddText", ...); null when unknown.
    QAction* Action(const QString& AName) const;
    // Makes a command owned by this window, registered under AName, its
    // designed caption ADefault (translated by its name with the window).
    // Before its own handlers run, the command applies the edits the option
    // panel keeps until the typing pauses.
    QAction* AddAction(const QString& AName, const QString& ADefault, const QString& AShortcut = QString());
    // Copies what was typed moments ago in the option panel into the model.
    void ApplyPendingEdits();

    // A message text / a text of this window from the language handler.
    QString Text(const QString& Key, const QString& Default) const;
    QString WindowText(const QString& Key, const QString& Default) const;

protected:
    void showEvent(QShowEvent* Event) override;
    // A click on the banner opens its target.
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    // The tree's selection handlers.
    void ShowScreen(TLedFactory* AScreen);
    void ShowProgram(TLedFactory* AScreen, TProgramInfo* AProgram);
    void ShowRegion(TLedFactory* AScreen, TProgramInfo* AProgram, TRegionInfo* ARegion);
    // Opens a double-clicked picture region's current item as the picture
    // frame's list does (its editor, the table editor, the system's program,
    // or the note that the file is missing).
    void OpenRegionContent(TRegionInfo* ARegion);
    void NodeDeleting(int ALevel, TLedFactory* AScreen, TProgramInfo* AProgram, TRegionInfo* ARegion);
    // Sets every caption from the language handler.
    void TranslateForm();
    void CreateMenus();
    void CreateLeftPanel();
    // Widens the left panel so that the tree's widest node shows whole, up
    // to a quarter of the window; never narrows what the user set.
    void FitLeftPanel();
    // Tells the user that the last project could not be recorded for the
    // next start (TSystemConfigHandler::LastProjectNotKept), once for each
    // reason: the saves after it would only repeat it.
    void TellLastProjectNotKept(const QString& AWhy);

    QString FTitle;
    TLedFactory* FCurrentScreen = nullptr;
    // The open project: its screens, notifier, database, file name and
    // modified flag.
    std::unique_ptr<TProjectDocument> FDocument;
    // True once FormCreate has bound the document to the views.
    bool FDocumentBound = false;
    bool FFirstShow = true;
    // The commands by name.
    QHash<QString, QAction*> FActions;
    // The reasons TellLastProjectNotKept has told.
    QSet<QString> FLastProjectNotKeptTold;
    // How many shown regions update their content (between their
    // OnBeginUpdate and OnEndUpdate, which serve events meanwhile): while
    // any does, the delete command is locked.
    int FRegionUpdates = 0;
    std::unique_ptr<TProjectController> FProject;
    std::unique_ptr<TInsertController> FInsert;
    std::unique_ptr<TDeviceController> FDevice;
    std::unique_ptr<TOutputController> FOutput;
    std::unique_ptr<TColonyController> FColony;

    QLabel* FStatusPanel = nullptr;
    int FStatusCode = 0; // the status code the status bar shows
    QWidget* FPanelLoadProgress = nullptr;
    QProgressBar* FProgressBarLoading = nullptr;
    QTimer* FTimerLoading = nullptr;
    QSplitter* FSplitterLeft = nullptr;
    QWidget* FPanelLeft = nullptr;
    TProjectTree* FTree = nullptr;
    QTreeWidget* FTreePictures = nullptr;
    QPushButton* FBtnProgramList = nullptr;
    QPushButton* FBtnPictures = nullptr;
    QScrollArea* FScrollBoxMonitor = nullptr;
    TFrameMonitor* FFrameMonitor = nullptr;
    QWidget* FPanelMonitorParams = nullptr;
    // Below the canvas: the screen information or the option panel.
    QWidget* FPanelBottom = nullptr;
    TRegionOptionPanel* FRegionOptions = nullptr; // null until RegionOptions()
    QVBoxLayout* FBottomLayout = nullptr;
    QLabel* FTxtCardModel = nullptr;
    QLabel* FTxtMonitorWidth = nullptr;
    QLabel* FTxtMonitorHeight = nullptr;
    QLabel* FTxtMonitorColorMode = nullptr;
    QLabel* FTxtMonitorConnectMode = nullptr;
    QLabel* FTxtMonitorConnectPort = nullptr;
    QToolBar* FToolBarMain = nullptr;
    QToolBar* FToolBarClient = nullptr;
    QLabel* FImageProductInfo = nullptr;
    QLabel* FImageAdvertisement = nullptr;
    QAction* FPanelAdvertisement = nullptr;
    QString FAdvertisementTarget;
};
