#include "model/storage/cipherlibrary.h"

#include <QThreadPool>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <sqlite3.h>

void TCipherLibrary::LoadAhead()
{
    QThreadPool::globalInstance()->start([] {
        // The library's exit handler would free every table one by one as
        // the process ends; the process's memory goes with it anyway.
        OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG | OPENSSL_INIT_NO_ATEXIT, nullptr);
        // A fetch builds the provider's table for its whole kind of
        // algorithm and keeps it; freeing the handle leaves the table.
        EVP_CIPHER_free(EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr));
        EVP_MD_free(EVP_MD_fetch(nullptr, "SHA1", nullptr));
        EVP_KDF_free(EVP_KDF_fetch(nullptr, "PBKDF2", nullptr));
        // SQLite's own set-up, and a first statement through its parser and
        // engine on a database in memory, which touches their code.
        if (sqlite3_initialize() != SQLITE_OK)
            return;
        sqlite3* Db = nullptr;
        if (sqlite3_open_v2(":memory:", &Db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
            sqlite3_exec(Db, "create table T(A integer primary key, B text); insert into T(B) values('x');"
                             "select count(*) from T where B = 'x'",
                         nullptr, nullptr, nullptr);
        sqlite3_close_v2(Db);
    });
}
