#include "model/storage/cipherlibrary.h"

#include <QThreadPool>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>

void TCipherLibrary::LoadAhead()
{
    QThreadPool::globalInstance()->start([] {
        OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr);
        // A fetch builds the provider's table for its whole kind of
        // algorithm and keeps it; freeing the handle leaves the table.
        EVP_CIPHER_free(EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr));
        EVP_MD_free(EVP_MD_fetch(nullptr, "SHA1", nullptr));
        EVP_MAC_free(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
        EVP_KDF_free(EVP_KDF_fetch(nullptr, "PBKDF2", nullptr));
    });
}
