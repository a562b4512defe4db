// The GPRS colony window: the list of the colony's terminals (cards reached
// through the GPRS server by module id, or directly by IP address), sorted
// into groups, and one command run over every checked terminal: a regular
// group send (each terminal gets its own screen's content), a clone send
// (every terminal gets one master screen's content), screen on and off,
// time synchronisation and a status query that refreshes the rows.
//
// Commands run through TColonyCommandRunner, one terminal at a time, each
// started by the previous one's report; the window stays responsive and
// cannot be closed while one runs. Each terminal keeps its board type by
// name beside its place; a send lists the board types again and goes out
// on the terminal's own (a clone send) or its screen's (a regular send)
// wherever the list holds it: one the list no longer holds fails that
// terminal, its row showing the screen-parameter failure and the user told
// which board type and file, and ends the command as any terminal whose
// files cannot be made does. When a send ends, the terminals that got
// content which left something out (regions that gave no file, items that
// cannot be read) are told with what was left out. Terminal and group
// changes are written back to the group file when the window closes (when
// that fails the user chooses between staying and leaving without them);
// screens cloned for a send make the project be saved then.
#pragma once

#include "ui/colony/colonycardlistmodel.h"
#include "ui/colony/colonycommandrunner.h"

#include <QDialog>
#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;
class TColonyCardInfo;
class TGprsColonyCardGroupsInfo;
class TLedFactory;
class TMonitorInfo;

class TDlgGprsColony : public QDialog
{
    Q_OBJECT

public:
    // What the window needs of the project's screens (the main window gives it).
    struct TScreenAccess
    {
        // The project's screen names in tree order.
        std::function<QStringList()> Names;
        // The screen of a name, or null.
        std::function<TLedFactory*(const QString&)> Find;
        // A copy of a screen for one terminal's send (through the project
        // database), with what a send of the screen takes from the editor
        // (its send-text settings, its empty regions left out); throws when
        // it cannot be made.
        std::function<std::unique_ptr<TLedFactory>(TLedFactory&)> Clone;
        // Saves the project (after screens were cloned for a send).
        std::function<void()> SaveProject;
        // Writes the terminals and groups back to the group file; false,
        // with the reason in the string, when they could not be written.
        std::function<bool(const TGprsColonyCardGroupsInfo&, QString*)> SaveGroups;
    };

    // The commands, in the order of their radio buttons.
    enum class TCommand
    {
        RegularSend,
        CloneSend,
        OpenScreen,
        CloseScreen,
        Timing,
        QueryStatus
    };

    // ACards: the terminals and groups, loaded by the caller (owned from now on).
    TDlgGprsColony(TScreenAccess AScreens, std::unique_ptr<TGprsColonyCardGroupsInfo> ACards,
                   QWidget* AOwner = nullptr);
    ~TDlgGprsColony() override;

    // Puts group 0 ("all screens") first and lists the groups; selects the first.
    void LoadGroups();
    // Rebuilds the rows for the selected group.
    void cmbGroupsChange();
    void btnAddGroupClick();
    void btnDeleteGroupClick();
    void btnAddDeviceClick();
    void btnEditDeviceClick();
    void btnDeleteDeviceClick();
    void chkSelectAllClick();
    // Runs the command of the checked radio button over the checked rows.
    void btnSendProtocolClick();
    void SelectCommand(TCommand ACommand);

    // Idle: every control enabled, the progress hidden, closing allowed.
    void SetIdle(bool AIdle);
    bool Closable() const { return FClosable; }
    bool Modified() const { return FModified; }
    bool ProjectChanged() const { return FProjectChanged; }
    TGprsColonyCardGroupsInfo& Cards() const { return *FCards; }
    TColonyCardListModel& Rows() const { return *FRows; }
    TColonyCommandRunner& Runner() { return FRunner; }

    // The status texts of the "操作" column.
    QString StatusText(TColonySendStatus AStatus) const;
    // The texts of a terminal's row from the online column on (the online
    // and status columns empty).
    static QStringList RowTexts(const TColonyCardInfo& ACard);
    // The list's designed column headings (translated as ListViewCards.Columns).
    static QStringList ColumnHeadings();

    QComboBox* cmbGroups() const { return FGroups; }
    QComboBox* cmbCloneScreens() const { return FCloneScreens; }
    QCheckBox* chkSelectAll() const { return FSelectAll; }
    QTableView* ListViewCards() const { return FList; }
    QProgressBar* ProgressBar() const { return FProgress; }
    QPushButton* btnSendProtocol() const { return FSend; }

