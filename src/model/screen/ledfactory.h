// One screen (LED sign) of the project: its parameters (TMonitorInfo) and its
// programs in play order. The screen hands the project's change notifier down
// to everything it owns, writes, reads, deletes and copies its rows in the
// project database, checks its programs' regions for overlaps before a send,
// and answers the limit questions the card model puts before programs and
// regions are added.
//
// Ownership: the screen owns its parameters, its programs (and through them
// every region) and its send-text settings. It never owns its tree node nor
// the canvas its programs' views are made on (ViewOwner).
//
// Runs on the user-interface thread.
#pragma once

#include "model/database.h"
#include "model/project/projectnotifier.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtGlobal>
#include <memory>

class TProjectDatabase;

class QObject;
class TMonitorInfo;
class TProgramInfo;
class TProgramList;
class TRegionInfo;

class TLedFactory : public DataBase
{
public:
    // An empty screen with default parameters and no programs. Programs this
    // screen creates (load, clone) make their views on AViewOwner (may be
    // null: headless views).
    explicit TLedFactory(QObject* AViewOwner = nullptr);
    // Frees the programs (and their regions), then the parameters. No change
    // change is announced while they go.
    ~TLedFactory() override;
    TLedFactory(const TLedFactory&) = delete;
    TLedFactory& operator=(const TLedFactory&) = delete;

    // Fields ------------------------------------------------------------------
    // ID of the ScreenInfo row as last loaded; 0 for a new screen. Saving
    // does not change it.
    qint32 ID() const { return FID; }
    void SetID(qint32 AValue) { FID = AValue; }
    // Owned, never null.
    TMonitorInfo* MonitorInfo() const { return FMonitorInfo.get(); }
    TProgramList* Programs() const { return FPrograms.get(); }
    // The program being edited, set by the main window; 0.
    qint32 CurrentProgramIndex() const { return FCurrentProgramIndex; }
    void SetCurrentProgramIndex(qint32 AValue) { FCurrentProgramIndex = AValue; }
    // Where the screen announces its changes (naming itself).
    const TChangeTarget& ChangeTarget() const { return FChangeTarget; }
    // The current program's preview runs; false.
    bool Previewing() const { return FPreviewing; }
    // The editor zoom of this screen, kept for the main window; 1.
    qint32 Zoom() const { return FZoom; }
    void SetZoom(qint32 AValue) { FZoom = AValue; }
    // Filled by the main window before a send (font name, font size, text)
    // and read by the send pipeline.
    QVariantList& SendTextSettings() { return FSendTextSettings; }
    const QVariantList& SendTextSettings() const { return FSendTextSettings; }
    // The canvas the views of loaded and copied programs are made on.
    QObject* ViewOwner() const { return FViewOwner; }
    void SetViewOwner(QObject* AValue) { FViewOwner = AValue; }

    // Announces this screen's changes through ANotifier (null: none) and
    // hands it to the parameters (with the display settings, link parameters
    // and card information), the program list and every program (with their
    // regions).
    void SetNotifier(TProjectNotifier* ANotifier);

    // Programs ------------------------------------------------------------------
    // Null without programs; else the program at CurrentProgramIndex, or the
    // first one when the index is outside the list.
    TProgramInfo* GetCurrentProgram() const;
    // When AValue differs from Previewing the current program (if any) starts
    // or stops its preview and Previewing := AValue. Returns AValue.
    bool SetPreview(bool AValue);
    // The current program (if any) lays its regions out again.
    void RefreshCurrentProgram();
    // For sending one program to many screens: every program gets zoom 1 and
    // the screen's size, every region X 0, Y 0 and the screen's width and
    // height (through the base-info setters, in that order).
    void FitRegionsToScreen();
    // After the colour settings changed: every picture region runs the table
    // editor over its table items again (TPictureRegionInfo::RefreshGridItems).
    // Returns the messages of the tables that could not be saved.
    QStringList RefreshPictureRegions();
    // The parameters' colour-mode callback: every picture region updates
    // itself from the model.
    void ColorModeChanged();

