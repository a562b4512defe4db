// Tells the writes of other programs into the open project's file from the
// open connection's own, for a save that must not write over what another
// program (another copy of this one, say) wrote since the project was read.
//
// SQLite's data version of a file ("PRAGMA data_version") moves when another
// connection commits into it, never for the connection's own commits. It also
// moves, once, after some of the connection's own rollbacks: when a rolled
// back transaction had changed the file's first page (rows that made the
// file grow), SQLCipher leaves SQLite with a wrong idea of that page, and the
// next lock drops the page cache as if another program had written. The
// first page itself tells the two apart: every commit into the file, of any
// connection, rewrites it (its change counter, and with SQLCipher its
// cipher), while a rollback leaves it on disk as it was unless the
// transaction's own pages had reached the file. So the watch keeps the first
// page as the file had it when the connection was last known to be in step
// with it, and a version that moved while that page stayed is the
// connection's own.
//
// The watch sits on the open connection (TSqlConnection::SetWatch) and hears
// of every outermost transaction on it, which is where the rule is kept:
// - at the begin of each one (its lock taken, so no other connection can
//   commit until it ends), the version and the first page are read; a
//   version moved with the page as it was is taken as the connection's own;
// - a transaction whose pages reached the file and was rolled back or
//   undone by SQLite after an error (a failed commit, a full disk) leaves the
//   file as the connection had it before, though with another first page:
//   the file is taken as the connection's own again right after it ended.
// A write of another program seen at a begin stays told: nothing the
// connection does later takes it as read, only a new read of the project
// (NoteRead) or another connection (Watch).
//
// Runs on the thread of its connection.
#pragma once

#include "model/storage/sqltransactionwatch.h"

#include <QByteArray>
#include <optional>

class TSqlConnection;

class TOpenFileWatch : public TSqlTransactionWatch
{
public:
    TOpenFileWatch() = default;
    ~TOpenFileWatch() override;
    TOpenFileWatch(const TOpenFileWatch&) = delete;
    TOpenFileWatch& operator=(const TOpenFileWatch&) = delete;

    // Watches AConnection (null: none), from which the project was read at
    // data version AReadAt; without AReadAt the version of the file now is
    // taken: the project in memory is the file as it is. A file that cannot
    // be read now leaves the version unknown, and every later question is
    // answered "written elsewhere". Stops watching the connection before.
    void Watch(TSqlConnection* AConnection, std::optional<qint64> AReadAt = std::nullopt);
    // The project was read from the file again through the watched
    // connection, at data version AReadAt: what other programs wrote before
    // is now what the program holds.
    void NoteRead(qint64 AReadAt);
    // What the file holds is no longer known to be the connection's (another
    // program wrote into it before the connection let go of it for a while):
    // every question is answered "written elsewhere" until NoteRead.
    void Forget();

    // Whether another connection, of this program or of another, has
    // committed into the file since the project was read from it; the
    // watched connection's own transactions do not count. Asked inside a
    // transaction, the answer holds until it ends; outside one, a short read
    // transaction asks. False when nothing is watched. Throws ESqlError when
    // the file cannot be read.
    bool WrittenElsewhere();

    // SQLite's data version of ADb's file ("PRAGMA data_version"). Throws
    // ESqlError.
    static qint64 DataVersion(TSqlConnection& ADb);

    void Begun(TSqlConnection& AConnection) override;
    void RollingBack(TSqlConnection& AConnection) noexcept override;
    void Ended(TSqlConnection& AConnection, TEnd AEnd) noexcept override;

private:
    // The first page of the file as it lies on disk.
    static QByteArray FirstPage(TSqlConnection& ADb);
    // Takes the file as it is now as the connection's own (in a short read
    // transaction); the version stays unknown when it cannot be read.
    void TakeFileAsItIs();

    TSqlConnection* FConnection = nullptr;
    // The data version at which the connection is in step with the file;
    // none when not known.
    std::optional<qint64> FReadVersion;
    // The first page at a moment the connection was in step with the file
    // at FReadVersion; empty when not known (after the connection's own
    // commit, until the next begin reads it again).
    QByteArray FKnownPage;
    // Whether the transaction under way began in step with the file.
    bool FInStep = false;
    // Whether the transaction under way had its pages reach the file.
    bool FReachedFile = false;
};
