// The main window's insert commands: new screens (through the
// screen-parameter dialog or from the configured defaults), programs and
// regions within the card model's limits, pictures from the library, and
// the delete command of the tool bar; enables the region kinds the current
// screen's card model allows.
//
// Runs on the user-interface thread; owned by the main window.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QTreeWidgetItem;
class TdlgMonitorSetting;
class TLedFactory;
class TMainForm;
class TProjectDocument;
class TMonitorInfo;
struct TMonitorSettingValues;
class TProgramInfo;
class TRegionInfo;

class TInsertController : public QObject
{
    Q_OBJECT

public:
    // Runs the screen-parameter dialog in place of its modal showing; true
    // stands for OK.
    using TMonitorDialogHook = std::function<bool(TdlgMonitorSetting& ADialog)>;
    // The computer's serial ports, as the link settings list them.
    using TSerialPortLister = std::function<QStringList()>;

    // Makes the insert commands as actions of AForm; screens are added to
    // ADocument (both must outlive the controller).
    TInsertController(TMainForm& AForm, TProjectDocument& ADocument);
    ~TInsertController() override;

    // The insert commands in menu order and on the tool bar (null marks a
    // separator).
    QList<QAction*> MenuActions() const { return FMenuActions; }
    QList<QAction*> ToolBarActions() const { return FToolBarActions; }

    void ActionAddMonitorExecute();
    void ActionAddProgramExecute();
    // Goes to the dynamic background of the current screen's current program:
    // selects the program's node and announces DynamicBackgroundRequested.
    // Nothing without a current screen with a program.
    void ActionAddAnimateBackgroundExecute();
    // Adds a region of type code 0..7 (the kinds the model builds).
    void ActionAddRegionExecute(int AType);

    // Adds a screen: from the configured defaults, or through the
    // screen-parameter dialog (AHidden: its defaults are taken without
    // showing it). Null when the dialog was cancelled. With AReplaceProject
    // the new screen starts a new project: the handler runs once the user
    // accepted the dialog, to drop the old project, and the screen gets the
    // first name of an empty project.
    TLedFactory* AddScreen(bool AUseDefaults, bool ASelect, bool AHidden, const std::function<void()>& AReplaceProject = {});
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
    // A click on a picture library category node: the library dialog opens
    // for it and the chosen pictures go into a new picture region.
    void PictureCategoryChosen(QTreeWidgetItem* ANode);

    // Replaces the screen dialog's modal showing (tests).
    void SetMonitorDialogHook(TMonitorDialogHook AHook) { FMonitorDialogHook = std::move(AHook); }
    // Replaces the system's list of serial ports that a new screen's port
    // is chosen from (tests).
    void SetSerialPortLister(TSerialPortLister ALister) { FSerialPorts = std::move(ALister); }

Q_SIGNALS:
    // The user asked for the dynamic background of AProgram (its node is
    // selected): the dynamic-background options show themselves highlighted.
    void DynamicBackgroundRequested(TProgramInfo* AProgram);

private:
    // True when AWarning (a limit of the card model) is empty; else shows it.
    bool WithinLimit(const QString& AWarning);
    // The node the insert commands work under (see AddProgram / AddRegion).
    QTreeWidgetItem* TargetScreenNode();
    QTreeWidgetItem* TargetProgramNode();
    // Sets up a new screen from the configured defaults (card model record,
    // size capped by it, scan set, no advanced settings).
    static void ApplyDefaultScreenSettings(TMonitorInfo& AInfo);
    // The screen-parameter dialog for a new screen named AName; false when
    // the user cancelled. AHidden takes the dialog's defaults unseen.
    bool RunScreenDialog(const QString& AName, bool AHidden, TMonitorSettingValues& AValues);
    void CreateActions();

    TMainForm& FForm;
    TProjectDocument& FDocument;
    QList<QAction*> FMenuActions;
    QList<QAction*> FToolBarActions;
    TMonitorDialogHook FMonitorDialogHook;
    TSerialPortLister FSerialPorts;
};
