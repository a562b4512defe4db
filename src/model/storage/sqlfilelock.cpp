#include "model/storage/sqlfilelock.h"

#include "model/storage/sqlconnection.h"
#include "model/storage/sqlerror.h"

#include <QDeadlineTimer>
#include <QFile>
#include <sqlcipher/sqlite3.h>
#include <chrono>
#include <thread>

namespace {

// The pause between two tries for a lock another connection holds.
constexpr auto KRetryPause = std::chrono::milliseconds(20);

} // namespace

TSqlFileLock::TSqlFileLock(const QString& AFileName)
{
    // Opening reads nothing; SQLite opens the file for reading only where it
    // may not be written.
    if (sqlite3_open_v2(QFile::encodeName(AFileName).constData(), &FDb, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || sqlite3_file_control(FDb, "main", SQLITE_FCNTL_FILE_POINTER, &FFile) != SQLITE_OK || !FFile
        || !FFile->pMethods) {
        FFile = nullptr;
        Release();
        return;
    }
    const sqlite3_io_methods& File = *FFile->pMethods;
    const bool ReadOnly = sqlite3_db_readonly(FDb, "main") == 1;
    // As SQLite's own writers do: the readers' lock first (refused while
    // another connection holds the file exclusively), then the writer's
    // (refused while any other holds a lock). A file opened for reading
    // takes no writer's lock: no other connection may hold the reserved lock
    // that a writer holds from its first statement to its commit.
    const auto TryOnce = [&]() -> int {
        int Rc = File.xLock(FFile, SQLITE_LOCK_SHARED);
        if (Rc != SQLITE_OK)
            return Rc;
        if (!ReadOnly)
            return File.xLock(FFile, SQLITE_LOCK_EXCLUSIVE);
        int Reserved = 0;
        Rc = File.xCheckReservedLock(FFile, &Reserved);
        return Rc != SQLITE_OK ? Rc : Reserved ? SQLITE_BUSY : SQLITE_OK;
    };
    const QDeadlineTimer Deadline(TSqlConnection::BusyTimeoutMs);
    for (;;) {
        const int Rc = TryOnce();
        if (Rc == SQLITE_OK)
            return;
        // Nothing is held while waiting, so that the other connection can
        // end what it does.
        File.xUnlock(FFile, SQLITE_LOCK_NONE);
        if ((Rc & 0xff) != SQLITE_BUSY || Deadline.hasExpired()) {
            Release();
            throw ESqlError(QString::fromUtf8(sqlite3_errstr(Rc)), Rc);
        }
        std::this_thread::sleep_for(KRetryPause);
    }
}

TSqlFileLock::~TSqlFileLock()
{
    Release();
}

void TSqlFileLock::Release()
{
    // Unlocked before the close: SQLite keeps the handle of a file whose
    // locks are held open until they go.
    if (FFile)
        FFile->pMethods->xUnlock(FFile, SQLITE_LOCK_NONE);
    FFile = nullptr;
    if (FDb)
        sqlite3_close_v2(FDb);
    FDb = nullptr;
}