    // Database ---------------------------------------------------------------------
    // Writes the screen under ScreenInfo ID AId (with the clone flag AIsClone)
    // and each program in list order under a new ProgramInfo ID. Run it
    // inside the caller's transaction: the first failing statement throws
    // (ESqlError or ELedException) and nothing after it is written; a GPRS
    // password the secret store cannot keep is only noted in ADb
    // (TProjectDatabase::NoteNotKept). ID is not changed.
    void SaveToDatabase(TProjectDatabase& ADb, qint32 AId, bool AIsClone);
    // ID := AId; reads the parameters, then each ProgramInfo row of the screen
    // into a new program (views on ViewOwner, the screen's size, hidden)
    // appended to Programs. A program that cannot be read ends the loading:
    // the programs read before it stay; the failure goes to the text log.
    void LoadFromDatabase(TProjectDatabase& ADb, qint32 AId);
    // Deletes screen AId's rows in one transaction: each program's regions'
    // rows, the programs' ProgramParams and DynamicBackgroundImages rows, then
    // the ProgramInfo, ScreenInfo and ScreenParams rows (the programs are
    // those of this object, loaded from AId). A failing statement ends the
    // deletes; the ones that ran are kept. False when one failed (logged).
    // A failure of the file itself (ESqlError::IsFileFailure: a full disk,
    // a disk error, another program's lock), after which SQLite may have
    // rolled back what ran, throws that ESqlError.
    bool DeleteFromDatabase(TProjectDatabase& ADb, qint32 AId);
    // After a project save has committed: each program's post-save hook.
    void AfterSave();
    // A copy through ADb, the database of the project the screen belongs to
    // (TProjectDatabase::RollBackAfter): in one transaction this screen is
    // saved under a new ScreenInfo ID with the clone flag AIsClone, a new
    // screen (same view owner) loads itself from it, and the transaction is
    // rolled back: the copy's rows never reach the file, and no colour file
    // or secret is written meanwhile. The copy shares no file with this
    // screen: the file of every RTF item of its picture regions (with its
    // ".rvf" companion) is copied to a new name in the project folder (a
    // file that cannot be copied leaves the item on the source's name), and
    // its text regions and items take this screen's colour runs and drop
    // their colour-file names so that their next save writes files of their
    // own. The copy's GPRS password is this screen's as it stands, and it
    // takes what a send takes of this screen beyond its rows
    // (CopySendState), so that a copy sent (a group send's) gives its card
    // what this screen's own send gives it. Its load leaves the shared
    // colour filter as it was (the copy is not shown); afterwards the copy
    // drives the filter as any screen does (TMonitorInfo::DrivesColorFilter).
    // Throws (ESqlError) when the save or the rollback fails; nothing is
    // returned then.
    std::unique_ptr<TLedFactory> Clone(TProjectDatabase& ADb, bool AIsClone);

    // A copy of the screen for a worker that builds its card files: its own
    // parameters, programs and regions (with their skip marks, colour runs
    // and the send-text settings), on no canvas and announcing nothing, so
    // that the worker reads nothing the editor may change meanwhile. The
    // programs go through a database of the copy's own held in memory; no
    // file is written and the open project is not touched. AParameters (not
    // owned; null for none) stands in for the screen's own parameters in
    // the copy, its programs taking its size: a send or an export checks
    // and builds what it derived without changing the screen. The copy
    // never sets the shared colour filter (TMonitorInfo::DrivesColorFilter
    // off). Throws ESqlError (or ELedException) when the copy cannot be
    // made.
    std::unique_ptr<TLedFactory> MakeWorkingCopy(const TMonitorInfo* AParameters = nullptr) const;

