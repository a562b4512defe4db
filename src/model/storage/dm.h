// The data module: owns a project's connection to its database (an
// SQLCipher file, extension ".ledprj") and everything that concerns the
// file as a whole: opening, switching and closing it, creating a new file,
// building and upgrading the schema, emptying the tables before a project is
// saved over itself, and handing out row IDs. The open project's document
// (TProjectDocument) owns one; the model classes write and read their own
// rows through the TProjectDatabase it hands out.
//
// Statements: every value is bound as a parameter ("?" by position or
// ":Name" by name, see TSqlStatement for the value types), never written into
// the text; table and column names come only from the program's own lists.
// BLOBs are bound as QByteArray; date-times as QDateTime.
//
// The key of the files is the "ProjectKey" of the system configuration; the
// key derived from it for an existing file's salt is kept in memory for the
// run (TDerivedKeyCache), so a file opened again is not derived again.
// The schema's CREATE scripts are resources of this library (":/model/sql").
//
// Runs on the user-interface thread only.
#pragma once

#include "model/storage/openfilewatch.h"
#include "model/storage/projectdatabase.h"
#include "model/storage/sqlconnection.h"
#include "model/storage/sqlerror.h"
#include "model/storage/sqlstatement.h"
#include "model/storage/sqltransaction.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

// Made without a connection; it owns the one it has, so it is not copied.
class Tdm
{
public:
    // Opens, switches or closes the project database.
    // - An empty name closes the connection and clears DatabaseFileName; true.
    // - The name of the open file (exact, case-sensitive) does nothing; true.
    // - Otherwise a missing file is first created (CreateDatabaseFile); the
    //   file is then opened on a new connection, keyed, checked and upgraded
    //   (UpgradeDatabase). An existing file that is empty or holds no
    //   project tables is refused without being written.
    //   Only when all of that succeeded does the new connection replace the
    //   current one and DatabaseFileName take the new name.
    // On failure (no project file: not SQLite, another key, damaged) returns
    // false with the reason in ErrorText (when given) and in LastError();
    // the project that was open stays open and unchanged, and a file this
    // call created is removed again.
    bool OpenDatabase(const QString& FileName, QString* ErrorText = nullptr);
    // Full path of the open database file; empty when none is open.
    QString DatabaseFileName() const { return FDatabaseFileName; }
    // Whether AFileName names the file that DatabaseFileName, the name the
    // project is held by, leads to, however it is reached (another path to
    // its folder, a linked folder, a link to the file, a hard link, a bind
    // mount, another spelling where the file system ignores case): judged by
    // the file's identity (device and inode), or, where neither name leads
    // to a file, by where both really lead. The file the connection opened,
    // moved or renamed by another program so that DatabaseFileName no longer
    // leads to it, is not the open file under its new name
    // (LeadsToOpenedFile tells it). False when none is open.
    bool IsOpenFile(const QString& AFileName) const;
    // Whether AFileName leads to the very file the open connection opened
    // (its device and inode, and its salt), wherever another program has
    // moved or renamed it since. False when none is open.
    bool LeadsToOpenedFile(const QString& AFileName) const;

private:
    // What the module holds of its open file.
    struct THeld
    {
        std::unique_ptr<TSqlConnection> Connection;
        std::unique_ptr<TProjectDatabase> Database;
        QString FileName;
        QByteArray Salt;
        QByteArray Identity;
        TOpenFileWatch::TKnown Known;
    };

public:
    // The open file held under another name for as long as it lives (Follow);
    // unless kept, its end goes back to the name and connection held before.
    class TFollowing
    {
    public:
        ~TFollowing();
        TFollowing(TFollowing&& AOther) noexcept;
        TFollowing& operator=(TFollowing&&) = delete;
        // The open file stays held under the new name.
        void Keep();

    private:
        friend class Tdm;
        TFollowing(Tdm& AOwner, THeld&& ABefore);
        Tdm* FOwner;
        THeld FBefore;
    };
    // The open file, which another program has moved or renamed so that
    // AFileName leads to it now (LeadsToOpenedFile), held under AFileName: a
    // new connection opens it there (so that its journal lies beside it), and
    // what another program wrote into it unread stays told. Throws ESqlError
    // when it cannot be opened there or AFileName does not lead to it; the
    // open project is then as it was. In WAL mode the commits that lie in
    // the log beside the old name are first moved into the file (another
    // program that keeps them from it fails the call, in the user's words).
    TFollowing Follow(const QString& AFileName);

