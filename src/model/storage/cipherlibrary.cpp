#include "model/storage/cipherlibrary.h"

#include <QThreadPool>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>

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
    });
}
