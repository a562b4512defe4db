// One project database as the model's save and load code sees it: the
// statements run on a connection it is handed (the open project's, or the
// one a save writes a new file through), and the row IDs handed out for it.
// Nothing here is global: a save into another file works on its own object
// and never touches the open project.
//
// IDs: outside a counting scope, GetNextId asks the table for its largest ID
// each time. Inside one (CountIds), each table is asked once and then counted
// on in memory, which is what a save of a whole project needs; every row the
// scope writes must then take its ID from here.
#pragma once

#include "common/core/workprogress.h"
#include "model/storage/sqlconnection.h"
#include "model/storage/sqlstatement.h"
#include "model/storage/sqltransaction.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <utility>

class TProjectDatabase
{
public:
    // AConnection must outlive this object. AProgress hears of the items the
    // save and load code writes and reads through this object.
    explicit TProjectDatabase(TSqlConnection& AConnection, TWorkProgress AProgress = {})
        : FConnection(AConnection), FProgress(std::move(AProgress))
    {
    }
    TProjectDatabase(const TProjectDatabase&) = delete;
    TProjectDatabase& operator=(const TProjectDatabase&) = delete;

    TSqlConnection& Connection() { return FConnection; }
    // What the save and load code reports between its items.
    const TWorkProgress& Progress() const { return FProgress; }
    // Whether what is kept beside the rows is written and read with them:
    // the regions save and load their colour files, and a GPRS link's save
    // puts its password into the secret store; true. A working copy held in
    // memory and a copy made through the rows (RollBackAfter) clear it:
    // their rows keep the names of the files the regions have, nothing is
    // written into the project folder or the secret store, and the copy
    // takes the colour runs (and a password) in memory.
    bool KeepsSideFiles() const { return FKeepsSideFiles; }
    void SetKeepsSideFiles(bool AValue) { FKeepsSideFiles = AValue; }

    // What the save code wrote without keeping all of it (a GPRS password
    // the secret store could not keep), one text each for the user; the
    // save itself goes on. Taking them empties the list.
    void NoteNotKept(const QString& AText) { FNotKept.append(AText); }
    QStringList TakeNotKept() { return std::exchange(FNotKept, QStringList()); }

    // As TSqlConnection::Execute; throws ESqlError.
    void Execute(const QString& Sql, const QVariantList& Params = {});
    void Execute(const QString& Sql, const QVariantMap& Params);
    // One statement, bound and ready to Step() through its rows.
    TSqlStatement Query(const QString& Sql, const QVariantList& Params = {});
    TSqlStatement Query(const QString& Sql, const QVariantMap& Params);
    // A scoped transaction (nests through savepoints).
    TSqlTransaction Transaction() { return TSqlTransaction(FConnection); }
    // Runs AWork on a database of its own over the same connection, without
    // side files (KeepsSideFiles false), inside a transaction (a savepoint
    // within one already open) that is rolled back afterwards whatever AWork
    // did: rows written only to be read back, as a copy is made, never reach
    // the file, not even when the program ends before the rollback, and
    // GetNextId hands out afterwards what it would have without AWork.
    // What AWork throws reaches the caller after the rollback; ESqlError when
    // the transaction cannot begin or be rolled back.
    void RollBackAfter(const std::function<void(TProjectDatabase&)>& AWork);

    // The next free ID of Table: its largest ID + 1 (1 for an empty table).
    // Table must be one of the schema's tables (Tdm::AllTables, any case);
    // any other name gives 1 and is never put into a statement. Throws
    // ESqlError when the table cannot be read, or when the next ID would be
    // past the largest 32-bit integer (IDs are 32-bit in the model; handing
    // out a smaller one would reuse an ID).
    int GetNextId(const QString& Table);

    // While the returned object lives, IDs are counted in memory (see above).
    class TIdCounting
    {
    public:
        explicit TIdCounting(TProjectDatabase& ADb) : FDb(&ADb) { ++FDb->FCounting; }
        ~TIdCounting();
        TIdCounting(TIdCounting&& AOther) noexcept : FDb(AOther.FDb) { AOther.FDb = nullptr; }
        TIdCounting(const TIdCounting&) = delete;
        TIdCounting& operator=(const TIdCounting&) = delete;
        TIdCounting& operator=(TIdCounting&&) = delete;

    private:
        TProjectDatabase* FDb;
    };
    TIdCounting CountIds() { return TIdCounting(*this); }

private:
    TSqlConnection& FConnection;
    TWorkProgress FProgress;
    int FCounting = 0;
    bool FKeepsSideFiles = true;
    // Table (as the schema spells it) -> the next ID to hand out.
    QHash<QString, qint64> FNextIds;
    QStringList FNotKept;
};