    // The bytes of the open project's file as a copy of it holds them
    // (Export project), with every commit of this program in it: a file in
    // WAL mode has the commits that lie in its "-wal" file moved into it
    // first. Read through the open connection's own handle under its read
    // transaction, never through a handle of its own, whose close would drop
    // SQLite's locks. Throws ESqlError when none is open, when the file
    // cannot be read, or (in the user's words, SQLITE_BUSY) when another
    // program keeps the log from being moved now.
    QByteArray OpenFileContent();

    // What this program last read of the open file while it lets the file
    // go for a moment (its name is about to be given to another file, which
    // may fail): whether another program had written into it unread.
    struct TLetGo
    {
        QString FileName;
        bool WrittenElsewhere = false;
    };
    // Closes the open file, keeping what TakeBack needs.
    TLetGo LetGo();
    // Opens the file let go by ALetGo again, as OpenDatabase opens an
    // existing file; a file that is not under its name (it could not be put
    // back) is never created: false then. What another program had written
    // into it before it was let go stays told: a save into it is then
    // refused as before (OpenFileWrittenElsewhere), rather than taken as read
    // by the new connection. False with AReason as for OpenDatabase.
    bool TakeBack(const TLetGo& ALetGo, QString* AReason = nullptr);
    bool IsConnected() const { return FConnection != nullptr; }
    // The reason the last OpenDatabase or CreateDatabaseFile failed.
    QString LastError() const { return FLastError; }

    // When no file FileName exists, writes a new project file there: an
    // enciphered database with the full schema (the scripts' tables, the
    // default HardwareSetting rows and every upgrade). An existing file is
    // left alone (true). False, with LastError(), when the file cannot be
    // written; no file is left behind then.
    bool CreateDatabaseFile(const QString& FileName);

    // Whether Table has a column Column / whether the table exists. Db is
    // the connection to ask, null meaning the open project (false when none
    // is open). Names that are not plain identifiers give false.
    bool ColumnExists(const QString& Column, const QString& Table, TSqlConnection* Db = nullptr) const;
    bool TableExists(const QString& Table, TSqlConnection* Db = nullptr) const;

    // Builds the schema of a file that lacks table ScreenInfo: runs the
    // scripts of TableNames() in order; a failing or missing script is
    // skipped. A file that has ScreenInfo is left as it is. A failure of the
    // file itself (full disk, I/O error, locked, damaged) throws ESqlError.
    void CreateTables(TSqlConnection* Db = nullptr);
    // Brings an older file's schema up to date: adds the missing columns and
    // tables and the default HardwareSetting rows. Each change runs by itself
    // and a failing one is skipped; a current file is not changed. A failure
    // of the file itself throws ESqlError, as in CreateTables.
    void UpgradeDatabase(TSqlConnection* Db = nullptr);
    // Empties every table of AllTables() a save writes (all but
    // HardwareSetting) in one transaction (a savepoint inside one that is
    // open). Throws ESqlError with the database's reason (and SQLite's code)
    // when no project is open or a delete fails; nothing is deleted then.
    void ClearTables();
    // Largest ID of Table + 1 (see TProjectDatabase::GetNextId); 1 for an
    // unknown table or a closed connection. Throws ESqlError when the table
    // has no free ID left or cannot be read.
    int GetNextId(const QString& Table);

    // Why a file does not open as a project (CheckProjectFile, ProblemOf).
    enum class TFileProblem {
        None,              // it opens as a project
        Missing,           // no file of that name
        NoPermission,      // it may not be read
        NotAProject,       // a folder, a text, a plain database, other tables
        WrongKey,          // a project file of another key
        CutShort,          // cut short or damaged, as SQLite finds it
        InUse,             // another program holds it under its lock
        FolderNotWritable, // SQLite must make a file beside it (-shm,
                           // -journal) in a folder that takes no files
        ReadOnlyMedium,    // the same on a medium that is read-only
        DiskFull,          // the disk has no room for what the read writes
        DiskError,         // the disk could not be read or written
        Unreadable,        // SQLite cannot read it for another reason
    };
    // Whether FileName opens as a project with the project key, looked at
    // without writing anything to it: read-only, keyed, every page checked,
    // the project tables present; where it does not, why. A file that does
    // not decipher is told by its bytes: one of another key is random bytes
    // in whole pages. A file is called cut short or damaged only where its
    // bytes or SQLite say so; where SQLite fails for another reason, that
    // reason is told (ProblemOf), and ADetail (when given) receives SQLite's
    // own text for Unreadable.
    TFileProblem CheckProjectFile(const QString& FileName, QString* ADetail = nullptr) const;
    // Why reading the project file AFileName failed with AError, where
    // SQLite's code tells it of the file or its place: another program's
    // lock, no permission, a folder or a medium that takes no files beside
    // it (as SQLite needs for a file in WAL mode or for a journal), a full
    // disk, a disk error, a damaged file. None where the code tells nothing
    // of them (CheckProjectFile then looks at the file).
    static TFileProblem ProblemOf(const ESqlError& AError, const QString& AFileName);

