// A transaction on a TSqlConnection for the length of a scope: it begins
// when made and rolls back when destroyed unless Commit was called. Inside a
// transaction that is already open it uses a savepoint instead, so that
// scopes nest: an inner rollback undoes only the inner work. The connection
// must outlive the object.
#pragma once

#include <QString>

class TSqlConnection;

class TSqlTransaction
{
public:
    // "begin transaction", or a savepoint when one is open already. Throws
    // ESqlError (for example on a closed connection).
    explicit TSqlTransaction(TSqlConnection& Connection);
    // Rolls back when neither Commit nor RollBack ran; never throws.
    ~TSqlTransaction();
    TSqlTransaction(TSqlTransaction&& Other) noexcept;
    TSqlTransaction& operator=(TSqlTransaction&&) = delete;
    TSqlTransaction(const TSqlTransaction&) = delete;
    TSqlTransaction& operator=(const TSqlTransaction&) = delete;

    // "commit transaction" (or release of the savepoint). Throws ESqlError;
    // when the commit fails the transaction is still rolled back at the end
    // of the scope.
    void Commit();
    // Undoes the work now; throws ESqlError.
    void RollBack();
    bool IsActive() const { return FConnection != nullptr; }

private:
    TSqlConnection* FConnection = nullptr; // null once finished
    QString FSavepoint;                    // empty for the outermost transaction
};
