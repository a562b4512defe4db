#include "model/storage/sqltransaction.h"

#include "model/storage/sqlconnection.h"
#include "model/storage/sqlerror.h"
#include "model/storage/sqltransactionwatch.h"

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
        if (TSqlTransactionWatch* Watch = Connection.Watch()) {
            try {
                Watch->Begun(Connection);
            } catch (...) {
                if (!Connection.IsAutoCommit()) {
                    try {
                        Connection.ExecuteScript(QStringLiteral("rollback transaction"));
                    } catch (...) {
                        // What the watch threw tells why the transaction did not begin.
                    }
                }
                Watch->Ended(Connection, TSqlTransactionWatch::TEnd::Undone);
                throw;
            }
        }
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
    if (!FSavepoint.isEmpty()) {
        FConnection->ExecuteScript(QStringLiteral("release savepoint ") + FSavepoint);
        FConnection = nullptr;
        return;
    }
    TSqlConnection* Connection = FConnection;
    try {
        Connection->ExecuteScript(QStringLiteral("commit transaction"));
    } catch (...) {
        // SQLite may have rolled back by itself (a full disk, an I/O error);
        // otherwise the transaction is still open and rolls back at the end
        // of the scope.
        if (Connection->IsAutoCommit()) {
            FConnection = nullptr;
            if (TSqlTransactionWatch* Watch = Connection->Watch())
                Watch->Ended(*Connection, TSqlTransactionWatch::TEnd::Undone);
        }
        throw;
    }
    FConnection = nullptr;
    if (TSqlTransactionWatch* Watch = Connection->Watch())
        Watch->Ended(*Connection, TSqlTransactionWatch::TEnd::Committed);
}

void TSqlTransaction::RollBack()
{
    if (!FConnection)
        throw ESqlError(QStringLiteral("The transaction has already ended."));
    TSqlConnection* Connection = FConnection;
    FConnection = nullptr;
    if (FSavepoint.isEmpty()) {
        TSqlTransactionWatch* Watch = Connection->IsOpen() ? Connection->Watch() : nullptr;
        // SQLite may have rolled back by itself already (after some errors).
        if (!Connection->IsOpen() || Connection->IsAutoCommit()) {
            if (Watch)
                Watch->Ended(*Connection, TSqlTransactionWatch::TEnd::Undone);
            return;
        }
        try {
            Connection->ExecuteScript(QStringLiteral("rollback transaction"));
        } catch (...) {
            if (Watch)
                Watch->Ended(*Connection, TSqlTransactionWatch::TEnd::Undone);
            throw;
        }
        if (Watch)
            Watch->Ended(*Connection, TSqlTransactionWatch::TEnd::RolledBack);
    } else if (Connection->IsOpen() && !Connection->IsAutoCommit()) {
        Connection->ExecuteScript(QStringLiteral("rollback to savepoint ") + FSavepoint + QStringLiteral(";")
                                  + QStringLiteral("release savepoint ") + FSavepoint);
    }
}