    // Opens FileName on a connection of its own, keyed, checked, its schema
    // built and upgraded in one transaction; a missing file is created (and
    // removed again on failure). An existing file that is empty or holds no
    // project tables is refused without being written. The open project is
    // not touched. Throws ESqlError with the reason and SQLite's code.
    // With AKey the connection is keyed with it instead of the project key
    // (a new file takes its salt).
    std::unique_ptr<TSqlConnection> OpenProjectFile(const QString& FileName,
                                                    const TSqlConnection::TDerivedKey* AKey = nullptr);
    // Opens FileName on a new keyed connection of its own (for reading only
    // with AReadOnly), without its schema or upgrades: keyed with AKey when
    // given, else with the project key (an existing file with the key
    // derived for its salt). The first read shows the key fits; with
    // CheckPages every page is checked too. A connection for writing puts
    // a file that arrives in WAL mode back into the rollback journal the
    // program writes, where no other program holds it open in WAL mode
    // (then it stays so). Throws ESqlError.
    static std::unique_ptr<TSqlConnection> OpenKeyed(const QString& FileName, bool Create, bool CheckPages = true,
                                                     const TSqlConnection::TDerivedKey* AKey = nullptr,
                                                     bool AReadOnly = false);
    // Makes FileName, a project file this program has just written with the
    // current schema, the open project: keyed and read, without the check of
    // every page and the upgrade steps an unknown file needs. Throws ESqlError
    // (the open project is then as it was).
    // With AKey, the key the file was written with, no key is derived, and a
    // file another program has put under the name meanwhile fails to read
    // (SQLITE_NOTADB): only the file written with AKey opens.
    void OpenWrittenFile(const QString& FileName, const TSqlConnection::TDerivedKey* AKey = nullptr);
    // Makes AConnection (from OpenProjectFile, or null to close) the open
    // project; DatabaseFileName becomes its file name. AReadAt is where the
    // caller read the project from AConnection (ReadPoint, inside the
    // reading transaction); without it the file as it is now is taken: the
    // project in memory is the file as it is.
    void AdoptConnection(std::unique_ptr<TSqlConnection> AConnection,
                         std::optional<TOpenFileWatch::TReadPoint> AReadAt = std::nullopt);
    // The open project was read from its file again, through the open
    // connection, at AReadAt: what other programs wrote into the file
    // before is now what this program holds.
    void NoteOpenFileRead(const TOpenFileWatch::TReadPoint& AReadAt) { FWatch.NoteRead(AReadAt); }
    // ADb's data version of its file (SQLite's "PRAGMA data_version"): it
    // changes when another connection, of this program or of another, has
    // committed into the file since ADb last looked, and never for ADb's own
    // commits (see TOpenFileWatch for rollbacks). Asked inside a transaction
    // of ADb, it holds until that ends. Throws ESqlError when the file
    // cannot be read (held by another program, damaged).
    static qint64 DataVersion(TSqlConnection& ADb) { return TOpenFileWatch::DataVersion(ADb); }
    // Where ADb stands in its file (TOpenFileWatch::ReadPoint): asked inside
    // the transaction that reads the project. Throws ESqlError as
    // DataVersion.
    static TOpenFileWatch::TReadPoint ReadPoint(TSqlConnection& ADb) { return TOpenFileWatch::ReadPoint(ADb); }
    // Where ADb stands after its own commit of a transaction that read at
    // ABefore (TOpenFileWatch::AfterOwnCommit).
    static TOpenFileWatch::TReadPoint AfterOwnCommit(TSqlConnection& ADb, const TOpenFileWatch::TReadPoint& ABefore)
    {
        return TOpenFileWatch::AfterOwnCommit(ADb, ABefore);
    }
    // Whether another connection, of this program or of another, has
    // committed into the open project's file since the project was read from
    // it (AdoptConnection, NoteOpenFileRead). Nothing this program does in
    // its own transactions on the open file counts: saves, failed saves,
    // copies made through its rows and rolled back (TOpenFileWatch keeps
    // that rule where those transactions begin and end). Asked inside the
    // transaction that is to write the file, the answer holds until the
    // transaction ends, as no other connection can commit meanwhile. False
    // when no project is open; true when the version at the read is not
    // known. Throws ESqlError as DataVersion.
    bool OpenFileWrittenElsewhere() { return FWatch.WrittenElsewhere(); }
    // The first bytes of AFileName, which hold the salt of its key: they
    // tell one project file from another. Fewer when the file is shorter,
    // none when it cannot be read. A file a connection of this program has
    // open is read through that connection (THeldFiles), never opened. Only a regular file is read, opened
    // without waiting (TRegularFileReader): a named pipe or a device put
    // under the name gives none. AUnreadable, when given, receives why a
    // name that holds something gives none (TRegularFileReader's
    // CannotReadText); it is emptied otherwise, also for a missing file.
    static QByteArray FileSalt(const QString& AFileName, QString* AUnreadable = nullptr);
    // Whether the open project's file is no longer the one this connection
    // opened: another program wrote another database over it, replaced,
    // emptied or removed it. Told by the file's salt (its first 16 bytes),
    // which stays the same for every write through this connection, and by
    // the file under the name being the one that was opened (its device and
    // inode, where the system tells them), so that a copy of the file put in
    // its place counts too. False when no project is open. AUnreadable as
    // for FileSalt: why what has the name now cannot be read.
    bool OpenFileChangedElsewhere(QString* AUnreadable = nullptr) const;
    // The open project as the model's save and load code takes it; throws
    // ESqlError when none is open, with "Comm.ProjectDatabaseNotOpen" in the
    // user's words (as every operation here that needs the open project).
    TProjectDatabase& Database();

