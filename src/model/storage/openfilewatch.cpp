#include "model/storage/openfilewatch.h"

#include "model/storage/sqlconnection.h"
#include "model/storage/sqlerror.h"
#include "model/storage/sqlstatement.h"
#include "model/storage/sqltransaction.h"

#include <utility>

TOpenFileWatch::~TOpenFileWatch()
{
    Watch(nullptr);
}

void TOpenFileWatch::Watch(TSqlConnection* AConnection, std::optional<TReadPoint> AReadAt)
{
    if (FConnection && FConnection->Watch() == this)
        FConnection->SetWatch(nullptr);
    FConnection = AConnection;
    FReadVersion.reset();
    FKnownCounter.reset();
    FInStep = false;
    if (!FConnection)
        return;
    FConnection->SetWatch(this);
    if (AReadAt) {
        NoteRead(*AReadAt);
        return;
    }
    // A file that cannot be read now leaves the version unknown: a save into
    // it is then refused rather than made blind.
    if (const std::optional<TReadPoint> Now = ShortRead(*FConnection))
        NoteRead(*Now);
}

void TOpenFileWatch::Resume(TSqlConnection* AConnection, const TKnown& AKnown)
{
    Watch(AConnection, TReadPoint{});
    FReadVersion = AKnown.ReadVersion;
    FKnownCounter = AKnown.KnownCounter;
}

void TOpenFileWatch::NoteRead(const TReadPoint& AReadAt)
{
    FReadVersion = AReadAt.Version;
    FKnownCounter = AReadAt.ChangeCounter;
}

void TOpenFileWatch::Forget()
{
    FReadVersion.reset();
    FKnownCounter.reset();
}

qint64 TOpenFileWatch::DataVersion(TSqlConnection& ADb)
{
    TSqlStatement Query(ADb, QStringLiteral("PRAGMA data_version"));
    if (!Query.Step())
        throw ESqlError(QStringLiteral("The data version of the project file cannot be read."));
    return Query.Int64(Query.ColumnName(0));
}

TOpenFileWatch::TReadPoint TOpenFileWatch::ReadPoint(TSqlConnection& ADb)
{
    // The version is read first: inside a transaction that takes its lock,
    // which holds the file as it is until the transaction ends.
    TReadPoint Point;
    Point.Version = DataVersion(ADb);
    // A header that does not decipher (a cipher layout this code does not
    // know) leaves the counter unknown: every move of the version then
    // counts as a write, as in WAL mode, and the file's reads and writes go
    // on.
    try {
        const TSqlConnection::TFileHeader Header = ADb.FileHeader();
        if (!Header.Wal)
            Point.ChangeCounter = Header.ChangeCounter;
    } catch (const ESqlError&) {
    }
    return Point;
}

bool TOpenFileWatch::WrittenElsewhere()
{
    if (!FConnection)
        return false;
    // Outside a transaction a short read asks; its begin judges the file as
    // it is, as any begin does.
    std::optional<TSqlTransaction> Reading;
    if (FConnection->IsAutoCommit())
        Reading.emplace(*FConnection);
    return !FReadVersion || DataVersion(*FConnection) != *FReadVersion;
}

void TOpenFileWatch::Begun(TSqlConnection& AConnection)
{
    FInStep = false;
    if (&AConnection != FConnection || !FReadVersion)
        return;
    const TReadPoint Now = ReadPoint(AConnection);
    if (Now.Version != *FReadVersion) {
        // Another connection's commit moved the counter (or, in WAL mode,
        // went into the "-wal" file): it stays told.
        if (!Now.ChangeCounter || !FKnownCounter || *Now.ChangeCounter != *FKnownCounter)
            return;
        // The counter is as the connection knew it: the version moved
        // through a rollback, of this connection or of another one.
        FReadVersion = Now.Version;
    }
    FKnownCounter = Now.ChangeCounter;
    FInStep = true;
}

void TOpenFileWatch::Ended(TSqlConnection& AConnection, TEnd AEnd) noexcept
{
    if (&AConnection != FConnection || !std::exchange(FInStep, false))
        return;
    switch (AEnd) {
    case TEnd::Committed:
        // The commit moved the counter. Read right after it, the counter is
        // the commit's own where the version shows no other commit since.
        FKnownCounter = AfterOwnCommit(AConnection, TReadPoint{*FReadVersion, std::nullopt}).ChangeCounter;
        break;
    case TEnd::RolledBack:
        // A rollback leaves the counter as it was.
        break;
    case TEnd::Undone:
        // The transaction began in step with the file, so no other
        // connection could commit until it ended; what SQLite's undo left
        // (and a journal it left, played back by this read) is the file as
        // the connection has it. A commit of another program in the moment
        // between that end and this read would be taken along: the moment
        // is one statement long, and only a failed write of the
        // connection's own leads here.
        if (const std::optional<TReadPoint> Now = ShortRead(AConnection))
            NoteRead(*Now);
        break;
    }
}

TOpenFileWatch::TReadPoint TOpenFileWatch::AfterOwnCommit(TSqlConnection& ADb, const TReadPoint& ABefore) noexcept
{
    const std::optional<TReadPoint> Now = ShortRead(ADb);
    return Now && Now->Version == ABefore.Version ? *Now : ABefore;
}

std::optional<TOpenFileWatch::TReadPoint> TOpenFileWatch::ShortRead(TSqlConnection& ADb) noexcept
{
    try {
        ADb.ExecuteScript(QStringLiteral("begin transaction"));
        const TReadPoint Now = ReadPoint(ADb);
        ADb.ExecuteScript(QStringLiteral("commit transaction"));
        return Now;
    } catch (const ESqlError&) {
        try {
            if (!ADb.IsAutoCommit())
                ADb.ExecuteScript(QStringLiteral("rollback transaction"));
        } catch (const ESqlError&) {
        }
        return std::nullopt;
    }
}