    // Refused while a command runs; writes changes back otherwise. When the
    // terminals and groups cannot be written the user is told and asked
    // whether to leave without them: No keeps the window open with its
    // changes, Yes closes it (the project is still saved when screens were
    // cloned into it).
    void done(int Result) override;

Q_SIGNALS:
    // A command has run over its last terminal.
    void CommandFinished();

protected:
    void closeEvent(QCloseEvent* Event) override;
    // Sized before it is placed: the choices and column titles whole, the
    // window on the screen.
    void showEvent(QShowEvent* Event) override;

private:
    QString Text(const QString& AKey, const QString& ADefault) const;
    void BuildLayout();
    // The first column after its captions, every column at least as wide as its title.
    void SizeColumns();
    void AddCardRow(const TColonyCardInfo& ACard);
    void UpdateCardRow(int ARow, const TColonyCardInfo& ACard);
    void SetRowStatus(const QString& AId, TColonySendStatus AStatus);
    void RowCheckChanged();
    void UpdateMenu();
    std::vector<int> SelectedRows() const;
    // The editor for a new or an existing terminal; false on cancel.
    bool EditDevice(class TDlgColonyAddDevice& ADialog);
    void FillCardFromDialog(TColonyCardInfo& ACard, const class TDlgColonyAddDevice& ADialog, bool AScreenFacts);

    // Commands.
    void RegularSend();
    void CloneSend();
    void SendPower(bool AOn);
    void SendTime();
    // Sends ACommand to every checked terminal in turn, its screen made ready by APrepare.
    void SendToChecked(TCardCommand ACommand, const std::function<void(TMonitorInfo&)>& APrepare);
    void QueryStatus();
    void StartCommand(TColonyCommandRunner::TStepProvider ANext, int ACount);
    // At a command's end: tells which terminals were sent content that left
    // something out, and what (nothing when none were).
    void ReportLeftOut();
    void CommandStepCompleted(const QString& AId, TCardCommand ACommand, const TProtocolResultPtr& AResult);
    // Points AScreen's link at terminal ACard (UDP for an IP terminal, else
    // GPRS with a copy of the terminal's GPRS parameters).
    static void AimAt(TMonitorInfo& AScreen, const TColonyCardInfo& ACard);
    // The files of one terminal from AClone (its name suffix the terminal's
    // id); nothing after the capacity warning.
    std::optional<TColonyCommandRunner::TStep> BuildPostFiles(TLedFactory& AClone);
    std::unique_ptr<TLedFactory> CloneScreen(TLedFactory& AScreen);
    // Every program has at most one text or picture region covering its
    // usable area.
    static bool CheckCloneRegions(const TLedFactory& AScreen);
    QStringList CheckedIds() const;

    TScreenAccess FScreens;
    std::unique_ptr<TGprsColonyCardGroupsInfo> FCards;
    TColonyCardListModel* FRows = nullptr;
    TColonyCommandRunner FRunner;
    // Clones made for the running command; freed when it ends.
    std::vector<std::unique_ptr<TLedFactory>> FClones;
    // What the running command's content left out, by terminal id (the
    // texts of RCFBinaryFile::LeftOut), and the report lines of the
    // terminals that got such content, in the order they got it.
    QHash<QString, QStringList> FLeftOut;
    QStringList FLeftOutSent;
    bool FSelectAllReady = true;
    bool FProjectChanged = false;
    bool FModified = false;
    bool FClosable = true;
    int FCurrentRow = 0;

    QWidget* FPanelTop = nullptr;
    QWidget* FPanelClient = nullptr;
    QWidget* FPanelBottom = nullptr;
    // The command choices and the run controls, side by side where the
    // screen is wide enough, else one under the other.
    QBoxLayout* FBottomRows = nullptr;
    QWidget* FPanelProgress = nullptr;
    QComboBox* FGroups = nullptr;
    QCheckBox* FSelectAll = nullptr;
    QTableView* FList = nullptr;
    QPlainTextEdit* FNote = nullptr;
    std::vector<QRadioButton*> FCommands;
    QComboBox* FCloneScreens = nullptr;
    QPushButton* FSend = nullptr;
    QProgressBar* FProgress = nullptr;
    QMenu* FPopup = nullptr;
    QAction* FMenuEdit = nullptr;
    QAction* FMenuDelete = nullptr;
};