    // Statements on the open project; all throw ESqlError, also when no
    // project is open. Execute runs every statement of Sql in turn (see
    // TSqlConnection::Execute for how parameters are spread over them),
    // outside a transaction in one of its own: all or none of them.
    void Execute(const QString& Sql, const QVariantList& Params = {});
    void Execute(const QString& Sql, const QVariantMap& Params);
    // One statement, bound and ready to Step() through its rows.
    TSqlStatement Query(const QString& Sql, const QVariantList& Params = {});
    TSqlStatement Query(const QString& Sql, const QVariantMap& Params);
    // A transaction on the open project begun, committed and rolled back by
    // three calls (TSqlTransaction's, so the open file's watch hears of it).
    // These do not nest; prefer the scoped Transaction(). Commit and RollBack
    // without a transaction begun here throw ESqlError.
    void StartTransaction();
    void Commit();
    void RollBack();
    // A scoped transaction on the open project (nests through savepoints).
    TSqlTransaction Transaction();
    // The open connection; throws ESqlError when none is open.
    TSqlConnection& Connection();

    // The 27 scripts in order of creation and clearing: the 26 tables of the
    // scripts, then "HardwareSettingDatas" (the default HardwareSetting rows).
    static const QStringList& TableNames();
    // The 28 tables of a current file: the 26 of the scripts, then
    // "DynamicBackgroundImages" and "CharRegionParams".
    static const QStringList& AllTables();
    // The text of the script Name, looked up ignoring case; empty when there
    // is none.
    static QString Script(const QString& Name);

private:
    // The open file taken out of the module (which then holds none), and
    // put back.
    THeld TakeHeld();
    void PutHeld(THeld&& AHeld);
    TSqlConnection& Target(TSqlConnection* Db) const;
    // Runs AWork on the open connection inside the transaction that is open,
    // else in one of its own (TSqlTransaction's, so the watch hears of it).
    void InTransaction(const std::function<void(TSqlConnection&)>& AWork);
    // Runs one upgrade statement by itself; false when it failed by itself.
    // Throws ESqlError when the file failed (IsFileFailure) or the failure
    // ended the transaction that was open.
    static bool TryExecute(TSqlConnection& Db, const QString& Sql);
    // OpenKeyed, then the schema and its upgrades in one transaction.
    std::unique_ptr<TSqlConnection> PrepareFile(const QString& FileName, bool Create,
                                                const TSqlConnection::TDerivedKey* AKey = nullptr);
    static bool IndexExists(const QString& Index, TSqlConnection& Db);

    std::unique_ptr<TSqlConnection> FConnection;
    // The open project's statements and IDs; made and dropped with FConnection.
    std::unique_ptr<TProjectDatabase> FDatabase;
    // Tells another program's writes into the open file from the open
    // connection's own; declared after FConnection, so it lets go of the
    // connection before the connection goes.
    TOpenFileWatch FWatch;
    // The transaction StartTransaction began.
    std::optional<TSqlTransaction> FStarted;
    QString FDatabaseFileName;
    // The first bytes of the open file when it was adopted.
    QByteArray FFileSalt;
    // The device and inode of the open file when it was adopted; empty where
    // the system does not tell them.
    QByteArray FFileIdentity;
    QString FLastError;
};
