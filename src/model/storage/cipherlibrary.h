// The cipher library under the project database (OpenSSL, which SQLCipher
// calls) reads its configuration and builds its tables of algorithms on
// first use: about 5 ms on the thread that first opens a keyed file.
#pragma once

class TCipherLibrary
{
public:
    // Starts that set-up on a worker of the global thread pool (whose
    // threads the application object waits for when it ends), fetching the
    // algorithms project files use: AES-256-CBC pages, SHA-1 (under their
    // HMAC) and the PBKDF2 key derivation. A keyed open meanwhile waits only
    // for what is still being set up; the library guards its own set-up.
    // Set up this way first, the library leaves its tables to the end of
    // the process instead of freeing them at exit.
    static void LoadAhead();
};
