// The lock SQLite's writers take on a database file, held without reading
// the file: while a TSqlFileLock holds it, no connection, of this process or
// of another, can read the file or write into it, and one that held any lock
// of the file kept it from being taken. A file that is replaced as a whole
// is replaced under it, so that no other program's write is under way on
// the file that goes and none begins on it before the name leads to the new
// one (a write begun later on the old file is refused by SQLite as one into
// a moved file).
//
// The file may hold anything, under any key: it is locked, never read.
// Runs on one thread.
#pragma once

#include <QString>

struct sqlite3;
struct sqlite3_file;

class TSqlFileLock
{
public:
    // Takes the lock of the existing file AFileName, waiting for it as long
    // as a statement waits for a lock another connection holds
    // (TSqlConnection::BusyTimeoutMs). Throws ESqlError with SQLITE_BUSY and
    // SQLite's text when another connection still holds a lock of the file
    // then, or with SQLite's code and text when the lock cannot be taken for
    // another reason. A file this program may only read is locked as a
    // reader locks it (no other connection may be writing it meanwhile); one
    // it may not open at all is left unlocked (IsLocked false): no
    // connection of its user can hold its lock either.
    explicit TSqlFileLock(const QString& AFileName);
    // Lets the lock go.
    ~TSqlFileLock();
    TSqlFileLock(const TSqlFileLock&) = delete;
    TSqlFileLock& operator=(const TSqlFileLock&) = delete;

    bool IsLocked() const { return FFile != nullptr; }

private:
    // Lets the lock go and closes the file.
    void Release();

    sqlite3* FDb = nullptr;
    // The file as SQLite's own file layer has it open, so that its locks
    // are seen by the connections of this process as well as by others.
    sqlite3_file* FFile = nullptr;
};
