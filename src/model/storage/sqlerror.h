// The exception raised by the project database wrapper: it carries SQLite's
// own message text (or ours, for misuse such as an unknown column name) and
// SQLite's result code.
#pragma once

#include "common/core/ledexception.h"

class ESqlError : public ELedException
{
public:
    // Code is SQLite's result code; 1 (SQLITE_ERROR) for errors of our own.
    explicit ESqlError(const QString& Message, int Code = 1)
        : ELedException(Message), FCode(Code) {}
    int Code() const { return FCode; }
    // SQLite's primary result code: the low byte of an extended code.
    int PrimaryCode() const { return FCode & 0xff; }
    // Whether another connection holds the file's lock (SQLITE_BUSY 5 or
    // SQLITE_LOCKED 6).
    bool HeldElsewhere() const { return PrimaryCode() == 5 || PrimaryCode() == 6; }
    // Whether it is a failure of the file or of the connection rather than
    // of the statement: another program holds the file (SQLITE_BUSY 5,
    // SQLITE_LOCKED 6), memory ran out (SQLITE_NOMEM 7), the disk could not
    // be read or written (SQLITE_IOERR 10), the file is damaged
    // (SQLITE_CORRUPT 11) or no database (SQLITE_NOTADB 26), the disk is
    // full (SQLITE_FULL 13). After one of these SQLite may have rolled the
    // transaction back: what the transaction did before is not to be relied
    // on. A failure that only keeps the file from being written (read-only)
    // is not one.
    bool IsFileFailure() const
    {
        switch (PrimaryCode()) {
        case 5: case 6: case 7: case 10: case 11: case 13: case 26:
            return true;
        default:
            return false;
        }
    }

private:
    int FCode;
};