    // Pasting -------------------------------------------------------------------------
    // Appends to the programs a copy of ASource (TProgramInfo::Clone under
    // this screen's ID, through ADb) fitted to this
    // screen: its parameters, its size, hidden, named as a copy of the
    // source ("复件 ..."). The addition is announced once. Returns the copy;
    // throws ELedException ("Comm.SaveProjectFail") when the copy could not
    // be saved, and what Clone throws, with the programs unchanged.
    TProgramInfo* PasteProgram(TProjectDatabase& ADb, const TProgramInfo& ASource);
    // Appends to ATarget (one of this screen's programs) a copy of ASource
    // (TRegionInfo::Clone through ADb) on this screen's parameters, named as a copy of
    // the source among ATarget's regions. The addition is announced once.
    // Returns the copy; null when Clone gives none. Throws what Clone throws.
    TRegionInfo* PasteRegion(TProjectDatabase& ADb, TProgramInfo& ATarget, const TRegionInfo& ASource);

    // Checks before a send -------------------------------------------------------------
    // True when the card model allows overlapping regions or no program has
    // two regions that share a dot. Else false with AMessage := the text
    // "Messages.RegionOverlapping" of the main window naming the first
    // program with an overlap; AMessage is untouched on true.
    bool ValidateRegions(QString& AMessage) const;

    // Limits of the card model (the screen's model, colour kind and grey) ---------------
    // MaxProgramCount < program count + AAdd.
    bool IsProgramLimitExceeded(qint32 AAdd) const;
    // MaxRegionCount < AProgram's region count + AAdd.
    bool IsRegionLimitExceeded(const TProgramInfo* AProgram, qint32 AAdd) const;
    // For region types 0..6: AMaxCount := the model's maximum of that kind per
    // program, and the result is AMaxCount < (AProgram's regions of that
    // type) + AAdd. Any other type has no limit: false, AMaxCount untouched.
    bool IsRegionTypeLimitExceeded(const TProgramInfo* AProgram, quint8 ARegionType, qint32 AAdd,
                                   qint32& AMaxCount) const;
    // The warning of the limit above that is exceeded, in the main window's
    // texts ("Messages.MaxProgramCountInfo", "Messages.MaxRegionCountInfo",
    // "Messages.MaxRegionDetailCountInfo", with the model's maximum); empty
    // while the limit holds.
    QString ProgramLimitText(qint32 AAdd) const;
    QString RegionLimitText(const TProgramInfo* AProgram, qint32 AAdd) const;
    QString RegionTypeLimitText(const TProgramInfo* AProgram, quint8 ARegionType, qint32 AAdd) const;
    // Before a send or an export, what of the screen as it stands its card
    // model cannot hold (after a change of the model): a size beyond the
    // model's largest screen (TMonitorInfo::SizeBeyondCardText), more
    // programs than it plays (ProgramLimitText), then for each program in
    // order more regions than it plays (RegionLimitText, naming the program),
    // more of one kind (RegionTypeLimitText, naming the program and the first
    // region beyond the limit) or a dynamic background the model does not
    // offer. The first found; empty when the screen fits, and for a model
    // the card model table lacks (there is nothing to check it against).
    QString CardModelLimitText() const;

private:
    // The programs of screen AId, read into new programs appended to
    // Programs (see LoadFromDatabase).
    void LoadPrograms(TProjectDatabase& ADb, qint32 AId);
    // Step 2 of Clone: gives ACopy files of its own (see Clone).
    void SeparateCopiedFiles(TLedFactory& ACopy) const;
    // What a copy of this screen (Clone, MakeWorkingCopy) takes of it beyond
    // the rows, for its send: the send-text settings, and for each region
    // (paired with ACopy's by place; a pair of two kinds is left alone) its
    // skip mark of the check before a send and the clock it was given.
    void CopySendState(TLedFactory& ACopy) const;

    QObject* FViewOwner = nullptr;
    qint32 FID = 0;
    // Declared before the programs, so that the programs (whose regions point
    // at the parameters) go first.
    std::unique_ptr<TMonitorInfo> FMonitorInfo;
    std::unique_ptr<TProgramList> FPrograms;
    qint32 FCurrentProgramIndex = 0;
    TChangeTarget FChangeTarget;
    bool FPreviewing = false;
    qint32 FZoom = 1;
    QVariantList FSendTextSettings;
};
