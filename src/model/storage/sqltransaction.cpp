#include "model/storage/sqltransaction.h"

#include "model/storage/sqlconnection.h"
#include "model/storage/sqlerror.h"

namespace {

// Savepoint names only need to differ between the scopes open at one time.
int GSavepointNumber = 0;

} // namespace

TSqlTransaction::TSqlTransaction(TSqlConnection& Connection)
{
    if (!Connection.IsOpen())
        throw ESqlError(QStringLiteral("The database is not open."));
    if (Connection.IsAutoCommit()) {
        Connection.ExecuteScript(QStringLiteral("begin transaction"));
    } else {
        const QString Name = QStringLiteral("LedSave%1").arg(++GSavepointNumber);
        Connection.ExecuteScript(QStringLiteral("savepoint ") + Name);
        FSavepoint = Name;
    }
    FConnection = &Connection;
}

TSqlTransaction::TSqlTransaction(TSqlTransaction&& Other) noexcept
    : FConnection(Other.FConnection), FSavepoint(std::move(Other.FSavepoint))
{
    Other.FConnection = nullptr;
}

TSqlTransaction::~TSqlTransaction()
{
    if (!FConnection)
        return;
    try {
        RollBack();
    } catch (...) {
        // A rollback that fails leaves nothing more to undo here.
    }
}

void TSqlTransaction::Commit()
{
    if (!FConnection)
        throw ESqlError(QStringLiteral("The transaction has already ended."));
    if (FSavepoint.isEmpty())
        FConnection->ExecuteScript(QStringLiteral("commit transaction"));
    else
        FConnection->ExecuteScript(QStringLiteral("release savepoint ") + FSavepoint);
    FConnection = nullptr;
}

void TSqlTransaction::RollBack()
{
    if (!FConnection)
        throw ESqlError(QStringLiteral("The transaction has already ended."));
    TSqlConnection* Connection = FConnection;
    FConnection = nullptr;
    if (FSavepoint.isEmpty()) {
        // SQLite may have rolled back by itself already (after some errors).
        if (Connection->IsOpen() && !Connection->IsAutoCommit())
            Connection->ExecuteScript(QStringLiteral("rollback transaction"));
    } else if (Connection->IsOpen() && !Connection->IsAutoCommit()) {
        Connection->ExecuteScript(QStringLiteral("rollback to savepoint ") + FSavepoint + QStringLiteral(";")
                                  + QStringLiteral("release savepoint ") + FSavepoint);
    }
}
