#include "model/storage/openfilewatch.h"

#include "model/storage/sqlconnection.h"
#include "model/storage/sqlerror.h"
#include "model/storage/sqlstatement.h"
#include "model/storage/sqltransaction.h"

#include <utility>

namespace {

// The size of the file's first page (the cipher's page size): every commit
// rewrites it.
constexpr int KFirstPageSize = 1024;

} // namespace

TOpenFileWatch::~TOpenFileWatch()
{
    Watch(nullptr);
}

void TOpenFileWatch::Watch(TSqlConnection* AConnection, std::optional<qint64> AReadAt)
{
    if (FConnection && FConnection->Watch() == this)
        FConnection->SetWatch(nullptr);
    FConnection = AConnection;
    FReadVersion = AReadAt;
    FKnownPage.clear();
    FInStep = false;
    FReachedFile = false;
    if (!FConnection)
        return;
    FConnection->SetWatch(this);
    if (!FReadVersion) {
        // A file that cannot be read now leaves the version unknown: a save
        // into it is then refused rather than made blind.
        try {
            FReadVersion = DataVersion(*FConnection);
        } catch (const ESqlError&) {
        }
    }
}

void TOpenFileWatch::NoteRead(qint64 AReadAt)
{
    FReadVersion = AReadAt;
    FKnownPage.clear();
}

void TOpenFileWatch::Forget()
{
    FReadVersion.reset();
    FKnownPage.clear();
}

qint64 TOpenFileWatch::DataVersion(TSqlConnection& ADb)
{
    TSqlStatement Query(ADb, QStringLiteral("PRAGMA data_version"));
    if (!Query.Step())
        throw ESqlError(QStringLiteral("The data version of the project file cannot be read."));
    return Query.Int64(Query.ColumnName(0));
}

QByteArray TOpenFileWatch::FirstPage(TSqlConnection& ADb)
{
    return ADb.RawHead(KFirstPageSize);
}

bool TOpenFileWatch::WrittenElsewhere()
{
    if (!FConnection)
        return false;
    // Outside a transaction a short read asks; its begin takes the file as
    // it is, as any begin does.
    std::optional<TSqlTransaction> Reading;
    if (FConnection->IsAutoCommit())
        Reading.emplace(*FConnection);
    return !FReadVersion || DataVersion(*FConnection) != *FReadVersion;
}

void TOpenFileWatch::Begun(TSqlConnection& AConnection)
{
    FInStep = false;
    FReachedFile = false;
    if (&AConnection != FConnection || !FReadVersion)
        return;
    // The version is read first: that takes the transaction's lock, which
    // holds the file as it is until the transaction ends.
    const qint64 Version = DataVersion(AConnection);
    const QByteArray Page = FirstPage(AConnection);
    if (Version != *FReadVersion) {
        // Another connection's commit rewrote the first page: it stays told.
        if (FKnownPage.isEmpty() || Page != FKnownPage)
            return;
        // The first page is as the connection knew it: the version moved
        // through one of the connection's own rollbacks.
        FReadVersion = Version;
    }
    FKnownPage = Page;
    FInStep = true;
}

void TOpenFileWatch::RollingBack(TSqlConnection& AConnection) noexcept
{
    if (&AConnection != FConnection || !FInStep)
        return;
    try {
        FReachedFile = FirstPage(AConnection) != FKnownPage;
    } catch (...) {
        FReachedFile = true;
    }
}

void TOpenFileWatch::Ended(TSqlConnection& AConnection, TEnd AEnd) noexcept
{
    if (&AConnection != FConnection)
        return;
    const bool InStep = std::exchange(FInStep, false);
    const bool ReachedFile = std::exchange(FReachedFile, false);
    if (!InStep)
        return;
    switch (AEnd) {
    case TEnd::Committed:
        // The commit rewrote the first page; the next begin reads it.
        FKnownPage.clear();
        break;
    case TEnd::RolledBack:
        if (ReachedFile)
            TakeFileAsItIs();
        break;
    case TEnd::Undone:
        TakeFileAsItIs();
        break;
    }
}

void TOpenFileWatch::TakeFileAsItIs()
{
    // The transaction began in step with the file, so no other connection
    // could commit until it ended; what its undo wrote back (and a journal it
    // left, played back by this read) is the file as the connection had it.
    // A commit of another program in the moment between that end and this
    // read would be taken along: the moment is one statement long, and only
    // a failed or spilled write of the connection's own leads here. Read
    // without a transaction of TSqlTransaction's, which would ask this watch
    // again.
    TSqlConnection& Db = *FConnection;
    try {
        Db.ExecuteScript(QStringLiteral("begin transaction"));
        const qint64 Version = DataVersion(Db);
        const QByteArray Page = FirstPage(Db);
        Db.ExecuteScript(QStringLiteral("commit transaction"));
        FReadVersion = Version;
        FKnownPage = Page;
    } catch (const ESqlError&) {
        // A file that cannot be read now keeps the version it had: its next
        // save asks again.
        try {
            if (!Db.IsAutoCommit())
                Db.ExecuteScript(QStringLiteral("rollback transaction"));
        } catch (const ESqlError&) {
        }
    }
}
