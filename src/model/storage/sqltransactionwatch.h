// What the owner of a connection hears of the outermost transactions that
// TSqlTransaction begins and ends on it (TSqlConnection::SetWatch): the data
// module uses it to keep apart what the connection itself did to its file
// from what another connection wrote into it.
#pragma once

class TSqlConnection;

class TSqlTransactionWatch
{
public:
    // How an outermost transaction ended.
    enum class TEnd {
        Committed,  // its work is in the file
        RolledBack, // undone by its own rollback
        Undone,     // ended by SQLite itself after an error (a failed commit
                    // or statement): what it wrote into the file on the way
                    // is not known
    };

    virtual ~TSqlTransactionWatch() = default;
    // The outermost transaction has just begun. Statements may run on
    // AConnection (inside the transaction); what this throws fails the
    // transaction's begin, which is then rolled back.
    virtual void Begun(TSqlConnection& AConnection) = 0;
    // The outermost transaction has ended. Statements may run on
    // AConnection (outside any transaction). Never throws.
    virtual void Ended(TSqlConnection& AConnection, TEnd AEnd) noexcept = 0;
};
