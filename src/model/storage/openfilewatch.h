// Tells the writes of other programs into the open project's file from the
// open connection's own, for a save that must not write over what another
// program (another copy of this one, say) wrote since the project was read.
//
// SQLite's data version of a file ("PRAGMA data_version") moves when another
// connection commits into it, never for the connection's own commits. In the
// rollback-journal mode it also moves, once, after a rollback that had to
// write the file's first page back, of this connection or of another one:
// SQLCipher writes that page back under a new cipher, and SQLite, which
// compares the page's raw bytes at each lock, drops its page cache as if
// another program had written. SQLite's change counter in the file's header
// tells the two apart: every commit into the file, of any connection, moves
// it, and a rollback puts it back as it was. So in that mode a version that
// moved while the counter stayed as the connection last knew it moved
// through a rollback, and is no write. In WAL mode another connection's
// commit goes into the "-wal" file and leaves the header as it was, but no
// rollback moves the version there: a moved version is always a write.
//
// The watch sits on the open connection (TSqlConnection::SetWatch) and hears
// of every outermost transaction on it, which is where the rule is kept:
// - at the begin of each one (its lock taken, so no other connection can
//   commit until it ends), the version and the header are read and judged;
// - right after the connection's own commit, the counter that commit wrote
//   is read, where the version shows that no other connection committed
//   since (the version does not move for the connection's own commits);
// - a transaction ended by SQLite itself after an error (a failed commit, a
//   full disk), whose outcome in the file is not known, leaves the file as
//   it is then taken as the connection's own.
// A write of another program seen at a begin stays told: nothing the
// connection does later takes it as read, only a new read of the project
// (NoteRead) or another connection (Watch).
//
// Runs on the thread of its connection.
#pragma once

#include "model/storage/sqltransactionwatch.h"

#include <QtGlobal>
#include <optional>

class TSqlConnection;

class TOpenFileWatch : public TSqlTransactionWatch
{
public:
    // Where a read of the project from a file stood: the file's data version
    // and, in the rollback-journal mode, its change counter.
    struct TReadPoint
    {
        qint64 Version = 0;
        std::optional<quint32> ChangeCounter;
    };

    TOpenFileWatch() = default;
    ~TOpenFileWatch() override;
    TOpenFileWatch(const TOpenFileWatch&) = delete;
    TOpenFileWatch& operator=(const TOpenFileWatch&) = delete;

    // Watches AConnection (null: none), from which the project was read at
    // AReadAt (ReadPoint inside the reading transaction); without AReadAt the
    // file as it is now is taken: the project in memory is the file as it
    // is. A file that cannot be read now leaves the version unknown, and
    // every later question is answered "written elsewhere". Stops watching
    // the connection before.
    void Watch(TSqlConnection* AConnection, std::optional<TReadPoint> AReadAt = std::nullopt);
    // The project was read from the file again through the watched
    // connection, at AReadAt: what other programs wrote before is now what
    // the program holds.
    void NoteRead(const TReadPoint& AReadAt);
    // What the watch knows of its connection's file: the data version at
    // which the connection is in step with it and its change counter then.
    struct TKnown
    {
        std::optional<qint64> ReadVersion;
        std::optional<quint32> KnownCounter;
    };
    TKnown Known() const { return {FReadVersion, FKnownCounter}; }
    // Watches AConnection again, which it watched before and knew of as
    // AKnown says (Known): another connection's commit since stays told.
    void Resume(TSqlConnection* AConnection, const TKnown& AKnown);
    // What the file holds is no longer known to be the connection's (another
    // program wrote into it before the connection let go of it for a while):
    // every question is answered "written elsewhere" until NoteRead.
    void Forget();

    // Whether another connection, of this program or of another, has
    // committed into the file since the project was read from it; the
    // watched connection's own transactions and any connection's rollbacks
    // do not count. Asked inside a transaction, the answer holds until it
    // ends; outside one, a short read transaction asks. False when nothing
    // is watched. Throws ESqlError when the file cannot be read.
    bool WrittenElsewhere();

    // SQLite's data version of ADb's file ("PRAGMA data_version"). Throws
    // ESqlError.
    static qint64 DataVersion(TSqlConnection& ADb);
    // Where ADb stands in its file now; asked inside a transaction of ADb
    // (a read has taken its lock), it holds until the transaction ends. The
    // counter is left unknown in WAL mode and where the header does not
    // decipher. Throws ESqlError when the version cannot be read.
    static TReadPoint ReadPoint(TSqlConnection& ADb);
    // Where ADb stands in its file right after a commit of its own, in a
    // transaction that began at ABefore: the change counter that commit
    // wrote, where the version shows that no other connection committed
    // since; else ABefore, by which the other commit stays told. Asked
    // outside a transaction, in a short read of its own; ABefore when the
    // file cannot be read.
    static TReadPoint AfterOwnCommit(TSqlConnection& ADb, const TReadPoint& ABefore) noexcept;

    void Begun(TSqlConnection& AConnection) override;
    void Ended(TSqlConnection& AConnection, TEnd AEnd) noexcept override;

private:
    // Where ADb stands in its file now, read in a short read transaction
    // begun without TSqlTransaction (which would ask a watch again); none
    // when the file cannot be read.
    static std::optional<TReadPoint> ShortRead(TSqlConnection& ADb) noexcept;

    TSqlConnection* FConnection = nullptr;
    // The data version at which the connection is in step with the file;
    // none when not known.
    std::optional<qint64> FReadVersion;
    // The change counter of the file at a moment the connection was in step
    // with it; none when not known or in WAL mode.
    std::optional<quint32> FKnownCounter;
    // Whether the transaction under way began in step with the file.
    bool FInStep = false;
};
