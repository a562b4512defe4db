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

private:
    int FCode;
};
